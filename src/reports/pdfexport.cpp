#include "reports/pdfexport.h"

#include "reports/batchdrawing.h"
#include "reports/paintercanvas.h"
#include "reports/report.h"
#include "reports/reportbatch.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <memory>

namespace PdfExport {

namespace {

// The writer every export draws on; `draw` fills it, and answers false to leave no file.
BatchResult writeWith(const QString &path,
                      const std::function<bool(PainterCanvas &, BatchResult &)> &draw)
{
    BatchResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.problem = file.errorString();
        return result;
    }
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Karmilon"));
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            result.problem = QStringLiteral("nie można utworzyć dokumentu PDF");
            return result;
        }
        PainterCanvas canvas(painter, 1.0, &writer);
        const bool keep = draw(canvas, result);
        painter.end();
        if (!keep) {
            file.cancelWriting();
            result.written.clear();
            return result;
        }
    }
    if (!file.commit()) {
        result.problem = file.errorString();
        result.written.clear();
    }
    return result;
}

} // namespace

QString write(const Report &report, const QString &path)
{
    if (report.pageCount() <= 0)
        return nothingToPrint;
    return writeWith(path,
                     [&report](PainterCanvas &canvas, BatchResult &) {
                         const int pages = report.pageCount();
                         for (int page = 0; page < pages; ++page) {
                             if (page > 0)
                                 canvas.newPage();
                             report.drawPage(page, canvas);
                         }
                         return true;
                     })
        .problem;
}

BatchResult writeBatch(const ReportBatch &batch, const QString &path,
                       const std::function<bool(int)> &proceed)
{
    return writeWith(path, [&](PainterCanvas &canvas, BatchResult &result) {
        const BatchDrawing::Result drawing = BatchDrawing::draw(batch, canvas, proceed);
        result.problem = drawing.problem;
        result.cancelled = drawing.cancelled;
        result.documents = static_cast<int>(drawing.drawn.size());
        result.written = drawing.drawn;
        return drawing.problem.isEmpty() && !drawing.cancelled && result.documents > 0;
    });
}

} // namespace PdfExport
