#include "menus/ratesettlement.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"

#include <QSqlQuery>

namespace RateSettlement {

Row row(const Menu &menu, const QList<FoodRates::Rate> &rates, const std::array<bool, 3> &mealsOn)
{
    Row result;
    result.menu = menu;
    result.rate = FoodRates::rateOn(rates, menu.date);
    double cost = 0;
    double staffCost = 0;
    for (int meal = 0; meal < 3; ++meal) {
        if (!mealsOn[meal])
            continue;
        cost += double(menu.children[meal]) * double(menu.portionCost[meal]);
        staffCost += double(menu.staff[meal]) * double(menu.portionCost[meal]);
        result.staffPortions += menu.staff[meal];
    }
    result.staffCost = Numbers::groszy(staffCost);
    if (!result.rate)
        return result;
    const std::array<double, 3> mealRates = FoodRates::mealRates(*result.rate, mealsOn);
    double income = 0;
    for (int meal = 0; meal < 3; ++meal)
        income += double(menu.children[meal]) * mealRates[meal];
    result.income = Numbers::groszy(income);
    result.cost = Numbers::groszy(cost);
    result.difference = result.income - result.cost;
    return result;
}

Month settle(const QDate &month, const QList<Menu> &menusOfYear,
             const QList<FoodRates::Rate> &rates, const std::array<bool, 3> &mealsOn)
{
    Month result;
    result.month = QDate(month.year(), month.month(), 1);
    result.mealsOn = mealsOn;
    for (const Menu &menu : menusOfYear) {
        if (menu.date.year() != month.year() || menu.date.month() > month.month())
            continue;
        const Row settled = row(menu, rates, mealsOn);
        if (menu.date.month() < month.month()) {
            result.carriedIn += settled.difference;
            continue;
        }
        result.rows << settled;
        result.staffPortions += settled.staffPortions;
        result.staffCost += settled.staffCost;
        if (!settled.rate) {
            if (!result.daysWithoutRate.contains(menu.date))
                result.daysWithoutRate << menu.date;
            continue;
        }
        for (int meal = 0; meal < 3; ++meal) {
            if (mealsOn[meal])
                result.children[meal] += menu.children[meal];
        }
        result.income += settled.income;
        result.cost += settled.cost;
        result.difference += settled.difference;
    }
    return result;
}

std::optional<Month> load(Database &database, const QDate &month, QString &error)
{
    const QString readFailure = QStringLiteral("odczytać rozliczenia stawki");
    const std::optional<std::array<bool, 3>> mealsOn = FoodRates::mealsOn(database);
    const std::optional<QList<FoodRates::Rate>> rates = FoodRates::list(database);
    if (!mealsOn || !rates) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    const QDate last(month.year(), month.month(), month.daysInMonth());
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT Data, Numer, IleS, IleO, IleP, IleSP, IleOP, IlePP, SS, SO, SP "
                       "FROM K_Karmilony WHERE Data>=? AND Data<=? AND CzyEdit=0 "
                       "ORDER BY Data, ID"),
        {Dates::toText(QDate(month.year(), 1, 1)), Dates::toText(last)});
    if (!rows) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    QList<Menu> menus;
    while (rows->next()) {
        Menu menu;
        menu.date = Dates::fromText(rows->value(0).toString());
        if (!rows->value(1).isNull())
            menu.number = rows->value(1).toInt();
        for (int meal = 0; meal < 3; ++meal) {
            menu.children[meal] = rows->value(2 + meal).toInt();
            menu.staff[meal] = rows->value(5 + meal).toInt();
            menu.portionCost[meal] = Numbers::fromStored(rows->value(8 + meal));
        }
        if (menu.date.isValid())
            menus << menu;
    }
    if (database.readFailed(*rows)) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    Month settled = settle(month, menus, *rates, *mealsOn);
    if (settled.rows.isEmpty()) {
        error = emptyMonthMessage;
        return std::nullopt;
    }
    return settled;
}

} // namespace RateSettlement
