#include "warehouse/deliveryregister.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/sharedroutines.h"
#include "warehouse/stockledger.h"

#include <algorithm>

namespace DeliveryRegister {

Period monthOf(const QDate &day)
{
    return {QDate(day.year(), day.month(), 1),
            QDate(day.year(), day.month(), SharedRoutines::lastDayOfMonth(day))};
}

double Line::value() const
{
    return Numbers::fromGroszy(Numbers::productGroszy(quantity, price));
}

ListLayout<Line> layout()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The figures' columns are wider than the register was first drawn with, so that the largest
    // figure a delivery takes (under 16 000) shows whole.
    ListLayout<Line> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, right, {}},
        {QStringLiteral("Nazwa produktu"), 3500, left, [](const Line &l) { return l.product; }},
        {QStringLiteral("J.m."), 800, left, [](const Line &l) { return l.unit; }},
        {QStringLiteral("Ilość"), 1000, right,
         [](const Line &l) { return Numbers::money(l.quantity); }},
        {QStringLiteral("Cena"), 1000, right,
         [](const Line &l) { return Numbers::money(l.price); }},
        {QStringLiteral("Wartość"), 1100, right,
         [](const Line &l) { return Numbers::money(l.value()); }},
    };
    layout.key = [](const Line &l) { return l.id; };
    return layout;
}

std::optional<QList<Line>> lines(Database &database, const Filter &filter)
{
    QString sql = QStringLiteral(
        "SELECT K_Przyjmie.ID, K_Magazyn.Nazwa, K_Magazyn.Jednostka, K_Przyjmie.Ilosc, "
        "K_Przyjmie.Cena, K_Przyjmie.Data FROM K_Przyjmie LEFT JOIN K_Magazyn ON "
        "K_Przyjmie.IDP=K_Magazyn.ID WHERE K_Przyjmie.Indeks=? AND K_Przyjmie.Data>=? AND "
        "K_Przyjmie.Data<=?");
    QVariantList params{StockLedger::delivery, Dates::toText(filter.from),
                        Dates::toText(filter.to)};
    if (filter.supplierId) {
        sql += QStringLiteral(" AND K_Przyjmie.IDD=?");
        params << *filter.supplierId;
    }
    if (!filter.document.isEmpty()) {
        sql += QStringLiteral(" AND K_Przyjmie.Dokument=?");
        params << filter.document;
    }
    sql += QStringLiteral(" ORDER BY K_Przyjmie.ID");
    std::optional<QSqlQuery> rows = database.select(sql, params);
    if (!rows)
        return std::nullopt;
    QList<Line> found;
    while (rows->next())
        found << Line{rows->value(0).toInt(),
                      rows->value(1).toString(),
                      rows->value(2).toString(),
                      Numbers::fromStored(rows->value(3)),
                      Numbers::fromStored(rows->value(4)),
                      rows->value(5).toString()};
    if (database.readFailed(*rows))
        return std::nullopt;
    // By product name as a Polish reader sorts it; a product's lines in the order received.
    std::stable_sort(found.begin(), found.end(), [](const Line &a, const Line &b) {
        return PolishOrder::less(a.product, b.product);
    });
    return found;
}

double total(const QList<Line> &lines)
{
    long long sum = 0;
    for (const Line &line : lines)
        sum += Numbers::groszy(line.value());
    return Numbers::fromGroszy(sum);
}

std::optional<QStringList> documents(Database &database, std::optional<int> supplierId)
{
    QString sql = QStringLiteral("SELECT Dokument FROM K_Przyjmie WHERE Indeks=?");
    QVariantList params{StockLedger::delivery};
    if (supplierId) {
        sql += QStringLiteral(" AND IDD=?");
        params << *supplierId;
    }
    sql += QStringLiteral(" AND Dokument IS NOT NULL GROUP BY Dokument ORDER BY Dokument");
    std::optional<QSqlQuery> rows = database.select(sql, params);
    if (!rows)
        return std::nullopt;
    QStringList found;
    while (rows->next())
        found << rows->value(0).toString();
    if (database.readFailed(*rows))
        return std::nullopt;
    return found;
}

std::optional<int> supplierOf(Database &database, int movementId)
{
    const QVariant supplier =
        database.scalar(QStringLiteral("SELECT IDD FROM K_Przyjmie WHERE ID=?"), {movementId});
    if (supplier.isNull() || supplier.toInt() == 0)
        return std::nullopt;
    return supplier.toInt();
}

} // namespace DeliveryRegister
