#pragma once

#include <QList>
#include <QString>

#include <functional>

class Canvas;
class ReportBatch;

// A batch drawn as one document: every item in turn, each from a new page and with its own
// page numbering, so that hundreds of stock cards go to the printer or into a PDF as one job
// that the print service takes or refuses whole.
namespace BatchDrawing {

struct Result
{
    QString problem; // an item that could not be read; the drawing stopped there
    bool cancelled = false;
    QList<int> drawn;  // the items that had something to print, in order
    int stoppedAt = 0; // the first item not drawn after a problem or a cancel; else count()
};

// `proceed(index)` is asked before each item; false cancels.
Result draw(const ReportBatch &batch, Canvas &canvas, const std::function<bool(int)> &proceed = {});

} // namespace BatchDrawing
