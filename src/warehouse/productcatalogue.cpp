#include "warehouse/productcatalogue.h"

#include "core/database.h"
#include "core/numbers.h"
#include "core/polishorder.h"

#include <algorithm>

namespace ProductCatalogue {
namespace {

QString money(float value)
{
    return Numbers::format(value, Numbers::Format::Grouped2);
}

std::optional<int> optionalInt(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

QVariant nullable(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QStringList distinctSorted(Database &database, const QString &sql)
{
    QStringList values;
    std::optional<QSqlQuery> rows = database.select(sql);
    while (rows && rows->next()) {
        if (!rows->value(0).isNull())
            values << rows->value(0).toString();
    }
    std::stable_sort(values.begin(), values.end(), PolishOrder::less);
    return values;
}

Product productFrom(QSqlQuery &row)
{
    Product p;
    p.id = row.value(0).toInt();
    p.name = row.value(1).toString();
    p.unit = row.value(2).toString();
    p.stan = static_cast<float>(row.value(3).toDouble());
    p.wartosc = static_cast<float>(row.value(4).toDouble());
    p.patternId = optionalInt(row.value(5));
    p.factor = row.value(6).isNull()
                   ? std::nullopt
                   : std::optional<float>(static_cast<float>(row.value(6).toDouble()));
    p.supplierId = optionalInt(row.value(7));
    p.round = row.value(8).toInt();
    p.lastPrice = static_cast<float>(row.value(9).toDouble());
    return p;
}

const QString productColumns =
    QStringLiteral("ID, Nazwa, Jednostka, Stan, Wartosc, IDE, Przelicznik, IDD, Round, LastCena");

} // namespace

QList<TextTableModel::Column> stockColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("Lp"), 500, right},
            {QStringLiteral("Nazwa produktu"), 3500},
            {QStringLiteral("J.m."), 1100},
            {QStringLiteral("Stan magazynu"), 1000, right},
            {QStringLiteral("Wartość magazynu"), 1000, right}};
}

StockList stockList(Database &database)
{
    StockList list;
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT ID, Nazwa, Jednostka, Stan, Wartosc FROM K_Magazyn"));
    while (rows && rows->next()) {
        const float stan = static_cast<float>(rows->value(3).toDouble());
        const float wartosc = static_cast<float>(rows->value(4).toDouble());
        list.totalValue += wartosc;
        list.rows.append({rows->value(0).toInt(),
                          {QString(), rows->value(1).toString(), rows->value(2).toString(),
                           money(stan), money(wartosc)},
                          QColor()});
    }
    PolishOrder::orderByName(list.rows);
    return list;
}

int findFirstContaining(const QList<TextTableModel::Row> &rows, const QString &text)
{
    if (text.isEmpty())
        return rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).cells.value(1).contains(text, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

QStringList productNames(Database &database)
{
    return distinctSorted(database, QStringLiteral("SELECT DISTINCT Nazwa FROM K_Magazyn"));
}

QStringList units(Database &database)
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
        factor = static_cast<double>(*value);
    }
    if (!database.exec(
            QStringLiteral(
                "UPDATE K_Magazyn SET Nazwa=?, Jednostka=?, IDE=?, Przelicznik=?, IDD=?, "
                "Round=? WHERE ID=?"),
            {edit.name.left(50), edit.unit.left(10), nullable(edit.patternId), factor,
             nullable(edit.supplierId), std::clamp(edit.round, 0, 7), productId}))
        return Refusal{QStringLiteral("Nie udało się zapisać produktu - Przerywam !\r") +
                           database.lastError(),
                       QString()};
    return std::nullopt;
}

std::optional<QString> deletionRefusal(Database &database, int productId, bool planning)
{
    const std::optional<Product> p = product(database, productId);
    if (!p)
        return std::nullopt;
    const bool hasMovements =
        database
            .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM K_Przyjmie WHERE IDP=?)"),
                    {productId})
            .toInt();
    if (hasMovements && p->stan != 0.0f)
        return QStringLiteral(
            "Nie można usunąć z magazynu pozycji o niezerowym stanie - Przerywam !");
    if (planning) {
        const int open =
            database
                .scalar(QStringLiteral(
                            "SELECT COUNT(*) FROM K_Karmilon l JOIN K_Karmilony m ON m.ID=l.IDK "
                            "WHERE l.IDP=? AND m.CzyEdit=-1"),
                        {productId})
                .toInt();
        if (open > 0)
            return QStringLiteral("Nie można usunąć z magazynu pozycji, która jest częścią "
                                  "zaplanowanego karmilonu - Przerywam !");
        const bool inTemplate =
            database
                .scalar(
                    QStringLiteral("SELECT EXISTS (SELECT 1 FROM K_WzorDoP1 WHERE IDM=? UNION ALL "
                                   "SELECT 1 FROM K_WzorDoP2 WHERE IDM=? UNION ALL "
                                   "SELECT 1 FROM K_WzorDoP3 WHERE IDM=?)"),
                    {productId, productId, productId})
                .toInt();
        if (inTemplate)
            return QStringLiteral("Nie można usunąć z magazynu pozycji, która jest składnikiem "
                                  "karmilonu wzorcowego - Przerywam !");
    }
    const bool inMenu =
        database
            .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM K_Karmilon WHERE IDP=?)"),
                    {productId})
            .toInt();
    if (inMenu)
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
           database.exec(QStringLiteral("DELETE FROM K_Magazyn WHERE ID=?"), {productId}) &&
           transaction.commit();
}

} // namespace ProductCatalogue
