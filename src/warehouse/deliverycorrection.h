#pragma once

#include "core/refusal.h"

#include <optional>
#include <QString>
#include <variant>

class Database;

// Corrections of recorded deliveries: the figures of a product's newest delivery line
// (`PoprawCI`) and the number of a delivery note once its invoice came (`WzVat`).
namespace DeliveryCorrection {

// Object names of the correction dialog's fields, for the focus after a refusal.
inline const QString documentField = QStringLiteral("documentField");
inline const QString dateField = QStringLiteral("dateField");
inline const QString quantityField = QStringLiteral("quantityField");
inline const QString priceField = QStringLiteral("priceField");
inline const QString valueField = QStringLiteral("valueField");
inline const QString newDocumentField = QStringLiteral("newDocumentField");

struct DeliveryLine
{
    int id = 0; // the ledger row
    int productId = 0;
    std::optional<int> supplierId;
    QString document;
    QString date;
    float quantity = 0;
    float price = 0;
    float value = 0; // what it added to the product: the value it keeps, else quantity x price
};

// The product's newest movement (the first row of its stock card: the last one written) when it
// is a delivery line; a refusal when it is another movement, since only a line after which
// nothing was issued, corrected or carried over can be corrected; nothing when the product has
// no movement.
std::variant<std::monostate, Refusal, DeliveryLine> newestDelivery(Database &database,
                                                                   int productId);

// What the dialog presets: quantity, price and value with every digit they are kept with
// (0,125 and 12,34567, not 0,13 and 12,35), so that a field left as it opened saves unchanged.
struct Presets
{
    QString quantity;
    QString price;
    QString value;
};
Presets presets(const DeliveryLine &line);

// The consistency panel: price worked out from the value and value from the price, each to
// 2 decimals; `conflict` when either differs from what is typed, unless the figures agree as
// they are kept (value = quantity x price to 3 decimals, or price = value / quantity to 5).
// Nothing unless the quantity, price and value all read as numbers.
struct Consistency
{
    QString price; // "Cena = Wartość / Ilość ="
    QString value; // "Wartość = Cena * Ilość ="
    bool conflict = false;
};
std::optional<Consistency> consistency(const QString &quantity, const QString &price,
                                       const QString &value);

struct Input
{
    std::optional<int> supplierId;
    QString document;
    QString date;
    QString quantity;
    QString price; // exactly one of price and value is given
    QString value;
};

// Rewrites the delivery line with the typed figures and moves its product's stock and value by
// the difference, zero rule included, all as one step. A refusal names the field.
std::optional<Refusal> save(Database &database, const DeliveryLine &line, const Input &input);

// Whether a delivery note can be renamed: only a document that begins with "WZ".
std::optional<Refusal> renameRefusal(const QString &document);
// Every delivery line recorded under the note, of every product, takes the invoice's number.
std::optional<Refusal> renameNote(Database &database, const QString &note, const QString &invoice);

} // namespace DeliveryCorrection
