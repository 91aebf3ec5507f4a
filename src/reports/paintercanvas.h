#pragma once

#include "reports/canvas.h"

#include <QFont>
#include <QPointF>

class QPagedPaintDevice;
class QPainter;

// Draws on a QPainter: the preview sheet, a printer or a PDF writer. The painter's transform
// maps twips at natural size, from the origin 1000 twips in from the page corner, onto the
// device at the zoom `scale`; line widths are device units times the zoom.
class PainterCanvas : public Canvas
{
public:
    // `device` is the printer or PDF writer whose newPage() ends a page; null for the sheet.
    // `offset` moves the page on the device, in twips at natural size (a page fitted to paper
    // that is not A4).
    PainterCanvas(QPainter &painter, double scale, QPagedPaintDevice *device = nullptr,
                  QPointF offset = QPointF());

    // Twips to device pixels at natural size, for a device of `dpi` dots per inch.
    static double pixelsPerTwip(double dpi) { return dpi / 1440.0; }
    // The page origin lies this far in from the corner, at natural size.
    static constexpr double margin = 1000;

    bool isPrinter() const override { return m_device != nullptr; }
    void setFont(double pointSize, bool bold) override;
    void setLineWidth(int width) override;
    double textWidth(const QString &text) const override;
    void text(double x, double y, const QString &text) override;
    void line(double x1, double y1, double x2, double y2, const QColor &colour) override;
    void rectangle(double x1, double y1, double x2, double y2, const QColor &colour) override;
    void filledRectangle(double x1, double y1, double x2, double y2, const QColor &colour) override;
    void newPage() override;

private:
    void setUpTransform();

    QPainter &m_painter;
    double m_scale;
    QPagedPaintDevice *m_device;
    QPointF m_offset;
    QFont m_font;
    double m_lineWidth = 1; // in twips
};
