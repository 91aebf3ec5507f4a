#pragma once

#include "core/listlayout.h"
#include "reports/pageskeleton.h"
#include "reports/report.h"
#include "reports/reportbatch.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/stockledger.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// `DrukKartoteka`: the stock card of one product, 50 movements to a page: unit price, quantity
// received or issued, the stock after it, the value received or issued, the value after it, the
// date and the document.
class StockCardReport : public Report
{
public:
    static constexpr int rowsPerPage = 50;

    StockCardReport(QString productName, QList<StockLedger::CardLine> lines,
                    ListLayout<StockLedger::CardLine> layout, PageSkeleton::Texts texts);

    // The card as the warehouse tab's stock card shows it (newest first, corrections with their
    // own words). Nothing and `error` when the ledger could not be read.
    static std::optional<StockCardReport> load(Database &database, int productId,
                                               const PageSkeleton::Texts &texts, QString &error);
    // The card as printing all cards builds it (`WypDoMagazyn` of the report): the movements in
    // the order they were entered, newest first, deliveries and carried-over stock as receipts
    // and every other movement, corrections too, as an issue; the running figures count back
    // from what the product holds now.
    static std::optional<StockCardReport> loadForBatch(Database &database,
                                                       const ProductCatalogue::StockItem &product,
                                                       const PageSkeleton::Texts &texts,
                                                       QString &error);
    // The batch card's columns; the grid of the tab has its own.
    static ListLayout<StockLedger::CardLine> batchLayout();

    inline static const QString emptyMessage =
        QStringLiteral("Brak zawartości do wydrukowania - Przerywam !");

    int pageCount() const override;
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;

    const QString &productName() const { return m_productName; }
    const QList<StockLedger::CardLine> &lines() const { return m_lines; }

private:
    QString m_productName;
    QList<StockLedger::CardLine> m_lines;
    ListLayout<StockLedger::CardLine> m_layout;
    PageSkeleton::Texts m_texts;
};

// Printing all cards ("Drukuj wszystkie kartoteki magazynowe "): one card a listed product, in
// the list's order; a product without movements gives no document.
class StockCardBatch : public ReportBatch
{
public:
    StockCardBatch(Database &database, QList<ProductCatalogue::StockItem> products,
                   PageSkeleton::Texts texts);

    int count() const override { return int(m_products.size()); }
    QString itemName(int index) const override;
    std::unique_ptr<Report> report(int index, QString &error) const override;

private:
    Database &m_database;
    QList<ProductCatalogue::StockItem> m_products;
    PageSkeleton::Texts m_texts;
};
