#pragma once

#include "core/listlayout.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;
class QSqlQuery;

// The stock ledger `K_Przyjmie`: one row per movement of a product, and the
// arithmetic every writer applies to the product's `Stan` and `Wartosc`, so that
// both always equal what the ledger adds up to.
namespace StockLedger {

// Movement kinds.
inline const QString delivery = QStringLiteral("P");
inline const QString carriedOver = QStringLiteral("R");
inline const QString correction = QStringLiteral("K");
// The document of a carried-over state.
inline const QString carriedOverDocument = QStringLiteral("z przeniesienia");

// Value of a movement: `Ilosc` x `Cena`, or `Cena` alone for a correction. A carried-over
// state that keeps its value (`Wartosc`), and a delivery that keeps a value other than its
// quantity x price to 3 decimals (one entered by its value), are worth exactly that value: a
// price kept to 5 decimals cannot always carry a value to the last of its 3 decimals (300
// received for 100,00 is priced 0,33333, and 300 x 0,33333 is 99,999; 5 carried at 1,80001 is
// 9,00005, never 9,000 and 9,001 alike). An issue is worth its quantity x price, whatever it
// keeps.
float movementValue(const QString &kind, float quantity, float price,
                    const QVariant &keptValue = QVariant());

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
             const QVariant &keptValue = QVariant());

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

// Writes the movement and applies it to its product, both or neither: the product moves by the
// movement's value as movementValue() counts it, so a delivery adds the value it keeps.
// Returns the product's new totals.
std::optional<Totals> record(Database &database, const Movement &movement);

std::optional<Totals> totalsOf(Database &database, int productId);

// A delivery line rewritten in place: the product gives back the line's old quantity and
// value (the value it keeps, else `Ilosc` x the old `Cena`) and takes the new ones, and after that
// a quantity that rounds to 0.00 leaves no value behind. `line.productId` is ignored (the row keeps
// its product); the product's `LastCena` becomes the new price. Row and product, both or neither;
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

// The one replay of the ledger, shared by `check`, the recomputation, the clearing, the
// withdrawal of an issue and the stock card: a product's movements in the order they were
// written (by key), each applied by apply() with the value it keeps. The stock operations moved
// the product in that order, so a product agrees with its ledger exactly when its totals are
// what this replay ends with.
// The columns every replay reads first, and one movement read from them.
inline const QString replayColumns = QStringLiteral("ID, IDP, Indeks, Ilosc, Cena, Wartosc");
struct Step
{
    int id = 0;
    int productId = 0;
    QString kind;
    float quantity = 0;
    float price = 0;
    QVariant keptValue; // `Wartosc`
};
Step readStep(const QSqlQuery &row);
Totals apply(Totals totals, const Step &step);
// One product's movements in the order they were written, oldest first, each with the totals
// the replay holds right after it. Nothing when the ledger could not be read; an unknown
// product has none.
std::optional<QList<CardLine>> replay(Database &database, int productId);

// `WypDoMagazyn`: the stock card of a product, newest first in the order the movements were
// written, each row showing what the replay above holds after it: the figures `check` compares,
// so that the newest row shows what the product holds whenever the two agree, and a difference
// stays in sight instead of being spread over the card. Corrections on a yellow band.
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
// (sum of their values, movementValue(), each to the grosz) and corrections (sum of `Cena`);
// nothing when the ledger could not be read.
std::optional<double> monthDeliveryValue(Database &database, const QDate &dayOfMonth);
std::optional<double> monthCorrectionValue(Database &database, const QDate &dayOfMonth);

} // namespace StockLedger
