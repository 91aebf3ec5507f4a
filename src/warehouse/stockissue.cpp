#include "warehouse/stockissue.h"

#include "core/database.h"
#include "core/numbers.h"

#include <QSqlError>

#include <algorithm>
#include <functional>

namespace StockIssue {
namespace {

using Numbers::r3;

// What the ledger says the product holds: its movements through the one replay.
std::optional<StockLedger::Totals> replayed(Database &database, int productId)
{
    const std::optional<QList<StockLedger::CardLine>> movements =
        StockLedger::replay(database, productId);
    if (!movements)
        return std::nullopt;
    return movements->isEmpty() ? StockLedger::Totals() : movements->constLast().after;
}

// Runs a change of the product's movements and moves the product by what the change makes of
// its replayed ledger. Working from the replay, not from the changed rows' own figures, keeps
// what an emptied stock's value was set to 0 from being lost: a movement that took the last unit
// gives back the value the stock held, not only its own quantity x price. Anything the product
// held apart from its ledger stays as it was.
bool reanchored(Database &database, int productId, const std::function<bool()> &change)
{
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return false;
    const std::optional<StockLedger::Totals> current = StockLedger::totalsOf(database, productId);
    const std::optional<StockLedger::Totals> before = replayed(database, productId);
    if (!current || !before || !change())
        return false;
    const std::optional<StockLedger::Totals> after = replayed(database, productId);
    if (!after)
        return false;
    StockLedger::Totals now = *after;
    if (current->quantity != before->quantity || current->value != before->value) {
        now.quantity = r3(after->quantity + (current->quantity - before->quantity));
        now.value = r3(after->value + (current->value - before->value));
    }
    return database.exec(
               QStringLiteral("UPDATE K_Magazyn SET Stan=?, Wartosc=? WHERE ID=?"),
               {Numbers::toStored(now.quantity), Numbers::toStored(now.value), productId}) &&
           transaction.commit();
}

} // namespace

QList<Level> agreeWithStock(QList<Level> levels, float stock)
{
    float held = 0;
    for (const Level &level : levels)
        held += std::max(level.available, 0.0f);
    held = r3(held);
    const float target = std::max(r3(stock), 0.0f);
    if (levels.isEmpty() || held == target)
        return levels;
    // A level issued below zero holds nothing: the surplus is counted from nothing, not from
    // what it owes, or the levels would stay short of the stock for good.
    if (held < target) {
        levels.last().available = r3(std::max(levels.last().available, 0.0f) + (target - held));
        return levels;
    }
    float excess = r3(held - target);
    for (auto level = levels.rbegin(); level != levels.rend() && excess > 0; ++level) {
        const float taken = std::min(std::max(level->available, 0.0f), excess);
        level->available = r3(level->available - taken);
        excess = r3(excess - taken);
    }
    return levels;
}

std::optional<QList<Level>> levels(Database &database, int productId)
{
    const std::optional<StockLedger::Totals> product = StockLedger::totalsOf(database, productId);
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT Cena, SUM(Ilosc) FROM K_Przyjmie WHERE IDP=? AND Indeks<>? "
                       "GROUP BY Cena ORDER BY Cena"),
        {productId, StockLedger::correction});
    if (!product || !rows)
        return std::nullopt;
    // Prices that agree to 5 decimals are one level, whatever noise their storing left.
    QList<Level> found;
    QList<double> sums;
    while (rows->next()) {
        const float price = Numbers::roundTo(Numbers::fromStored(rows->value(0)), 5);
        const double sum = rows->value(1).toDouble();
        if (!found.isEmpty() && found.last().price == price) {
            sums.last() += sum;
            continue;
        }
        found.append({price, 0});
        sums.append(sum);
    }
    if (rows->lastError().isValid())
        return std::nullopt;
    for (qsizetype i = 0; i < found.size(); ++i)
        found[i].available = r3(static_cast<float>(sums.at(i)));
    return agreeWithStock(found, product->quantity);
}

QString documentOf(const QString &letter, int lineId)
{
    return letter + QString::number(lineId);
}

std::optional<StockLedger::Totals> issue(Database &database, const Issue &issue)
{
    const float quantity = -r3(issue.quantity);
    const float price = Numbers::roundTo(issue.price, 5);
    return StockLedger::record(database,
                               {issue.productId, QVariant(), issue.menuId,
                                documentOf(issue.letter, issue.lineId), issue.date, quantity, price,
                                issue.letter, QVariant(), Numbers::toStored(r3(quantity * price))});
}

bool reprice(Database &database, int productId, const QString &document, float price)
{
    const float stored = Numbers::roundTo(price, 5);
    return reanchored(database, productId, [&] {
        std::optional<QSqlQuery> rows = database.select(
            QStringLiteral("SELECT ID, Ilosc FROM K_Przyjmie WHERE Dokument=? AND IDP=? AND "
                           "Indeks=?"),
            {document, productId, document.left(1)});
        if (!rows)
            return false;
        QList<std::pair<int, float>> movements;
        while (rows->next())
            movements.append({rows->value(0).toInt(), Numbers::fromStored(rows->value(1))});
        if (rows->lastError().isValid())
            return false;
        for (const auto &[id, quantity] : movements) {
            if (!database.exec(
                    QStringLiteral("UPDATE K_Przyjmie SET Cena=?, Wartosc=? WHERE ID=?"),
                    {Numbers::toStored(stored), Numbers::toStored(r3(quantity * stored)), id}))
                return false;
        }
        return true;
    });
}

bool withdraw(Database &database, const Taken &taken)
{
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return false;
    const QString document = documentOf(taken.letter, taken.lineId);
    // Only the line's own issue: a delivery note may carry the same text.
    const QVariant issues = database.scalar(
        QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie WHERE Dokument=? AND IDP=? AND Indeks=?"),
        {document, taken.productId, taken.letter});
    if (!issues.isValid())
        return false;
    if (issues.toInt() > 0)
        return reanchored(database, taken.productId,
                          [&] {
                              return database.exec(QStringLiteral("DELETE FROM K_Przyjmie WHERE "
                                                                  "Dokument=? AND IDP=? AND "
                                                                  "Indeks=?"),
                                                   {document, taken.productId, taken.letter});
                          }) &&
               transaction.commit();
    // The issue is no longer in the ledger (the clearing of the stock cards carried over the
    // stock without it): what the line took comes back as stock carried over, dated as the issue
    // was, so that the product and its ledger move together.
    const float quantity = r3(taken.quantity);
    const float price = Numbers::roundTo(taken.price, 5);
    if (quantity == 0)
        return transaction.commit();
    return StockLedger::record(database, {taken.productId, QVariant(), QVariant(),
                                          StockLedger::carriedOverDocument, taken.date, quantity,
                                          price, StockLedger::carriedOver, QVariant(),
                                          Numbers::toStored(r3(quantity * price))})
               .has_value() &&
           transaction.commit();
}

} // namespace StockIssue
