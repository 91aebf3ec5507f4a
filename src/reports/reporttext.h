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
// CR LF forces a new line (several in a row make no empty lines); a line breaks as soon as its
// text reaches the width, inside a word too, so a word wider than the column is split and
// nothing is ever cut off.
double printParagraph(Canvas &canvas, double x, double y, const QString &text, double width,
                      double lineStep);

} // namespace ReportText
