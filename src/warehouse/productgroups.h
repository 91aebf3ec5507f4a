#pragma once

#include "settings/foodgroups.h"

#include <QHash>

#include <optional>

class Database;

// A product's food groups, one row of `K_MagazynGrupy` per product and group (`IDM` the
// product's `K_Magazyn.ID`, `Grupa` 1..13). A product without rows belongs to no group yet.
namespace ProductGroups {

inline const QString table = QStringLiteral("K_MagazynGrupy");

// std::nullopt when the read failed; rows outside 1..13 are passed over.
std::optional<FoodGroups::Mask> of(Database &database, int productId);
// Every product that has rows, by product ID; one query.
std::optional<QHash<int, FoodGroups::Mask>> ofAll(Database &database);
// Replaces the product's rows in one step (a savepoint inside a caller's transaction).
bool write(Database &database, int productId, FoodGroups::Mask groups);
// The rows of a product being deleted; the caller's transaction holds the delete.
bool removeOf(Database &database, int productId);

} // namespace ProductGroups
