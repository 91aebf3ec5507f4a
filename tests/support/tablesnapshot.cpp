#include "tablesnapshot.h"

#include "core/database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <optional>

QString tableText(Database &db, const QString &table)
{
    QStringList lines;
    std::optional<QSqlQuery> query =
        db.select(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ID"));
    while (query && query->next()) {
        QStringList cells;
        for (int i = 0; i < query->record().count(); ++i)
            cells << (query->isNull(i) ? QStringLiteral("NULL") : query->value(i).toString());
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

QString databaseText(Database &db)
{
    QStringList tables = db.tables();
    tables.sort();
    QString text;
    for (const QString &table : std::as_const(tables))
        text += QStringLiteral("[") + table + QStringLiteral("]\n") + tableText(db, table) +
                QLatin1Char('\n');
    return text;
}
