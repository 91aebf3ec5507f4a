#include "reports/gui/deliverypreview.h"

#include "core/gui/hintbar.h"
#include "core/prompter.h"
#include "reports/gui/previewwindow.h"

#include <QDate>
#include <QPushButton>
#include <QToolButton>

namespace DeliveryPreview {

void show(Database &database, Prompter &prompter,
          const DeliveryDocumentsReport::Selection &selection, const QStringList &documents,
          HintBar *hints, QWidget *parent)
{
    const PageSkeleton::Texts texts = PageSkeleton::load(QDate::currentDate());
    QString error;
    const std::optional<DeliveryDocumentsReport> report =
        DeliveryDocumentsReport::load(database, selection, texts, error);
    if (!report) {
        prompter.notify(error);
        return;
    }
    PreviewWindow window(*report, QStringLiteral("DrukDostawa"), prompter,
                         PreviewWindow::Paging::Paged, parent);
    // Every document of the supplier, each with the register's period.
    const DeliveryDocumentsBatch batch(database, selection, documents, texts);
    if (selection.filter.supplierId) {
        window.addBatchButton(QStringLiteral("Drukuj wszystkie dokumenty dla: ") +
                                  selection.supplierName,
                              batch, PreviewWindow::AfterBatch::SamePage);
        window.addBatchHint(
            hints, QStringLiteral(" Kliknij by wydrukować wszystkie dostawy wybranego dostawcy."));
    }
    // Shown by exec(), so that it is modal.
    window.exec();
}

} // namespace DeliveryPreview
