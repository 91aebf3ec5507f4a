#pragma once

#include "core/listlayout.h"
#include "core/refusal.h"
#include "warehouse/einvoice.h"
#include "warehouse/invoicevalues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

class Database;

// An e-invoice taken into the store as one delivery: its seller matched to a supplier, each line
// to a product of the store, then every line recorded by the delivery rules in one step.
//
// The program remembers what the user chose: a seller's NIP stands for a supplier
// (`K_DostawcyNIP`), and a seller's line name for a product and a unit factor
// (`K_DostawcyTowary`: `NIP`, `Nazwa` the line's name, `IDP` the product, `Przelicznik` how many
// units of the product one unit of the line is, e.g. "opak. 10 kg" -> 10 kg).
namespace InvoiceImport {

// What a line of the invoice goes into the store as.
struct Target
{
    std::optional<int> productId; // an existing product; none with a name: a new product
    QString name;                 // the product's name
    QString unit;                 // the product's unit
    EInvoice::Fixed factor = EInvoice::fixedOne;
    bool isSet() const { return productId || !name.isEmpty(); }
};

struct Line
{
    EInvoice::Line invoiceLine;
    InvoiceValues::Value value;
    Target target;           // not set: unmatched
    bool remembered = false; // found by the remembered pair (and not changed since)

    // The quantity in the product's unit as the delivery field takes it: `P_8B` x the factor.
    QString quantityText() const;
    // The figures the delivery keeps (quantity, price = value / quantity, value).
    float quantity() const;
    float price() const;
    float keptValue() const;
};

struct Prepared
{
    EInvoice::Invoice invoice;
    std::optional<int> supplierId; // none: the seller is unmatched
    QString supplierName;
    QList<Line> lines;
    // Lines of this supplier with this document number are already in the ledger.
    bool takenBefore = false;

    // What the user must still choose, one text each: the supplier and the unmatched lines.
    QStringList unmatched() const;
    // The sum of the lines, in groszy: the invoice's `P_15`.
    long long totalGroszy() const;
};

// The prepared lines as the window lists them: Lp, the invoice's line, quantity and unit, the
// product, factor, quantity in the product's unit, price, value and remark; an unmatched line red.
ListLayout<Line> lineLayout();

// Reads what the database knows of the seller and every line; nothing is written.
std::variant<Refusal, Prepared> prepare(Database &database, const EInvoice::Invoice &invoice);
// The supplier chosen for the seller (its NIP is remembered when the invoice is taken in).
std::optional<Refusal> chooseSupplier(Database &database, Prepared &prepared, int supplierId);
// The product chosen for a line (an existing one, or a new name and unit) and its factor typed
// with a decimal comma; refused when the factor is no number above 0.
std::optional<Refusal> chooseProduct(Prepared &prepared, int line, const Target &target,
                                     const QString &factor);

inline const QString takenBeforeQuestion =
    QStringLiteral("Faktura o tym numerze od tego dostawcy została już wprowadzona do magazynu.\r"
                   "Czy wprowadzić ją drugi raz?");

struct Taken
{
    QList<int> productIds; // of each line, in the invoice's order
};
// Records every line by the delivery rules (document `P_2`, date `P_6` or `P_1`, the supplier),
// remembers the seller's NIP and each line's product and factor: all of it or nothing. An invoice
// already taken in is refused unless `again` confirms it; so is anything still unmatched.
std::variant<Refusal, Taken> takeIn(Database &database, const Prepared &prepared, bool again);

} // namespace InvoiceImport
