#include "reports/recordingcanvas.h"

#include "reports/reportfont.h"

#include <cmath>

namespace {

QString twips(double value)
{
    return QString::number(std::lround(value));
}

QString colourName(const QColor &colour)
{
    return colour == QColor(Qt::black) ? QStringLiteral("black") : colour.name();
}

QString box(const char *what, double x1, double y1, double x2, double y2, const QColor &colour)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(QLatin1String(what), twips(x1), twips(y1), twips(x2), twips(y2), colourName(colour));
}

} // namespace

void RecordingCanvas::setFont(double pointSize, bool bold)
{
    m_font = ReportFont::inTwips(pointSize, bold);
    m_lines << QStringLiteral("font %1%2").arg(pointSize).arg(bold ? " bold" : "");
}

void RecordingCanvas::setLineWidth(int width)
{
    m_lines << QStringLiteral("width %1").arg(width);
}

double RecordingCanvas::textWidth(const QString &text) const
{
    return ReportFont::widthInTwips(m_font, text);
}

void RecordingCanvas::text(double x, double y, const QString &text)
{
    m_lines << QStringLiteral("text %1 %2 \"%3\"").arg(twips(x), twips(y), text);
}

void RecordingCanvas::line(double x1, double y1, double x2, double y2, const QColor &colour)
{
    m_lines << box("line", x1, y1, x2, y2, colour);
}

void RecordingCanvas::rectangle(double x1, double y1, double x2, double y2, const QColor &colour)
{
    m_lines << box("rect", x1, y1, x2, y2, colour);
}

void RecordingCanvas::filledRectangle(double x1, double y1, double x2, double y2,
                                      const QColor &colour)
{
    m_lines << box("fill", x1, y1, x2, y2, colour);
}

void RecordingCanvas::newPage()
{
    m_lines << QStringLiteral("page");
}

QStringList RecordingCanvas::texts() const
{
    QStringList result;
    for (const QString &line : m_lines) {
        if (line.startsWith(QLatin1String("text "))) {
            const qsizetype quote = line.indexOf(QLatin1Char('"'));
            result << line.mid(quote + 1, line.size() - quote - 2);
        }
    }
    return result;
}
