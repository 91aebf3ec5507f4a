#pragma once

#include "warehouse/stockledger.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Database;

// Compares every product's running totals with its stock ledger.
namespace LedgerConsistency {

struct Mismatch
{
    int productId = 0;
    QString name;
    double quantity = 0;       // `Stan` of the product
    double ledgerQuantity = 0; // sum of its movements' `Ilosc`
    double value = 0;          // `Wartosc` of the product
    double ledgerValue = 0;    // its movements replayed in the order they were written
};

inline constexpr double tolerance = 0.01;

// What one product's movements add up to.
struct Replay
{
    double quantitySum = 0;
    StockLedger::Totals totals;
};

// Told how many ledger rows have been replayed; false stops the replay.
using Progress = std::function<bool(qint64 rowsDone)>;

// Replays the ledger the way the stock operations apply it, in the order the movements were
// written (the one replay of StockLedger::replay, for every product in one pass): each
// movement's value (StockLedger::movementValue) is added and the running quantity and value
// are rounded to 3 decimals; after a movement other than a delivery "P" or a carried-over state
// "R", a quantity that rounds to 0.00 sets the value to 0. A product without movements is
// absent. Nothing when the ledger could not be read or `progress` stopped it (`stopped` tells
// which).
std::optional<QHash<int, Replay>> replay(Database &database, const Progress &progress = {},
                                         bool *stopped = nullptr);

// The products whose totals part from their replayed ledger by more than the tolerance.
// `ok` is false when the tables could not be read.
QList<Mismatch> findMismatches(Database &database, bool *ok = nullptr);

// What the user is told after a row of `table` was changed by hand (the table browser, which
// bypasses every rule): when the change touched the products or the ledger and left them apart,
// how many products part and the first five names; when they could not be read, so. Empty when
// there is nothing to tell.
QString afterTableEdit(Database &database, const QString &table);

} // namespace LedgerConsistency
