#include "settings/suppliers.h"

#include "core/database.h"
#include "core/polishorder.h"
#include "core/schema.h"
#include "settings/namedtable.h"
#include "settings/suppliernips.h"

#include <QHash>

#include <algorithm>

namespace Suppliers {
namespace {

const QString table = QStringLiteral("K_Dostawcy");
const QStringList valueColumns{QStringLiteral("Nazwa"), QStringLiteral("Tele1"),
                               QStringLiteral("Tele2"), QStringLiteral("Tele3"),
                               QStringLiteral("Poczta")};
const QString selectSuppliers =
    QStringLiteral("SELECT ID, Nazwa, Tele1, Tele2, Tele3, Poczta FROM K_Dostawcy");

QVariant textOrNull(const QString &text, int length)
{
    return text.isEmpty() ? QVariant() : QVariant(text.left(length));
}

Supplier supplierAt(const QSqlQuery &query)
{
    return Supplier{query.value(0).toInt(),    query.value(1).toString(),
                    query.value(2).toString(), query.value(3).toString(),
                    query.value(4).toString(), query.value(5).toString()};
}

} // namespace

ListLayout<Supplier> layout()
{
    ListLayout<Supplier> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, Qt::AlignRight | Qt::AlignVCenter, {}},
        {QStringLiteral("Nazwa dostawcy"), 3000, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Supplier &s) { return s.name; }},
        {QStringLiteral("Tel."), 1050, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Supplier &s) { return s.phone; }},
        {QStringLiteral("Fax."), 1050, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Supplier &s) { return s.fax; }},
        {QStringLiteral("Kom."), 1050, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Supplier &s) { return s.mobile; }},
        {QStringLiteral("Poczta (mail)"), 1700, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Supplier &s) { return s.mail; }},
        {QStringLiteral("NIP"), 1300, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Supplier &s) { return s.nip; }},
    };
    layout.key = [](const Supplier &s) { return s.id; };
    return layout;
}

std::optional<QList<Supplier>> list(Database &database)
{
    std::optional<QSqlQuery> query = database.select(selectSuppliers);
    if (!query)
        return std::nullopt;
    QList<Supplier> result;
    while (query->next())
        result.append(supplierAt(*query));
    if (database.readFailed(*query))
        return std::nullopt;
    // A file of an older program, read without its upgrade (an export), has no NIPs yet.
    if (Schema::hasTable(database, QStringLiteral("K_DostawcyNIP"))) {
        std::optional<QSqlQuery> nips =
            database.select(QStringLiteral("SELECT IDD, NIP FROM K_DostawcyNIP ORDER BY ID"));
        if (!nips)
            return std::nullopt;
        QHash<int, QString> nipOf;
        while (nips->next())
            nipOf.insert(nips->value(0).toInt(), nips->value(1).toString());
        if (database.readFailed(*nips))
            return std::nullopt;
        for (Supplier &supplier : result)
            supplier.nip = nipOf.value(supplier.id);
    }
    std::stable_sort(result.begin(), result.end(), [](const Supplier &a, const Supplier &b) {
        return PolishOrder::less(a.name, b.name);
    });
    return result;
}

Entry entryOf(const Supplier &supplier)
{
    return Entry{supplier.name,   supplier.phone, supplier.fax,
                 supplier.mobile, supplier.mail,  supplier.nip};
}

std::optional<Entry> entryOf(Database &database, int id)
{
    std::optional<QSqlQuery> query =
        database.select(selectSuppliers + QStringLiteral(" WHERE ID=?"), {id});
    if (!query || !query->next())
        return std::nullopt;
    Supplier supplier = supplierAt(*query);
    const std::optional<QString> nip = SupplierNips::nipOf(database, id);
    if (!nip)
        return std::nullopt;
    supplier.nip = *nip;
    return entryOf(supplier);
}

std::optional<Refusal> save(Database &database, const Entry &entry, std::optional<int> editedId)
{
    if (entry.name.isEmpty())
        return Refusal{QStringLiteral("Nie wprowadzono NAZWY DOSTAWCY - Popraw !"), nameField};
    const QString name = entry.name.left(nameLength);
    const std::optional<bool> taken = NamedTable::nameTaken(database, table, name, editedId);
    if (!taken)
        return failure(QStringLiteral("sprawdzić nazwy dostawcy"), database);
    if (*taken)
        return Refusal{duplicateRefusal, nameField};
    const QVariantList values{
        name, textOrNull(entry.phone, phoneLength), textOrNull(entry.fax, phoneLength),
        textOrNull(entry.mobile, phoneLength), textOrNull(entry.mail, nameLength)};
    Database::Transaction transaction(database);
    if (!transaction.isActive() ||
        !NamedTable::store(database, table, valueColumns, values, editedId))
        return failure(QStringLiteral("zapisać dostawcy"), database);
    const int id = editedId ? *editedId
                            : database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    // A NIP refused leaves the supplier unsaved too.
    if (std::optional<Refusal> refusal = SupplierNips::setNip(database, id, entry.nip))
        return refusal;
    if (!transaction.commit())
        return failure(QStringLiteral("zapisać dostawcy"), database);
    return std::nullopt;
}

bool remove(Database &database, int id)
{
    return NamedTable::remove(database, table, id);
}

} // namespace Suppliers
