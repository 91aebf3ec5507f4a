#pragma once

#include "core/listlayout.h"
#include "core/refusal.h"

#include <optional>

class Database;

// `K_Dostawcy`: the suppliers, edited on the "Dostawcy" sub-tab.
namespace Suppliers {

// One supplier as stored; a Null text reads as an empty one, since saving stores an empty
// field as Null.
struct Supplier
{
    int id = 0;
    QString name = {}, phone = {}, fax = {}, mobile = {}, mail = {};
    QString nip = {}; // `K_DostawcyNIP`: how its e-invoices are known; empty when none
};

// The entry fields as typed.
struct Entry
{
    QString name = {}, phone = {}, fax = {}, mobile = {}, mail = {};
    QString nip = {}; // as typed; empty: none
};
inline const QString nameField = QStringLiteral("supplierNameField");
inline constexpr int nameLength = 50;
inline constexpr int phoneLength = 15;
inline const QString duplicateRefusal =
    QStringLiteral("Dostawca istnieje, wprowadź inną nazwę - Przerywam !");
inline const QString deleteQuestion = QStringLiteral("Czy usunąć wskazanego dostawcę ?");
// What a failed read of the list did not do, for failureMessage().
inline const QString readWhat = QStringLiteral("odczytać listy dostawców");

// Lp, name, phone, fax, mobile, e-mail, NIP.
ListLayout<Supplier> layout();
// Every supplier in Polish name order; no value when the read failed.
std::optional<QList<Supplier>> list(Database &database);
// The fields as editing shows them.
Entry entryOf(const Supplier &supplier);
std::optional<Entry> entryOf(Database &database, int id);
// Empty fields other than the name are stored as Null; the NIP (SupplierNips::setNip) with the
// supplier, in one step.
std::optional<Refusal> save(Database &database, const Entry &entry, std::optional<int> editedId);
// Deliveries and products keep the number of a deleted supplier.
bool remove(Database &database, int id);

} // namespace Suppliers
