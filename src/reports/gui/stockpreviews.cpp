#include "reports/gui/stockpreviews.h"

#include "core/prompter.h"
#include "reports/gui/previewwindow.h"
#include "reports/stockcardreport.h"
#include "reports/stockstatusreport.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>

#include <memory>

namespace StockPreviews {

void showStockStatus(Database &database, Prompter &prompter, QWidget *parent)
{
    const PageSkeleton::Texts texts = PageSkeleton::load(QDate::currentDate());
    QString error;
    std::optional<StockStatusReport> report =
        StockStatusReport::load(database, false, texts, error);
    if (!report) {
        prompter.notify(error);
        return;
    }
    if (report->items().isEmpty()) {
        prompter.notify(StockStatusReport::emptyMessage, MessageKind::Default, Alignment::Left);
        return;
    }
    PreviewWindow window(*report, QStringLiteral("DrukMagazyn"), prompter,
                         PreviewWindow::Paging::Paged, parent);
    auto *skipZero = new QCheckBox(QStringLiteral("Pomiń stany zerowe"), &window);
    skipZero->setObjectName(QStringLiteral("skipZeroBox"));
    QFont font = skipZero->font();
    font.setPointSizeF(9.75);
    skipZero->setFont(font);
    window.extraControls()->addWidget(skipZero);
    QObject::connect(skipZero, &QCheckBox::toggled, &window, [&](bool checked) {
        QString problem;
        std::optional<StockStatusReport> other =
            StockStatusReport::load(database, checked, texts, problem);
        if (!other) {
            prompter.notify(problem);
            return;
        }
        *report = std::move(*other);
        window.setReport(*report);
    });
    // Shown by exec(), so that it is modal.
    window.exec();
}

void showStockCard(Database &database, Prompter &prompter, int productId,
                   const QList<ProductCatalogue::StockItem> &listed, QWidget *parent)
{
    const PageSkeleton::Texts texts = PageSkeleton::load(QDate::currentDate());
    QString error;
    const std::optional<StockCardReport> report =
        StockCardReport::load(database, productId, texts, error);
    if (!report) {
        prompter.notify(error);
        return;
    }
    if (report->lines().isEmpty()) {
        prompter.notify(StockCardReport::emptyMessage, MessageKind::Default, Alignment::Left);
        return;
    }
    PreviewWindow window(*report, QStringLiteral("DrukKartoteka"), prompter,
                         PreviewWindow::Paging::Paged, parent);
    const StockCardBatch batch(database, listed, texts);
    window.addBatchButton(QStringLiteral("Drukuj wszystkie kartoteki magazynowe "), batch);
    // Shown by exec(), so that it is modal.
    window.exec();
}

} // namespace StockPreviews
