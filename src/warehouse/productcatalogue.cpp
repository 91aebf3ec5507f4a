#include "warehouse/productcatalogue.h"

#include "core/database.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/refusal.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/productgroups.h"

#include <algorithm>

namespace ProductCatalogue {
namespace {

using Numbers::money;

std::optional<int> productScalar(Database &database, const QString &sql, const QVariantList &params)
{
    const QVariant value = database.scalar(sql, params);
    return value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt;
}

std::optional<int> optionalInt(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

QVariant nullable(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<QStringList> distinctSorted(Database &database, const QString &sql)
{
    std::optional<QSqlQuery> rows = database.select(sql);
    if (!rows)
        return std::nullopt;
    QStringList values;
    while (rows->next()) {
        if (!rows->value(0).isNull())
            values << rows->value(0).toString();
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    std::stable_sort(values.begin(), values.end(), PolishOrder::less);
    return values;
}

Product productFrom(QSqlQuery &row)
{
    Product p;
    p.id = row.value(0).toInt();
    p.name = row.value(1).toString();
    p.unit = row.value(2).toString();
    p.quantity = Numbers::fromStored(row.value(3));
    p.value = Numbers::fromStored(row.value(4));
    p.patternId = optionalInt(row.value(5));
    p.factor = Numbers::fromStoredOrNull(row.value(6));
    p.supplierId = optionalInt(row.value(7));
    p.round = row.value(8).toInt();
    p.lastPrice = Numbers::fromStored(row.value(9));
    return p;
}

const QString productColumns =
    QStringLiteral("ID, Nazwa, Jednostka, Stan, Wartosc, IDE, Przelicznik, IDD, Round, LastCena");

} // namespace

ListLayout<StockItem> stockLayout()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    ListLayout<StockItem> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, right, {}},
        {QStringLiteral("Nazwa produktu"), 3500, left, [](const StockItem &i) { return i.name; }},
        {QStringLiteral("J.m."), 1100, left, [](const StockItem &i) { return i.unit; }},
        {QStringLiteral("Stan magazynu"), 1000, right,
         [](const StockItem &i) { return money(i.quantity); }},
        {QStringLiteral("Wartość magazynu"), 1000, right,
         [](const StockItem &i) { return money(i.value); }}};
    layout.key = [](const StockItem &i) { return i.id; };
    return layout;
}

std::optional<StockList> stockList(Database &database)
{
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT ID, Nazwa, Jednostka, Stan, Wartosc FROM K_Magazyn"));
    if (!rows)
        return std::nullopt;
    StockList list;
    // The values as the list shows them, so that the total is the sum of the shown column.
    long long totalGroszy = 0;
    while (rows->next()) {
        StockItem item{rows->value(0).toInt(), rows->value(1).toString(), rows->value(2).toString(),
                       Numbers::fromStored(rows->value(3)), Numbers::fromStored(rows->value(4))};
        totalGroszy += Numbers::groszy(item.value);
        list.items << item;
    }
    // A list cut short by a failed read would show a part of the store and its value as all.
    if (database.readFailed(*rows))
        return std::nullopt;
    list.totalValue = Numbers::fromGroszy(totalGroszy);
    std::stable_sort(
        list.items.begin(), list.items.end(),
        [](const StockItem &a, const StockItem &b) { return PolishOrder::less(a.name, b.name); });
    return list;
}

int findFirstContaining(const QList<StockItem> &items, const QString &text)
{
    if (text.isEmpty())
        return items.isEmpty() ? -1 : 0;
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).name.contains(text, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

std::optional<QStringList> productNames(Database &database)
{
    return distinctSorted(database, QStringLiteral("SELECT DISTINCT Nazwa FROM K_Magazyn"));
}

std::optional<QStringList> units(Database &database)
{
    return distinctSorted(database, QStringLiteral("SELECT DISTINCT Jednostka FROM K_Magazyn"));
}

bool unitMeansTen(const QString &unit, bool kiloToo)
{
    const QString upper = unit.toUpper();
    return upper == QLatin1String("KG") || upper == QLatin1String("L") ||
           upper == QLatin1String("KILOGRAM") || upper == QLatin1String("LITR") ||
           (kiloToo && upper == QLatin1String("KILO"));
}

QString factorHint(const QString &unit)
{
    return unit.isEmpty()
               ? QStringLiteral("nie wskazano jednostki produktu")
               : QStringLiteral(" * 100 [ml] lub [g] wzorca = 1 [") + unit + QStringLiteral("]");
}

std::optional<Product> product(Database &database, int id)
{
    std::optional<QSqlQuery> row = database.select(QStringLiteral("SELECT ") + productColumns +
                                                       QStringLiteral(" FROM K_Magazyn WHERE ID=?"),
                                                   {id});
    if (!row || !row->next())
        return std::nullopt;
    return productFrom(*row);
}

std::optional<Product> productNamed(Database &database, const QString &name)
{
    // "=" on text compares exactly in SQLite: letter case counts.
    std::optional<QSqlQuery> row =
        database.select(QStringLiteral("SELECT ") + productColumns +
                            QStringLiteral(" FROM K_Magazyn WHERE Nazwa=? ORDER BY ID LIMIT 1"),
                        {name});
    if (!row || !row->next())
        return std::nullopt;
    return productFrom(*row);
}

QString factorOutOfBound()
{
    return QStringLiteral("PRZELICZNIK musi wynosić ") +
           FieldBounds::rangeText(FieldBounds::factor) + QStringLiteral(" - Popraw !");
}

std::optional<Refusal> save(Database &database, int productId, const Edit &edit)
{
    if (edit.name.isEmpty())
        return Refusal{QStringLiteral("Nie wprowadzono NAZWY TOWARU - Popraw !"), nameField};
    if (edit.unit.isEmpty())
        return Refusal{QStringLiteral("Nie wprowadzono JEDNOSTKI - Popraw !"), unitField};
    QVariant factor;
    if (edit.patternId) {
        const std::optional<float> value = Numbers::parse(edit.factor);
        if (!value)
            return Refusal{QStringLiteral("Nie wprowadzono PRZELICZNIKA - Popraw !"), factorField};
        if (!FieldBounds::fits(edit.factor, FieldBounds::factor))
            return Refusal{factorOutOfBound(), factorField};
        factor = Numbers::toStored(*value);
    }
    // Deliveries find a product by its name: a second product of the same name would take the
    // other's deliveries. A name shared already (kept from older data) may stay as it is.
    const QString name = FieldBounds::keptText(edit.name, 50);
    const std::optional<Product> current = product(database, productId);
    if (!current)
        return failure(QStringLiteral("odczytać produktu"), database);
    if (name != current->name) {
        const std::optional<int> taken = productScalar(
            database,
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM K_Magazyn WHERE Nazwa=? AND ID<>?)"),
            {name, productId});
        if (!taken)
            return failure(QStringLiteral("sprawdzić nazwy produktu"), database);
        if (*taken)
            return Refusal{
                QStringLiteral("Inny towar w magazynie ma już taką NAZWĘ TOWARU - Popraw !"),
                nameField};
    }
    Database::Transaction transaction(database);
    if (!transaction.isActive() ||
        !database.exec(
            QStringLiteral(
                "UPDATE K_Magazyn SET Nazwa=?, Jednostka=?, IDE=?, Przelicznik=?, IDD=?, "
                "Round=? WHERE ID=?"),
            {name, FieldBounds::keptText(edit.unit, 10), nullable(edit.patternId), factor,
             nullable(edit.supplierId), std::clamp(edit.round, 0, 7), productId}) ||
        (edit.allergens && !ProductAllergens::write(database, productId, *edit.allergens)) ||
        (edit.groups && !ProductGroups::write(database, productId, *edit.groups)) ||
        !transaction.commit())
        return failure(QStringLiteral("zapisać produktu"), database);
    return std::nullopt;
}

std::optional<QString> deletionRefusal(Database &database, int productId, bool planning)
{
    const std::optional<Product> p = product(database, productId);
    if (!p)
        return std::nullopt;
    // A check that could not be read refuses: a product is never deleted on a guess.
    const std::optional<int> hasMovements = productScalar(
        database, QStringLiteral("SELECT EXISTS (SELECT 1 FROM K_Przyjmie WHERE IDP=?)"),
        {productId});
    if (!hasMovements)
        return failureMessage(QStringLiteral("sprawdzić produktu"), database);
    if (*hasMovements && p->quantity != 0.0f)
        return QStringLiteral(
            "Nie można usunąć z magazynu pozycji o niezerowym stanie - Przerywam !");
    if (planning) {
        const std::optional<int> open = productScalar(
            database,
            QStringLiteral("SELECT COUNT(*) FROM K_Karmilon l JOIN K_Karmilony m ON m.ID=l.IDK "
                           "WHERE l.IDP=? AND m.CzyEdit=-1"),
            {productId});
        if (!open)
            return failureMessage(QStringLiteral("sprawdzić produktu"), database);
        if (*open > 0)
            return QStringLiteral("Nie można usunąć z magazynu pozycji, która jest częścią "
                                  "zaplanowanego karmilonu - Przerywam !");
        const std::optional<int> inTemplate = productScalar(
            database,
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM K_WzorDoP1 WHERE IDM=? UNION ALL "
                           "SELECT 1 FROM K_WzorDoP2 WHERE IDM=? UNION ALL "
                           "SELECT 1 FROM K_WzorDoP3 WHERE IDM=?)"),
            {productId, productId, productId});
        if (!inTemplate)
            return failureMessage(QStringLiteral("sprawdzić produktu"), database);
        if (*inTemplate)
            return QStringLiteral("Nie można usunąć z magazynu pozycji, która jest składnikiem "
                                  "karmilonu wzorcowego - Przerywam !");
    }
    const std::optional<int> inMenu = productScalar(
        database, QStringLiteral("SELECT EXISTS (SELECT 1 FROM K_Karmilon WHERE IDP=?)"),
        {productId});
    if (!inMenu)
        return failureMessage(QStringLiteral("sprawdzić produktu"), database);
    if (*inMenu)
        return QStringLiteral(
            "Nie można usunąć z magazynu pozycji, która jest składnikiem karmilonu - Przerywam !");
    return std::nullopt;
}

bool remove(Database &database, int productId)
{
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return false;
    return database.exec(QStringLiteral("DELETE FROM K_Przyjmie WHERE IDP=?"), {productId}) &&
           ProductAllergens::removeOf(database, productId) &&
           ProductGroups::removeOf(database, productId) &&
           database.exec(QStringLiteral("DELETE FROM K_Magazyn WHERE ID=?"), {productId}) &&
           transaction.commit();
}

} // namespace ProductCatalogue
