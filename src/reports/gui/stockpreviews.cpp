#include "reports/gui/stockpreviews.h"

#include "core/prompter.h"
#include "reports/gui/previewwindow.h"
#include "reports/stockcardreport.h"
#include "reports/stockstatusreport.h"
#include "reports/stocktakingreports.h"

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

void showStocktakingSheet(Database &database, Prompter &prompter, const QDate &date,
                          QWidget *parent)
{
    const PageSkeleton::Texts texts = PageSkeleton::load(date);
    QString error;
    std::optional<StocktakingSheetReport> report =
        StocktakingSheetReport::load(database, {true, 0}, false, texts, error);
    if (!report) {
        prompter.notify(error);
        return;
    }
    if (report->items().isEmpty()) {
        prompter.notify(StocktakingSheetReport::emptyMessage, MessageKind::Default,
                        Alignment::Left);
        return;
    }
    PreviewWindow window(*report, QStringLiteral("DrukSpis"), prompter,
                         PreviewWindow::Paging::Paged, parent);
    auto *showBook = new QCheckBox(QStringLiteral("Drukuj stan księgowy"), &window);
    showBook->setObjectName(QStringLiteral("showBookBox"));
    window.extraControls()->addWidget(showBook);
    QObject::connect(showBook, &QCheckBox::toggled, &window, [&](bool checked) {
        *report = StocktakingSheetReport(report->items(), checked, texts);
        window.setReport(*report);
    });
    window.exec();
}

void showStocktakingDifferences(const StocktakingDifferencesReport &report, Prompter &prompter,
                                QWidget *parent)
{
    PreviewWindow window(report, QStringLiteral("DrukRoznice"), prompter,
                         PreviewWindow::Paging::Paged, parent);
    window.exec();
}

} // namespace StockPreviews
