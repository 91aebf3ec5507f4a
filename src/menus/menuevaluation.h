#pragma once

#include "settings/foodgroups.h"
#include "settings/menurules.h"
#include "settings/nutritionnorms.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

class Database;

// How a menu and a period of menus stand against the nutrition norm and the menu rules, derived
// every time from the stored menus (`K_Karmilony`: the dish texts, the portions and `EE`, `EB`,
// `ET`, `EW` per portion of the day) and the food groups of the products on their lines, never
// stored. Shares of energy count 4 kcal a gram of protein and carbohydrates and 9 of fat, against
// the day's stored energy. A figure is judged as it is printed, to one decimal.
namespace MenuEvaluation {

using MealNames = std::array<std::optional<QString>, 3>;

// A stored menu as the evaluation needs it.
struct Day
{
    int menuId = 0;
    QDate date;
    std::array<QString, 3> dishes;
    std::array<int, 3> portions{}; // children and staff together
    // `EE`, `EB`, `ET`, `EW`; std::nullopt while the menu has no figures (a Null energy).
    std::optional<std::array<float, 4>> nutrition;
    std::array<FoodGroups::Mask, 3> groups{}; // of the products on each meal's lines above 0
    std::array<bool, 3> hasLines{};
};

struct Shares
{
    double protein = 0; // % of energy
    double fat = 0;
    double carbohydrates = 0;
};
// std::nullopt when there is no energy to share.
std::optional<Shares> shares(double energy, double protein, double fat, double carbohydrates);

struct Nutrition
{
    bool known = false; // there were figures to judge
    // The figures are a menu's stored single-precision ones, printed as such; an average is not.
    bool stored = false;
    double energy = 0;
    double protein = 0;
    double fat = 0;
    double carbohydrates = 0;
    double normEnergy = 0; // what the served meals should give
    std::optional<Shares> shares;
    QStringList reasons; // every figure outside the norm
};

struct DayResult
{
    Day day;
    std::array<bool, 3> served{};
    Nutrition nutrition;
    QStringList ruleReasons; // the per-meal rules broken
    bool met() const { return nutrition.reasons.isEmpty() && ruleReasons.isEmpty(); }
};

struct RuleResult
{
    MenuRules::Rule rule;
    QStringList broken; // where and why; empty when met
};

struct PeriodResult
{
    QDate from;
    QDate to;
    QList<DayResult> days; // the menus of the period in date order
    int judgedDays = 0;    // those with figures, which the averages are over
    Nutrition average;
    QList<RuleResult> rules; // the enabled rules in their order
};

// A meal is served when it is named (switched on) and the menu gives it portions, a dish text or
// lines.
std::array<bool, 3> served(const Day &day, const MealNames &names);
// The energy and the three shares against the norm for the served meals; `tolerance` of the
// norm's energy either side is allowed.
Nutrition judge(double energy, double protein, double fat, double carbohydrates, double normEnergy,
                const NutritionNorms::Norm &norm, bool stored = false);
// A figure of the nutrition as it prints ("# ##0.0"): a stored one as the single-precision figure
// it is.
QString figureText(const Nutrition &nutrition, double value);

DayResult evaluateDay(const Day &day, const NutritionNorms::Norm &norm, const MealNames &names,
                      const QList<MenuRules::Rule> &rules);
// The menus of [from, to] and their averages over the days that have a menu with figures. The
// weekly rules are judged on the whole weeks (Monday to Sunday) the period touches, so `days` may
// hold menus outside the period for them.
PeriodResult evaluatePeriod(const QList<Day> &days, const QDate &from, const QDate &to,
                            const NutritionNorms::Norm &norm, const MealNames &names,
                            const QList<MenuRules::Rule> &rules);

// The ten-day part of the month holding `day`: 1–10, 11–20 or 21 to the month's end.
std::pair<QDate, QDate> tenDayPeriod(const QDate &day);

// The menus of [from, to] in date order; std::nullopt when a read failed.
std::optional<QList<Day>> load(Database &database, const QDate &from, const QDate &to);
// Reads the norm, the rules and the menus of the weeks the period touches, and evaluates the
// period; std::nullopt when a read failed.
std::optional<PeriodResult> evaluate(Database &database, const QDate &from, const QDate &to,
                                     const MealNames &names);

} // namespace MenuEvaluation
