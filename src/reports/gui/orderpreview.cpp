#include "reports/gui/orderpreview.h"

#include "core/gui/hintbar.h"
#include "core/prompter.h"
#include "reports/gui/previewwindow.h"
#include "reports/orderreport.h"

#include <QDate>
#include <QPushButton>

namespace OrderPreview {

void show(Database &database, Prompter &prompter, const OrderList::FilterEntry &chosen,
          const QList<OrderList::FilterEntry> &entries, HintBar *hints, QWidget *parent)
{
    const PageSkeleton::Texts texts = PageSkeleton::load(QDate::currentDate());
    QString error;
    const std::optional<OrderReport> report = OrderReport::load(database, chosen, texts, error);
    if (!report) {
        prompter.notify(error);
        return;
    }
    PreviewWindow window(*report, QStringLiteral("DrukZamowienie"), prompter,
                         PreviewWindow::Paging::Paged, parent);
    QObject::connect(&window, &PreviewWindow::printed, &window, [&](PrintJob::Outcome outcome) {
        const QString problem = OrderReport::afterPrint(database, chosen.filter, outcome, prompter);
        if (!problem.isEmpty())
            prompter.notify(problem);
    });
    const OrderBatch batch(database, entries.mid(1), texts);
    window.addBatchButton(batchText, batch);
    window.addBatchHint(hints, QStringLiteral(" Kliknij by wydrukować aktualne zamówienia z "
                                              "podziałem na dostawców."));
    // Shown by exec(), so that it is modal.
    window.exec();
}

} // namespace OrderPreview
