#pragma once

#include <QString>

class Canvas;

// One printed document: its pages drawn on any canvas, the same for preview, printer and PDF.
class Report
{
public:
    virtual ~Report() = default;

    virtual int pageCount() const = 0;
    // Draws page `index` (0-based) with its skeleton and content.
    virtual void drawPage(int index, Canvas &canvas) const = 0;
    // The file name a saved PDF is offered under, e.g. "Karmilon_2024-03-05.pdf".
    virtual QString fileName() const = 0;
};
