#pragma once

#include "reports/pageskeleton.h"
#include "reports/report.h"
#include "warehouse/productcatalogue.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// `DrukMagazyn`: the products of the store with unit, stock and value, 50 to a page, in the
// order of the warehouse tab's list, and the value of the listed products on the last page.
class StockStatusReport : public Report
{
public:
    static constexpr int rowsPerPage = 50;

    StockStatusReport(QList<ProductCatalogue::StockItem> items, int skipped,
                      PageSkeleton::Texts texts);

    // The tab's list; with `skipZero` ("Pomiń stany zerowe") only the products with stock above
    // zero. Nothing and `error` when the store could not be read.
    static std::optional<StockStatusReport> load(Database &database, bool skipZero,
                                                 const PageSkeleton::Texts &texts, QString &error);

    inline static const QString emptyMessage =
        QStringLiteral("Brak produktów do wydrukowania - Przerywam !");

    int pageCount() const override;
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;

    const QList<ProductCatalogue::StockItem> &items() const { return m_items; }
    // The products left out for having no stock.
    int skipped() const { return m_skipped; }
    // The total printed: the value of the listed rows, so that the page adds up.
    double total() const;

private:
    QList<ProductCatalogue::StockItem> m_items;
    int m_skipped = 0;
    PageSkeleton::Texts m_texts;
};
