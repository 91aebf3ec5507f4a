#pragma once

#include <optional>

class Database;
class QComboBox;

// The pick-only lists the warehouse dialogs share; each entry carries its key.
namespace PickingLists {

// Nutrition patterns by name; none is chosen at first. False when they could not be read.
bool fillPatterns(QComboBox *combo, Database &database);
// Suppliers by name, after a blank " " entry that means "no supplier". False when they could
// not be read.
bool fillSuppliers(QComboBox *combo, Database &database, bool blankFirst);
// The key of the chosen entry, or nothing.
std::optional<int> chosenKey(const QComboBox *combo);
// Chooses the entry with this key (or none).
void choose(QComboBox *combo, std::optional<int> key);

} // namespace PickingLists
