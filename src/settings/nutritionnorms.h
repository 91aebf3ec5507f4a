#pragma once

#include "core/refusal.h"

#include <QString>

#include <array>
#include <optional>
#include <variant>

class Database;

// The nutrition norm the menus are judged by, kept in `K_Normy` (one row: the kitchen's age
// group): the daily energy of a child, the share of it each meal of the kindergarten gives, the
// ranges of protein, fat and carbohydrates as shares of energy, and how far a period's average
// energy may stray from the norm. Without a row the defaults hold; the kitchen can change every
// figure.
namespace NutritionNorms {

inline const QString table = QStringLiteral("K_Normy");

// Where the defaults come from, shown beside them in the window.
inline const QString sourceText = QStringLiteral(
    "Normy żywienia dla populacji Polski, NIZP PZH-PIB, Warszawa 2024: zapotrzebowanie na energię "
    "dzieci w wieku przedszkolnym oraz zakresy udziału białka, tłuszczu i węglowodanów w energii "
    "diety dzieci od 4 lat. Wartości domyślne należy porównać z tabelami norm dla wieku i "
    "aktywności dzieci w przedszkolu.");

struct Range
{
    float from = 0; // % of energy
    float to = 0;
    bool contains(double share) const { return share >= from && share <= to; }
    bool operator==(const Range &) const = default;
};

struct Norm
{
    QString group;
    float energy = 0;                  // kcal a day
    std::array<float, 3> mealShares{}; // % of the day's energy, per meal
    Range protein;
    Range fat;
    Range carbohydrates;
    float tolerance = 0; // % of the norm's energy a period's average may stray
    bool operator==(const Norm &) const = default;
};

// "dzieci 3–6 lat", 1 400 kcal, 25 + 35 + 15 % for the three meals, protein 10–20 %, fat 20–35 %,
// carbohydrates 45–65 %, ±10 %.
Norm defaults();

// The norm in force: the stored row, or the defaults when there is none; std::nullopt when the
// read failed.
std::optional<Norm> load(Database &database);

// Why the norm cannot be kept, or nothing when it can. The fields are the window's object names.
std::optional<Refusal> check(const Norm &norm);
// Checks and stores the norm in one step, replacing the row; a refusal when it is not kept.
std::optional<Refusal> save(Database &database, const Norm &norm);

// The energy the served meals should give (kcal): the day's energy times their shares.
double mealsEnergy(const Norm &norm, const std::array<bool, 3> &served);

} // namespace NutritionNorms
