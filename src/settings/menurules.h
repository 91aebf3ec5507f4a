#pragma once

#include "core/refusal.h"
#include "settings/foodgroups.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// The requirements of the regulation on children's collective nutrition that a menu can show,
// kept as rules in `K_Zasady` (`Rodzaj` the kind, `Grupy` the food groups as a mask, `Liczba` the
// bound, `Brak` what a broken rule says is missing, `Opis` the rule and its source, `Wlaczona`
// whether it is checked). Without rows the defaults hold; the kitchen can change every rule.
namespace MenuRules {

inline const QString table = QStringLiteral("K_Zasady");

enum class Kind : int
{
    // Every served meal holds a product of one of the groups.
    EveryMeal = 1,
    // In every week (Monday to Sunday) at least `count` days hold a product of one of the groups.
    DaysPerWeekAtLeast = 2,
    // In every week at most `count` meals are fried: their dish text says "smażon".
    FriedPerWeekAtMost = 3,
};

struct Rule
{
    Kind kind = Kind::EveryMeal;
    FoodGroups::Mask groups = FoodGroups::none;
    int count = 0;
    QString missing; // "warzyw lub owoców": "brak warzyw lub owoców w posiłku: Obiad"
    QString description;
    bool enabled = true;
    bool operator==(const Rule &) const = default;
};

// The regulation of the Minister of Health of 16 February 2026 (Dz.U. 2026 poz. 197): vegetables
// or fruit in every meal, fish at least once a week, fried dishes at most twice a week.
QList<Rule> defaults();

// The stored rules in their order, or the defaults when none is stored; std::nullopt when the
// read failed. A row of an unknown kind is passed over.
std::optional<QList<Rule>> load(Database &database);

// Why a rule cannot be kept, or nothing when it can.
std::optional<Refusal> check(const Rule &rule);
// Checks every rule and replaces the stored ones in one step; a refusal when nothing is kept. An
// empty list brings the defaults back: a rule the kitchen does not want is switched off.
std::optional<Refusal> save(Database &database, const QList<Rule> &rules);

} // namespace MenuRules
