#pragma once

#include <QFont>
#include <QString>

// The report type: Liberation Sans, which has the metrics of the Arial the pages were laid out
// for. Sizes are points; a font is built in twips (20 a point) so that one unit is one twip.
namespace ReportFont {

inline const QString family = QStringLiteral("Liberation Sans");

QFont inTwips(double pointSize, bool bold);
// Width of the text at natural size, in twips, from the font's own metrics.
double widthInTwips(const QFont &font, const QString &text);
// Distance from a line's top to its base line, in twips.
double ascentInTwips(const QFont &font);

} // namespace ReportFont
