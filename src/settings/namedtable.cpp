#include "settings/namedtable.h"

#include "core/database.h"
#include "core/polishorder.h"

#include <algorithm>

namespace NamedTable {

std::optional<bool> nameTaken(Database &database, const QString &table, const QString &name,
                              std::optional<int> editedId)
{
    // SQLite folds only ASCII letters; compare here so that "Łosoś" meets "łosoś".
    std::optional<QSqlQuery> rows =
        database.select(QStringLiteral("SELECT ID, Nazwa FROM ") + table +
                            QStringLiteral(" WHERE length(Nazwa)=length(?)"),
                        {name});
    if (!rows)
        return std::nullopt;
    while (rows->next()) {
        if (PolishOrder::sameName(rows->value(1).toString(), name) &&
            rows->value(0).toInt() != editedId.value_or(-1))
            return true;
    }
    // A name not read is not a name free: a duplicate would be written.
    if (database.readFailed(*rows))
        return std::nullopt;
    return false;
}

bool store(Database &database, const QString &table, const QStringList &columns,
           const QVariantList &values, std::optional<int> editedId)
{
    if (editedId) {
        QStringList assignments;
        for (const QString &column : columns)
            assignments << column + QStringLiteral("=?");
        return database.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                 assignments.join(QStringLiteral(", ")) +
                                 QStringLiteral(" WHERE ID=?"),
                             QVariantList(values) << *editedId);
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return database.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                             columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                             marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                         values);
}

bool remove(Database &database, const QString &table, int id)
{
    return database.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ID=?"),
                         {id});
}

} // namespace NamedTable
