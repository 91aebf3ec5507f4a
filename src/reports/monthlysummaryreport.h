#pragma once

#include "menus/foodrates.h"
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

    // The month's warehouse balance, every figure in whole groszy as printed: the lines that are
    // sums are the sums of the printed lines above them, so the block adds up on paper.
    struct Balance
    {
        // `WartoscM` of the register's first row within the month, or with none, of its latest
        // row before the month starts; none when nothing was recorded by then, and the balance
        // starts from 0.
        std::optional<double> opening;
        double corrections = 0; // `WartoscKorektMiesiaca`
        double receipts = 0;    // `WartoscDostawMiesiaca`: the month's deliveries report total
        double issues = 0;      // `RozchodMiesiaca`: every menu of the month, closed or not

        double total() const;   // "Razem:"
        double closing() const; // "Końcowa wartość magazynu:"
    };

    // The month's sums of the printed figures, added up in double precision, so that each
    // equals the sum of the column above it; an empty figure counts as 0.
    struct Totals
    {
        std::array<double, 3> children{};
        std::array<double, 3> staff{};
        std::array<double, 3> mealCost{};
        // Over the days on which that meal's portion cost was above 0, rounded to 2 decimals.
        std::array<double, 3> averagePortionCost{};
        double cost = 0;
        double dailyRate = 0; // D: the three averages added up
    };

    static inline const QString emptyMonthMessage = QStringLiteral(
        "Wskazany miesiąc nie zawiera zamkniętych karmilonów dziennych.\r"
        "Karmilon dzienny zamykany jest automatycznie podczas jego drukowania.\r"
        "Przed wydrukowaniem zestawienia miesięcznego wydrukuj karmilony dzienne.\r\r"
        "Przerywam !");

    MonthlySummaryReport(QDate month, QList<Menu> menus, Balance balance, MealSettings settings,
                         PageSkeleton::Texts texts, QList<FoodRates::Rate> rates = {});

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
    // The line under the average: the food rate in force over the menus' days, or "kilka stawek"
    // with their day-weighted average, and the difference from the average (rate less cost).
    QString rateLine() const;
    std::optional<double> rateDifference() const;

private:
    QDate m_month; // its first day
    QList<Menu> m_menus;
    Balance m_balance;
    MealSettings m_settings;
    PageSkeleton::Texts m_texts;
    QList<FoodRates::Rate> m_rates;
};
