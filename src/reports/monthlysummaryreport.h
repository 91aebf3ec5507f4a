#pragma once

#include "reports/mealsettings.h"
#include "reports/pageskeleton.h"
#include "reports/report.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class Database;

// `DrukKarmilonZM`: the monthly summary ("Zestawienie miesięczne") of one calendar month on one
// page: every closed menu with its portions and costs, the month's totals, the average daily
// feeding rate and the warehouse balance, for the signatures of the director and storekeeper.
class MonthlySummaryReport : public Report
{
public:
    struct Menu
    {
        QString date;
        std::optional<int> number;
        std::array<std::optional<int>, 3> children;      // `IleS`, `IleO`, `IleP`
        std::array<std::optional<int>, 3> staff;         // `IleSP`, `IleOP`, `IlePP`
        std::array<std::optional<float>, 3> mealCost;    // `KS`, `KO`, `KP`
        std::array<std::optional<float>, 3> portionCost; // `SS`, `SO`, `SP`
        std::optional<float> personCost;                 // `SKoszt`
        std::optional<float> cost;                       // `Koszt`
    };

    // The month's warehouse balance.
    struct Balance
    {
        // The latest value recorded on or before the month's last day; none when nothing was
        // recorded by then, and the balance starts from 0.
        std::optional<float> opening;
        float corrections = 0; // `WartoscKorektMiesiaca`
        float receipts = 0;    // `WartoscDostawMiesiaca`
        float issues = 0;      // `RozchodMiesiaca`: every menu of the month, closed or not
    };

    // The month's running figures: sums rounded to 2 decimals after every menu, an empty
    // figure counting as 0.
    struct Totals
    {
        std::array<float, 3> children{};
        std::array<float, 3> staff{};
        std::array<float, 3> mealCost{};
        // Over the days on which that meal's portion cost was above 0.
        std::array<float, 3> averagePortionCost{};
        float cost = 0;
        float dailyRate = 0; // D: the three averages added up
    };

    static inline const QString emptyMonthMessage = QStringLiteral(
        "Wskazany miesiąc nie zawiera zamkniętych karmilonów dziennych.\r"
        "Karmilon dzienny zamykany jest automatycznie podczas jego drukowania.\r"
        "Przed wydrukowaniem zestawienia miesięcznego wydrukuj karmilony dzienne.\r\r"
        "Przerywam !");

    MonthlySummaryReport(QDate month, QList<Menu> menus, Balance balance, MealSettings settings,
                         PageSkeleton::Texts texts);

    // The closed menus of the month holding `date` and its balance. Nothing and `error` when a
    // read failed, or emptyMonthMessage when the month has no closed menu.
    static std::optional<MonthlySummaryReport>
    load(Database &database, const QDate &date, const PageSkeleton::Texts &texts, QString &error);

    int pageCount() const override { return 1; }
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;

    const QList<Menu> &menus() const { return m_menus; }
    const Balance &balance() const { return m_balance; }
    Totals totals() const;

private:
    QDate m_month; // its first day
    QList<Menu> m_menus;
    Balance m_balance;
    MealSettings m_settings;
    PageSkeleton::Texts m_texts;
};
