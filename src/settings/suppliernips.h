#pragma once

#include "core/refusal.h"

#include <QString>

#include <optional>

class Database;

// The tax numbers (NIP) of the suppliers, kept in `K_DostawcyNIP` (`IDD` the supplier, `NIP` ten
// digits): how a seller of an e-invoice is known again. A NIP stands for one supplier; a supplier
// has at most one.
namespace SupplierNips {

// The digits of a NIP as written ("PL 526-000-12-46" gives "5260001246").
QString digitsOf(const QString &written);

// The supplier a NIP stands for; nothing when none (a supplier since deleted is none). `read`
// says whether the table could be read.
std::optional<int> supplierOf(Database &database, const QString &nip, bool *read = nullptr);
// The supplier's NIP, empty when it has none; nothing when it could not be read.
std::optional<QString> nipOf(Database &database, int supplierId);

inline const QString nipField = QStringLiteral("supplierNipField");
// Sets (an empty text: removes) the supplier's NIP, typed with or without blanks, dashes and the
// "PL" prefix. Refused when it is not ten digits or another supplier has it.
std::optional<Refusal> setNip(Database &database, int supplierId, const QString &typed);
// Makes the NIP stand for the supplier, whoever it stood for before; part of a larger step.
bool remember(Database &database, const QString &nip, int supplierId);

} // namespace SupplierNips
