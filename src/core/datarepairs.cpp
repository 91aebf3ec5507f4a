#include "core/datarepairs.h"

#include "core/database.h"
#include "core/numbers.h"

#include <QStringList>

#include <cmath>

namespace DataRepairs {
namespace {

// Rounds the given REAL columns of every row to `places` decimals as single
// precision values, writing back only the rows that change.
bool roundColumns(Database &database, const QString &table, const QStringList &columns, int places)
{
    std::optional<QSqlQuery> rows =
        database.select(QStringLiteral("SELECT ID, ") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ") + table);
    if (!rows)
        return false;

    QStringList assignments;
    for (const QString &column : columns)
        assignments << column + QStringLiteral("=?");
    QSqlQuery update =
        database.prepare(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                         assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID=?"));

    while (rows->next()) {
        QVariantList values;
        bool changed = false;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant stored = rows->value(i + 1);
            if (stored.isNull()) {
                values << QVariant();
                continue;
            }
            const double exact = stored.toDouble();
            if (!std::isfinite(exact)) {
                values << stored;
                continue;
            }
            const double rounded = Numbers::roundTo(static_cast<float>(exact), places);
            changed = changed || rounded != exact;
            values << rounded;
        }
        if (!changed)
            continue;
        values << rows->value(0);
        if (!database.execPrepared(update, values))
            return false;
    }
    // A read that stops midway is no pass over every row.
    return !database.readFailed(*rows);
}

// A threshold compared with single-precision columns: 0.01 as the column holds it,
// so that a stored 0.01 is not below it.
QVariant singleThreshold(float value)
{
    return static_cast<double>(value);
}

} // namespace

bool repairData(Database &database)
{
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return false;
    const bool ok =
        database.exec(QStringLiteral("UPDATE K_Magazyn SET Round=0 WHERE Round IS NULL")) &&
        // Only a crumb is cleared: a correction or a shortage may leave stock and
        // value negative, and the ledger then says the same.
        database.exec(QStringLiteral("UPDATE K_Magazyn SET Stan=0 WHERE ABS(Stan)<? AND Stan<>0"),
                      {singleThreshold(0.01f)}) &&
        database.exec(
            QStringLiteral("UPDATE K_Magazyn SET Wartosc=0 WHERE ABS(Wartosc)<? AND Wartosc<>0"),
            {singleThreshold(0.01f)}) &&
        database.exec(QStringLiteral("UPDATE K_Magazyn SET LastCena=0 WHERE LastCena IS NULL")) &&
        roundColumns(database, QStringLiteral("K_Karmilony"),
                     {QStringLiteral("SS"), QStringLiteral("SO"), QStringLiteral("SP"),
                      QStringLiteral("KS"), QStringLiteral("KO"), QStringLiteral("KP"),
                      QStringLiteral("Koszt"), QStringLiteral("SKoszt")},
                     5) &&
        roundColumns(database, QStringLiteral("K_Magazyn"), {QStringLiteral("Wartosc")}, 3) &&
        roundColumns(database, QStringLiteral("K_WartoscMagazyn"), {QStringLiteral("WartoscM")}, 3);
    return ok && transaction.commit();
}

bool pricesMigrated(Database &database)
{
    const QVariant marker =
        database.scalar(QStringLiteral("SELECT IDTemp FROM K_Ustawienia ORDER BY ID LIMIT 1"));
    // No settings record: nothing to mark the migration in, so nothing is done.
    return !marker.isValid() || !marker.isNull();
}

bool migratePrices(Database &database)
{
    if (pricesMigrated(database))
        return true;
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return false;
    const bool ok =
        roundColumns(database, QStringLiteral("K_Karmilon"), {QStringLiteral("Cena")}, 5) &&
        roundColumns(database, QStringLiteral("K_Magazyn"), {QStringLiteral("LastCena")}, 5) &&
        roundColumns(database, QStringLiteral("K_Przyjmie"), {QStringLiteral("Cena")}, 5) &&
        database.exec(
            QStringLiteral("UPDATE K_Karmilon SET IDTemp=NULL WHERE IDTemp IS NOT NULL")) &&
        database.exec(
            QStringLiteral("UPDATE K_Magazyn SET IDTemp=NULL WHERE IDTemp IS NOT NULL")) &&
        database.exec(
            QStringLiteral("UPDATE K_Przyjmie SET IDTemp=NULL WHERE IDTemp IS NOT NULL")) &&
        database.exec(QStringLiteral(
            "UPDATE K_Ustawienia SET IDTemp=1 WHERE ID=(SELECT MIN(ID) FROM K_Ustawienia)"));
    return ok && transaction.commit();
}

} // namespace DataRepairs
