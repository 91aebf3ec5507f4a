#pragma once

#include "menus/menuallergens.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

// The weekly menu as one self-contained web page a kindergarten can put on its site as it is:
// UTF-8, no script, no outside file; a table per day with its meals, dish texts and allergens,
// and the list of the fourteen allergens at the foot.
namespace WeeklyMenuHtml {

struct Day
{
    QDate date;
    std::array<QString, 3> dishes;
    MenuAllergens::Day allergens;
};

struct Week
{
    QDate monday;
    QString institution;
    std::array<QString, 3> mealNames; // an empty name: the meal is not served
    QList<Day> days;
};

QString page(const Week &week);

} // namespace WeeklyMenuHtml
