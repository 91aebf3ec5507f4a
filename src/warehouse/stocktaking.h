#pragma once

#include "core/refusal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

class Database;
class Prompter;

// Stocktaking ("spis z natury"): the store counted, and the book stock brought to what is really
// there. Each counted product's difference becomes a stock correction at the product's average
// price (its value ÷ its stock; its last purchase price when it holds none), all of them in one
// step. A product not counted keeps its book stock.
namespace Stocktaking {

struct Item
{
    int productId = 0;
    QString name;
    QString unit;
    float book = 0;      // `Stan`
    float value = 0;     // `Wartosc`
    float lastPrice = 0; // `LastCena`
    int supplierId = 0;  // `IDD`; 0 without a supplier
};

struct Filter
{
    bool withStock = false; // only the products holding stock
    int supplierId = 0;     // only that supplier's products; 0: every supplier
};
// The products in Polish name order; std::nullopt when they could not be read.
std::optional<QList<Item>> items(Database &database, const Filter &filter = {});

// The price a difference is valued at.
float averagePrice(const Item &item);

// A count as typed: nothing when the field is empty (the product was not counted).
std::variant<Refusal, std::optional<float>> parseCount(const QString &typed,
                                                       const QString &name);

struct Difference
{
    float quantity = 0; // counted − book
    float value = 0;    // the value the product gains (below 0: loses)
};
// The difference of a counted product; refused when the count would leave the product a value
// below 0 (its book value or price is negative) or a change above what a correction holds.
std::variant<Refusal, Difference> difference(const Item &item, float counted);

struct Totals
{
    double shortages = 0; // the value lost, as a positive figure
    double surpluses = 0; // the value gained
    int counted = 0;
    int differing = 0;
};
// The totals of the counts, summed in double from each difference as it is kept.
Totals totals(const QList<Item> &items, const QHash<int, float> &counts);

// The counts of an unfinished stocktaking, kept as typed until it is posted.
struct Draft
{
    QDate date;
    QHash<int, QString> typed; // by product
};
// std::nullopt when it could not be read; an empty draft when there is none.
std::optional<Draft> draft(Database &database);
bool saveDraft(Database &database, const Draft &draft);
bool dropDraft(Database &database);

// "Spis z natury yyyy-mm-dd": the reason of every correction the stocktaking writes.
QString reason(const QDate &date);

// Asked before posting: what the differences come to and that each becomes a correction; then a
// verified copy of the database is written (named in the notice that follows, or the posting
// does not happen when it fails). True to go on.
bool confirmPosting(Database &database, Prompter &prompter, const QDate &date,
                    const Totals &totals, const QDateTime &now);

struct Posted
{
    int corrections = 0;
    Totals totals;
};
// Every counted product whose count differs from its book stock gets its correction dated
// `date`, and the draft goes: one transaction, all or nothing. Refused before anything is
// written when a count cannot be kept.
std::variant<Refusal, Posted> post(Database &database, const QDate &date,
                                   const QList<Item> &items, const QHash<int, float> &counts);

} // namespace Stocktaking
