#pragma once

#include "settings/allergens.h"

#include <QHash>
#include <QVariant>

#include <optional>

class Database;

// A product's allergens, one row of `K_MagazynAlergeny` per product and allergen (`IDM` the
// product's `K_Magazyn.ID`, `Alergen` 1..14). A row with `Alergen` 0 says the product was checked
// and holds none of the fourteen; a product without any row has not been checked, which a menu
// must never print as "none".
namespace ProductAllergens {

inline const QString table = QStringLiteral("K_MagazynAlergeny");

struct Declared
{
    bool checked = false;
    Allergens::Mask mask = Allergens::none;
    // A row outside 0..14: the product's data cannot be vouched for, as if unchecked.
    bool damaged = false;
    bool known() const { return checked && !damaged; }
    bool operator==(const Declared &) const = default;
};
// Adds one stored `Alergen` value to a product's declaration: 0 checks it, 1..14 adds the
// allergen, anything else marks it damaged.
void take(Declared &declared, const QVariant &allergen);
// A checked product with the given allergens (none when the mask is empty).
Declared checkedWith(Allergens::Mask mask);

// std::nullopt when the read failed.
std::optional<Declared> of(Database &database, int productId);
// Every product that has rows, by product ID; one query.
std::optional<QHash<int, Declared>> ofAll(Database &database);
// Replaces the product's rows in one step of its own (a savepoint inside a caller's
// transaction). An unchecked `declared` leaves the product without rows.
bool write(Database &database, int productId, const Declared &declared);
// The rows of a product being deleted; the caller's transaction holds the delete.
bool removeOf(Database &database, int productId);
} // namespace ProductAllergens
