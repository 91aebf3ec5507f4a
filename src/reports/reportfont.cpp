#include "reports/reportfont.h"

#include <QFontMetricsF>

#include <cmath>

namespace ReportFont {

QFont inTwips(double pointSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(pointSize * 20)));
    font.setBold(bold);
    // Text is measured and placed in twips; hinting at screen pixels would change the widths
    // with the zoom.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

double widthInTwips(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double ascentInTwips(const QFont &font)
{
    return QFontMetricsF(font).ascent();
}

} // namespace ReportFont
