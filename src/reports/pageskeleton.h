#pragma once

#include <QColor>
#include <QDate>
#include <QString>

class Canvas;

// What every report page begins and ends with: the title box with the institution line, the
// edition text and the date, and the foot line.
namespace PageSkeleton {

// The grey of the heading bands above a report's grid.
inline const QColor bandGrey(220, 220, 220);

// The installation's own texts at the top of every page, and the foot line.
struct Texts
{
    QString institution; // top left
    QString edition;     // top right, before the date
    QString footLine;    // bottom left, small
    QDate today;
};

// The texts as this installation keeps them (per-user settings), dated `today`.
Texts load(const QDate &today);
void save(const QString &institution, const QString &edition);

// The title box: a frame from (0, 0) to (10000, 700), the title in bold 12 centred at
// (5000, 300), the institution line and the edition text with the date in regular 10.
// Leaves the regular 10 font and line width 2 set.
void begin(Canvas &canvas, const QString &title, const Texts &texts);
// The institution line and the edition text with the date in regular 10, for a report whose
// title box is its own.
void heading(Canvas &canvas, const Texts &texts);
// The foot line at y 14550; with `pageCount` > 0 also "n/N" in size 8 at the right.
void end(Canvas &canvas, const Texts &texts, int pageNumber = 0, int pageCount = 0);

} // namespace PageSkeleton
