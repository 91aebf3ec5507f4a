#pragma once

#include "core/listlayout.h"
#include "core/numbers.h"
#include "reports/reporttext.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <span>

class Canvas;

// Reading the stored figures of a menu and printing them: an empty (Null) figure is not
// printed at all, the rest of the page goes on.
namespace ReportValues {

std::optional<int> storedWhole(const QVariant &value);

// Prints the text at (x, y); a text wider than `room` is printed in a size small enough to fit,
// so that a large figure or a long name never runs into the next column. The font returns to
// `pointSize` afterwards.
void printFitted(Canvas &canvas, double x, double y, const QString &text, ReportText::Align align,
                 double room, double pointSize, bool bold = false);

// Prints the figure in the pattern at (x, y), fitted to `room`; nothing for an empty one.
void printFigure(Canvas &canvas, double x, double y, std::optional<float> value,
                 Numbers::Format pattern, double room, double pointSize,
                 ReportText::Align align = ReportText::Align::Right);

// A text of a block or column that is printed in one size: a figure that would not fit its
// room shrinks the whole block with it, so that the figures stay alike and keep their blanks.
struct Placed
{
    double x = 0;
    double y = 0;
    QString text;
    double room = 0;
    ReportText::Align align = ReportText::Align::Right;
};

// The largest size, at most `pointSize` and in half points, at which every text fits its room;
// the canvas's current font is `pointSize`.
double commonSize(Canvas &canvas, const QList<Placed> &texts, double pointSize, bool bold = false);

// Prints the text in `size` on the base line it would have in `pointSize`, the current font.
void printPlaced(Canvas &canvas, const Placed &placed, double size, double pointSize,
                 bool bold = false);

// Prints the texts in their common size, each on the base line it would have in the full size.
// The font returns to `pointSize` afterwards.
void printTogether(Canvas &canvas, const QList<Placed> &texts, double pointSize, bool bold = false);

// The one size a page's column of texts prints in: the largest at which each fits `room`.
double columnSize(Canvas &canvas, const QStringList &texts, double room, double pointSize,
                  bool bold = false);

// A column of a list as a page prints it: the list layout's column it shows, where its text starts
// (left) or ends (right), and the room it has before the next rule.
struct PrintedColumn
{
    int column;
    double x;
    ReportText::Align align;
    double room;
};

// The size each printed column prints in for the rows [first, last): a figure column in one size,
// the columnSize of its texts; a text column in the full size, each text fitted on its own.
template <typename Record>
QList<double> columnSizes(Canvas &canvas, std::span<const PrintedColumn> columns,
                          const ListLayout<Record> &layout, const QList<Record> &rows, int first,
                          int last, double pointSize)
{
    QList<double> sizes;
    for (const PrintedColumn &column : columns) {
        QStringList texts;
        if (column.align == ReportText::Align::Right) {
            for (int row = first; row < last; ++row)
                texts << layout.columns.at(column.column).text(rows.at(row));
        }
        sizes << columnSize(canvas, texts, column.room, pointSize);
    }
    return sizes;
}

// Prints the text in `size` on the base line of `pointSize`, the current font.
void printSized(Canvas &canvas, double x, double y, const QString &text, ReportText::Align align,
                double size, double pointSize, bool bold = false);

// "Marzec 2024": the month of a monthly report's title.
QString monthTitle(const QDate &month);

// The figure in the pattern, as printed; an empty one prints nothing (an empty text).
QString figureText(std::optional<float> value, Numbers::Format pattern);

} // namespace ReportValues
