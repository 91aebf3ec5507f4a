#pragma once

#include "reports/pageskeleton.h"
#include "reports/report.h"
#include "warehouse/stocktaking.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <optional>

class Database;

// "Spis z natury": the counting sheet the committee fills in by hand, every product in name
// order with its unit, the book stock when the kitchen wants it shown, an empty column for the
// count, numbered pages and the committee's signatures on the last page.
class StocktakingSheetReport : public Report
{
public:
    static constexpr int rowsPerPage = 40;

    StocktakingSheetReport(QList<Stocktaking::Item> items, bool showBook,
                           PageSkeleton::Texts texts);
    // Nothing and `error` when the store could not be read.
    static std::optional<StocktakingSheetReport> load(Database &database,
                                                      const Stocktaking::Filter &filter,
                                                      bool showBook,
                                                      const PageSkeleton::Texts &texts,
                                                      QString &error);
    inline static const QString emptyMessage =
        QStringLiteral("Brak produktów do spisu - Przerywam !");

    int pageCount() const override;
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;
    const QList<Stocktaking::Item> &items() const { return m_items; }

private:
    QList<Stocktaking::Item> m_items;
    bool m_showBook = false;
    PageSkeleton::Texts m_texts;
};

// "Zestawienie różnic inwentaryzacyjnych": every counted product whose count differs from its
// book stock, its difference valued as the stocktaking posts it, as a shortage or a surplus, the
// totals of both (the sums of the printed lines) and the signatures.
class StocktakingDifferencesReport : public Report
{
public:
    static constexpr int rowsPerPage = 40;

    struct Line
    {
        QString name;
        QString unit;
        float book = 0;
        float counted = 0;
        float difference = 0;
        float price = 0;
        float value = 0; // below 0: a shortage
    };

    StocktakingDifferencesReport(QList<Line> lines, PageSkeleton::Texts texts);
    // The differences of the counts over the items as they stood before the posting.
    static StocktakingDifferencesReport of(const QList<Stocktaking::Item> &items,
                                           const QHash<int, float> &counts,
                                           const PageSkeleton::Texts &texts);

    int pageCount() const override;
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;
    const QList<Line> &lines() const { return m_lines; }
    // The totals printed: the sums of the printed shortages and surpluses.
    double shortages() const;
    double surpluses() const;

private:
    QList<Line> m_lines;
    PageSkeleton::Texts m_texts;
};
