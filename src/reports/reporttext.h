#pragma once

#include <QString>

class Canvas;

// The two text routines every report page uses.
namespace ReportText {

enum class Align
{
    Left,   // the text starts at x
    Centre, // centred on x
    Right   // the text ends at x
};

// `DrukujTekst`: prints the text at (x, y) with the alignment, measured in the current font.
void print(Canvas &canvas, double x, double y, const QString &text, Align align = Align::Left);

// `DrukujAkapit`: prints the text wrapped to `width`, left-aligned at x, the first line at y and
// the lines `lineStep` apart; returns the y at which a following line would start. A "^" or a
// CR LF forces a new line (several in a row make no empty lines). Lines break at blanks and never
// run past the width, so that a line keeps its distance from the column's rule; only a word wider
// than the width on its own is split, and nothing is ever cut off.
double printParagraph(Canvas &canvas, double x, double y, const QString &text, double width,
                      double lineStep);

} // namespace ReportText
