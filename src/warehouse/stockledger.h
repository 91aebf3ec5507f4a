#pragma once

#include "core/listlayout.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;

// The stock ledger `K_Przyjmie`: one row per movement of a product, and the
// arithmetic every writer applies to the product's `Stan` and `Wartosc`, so that
// both always equal what the ledger adds up to.
namespace StockLedger {

// Movement kinds.
inline const QString delivery = QStringLiteral("P");
inline const QString carriedOver = QStringLiteral("R");
inline const QString correction = QStringLiteral("K");

// Value of a movement: `Ilosc` x `Cena`, or `Cena` alone for a correction. A carried-over
// state that keeps the value it carried (`Wartosc`, written by the clearing of the stock cards)
// is worth exactly that: its price, kept to 5 decimals, cannot always carry a value to the
// last of its 3 decimals (5 at 1,80001 is 9,00005, never 9,000 and 9,001 alike).
float movementValue(const QString &kind, float quantity, float price,
                    const QVariant &carriedValue = QVariant());

struct Totals
{
    float quantity = 0;
    float value = 0;
};

// The product after one movement: quantity and value each rounded to 3
// decimals; after a movement that lowers or corrects stock (any kind but a
// delivery or a carried-over state), a quantity that rounds to 0.00 leaves no
// value behind.
Totals apply(Totals totals, const QString &kind, float quantity, float price,
             const QVariant &carriedValue = QVariant());

struct Movement
{
    int productId = 0;
    QVariant supplierId; // Null when none
    QVariant menuId;     // Null when none
    QString document;
    QString date;       // "yyyy-mm-dd"
    float quantity = 0; // stored rounded to 3 decimals
    float price = 0;    // stored rounded to 5 decimals
    QString kind;
    QVariant remarks; // Null when none
    QVariant value;   // Null when none; stored rounded to 3 decimals
};

// Writes the movement and applies it to its product, both or neither.
// Returns the product's new totals.
std::optional<Totals> record(Database &database, const Movement &movement);

std::optional<Totals> totalsOf(Database &database, int productId);

// A delivery line rewritten in place: the product gives back the line's old quantity and
// value (`Ilosc` x the old `Cena`) and takes the new ones, and after that a quantity that
// rounds to 0.00 leaves no value behind. `line.productId` is ignored (the row keeps its
// product); the product's `LastCena` becomes the new price. Row and product, both or neither;
// nothing when the row is not a delivery line or a write failed.
std::optional<Totals> rewriteDelivery(Database &database, int movementId, const Movement &line);

// One movement on a stock card, with the quantity and value the product held right after it.
struct CardLine
{
    int id = 0; // the ledger row
    QString kind;
    float quantity = 0;
    float price = 0;
    QString date; // "yyyy-mm-dd"
    QString document;
    Totals after;
    float value = 0; // the movement's value as movementValue() counts it
};

// `WypDoMagazyn`: the stock card of a product, newest first; corrections on a yellow band.
// Nothing when the ledger could not be read; an unknown product has an empty card.
ListLayout<CardLine> cardLayout();
std::optional<QList<CardLine>> stockCard(Database &database, int productId);
// The card drawn behind the delivery dialog after a line: the 20 newest
// movements by creation, deliveries as receipts and everything else as issues.
ListLayout<CardLine> recentCardLayout();
std::optional<QList<CardLine>> recentCard(Database &database, int productId);
inline const QColor correctionColour = QColor(255, 255, 0);
// The reason of a correction, for the note shown over the card.
QString remarksOf(Database &database, int movementId);

// `WartoscDostawMiesiaca`, `WartoscKorektMiesiaca`: the month's deliveries
// (sum of `Ilosc` x `Cena`) and corrections (sum of `Cena`), each line to the grosz;
// nothing when the ledger could not be read.
std::optional<double> monthDeliveryValue(Database &database, const QDate &dayOfMonth);
std::optional<double> monthCorrectionValue(Database &database, const QDate &dayOfMonth);

// `UstawDatyWydan`: the issue rows of a menu's lines take the menu's date.
bool setIssueDates(Database &database, int menuId);

} // namespace StockLedger
