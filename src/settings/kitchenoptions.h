#pragma once

#include "settings/allergens.h"

#include <QString>

#include <optional>

class Database;

// Kitchen-wide choices the program gained beside its settings record, one row a choice in
// `K_Opcje` (`Klucz` the choice's name, `Wartosc` its text). A choice never made reads as empty.
namespace KitchenOptions {

// std::nullopt when the read failed; an empty text when the choice was never made.
std::optional<QString> value(Database &database, const QString &key);
// Replaces the choice in one step.
bool setValue(Database &database, const QString &key, const QString &value);

// The allergens the kitchen keeps out of its menus altogether (a nut-free kindergarten: 5 and 8);
// a product holding one of them asks before it joins a menu.
inline const QString avoidedAllergensKey = QStringLiteral("alergeny_unikane");
std::optional<Allergens::Mask> avoidedAllergens(Database &database);
bool setAvoidedAllergens(Database &database, Allergens::Mask mask);

} // namespace KitchenOptions
