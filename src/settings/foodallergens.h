#pragma once

#include "settings/allergens.h"

#include <QHash>
#include <QString>

#include <optional>

class Database;

// Allergens suggested for the foods of the nutrition table (`K_WartoscEnergAlergeny`: `Nazwa` the
// food's name, `Alergen` 1..14, or 0 for none of them), offered when a product takes a food as its
// pattern and never applied without the cook seeing them. The program carries suggestions for
// the foods of its default table; a food without rows has none.
namespace FoodAllergens {

inline const QString table = QStringLiteral("K_WartoscEnergAlergeny");

// The suggestions built into the program, by food name.
const QHash<QString, Allergens::Mask> &builtIn();
// Parses the text of a suggestion file: "name<TAB>1,7" lines, "0" for none, "#" comments.
QHash<QString, Allergens::Mask> parse(const QString &text);
// Writes the built-in suggestions when the table holds none; one transaction.
bool fillIfEmpty(Database &database);

struct Suggestion
{
    bool found = false;
    Allergens::Mask mask = Allergens::none;
};
// The suggestion for a food of the nutrition table (`K_WartoscEnerg.ID`), by its name;
// std::nullopt when the read failed.
std::optional<Suggestion> forFood(Database &database, int foodId);

} // namespace FoodAllergens
