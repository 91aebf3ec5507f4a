#pragma once

#include "core/refusal.h"
#include "core/texttablemodel.h"

#include <optional>

class Database;

// `K_Dostawcy`: the suppliers, edited on the "Dostawcy" sub-tab.
namespace Suppliers {

struct Entry
{
    QString name, phone, fax, mobile, mail;
};
inline const QString nameField = QStringLiteral("supplierNameField");
inline constexpr int nameLength = 50;
inline constexpr int phoneLength = 15;
inline const QString duplicateRefusal =
    QStringLiteral("Dostawca istnieje, wprowadź inną nazwę - Przerywam !");
inline const QString deleteQuestion = QStringLiteral("Czy usunąć wskazanego dostawcę ?");

QList<TextTableModel::Column> columns();
// Every supplier in Polish name order: Lp, name, phone, fax, mobile, e-mail.
QList<TextTableModel::Row> rows(Database &database);
std::optional<Entry> entryOf(Database &database, int id);
// Empty fields other than the name are stored as Null.
std::optional<Refusal> save(Database &database, const Entry &entry, std::optional<int> editedId);
// Deliveries and products keep the number of a deleted supplier.
bool remove(Database &database, int id);

} // namespace Suppliers
