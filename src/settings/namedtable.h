#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class Database;

// What the two editable reference lists (foods, suppliers) share: rows with a
// unique `Nazwa`, added or rewritten whole, deleted by key.
namespace NamedTable {

// True when `name` (letter case ignored) is taken by a row other than `editedId`; no value
// when the names could not be read.
std::optional<bool> nameTaken(Database &database, const QString &table, const QString &name,
                              std::optional<int> editedId);
// Writes `values` into `columns` of a new row (no editedId) or of the edited one.
bool store(Database &database, const QString &table, const QStringList &columns,
           const QVariantList &values, std::optional<int> editedId);
bool remove(Database &database, const QString &table, int id);

} // namespace NamedTable
