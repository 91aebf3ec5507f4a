#pragma once

#include <QString>

#include <array>
#include <optional>

class Database;

// What the menu reports take from the settings record: the three meal names, an empty one
// switching its meal's columns off, and whether products are assigned to meals, which shows
// the per-meal costs of the monthly summary.
struct MealSettings
{
    std::array<QString, 3> names;
    bool perMealCosts = false;

    bool named(int meal) const { return !names.at(meal).isEmpty(); }

    // Without a settings record every meal is unnamed; a failed read gives nothing and `error`
    // says why.
    static std::optional<MealSettings> load(Database &database, QString &error);
};
