#include "reports/reportvalues.h"

#include "core/sharedroutines.h"
#include "reports/canvas.h"
#include "reports/reportfont.h"

#include <algorithm>
#include <cmath>

namespace ReportValues {

namespace {

constexpr double smallestSize = 4;

} // namespace

std::optional<int> storedWhole(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

void printFitted(Canvas &canvas, double x, double y, const QString &text, ReportText::Align align,
                 double room, double pointSize, bool bold)
{
    if (canvas.textWidth(text) <= room) {
        ReportText::print(canvas, x, y, text, align);
        return;
    }
    // Widths grow with the size, so one step nearly always lands; the loop catches rounding.
    const double width = canvas.textWidth(text);
    double size = std::max(smallestSize, std::floor(pointSize * room / width * 2) / 2);
    canvas.setFont(size, bold);
    while (size > smallestSize && canvas.textWidth(text) > room) {
        size -= 0.5;
        canvas.setFont(size, bold);
    }
    // On the same base line as its neighbours in the full size.
    const double lower = ReportFont::ascentInTwips(ReportFont::inTwips(pointSize, bold)) -
                         ReportFont::ascentInTwips(ReportFont::inTwips(size, bold));
    ReportText::print(canvas, x, y + lower, text, align);
    canvas.setFont(pointSize, bold);
}

void printFigure(Canvas &canvas, double x, double y, std::optional<float> value,
                 Numbers::Format pattern, double room, double pointSize, ReportText::Align align)
{
    if (value)
        printFitted(canvas, x, y, Numbers::format(*value, pattern), align, room, pointSize);
}

double commonSize(Canvas &canvas, const QList<Placed> &texts, double pointSize, bool bold)
{
    // Measured in the full size, the current font: widths grow with the size, so the narrowest
    // ratio of room to width gives the size; the loop below only catches the font's rounding.
    double size = pointSize;
    for (const Placed &placed : texts) {
        const double width = canvas.textWidth(placed.text);
        if (width > placed.room)
            size = std::min(size, std::floor(pointSize * placed.room / width * 2) / 2);
    }
    if (size == pointSize)
        return size;
    size = std::max(smallestSize, size);
    const auto fits = [&] {
        canvas.setFont(size, bold);
        return std::all_of(texts.cbegin(), texts.cend(), [&](const Placed &placed) {
            return canvas.textWidth(placed.text) <= placed.room;
        });
    };
    while (!fits() && size > smallestSize)
        size -= 0.5;
    canvas.setFont(pointSize, bold);
    return size;
}

void printPlaced(Canvas &canvas, const Placed &placed, double size, double pointSize, bool bold)
{
    if (placed.text.isEmpty())
        return;
    if (size == pointSize) {
        ReportText::print(canvas, placed.x, placed.y, placed.text, placed.align);
        return;
    }
    const double lower = ReportFont::ascentInTwips(ReportFont::inTwips(pointSize, bold)) -
                         ReportFont::ascentInTwips(ReportFont::inTwips(size, bold));
    canvas.setFont(size, bold);
    ReportText::print(canvas, placed.x, placed.y + lower, placed.text, placed.align);
    canvas.setFont(pointSize, bold);
}

void printTogether(Canvas &canvas, const QList<Placed> &texts, double pointSize, bool bold)
{
    const double size = commonSize(canvas, texts, pointSize, bold);
    const double lower = ReportFont::ascentInTwips(ReportFont::inTwips(pointSize, bold)) -
                         ReportFont::ascentInTwips(ReportFont::inTwips(size, bold));
    if (size != pointSize)
        canvas.setFont(size, bold);
    for (const Placed &placed : texts) {
        if (!placed.text.isEmpty())
            ReportText::print(canvas, placed.x, placed.y + lower, placed.text, placed.align);
    }
    if (size != pointSize)
        canvas.setFont(pointSize, bold);
}

double columnSize(Canvas &canvas, const QStringList &texts, double room, double pointSize,
                  bool bold)
{
    QList<Placed> column;
    for (const QString &text : texts)
        column << Placed{0, 0, text, room};
    return commonSize(canvas, column, pointSize, bold);
}

void printSized(Canvas &canvas, double x, double y, const QString &text, ReportText::Align align,
                double size, double pointSize, bool bold)
{
    printPlaced(canvas, Placed{x, y, text, 0, align}, size, pointSize, bold);
}

QString figureText(std::optional<float> value, Numbers::Format pattern)
{
    return value ? Numbers::format(*value, pattern) : QString();
}

QString monthTitle(const QDate &month)
{
    return SharedRoutines::monthName(month.month(), month) + QLatin1Char(' ') +
           QString::number(month.year());
}

} // namespace ReportValues
