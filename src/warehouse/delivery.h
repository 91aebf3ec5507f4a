#pragma once

#include "core/refusal.h"
#include "warehouse/productallergens.h"

#include <QString>

#include <optional>
#include <variant>

class Database;

// One line of a purchase document received into the store (`Dostawa`): it
// creates the product when its name is new, adds the quantity and value to it
// (a line entered by its value adds exactly that value), keeps its last price,
// supplier, nutrition pattern and issuing step, and writes one delivery row "P"
// to the ledger, all as one step.
namespace Delivery {

struct Input
{
    std::optional<int> supplierId;
    QString document;
    QString date;
    QString name;
    QString unit;
    QString quantity;
    QString price;
    QString value;
    QString discount = QStringLiteral("0,0");
    std::optional<int> patternId;
    QString factor;
    // The issuing step (`Round`, 0..7, SharedRoutines::roundingModeTexts()); none: an existing
    // product keeps its own, a new one starts at whole units (0).
    std::optional<int> round;
    // A new product's allergens, written with it; a product already in the store keeps its own
    // (the product editor changes them).
    ProductAllergens::Declared allergens;
    // Kept with the ledger row (`Uwagi`); none when empty.
    QString remark;
};
inline constexpr int maxRound = 7;

// Object names of the dialog's fields, for the focus after a refusal.
inline const QString documentField = QStringLiteral("documentField");
inline const QString dateField = QStringLiteral("dateField");
inline const QString nameField = QStringLiteral("productNameField");
inline const QString unitField = QStringLiteral("unitField");
inline const QString quantityField = QStringLiteral("quantityField");
inline const QString priceField = QStringLiteral("priceField");
inline const QString valueField = QStringLiteral("valueField");
inline const QString discountField = QStringLiteral("discountField");
inline const QString factorField = QStringLiteral("factorField");

struct Recorded
{
    int productId = 0;
    bool newProduct = false;
    QString document; // as stored: typed, or "WZ" + supplier
    QString date;     // as stored: "yyyy-mm-dd"
    float quantity = 0;
    float price = 0; // unit price, 5 decimals
    float value = 0; // value of the line, 3 decimals
};

std::variant<Refusal, Recorded> record(Database &database, const Input &input);

// The quantity, unit price and value a line given by its quantity and value is kept with (no
// discount): what record() stores for them.
struct Kept
{
    float quantity = 0;
    float price = 0;
    float value = 0;
};
Kept keptByValue(float quantity, float value);

} // namespace Delivery
