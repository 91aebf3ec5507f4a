#include "settings/suppliers.h"

#include "core/database.h"
#include "core/polishorder.h"
#include "settings/namedtable.h"

namespace Suppliers {
namespace {

const QString table = QStringLiteral("K_Dostawcy");
const QStringList valueColumns{QStringLiteral("Nazwa"), QStringLiteral("Tele1"),
                               QStringLiteral("Tele2"), QStringLiteral("Tele3"),
                               QStringLiteral("Poczta")};

QVariant textOrNull(const QString &text, int length)
{
    return text.isEmpty() ? QVariant() : QVariant(text.left(length));
}

} // namespace

QList<TextTableModel::Column> columns()
{
    return {{QStringLiteral("Lp"), 500, Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("Nazwa dostawcy"), 3000},
            {QStringLiteral("Tel."), 1050},
            {QStringLiteral("Fax."), 1050},
            {QStringLiteral("Kom."), 1050},
            {QStringLiteral("Poczta (mail)"), 1700}};
}

QList<TextTableModel::Row> rows(Database &database)
{
    QList<TextTableModel::Row> result;
    std::optional<QSqlQuery> query = database.select(
        QStringLiteral("SELECT ID, Nazwa, Tele1, Tele2, Tele3, Poczta FROM K_Dostawcy"));
    while (query && query->next()) {
        QStringList cells{QString()};
        for (int i = 1; i <= 5; ++i)
            cells << query->value(i).toString();
        result.append({query->value(0).toInt(), cells, QColor()});
    }
    PolishOrder::orderByName(result);
    return result;
}

std::optional<Entry> entryOf(Database &database, int id)
{
    std::optional<QSqlQuery> query = database.select(
        QStringLiteral("SELECT Nazwa, Tele1, Tele2, Tele3, Poczta FROM K_Dostawcy WHERE ID=?"),
        {id});
    if (!query || !query->next())
        return std::nullopt;
    return Entry{query->value(0).toString(), query->value(1).toString(), query->value(2).toString(),
                 query->value(3).toString(), query->value(4).toString()};
}

std::optional<Refusal> save(Database &database, const Entry &entry, std::optional<int> editedId)
{
    if (entry.name.isEmpty())
        return Refusal{QStringLiteral("Nie wprowadzono NAZWY DOSTAWCY - Popraw !"), nameField};
    const QString name = entry.name.left(nameLength);
    if (NamedTable::nameTaken(database, table, name, editedId))
        return Refusal{duplicateRefusal, nameField};
    const QVariantList values{
        name, textOrNull(entry.phone, phoneLength), textOrNull(entry.fax, phoneLength),
        textOrNull(entry.mobile, phoneLength), textOrNull(entry.mail, nameLength)};
    if (!NamedTable::store(database, table, valueColumns, values, editedId))
        return Refusal{QStringLiteral("Nie udało się zapisać dostawcy - Przerywam !\r") +
                           database.lastError(),
                       QString()};
    return std::nullopt;
}

bool remove(Database &database, int id)
{
    return NamedTable::remove(database, table, id);
}

} // namespace Suppliers
