#pragma once

#include <QColor>
#include <QString>

// The surface a report page is drawn on: the preview sheet, the printer, a PDF, or a recording
// for tests. Coordinates are twips at natural size, measured from the drawing origin 1000 twips
// in from the page's top-left corner; each canvas applies the zoom itself, so a report draws the
// same page for every target.
class Canvas
{
public:
    virtual ~Canvas() = default;

    // True for a printer or PDF, false for the on-screen sheet.
    virtual bool isPrinter() const = 0;
    // Report type ("Arial CE", served by Liberation Sans) in points.
    virtual void setFont(double pointSize, bool bold) = 0;
    // Line width in device units (2 for frames, 1 for grid lines), scaled with the zoom.
    virtual void setLineWidth(int width) = 0;
    // The width of the text in the current font, in twips at natural size.
    virtual double textWidth(const QString &text) const = 0;
    // Prints the text with the top-left corner of its line at (x, y).
    virtual void text(double x, double y, const QString &text) = 0;
    virtual void line(double x1, double y1, double x2, double y2,
                      const QColor &colour = Qt::black) = 0;
    virtual void rectangle(double x1, double y1, double x2, double y2,
                           const QColor &colour = Qt::black) = 0;
    virtual void filledRectangle(double x1, double y1, double x2, double y2,
                                 const QColor &colour) = 0;
    // Ends the page and starts the next one (printer and PDF; a recording notes it).
    virtual void newPage() = 0;
};
