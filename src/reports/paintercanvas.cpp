#include "reports/paintercanvas.h"

#include "reports/reportfont.h"

#include <QPagedPaintDevice>
#include <QPainter>

PainterCanvas::PainterCanvas(QPainter &painter, double scale, QPagedPaintDevice *device,
                             QPointF offset)
    : m_painter(painter), m_scale(scale), m_device(device), m_offset(offset)
{
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    setUpTransform();
    setFont(10, false);
    setLineWidth(1);
}

void PainterCanvas::setUpTransform()
{
    const double natural = pixelsPerTwip(m_painter.device()->logicalDpiX());
    const double perTwip = natural * m_scale;
    m_painter.resetTransform();
    m_painter.translate(m_offset * natural);
    m_painter.scale(perTwip, perTwip);
    m_painter.translate(margin, margin);
}

void PainterCanvas::setFont(double pointSize, bool bold)
{
    m_font = ReportFont::inTwips(pointSize, bold);
    m_painter.setFont(m_font);
}

void PainterCanvas::setLineWidth(int width)
{
    // A width counts device units, a pixel on screen but a far smaller dot on a printer; one
    // unit here is half a 96 dpi pixel (7.5 twips), so that frames (2) print as a clear rule
    // and grid lines (1) as a fine one, alike on paper, in a PDF and on the sheet.
    m_lineWidth = width * 7.5;
}

double PainterCanvas::textWidth(const QString &text) const
{
    return ReportFont::widthInTwips(m_font, text);
}

void PainterCanvas::text(double x, double y, const QString &text)
{
    m_painter.setPen(Qt::black);
    m_painter.drawText(QPointF(x, y + ReportFont::ascentInTwips(m_font)), text);
}

void PainterCanvas::line(double x1, double y1, double x2, double y2, const QColor &colour)
{
    m_painter.setPen(QPen(colour, m_lineWidth, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterCanvas::rectangle(double x1, double y1, double x2, double y2, const QColor &colour)
{
    m_painter.setPen(QPen(colour, m_lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void PainterCanvas::filledRectangle(double x1, double y1, double x2, double y2,
                                    const QColor &colour)
{
    m_painter.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), colour);
}

void PainterCanvas::newPage()
{
    if (m_device) {
        m_device->newPage();
        setUpTransform();
    }
}
