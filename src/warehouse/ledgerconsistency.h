#pragma once

#include <QList>
#include <QString>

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

// Replays the ledger the way the stock operations apply it: each movement's
// value (`Ilosc` x `Cena`, or `Cena` alone for a correction "K") is added and the
// running quantity and value are rounded to 3 decimals; after a movement other
// than a delivery "P" or a carried-over state "R", a quantity that rounds to
// 0.00 sets the value to 0. `ok` is false when the tables could not be read.
QList<Mismatch> findMismatches(Database &database, bool *ok = nullptr);

} // namespace LedgerConsistency
