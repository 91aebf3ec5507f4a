#pragma once

#include "core/listlayout.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// `RejestrDostaw`: the delivery lines of a period, optionally of one supplier and one purchase
// document, with their total value. A purchase document is no record of its own: it is the
// delivery rows that share one `Dokument` text.
namespace DeliveryRegister {

struct Period
{
    QDate from;
    QDate to;
};
// The month of the day: its first to its last day (February of a leap year to the 29th).
Period monthOf(const QDate &day);

struct Filter
{
    QDate from;
    QDate to;
    std::optional<int> supplierId; // none: every supplier
    QString document;              // empty: every document
};

struct Line
{
    int id = 0; // the ledger row
    QString product;
    QString unit;
    float quantity = 0;
    float price = 0;
    QString date; // "yyyy-mm-dd"
    // Quantity x price to the grosz, as the decimals shown multiply; a large line keeps its
    // groszy.
    double value() const;
};

// "Lp", "Nazwa produktu", "J.m.", "Ilość", "Cena", "Wartość".
ListLayout<Line> layout();

// The delivery lines that pass the filter, in product name order; nothing when the ledger could
// not be read.
std::optional<QList<Line>> lines(Database &database, const Filter &filter);
// "Wartość dostaw(y):": the sum of the lines' values as they are shown (to the grosz), so that it
// equals the sum of the printed column.
double total(const QList<Line> &lines);

// The purchase documents of the supplier's deliveries (of every delivery when none), of any
// date, in text order; nothing when they could not be read.
std::optional<QStringList> documents(Database &database, std::optional<int> supplierId);

// The supplier of a ledger row, when it has one (0 means none).
std::optional<int> supplierOf(Database &database, int movementId);

} // namespace DeliveryRegister
