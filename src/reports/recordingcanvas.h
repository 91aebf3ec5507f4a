#pragma once

#include "reports/canvas.h"

#include <QFont>
#include <QStringList>

// Keeps every drawing call as one line of text (coordinates in whole twips), so that a test can
// compare a page with a reference file and show the difference as a readable diff. Text widths
// come from the same font metrics as the printed page, so wrapping decisions are the real ones.
class RecordingCanvas : public Canvas
{
public:
    explicit RecordingCanvas(bool printer = true) : m_printer(printer) {}

    bool isPrinter() const override { return m_printer; }
    void setFont(double pointSize, bool bold) override;
    void setLineWidth(int width) override;
    double textWidth(const QString &text) const override;
    void text(double x, double y, const QString &text) override;
    void line(double x1, double y1, double x2, double y2, const QColor &colour) override;
    void rectangle(double x1, double y1, double x2, double y2, const QColor &colour) override;
    void filledRectangle(double x1, double y1, double x2, double y2, const QColor &colour) override;
    void newPage() override;

    const QStringList &lines() const { return m_lines; }
    // Only the printed texts, in drawing order.
    QStringList texts() const;

private:
    bool m_printer;
    QFont m_font;
    QStringList m_lines;
};
