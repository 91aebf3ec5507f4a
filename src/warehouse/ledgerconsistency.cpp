#include "warehouse/ledgerconsistency.h"

#include "core/database.h"
#include "core/numbers.h"
#include "core/sharedroutines.h"

#include <cmath>

namespace LedgerConsistency {

std::optional<QHash<int, Replay>> replay(Database &database, const Progress &progress,
                                         bool *stopped)
{
    if (stopped)
        *stopped = false;
    // The one replay of the stock ledger (StockLedger::replay), every product in one pass.
    std::optional<QSqlQuery> movements =
        database.select(QStringLiteral("SELECT ") + StockLedger::replayColumns +
                        QStringLiteral(" FROM K_Przyjmie ORDER BY ID"));
    if (!movements)
        return std::nullopt;
    QHash<int, Replay> replays;
    qint64 done = 0;
    while (movements->next()) {
        const StockLedger::Step step = StockLedger::readStep(*movements);
        Replay &replay = replays[step.productId];
        replay.quantitySum += step.quantity;
        replay.totals = StockLedger::apply(replay.totals, step);
        // Asking after every row would cost more than the row itself.
        if (progress && ++done % 4096 == 0 && !progress(done)) {
            if (stopped)
                *stopped = true;
            return std::nullopt;
        }
    }
    // A replay cut short by a failed read would compare products with half their ledger.
    if (database.readFailed(*movements))
        return std::nullopt;
    if (progress && !progress(done)) {
        if (stopped)
            *stopped = true;
        return std::nullopt;
    }
    return replays;
}

QList<Mismatch> findMismatches(Database &database, bool *ok)
{
    if (ok)
        *ok = false;
    const std::optional<QHash<int, Replay>> replays = replay(database);
    if (!replays)
        return {};

    std::optional<QSqlQuery> products = database.select(
        QStringLiteral("SELECT ID, Nazwa, Stan, Wartosc FROM K_Magazyn ORDER BY ID"));
    if (!products)
        return {};
    QList<Mismatch> mismatches;
    while (products->next()) {
        const int id = products->value(0).toInt();
        const Replay replay = replays->value(id);
        Mismatch row{id,
                     products->value(1).toString(),
                     products->value(2).toDouble(),
                     replay.quantitySum,
                     products->value(3).toDouble(),
                     static_cast<double>(replay.totals.value)};
        if (std::fabs(row.quantity - row.ledgerQuantity) > tolerance ||
            std::fabs(row.value - row.ledgerValue) > tolerance)
            mismatches << row;
    }
    // Products never read are never found consistent.
    if (database.readFailed(*products))
        return {};
    if (ok)
        *ok = true;
    return mismatches;
}

QString afterTableEdit(Database &database, const QString &table)
{
    if (table != QLatin1String("K_Magazyn") && table != QLatin1String("K_Przyjmie"))
        return QString();
    bool ok = false;
    const QList<Mismatch> mismatches = findMismatches(database, &ok);
    if (!ok)
        return QStringLiteral("Nie udało się sprawdzić kartotek magazynowych.\r") +
               database.lastError();
    if (mismatches.isEmpty())
        return QString();
    QStringList names;
    for (const Mismatch &mismatch : mismatches.mid(0, 5))
        names << mismatch.name;
    return QStringLiteral("Stan lub wartość ") +
           SharedRoutines::counted(mismatches.size(), QStringLiteral("produktu"),
                                   QStringLiteral("produktów"), QStringLiteral("produktów")) +
           QStringLiteral(" nie zgadza się teraz z kartoteką magazynową:\r") +
           names.join(QStringLiteral("\r"));
}

} // namespace LedgerConsistency
