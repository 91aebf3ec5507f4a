#include "reports/pdfexport.h"

#include "reports/paintercanvas.h"
#include "reports/report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace PdfExport {

QString write(const Report &report, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Karmilon"));
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            return QStringLiteral("nie można utworzyć dokumentu PDF");
        PainterCanvas canvas(painter, 1.0, &writer);
        const int pages = report.pageCount();
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                canvas.newPage();
            report.drawPage(page, canvas);
        }
        painter.end();
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace PdfExport
