#pragma once

#include "menus/foodrates.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class Database;

// The month's settlement of the food rate: for every closed menu what its children's portions
// bring in at the rate of its day and what they cost at the menu's costs per portion as issued.
// Every figure is in whole groszy, each row's rounded once from double-precision products of the
// stored figures, every total the sum of the rows as printed; staff portions are outside the rate
// and kept apart.
namespace RateSettlement {

// A closed menu's stored figures.
struct Menu
{
    QDate date;
    std::optional<int> number;
    std::array<int, 3> children{};      // `IleS`, `IleO`, `IleP`
    std::array<int, 3> staff{};         // `IleSP`, `IleOP`, `IlePP`
    std::array<float, 3> portionCost{}; // `SS`, `SO`, `SP`
};

struct Row
{
    Menu menu;
    std::optional<FoodRates::Rate> rate; // none: "brak stawki", outside the settlement
    long long income = 0;                // groszy
    long long cost = 0;
    long long difference = 0; // income - cost
    int staffPortions = 0;
    long long staffCost = 0;
};

struct Month
{
    QDate month; // its first day
    std::array<bool, 3> mealsOn{};
    QList<Row> rows;
    std::array<long long, 3> children{}; // portions of the rows with a rate
    long long income = 0;
    long long cost = 0;
    long long difference = 0;
    int staffPortions = 0;
    long long staffCost = 0;
    long long carriedIn = 0; // the differences of the earlier months of the year
    long long carryOn() const { return carriedIn + difference; }
    QList<QDate> daysWithoutRate;
};

inline const QString emptyMonthMessage =
    QStringLiteral("Wskazany miesiąc nie zawiera zamkniętych karmilonów dziennych.\r"
                   "Rozliczenie stawki obejmuje tylko karmilony zamknięte.\r\rPrzerywam !");

// One menu's row at the rates given.
Row row(const Menu &menu, const QList<FoodRates::Rate> &rates, const std::array<bool, 3> &mealsOn);
// The month of `month` from the closed menus of its year up to its end, in date order.
Month settle(const QDate &month, const QList<Menu> &menusOfYear,
             const QList<FoodRates::Rate> &rates, const std::array<bool, 3> &mealsOn);
// Reads the closed menus, the rates and the meals switched on. Nothing and `error` when a read
// failed or the month has no closed menu (emptyMonthMessage).
std::optional<Month> load(Database &database, const QDate &month, QString &error);

} // namespace RateSettlement
