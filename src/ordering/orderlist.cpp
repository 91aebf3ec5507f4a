#include "ordering/orderlist.h"

#include "core/database.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/sharedroutines.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/pickingchoices.h"

#include <QHash>

#include <algorithm>

namespace OrderList {

namespace {

// The menu lines the planned-menus step counts: neither valued by an issue nor already ordered.
const QString pendingLines = QStringLiteral("Zamowione=0 AND Ilosc>0 AND Wartosc IS NULL");

// The filter as a condition on `IDD`, with its value apart.
QString condition(const Filter &filter, QVariantList &params)
{
    switch (filter.kind) {
    case Filter::Kind::All:
        return QString();
    case Filter::Kind::WithoutSupplier:
        return QStringLiteral(" WHERE IDD IS NULL");
    case Filter::Kind::Supplier:
        params << filter.supplierId;
        return QStringLiteral(" WHERE IDD=?");
    }
    return QString();
}

std::optional<int> optionalKey(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

QVariant nullable(std::optional<int> key)
{
    return key ? QVariant(*key) : QVariant(QMetaType(QMetaType::Int));
}

template <typename Record> void sortByName(QList<Record> &records)
{
    std::stable_sort(records.begin(), records.end(), [](const Record &a, const Record &b) {
        return PolishOrder::less(a.name, b.name);
    });
}

ListLayout<Product> productColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    ListLayout<Product> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, right, {}},
        {QStringLiteral("Nazwa produktu"), 3400, left, [](const Product &p) { return p.name; }},
        {QStringLiteral("J.m."), 800, left, [](const Product &p) { return p.unit; }},
        {QStringLiteral("Aktualny stan"), 800, right,
         [](const Product &p) { return Numbers::format(p.stock, Numbers::Format::Grouped2); }},
    };
    layout.key = [](const Product &p) { return p.id; };
    return layout;
}

const QString productColumnsSql =
    QStringLiteral("SELECT ID, Nazwa, Jednostka, Stan, IDD, Round FROM K_Magazyn");

Product productOf(const QSqlQuery &row)
{
    return Product{row.value(0).toInt(),      row.value(1).toString(),
                   row.value(2).toString(),   Numbers::fromStored(row.value(3)),
                   optionalKey(row.value(4)), row.value(5).toInt()};
}

// What a product's order row holds now.
struct Existing
{
    int id = 0;
    float quantity = 0;
    bool ordered = false;
};

// The product's row: the one that carries its key, else one written before rows carried keys
// under exactly its name. The outer value is empty when the list could not be read.
std::optional<std::optional<Existing>> rowOf(Database &database, const Product &product)
{
    std::optional<QSqlQuery> found = database.select(
        QStringLiteral("SELECT ID, Stan, IDTemp FROM K_Zamowienia WHERE IDE=? OR (IDE IS NULL "
                       "AND Nazwa=?) ORDER BY IDE IS NULL, ID LIMIT 1"),
        {product.id, product.name});
    if (!found)
        return std::nullopt;
    if (!found->next())
        return database.readFailed(*found)
                   ? std::nullopt
                   : std::optional<std::optional<Existing>>(std::optional<Existing>());
    return std::optional<Existing>(Existing{
        found->value(0).toInt(), Numbers::fromStored(found->value(1)), !found->value(2).isNull()});
}

std::optional<Product> productById(Database &database, int productId, bool &read)
{
    std::optional<QSqlQuery> found =
        database.select(productColumnsSql + QStringLiteral(" WHERE ID=?"), {productId});
    read = found.has_value();
    if (!found)
        return std::nullopt;
    if (!found->next()) {
        read = !database.readFailed(*found);
        return std::nullopt;
    }
    return productOf(*found);
}

// Puts the quantity on the product's row: a new row, or the existing one with the quantity it
// now holds (unprinted again). `byHand` decides the origin marker of a new row; planned menus
// mark every row they write.
bool writeRow(Database &database, const Product &product, const std::optional<Existing> &existing,
              float quantity, bool byHand)
{
    const QVariant origin = byHand ? QVariant(0) : QVariant(QMetaType(QMetaType::Double));
    if (!existing)
        return database.exec(
            QStringLiteral("INSERT INTO K_Zamowienia (Nazwa, Jednostka, IDD, Round, Stan, "
                           "Przelicznik, IDE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {product.name, product.unit, nullable(product.supplierId), product.rounding,
             Numbers::toStored(quantity), origin, product.id});
    // The row takes the product as it is now: renamed, or moved to another supplier, it must
    // print under the supplier it is ordered from. A printed row started afresh by hand counts
    // as added by hand.
    const QVariantList productNow{product.name, product.unit, nullable(product.supplierId),
                                  product.rounding};
    if (byHand && !existing->ordered)
        return database.exec(
            QStringLiteral("UPDATE K_Zamowienia SET Nazwa=?, Jednostka=?, IDD=?, "
                           "Round=?, Stan=?, IDTemp=NULL, IDE=? WHERE ID=?"),
            productNow + QVariantList{Numbers::toStored(quantity), product.id, existing->id});
    return database.exec(
        QStringLiteral("UPDATE K_Zamowienia SET Nazwa=?, Jednostka=?, IDD=?, "
                       "Round=?, Stan=?, IDTemp=NULL, Przelicznik=?, IDE=? "
                       "WHERE ID=?"),
        productNow + QVariantList{Numbers::toStored(quantity), origin, product.id, existing->id});
}

// Rounded by the product's step, never below the quantity: an order that falls short of what
// the menus need would leave their lines marked ordered with part of it missing.
float roundedUp(float quantity, int mode)
{
    if (mode < 0 || mode > 7)
        return Numbers::roundTo(quantity, 3);
    const float rounded = SharedRoutines::roundQuantity(quantity, mode);
    if (rounded >= Numbers::roundTo(quantity, 3))
        return rounded;
    return SharedRoutines::roundQuantity(rounded + SharedRoutines::roundingStep(mode), mode);
}

// The typed quantity, or why it is refused.
std::optional<float> typedQuantity(const QString &typed, std::optional<Refusal> &refusal)
{
    refusal = checkQuantity(typed);
    if (refusal)
        return std::nullopt;
    return Numbers::roundTo(*Numbers::parse(typed), 3);
}

} // namespace

QList<FilterEntry> fixedFilterEntries()
{
    return {{QStringLiteral(" "), Filter::all()}, {withoutSupplierText, Filter::withoutSupplier()}};
}

std::optional<QList<FilterEntry>> filterEntries(Database &database)
{
    const std::optional<QList<PickingChoices::Choice>> suppliers =
        PickingChoices::suppliers(database);
    if (!suppliers)
        return std::nullopt;
    QList<FilterEntry> entries = fixedFilterEntries();
    for (const PickingChoices::Choice &supplier : *suppliers)
        entries.append({supplier.name, Filter::supplier(supplier.id)});
    return entries;
}

ListLayout<Product> productLayout()
{
    return productColumns();
}

std::optional<QList<Product>> products(Database &database, const Filter &filter)
{
    QVariantList params;
    std::optional<QSqlQuery> found = database.select(
        productColumnsSql + condition(filter, params) + QStringLiteral(" ORDER BY Nazwa"), params);
    if (!found)
        return std::nullopt;
    QList<Product> list;
    while (found->next())
        list.append(productOf(*found));
    if (database.readFailed(*found))
        return std::nullopt;
    sortByName(list);
    return list;
}

ListLayout<Row> rowLayout()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    ListLayout<Row> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, right, {}},
        {QStringLiteral("Nazwa produktu"), 3400, left, [](const Row &r) { return r.name; }},
        {QStringLiteral("J.m."), 800, left, [](const Row &r) { return r.unit; }},
        {QStringLiteral("Zamów ilość"), 800, right,
         [](const Row &r) { return Numbers::format(r.quantity, Numbers::Format::Grouped2); }},
    };
    layout.key = [](const Row &r) { return r.id; };
    return layout;
}

std::optional<QList<Row>> rows(Database &database, const Filter &filter)
{
    QVariantList params;
    std::optional<QSqlQuery> found = database.select(
        QStringLiteral("SELECT ID, IDE, Nazwa, Jednostka, Stan, IDD, Przelicznik, IDTemp FROM "
                       "K_Zamowienia") +
            condition(filter, params) + QStringLiteral(" ORDER BY Nazwa"),
        params);
    if (!found)
        return std::nullopt;
    QList<Row> list;
    while (found->next())
        list.append(Row{found->value(0).toInt(), optionalKey(found->value(1)),
                        found->value(2).toString(), found->value(3).toString(),
                        Numbers::fromStored(found->value(4)), optionalKey(found->value(5)),
                        found->value(6).isNull(), !found->value(7).isNull()});
    if (database.readFailed(*found))
        return std::nullopt;
    sortByName(list);
    return list;
}

std::optional<Refusal> checkQuantity(const QString &typed)
{
    const std::optional<float> quantity = Numbers::parse(typed);
    if (!quantity)
        return Refusal{notNumber, quantityField};
    if (Numbers::roundTo(*quantity, 3) <= 0)
        return Refusal{notPositive, quantityField};
    if (!FieldBounds::fits(typed, FieldBounds::deliveryQuantity))
        return FieldBounds::tooLarge("ILOŚĆ", FieldBounds::deliveryQuantity, quantityField);
    return std::nullopt;
}

std::optional<Refusal> addByHand(Database &database, int productId, const QString &typed)
{
    std::optional<Refusal> refusal;
    const std::optional<float> quantity = typedQuantity(typed, refusal);
    if (!quantity)
        return refusal;
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return failure(QStringLiteral("zapisać zamówienia"), database, quantityField);
    bool read = false;
    const std::optional<Product> product = productById(database, productId, read);
    if (!product)
        return failure(QStringLiteral("odczytać produktu"), database, quantityField);
    const std::optional<std::optional<Existing>> existing = rowOf(database, *product);
    if (!existing)
        return failure(QStringLiteral("odczytać zamówienia"), database, quantityField);
    const float total = *existing && !(*existing)->ordered
                            ? Numbers::roundTo((*existing)->quantity + *quantity, 3)
                            : *quantity;
    if (!FieldBounds::withinBound(total, FieldBounds::deliveryQuantity))
        return FieldBounds::tooLarge("ILOŚĆ razem z już zamawianą", FieldBounds::deliveryQuantity,
                                     quantityField);
    if (!writeRow(database, *product, *existing, total, true) || !transaction.commit())
        return failure(QStringLiteral("zapisać zamówienia"), database, quantityField);
    return std::nullopt;
}

std::optional<Refusal> changeQuantity(Database &database, int rowId, const QString &typed)
{
    std::optional<Refusal> refusal;
    const std::optional<float> quantity = typedQuantity(typed, refusal);
    if (!quantity)
        return refusal;
    if (!database.exec(QStringLiteral("UPDATE K_Zamowienia SET Stan=?, IDTemp=NULL WHERE ID=?"),
                       {Numbers::toStored(*quantity), rowId}))
        return failure(QStringLiteral("zapisać zamówienia"), database, quantityField);
    return std::nullopt;
}

std::optional<Refusal> addMissing(Database &database, const Filter &filter, MissingAdded *added)
{
    MissingAdded counted;
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return failure(QStringLiteral("dodać brakujących produktów"), database);
    const std::optional<QList<Product>> listed = products(database, filter);
    if (!listed)
        return failure(QStringLiteral("odczytać produktów"), database);
    // One pass over the menu lines for every product's need, in place of a sum per product.
    std::optional<QSqlQuery> needs =
        database.select(QStringLiteral("SELECT IDP, SUM(Ilosc) FROM K_Karmilon WHERE ") +
                        pendingLines + QStringLiteral(" GROUP BY IDP"));
    if (!needs)
        return failure(QStringLiteral("odczytać zaplanowanych karmilonów"), database);
    QHash<int, double> needOf;
    while (needs->next())
        needOf.insert(needs->value(0).toInt(), needs->value(1).toDouble());
    if (database.readFailed(*needs))
        return failure(QStringLiteral("odczytać zaplanowanych karmilonów"), database);
    QSqlQuery mark = database.prepare(QStringLiteral("UPDATE K_Karmilon SET Zamowione=-1 WHERE "
                                                     "IDP=? AND ") +
                                      pendingLines);
    for (const Product &product : *listed) {
        const float need = Numbers::roundTo(static_cast<float>(needOf.value(product.id)), 3);
        if (!(product.stock < need))
            continue;
        const float missing = Numbers::roundTo(need - product.stock, 3);
        const std::optional<std::optional<Existing>> existing = rowOf(database, product);
        if (!existing)
            return failure(QStringLiteral("odczytać zamówienia"), database);
        const float held = *existing && !(*existing)->ordered ? (*existing)->quantity : 0.0f;
        const float quantity = roundedUp(Numbers::roundTo(held + missing, 3), product.rounding);
        if (!writeRow(database, product, *existing, quantity, false) ||
            !database.execPrepared(mark, {product.id}))
            return failure(QStringLiteral("dodać brakujących produktów"), database);
        ++counted.rows;
        counted.lines += mark.numRowsAffected();
    }
    if (!transaction.commit())
        return failure(QStringLiteral("dodać brakujących produktów"), database);
    if (added)
        *added = counted;
    return std::nullopt;
}

std::optional<Refusal> removeRow(Database &database, int rowId)
{
    std::optional<QSqlQuery> found = database.select(
        QStringLiteral("SELECT Przelicznik IS NULL AND IDTemp IS NULL FROM K_Zamowienia WHERE "
                       "ID=?"),
        {rowId});
    if (!found)
        return failure(QStringLiteral("odczytać zamówienia"), database);
    if (!found->next())
        return database.readFailed(*found) ? std::optional<Refusal>(failure(
                                                 QStringLiteral("odczytać zamówienia"), database))
                                           : std::nullopt;
    if (found->value(0).toBool())
        return Refusal{notOrderedRefusal, QString()};
    if (!database.exec(QStringLiteral("DELETE FROM K_Zamowienia WHERE ID=?"), {rowId}))
        return failure(QStringLiteral("usunąć produktu z zamówienia"), database);
    return std::nullopt;
}

std::optional<Refusal> removeOrdered(Database &database)
{
    if (!database.exec(QStringLiteral("DELETE FROM K_Zamowienia WHERE IDTemp=0")))
        return failure(QStringLiteral("usunąć zamówionych produktów"), database);
    return std::nullopt;
}

std::optional<Refusal> markOrdered(Database &database, const Filter &filter)
{
    QVariantList params;
    if (!database.exec(
            QStringLiteral("UPDATE K_Zamowienia SET IDTemp=0") + condition(filter, params), params))
        return failure(QStringLiteral("oznaczyć zamówienia jako zamówionego"), database);
    return std::nullopt;
}

} // namespace OrderList
