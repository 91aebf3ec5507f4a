#include "reports/batchdrawing.h"

#include "reports/canvas.h"
#include "reports/report.h"
#include "reports/reportbatch.h"

#include <memory>

namespace BatchDrawing {

Result draw(const ReportBatch &batch, Canvas &canvas, const std::function<bool(int)> &proceed)
{
    Result result;
    bool pageDrawn = false;
    for (int item = 0; item < batch.count(); ++item) {
        result.stoppedAt = item;
        if (proceed && !proceed(item)) {
            result.cancelled = true;
            return result;
        }
        // Built only when its turn comes: hundreds of documents never sit in memory at once.
        const std::unique_ptr<Report> report = batch.report(item, result.problem);
        if (!result.problem.isEmpty())
            return result;
        if (!report)
            continue;
        result.drawn << item;
        for (int page = 0; page < report->pageCount(); ++page) {
            if (pageDrawn)
                canvas.newPage();
            report->drawPage(page, canvas);
            pageDrawn = true;
        }
    }
    result.stoppedAt = batch.count();
    return result;
}

} // namespace BatchDrawing
