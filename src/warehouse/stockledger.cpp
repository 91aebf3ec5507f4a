#include "warehouse/stockledger.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sharedroutines.h"

#include <cmath>

namespace StockLedger {

float movementValue(const QString &kind, float quantity, float price);

namespace {

float storedFloat(const QVariant &value)
{
    return static_cast<float>(value.toDouble());
}

QString money(float value)
{
    return Numbers::format(value, Numbers::Format::Grouped2);
}

// First and last day of the month as text, for a range compared as text.
std::pair<QString, QString> monthRange(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    return {Dates::toText(first),
            Dates::toText(QDate(day.year(), day.month(), OstatniDzienMiesiaca(day)))};
}

// The month's movements of one kind, their values added up and rounded to 2 decimals.
double monthSum(Database &database, const QString &kind, const QDate &day)
{
    const auto [first, last] = monthRange(day);
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT Ilosc, Cena FROM K_Przyjmie WHERE Data>=? AND Data<=? AND Indeks=?"),
        {first, last, kind});
    double sum = 0;
    while (rows && rows->next())
        sum += movementValue(kind, storedFloat(rows->value(0)), storedFloat(rows->value(1)));
    return static_cast<double>(Numbers::roundTo(static_cast<float>(sum), 2));
}

} // namespace

float movementValue(const QString &kind, float quantity, float price)
{
    return kind == correction ? price : quantity * price;
}

Totals apply(Totals totals, const QString &kind, float quantity, float price)
{
    totals.stan = Numbers::roundTo(totals.stan + quantity, 3);
    totals.wartosc = Numbers::roundTo(totals.wartosc + movementValue(kind, quantity, price), 3);
    if (kind != delivery && kind != carriedOver && Numbers::roundTo(totals.stan, 2) == 0.0f)
        totals.wartosc = 0;
    return totals;
}

std::optional<Totals> totalsOf(Database &database, int productId)
{
    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT Stan, Wartosc FROM K_Magazyn WHERE ID=?"), {productId});
    if (!row || !row->next())
        return std::nullopt;
    return Totals{storedFloat(row->value(0)), storedFloat(row->value(1))};
}

std::optional<Totals> record(Database &database, const Movement &movement)
{
    Database::Transaction transaction(database);
    const std::optional<Totals> before = totalsOf(database, movement.productId);
    if (!before)
        return std::nullopt;
    const float quantity = Numbers::roundTo(movement.quantity, 3);
    const float price = Numbers::roundTo(movement.price, 5);
    const Totals after = apply(*before, movement.kind, quantity, price);
    const QVariant value =
        movement.value.isNull()
            ? QVariant()
            : QVariant(static_cast<double>(Numbers::roundTo(storedFloat(movement.value), 3)));
    const bool written =
        database.exec(
            QStringLiteral(
                "INSERT INTO K_Przyjmie (IDP, IDD, IDK, Dokument, Data, Ilosc, Cena, Indeks, "
                "Uwagi, Wartosc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {movement.productId, movement.supplierId, movement.menuId, movement.document,
             movement.date, static_cast<double>(quantity), static_cast<double>(price),
             movement.kind, movement.remarks, value}) &&
        database.exec(QStringLiteral("UPDATE K_Magazyn SET Stan=?, Wartosc=? WHERE ID=?"),
                      {static_cast<double>(after.stan), static_cast<double>(after.wartosc),
                       movement.productId});
    if (!written || !transaction.commit())
        return std::nullopt;
    return after;
}

QList<TextTableModel::Column> cardColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("Cena jednostki"), 1000, right},
            {QStringLiteral(" "), 30},
            {QStringLiteral("\nPrzychód"), 1000, right},
            {QStringLiteral("\nRozchód"), 1000, right},
            {QStringLiteral("\nStan"), 1000, right},
            {QStringLiteral(" "), 30},
            {QStringLiteral("\nPrzychód"), 1000, right},
            {QStringLiteral("\nRozchód"), 1000, right},
            {QStringLiteral("\nWartość"), 1000, right},
            {QStringLiteral(" "), 30},
            {QStringLiteral("Data"), 1100},
            {QStringLiteral("Dokument"), 2000}};
}

namespace {

enum class CardStyle { Full, Recent };

QList<TextTableModel::Row> cardRows(Database &database, int productId, const QString &sql, CardStyle style)
{
    QList<TextTableModel::Row> rows;
    const std::optional<Totals> totals = totalsOf(database, productId);
    std::optional<QSqlQuery> movements = database.select(sql, {productId});
    if (!totals || !movements)
        return rows;
    // Walk back from today's totals: each row shows the state right after its movement.
    float quantity = totals->stan;
    float value = totals->wartosc;
    while (movements->next()) {
        const QString kind = movements->value(1).toString();
        const float moved = storedFloat(movements->value(2));
        const float price = storedFloat(movements->value(3));
        const QString date = movements->value(4).toString();
        const QString document = movements->value(5).toString();
        const bool receipt = kind == delivery || (style == CardStyle::Full && kind == carriedOver);
        TextTableModel::Row row;
        row.key = movements->value(0).toInt();
        if (receipt) {
            row.cells = {money(price), QString(), money(moved), QString(), money(quantity), QString(),
                         money(moved * price), QString(), money(value), QString(), date, document};
        } else if (style == CardStyle::Full && kind == correction) {
            row.cells = {QStringLiteral("Korekta"), QString(), QStringLiteral("Korekta"), QStringLiteral("o:"),
                         money(moved), QString(), QStringLiteral("Korekta"), QStringLiteral("o:"),
                         money(price), QString(), date, document};
            row.background = correctionColour;
        } else {
            row.cells = {money(price), QString(), QString(), money(std::fabs(moved)), money(quantity), QString(),
                         QString(), money(moved * price), money(value), QString(), date, document};
        }
        rows << row;
        quantity -= moved;
        value -= movementValue(kind, moved, price);
    }
    return rows;
}

} // namespace

QList<TextTableModel::Row> stockCard(Database &database, int productId)
{
    return cardRows(database, productId,
                    QStringLiteral("SELECT ID, Indeks, Ilosc, Cena, Data, Dokument FROM K_Przyjmie WHERE IDP=? "
                                   "ORDER BY Data DESC, ID DESC"),
                    CardStyle::Full);
}

QList<TextTableModel::Column> recentCardColumns()
{
    QList<TextTableModel::Column> columns = cardColumns();
    columns[2].header = QStringLiteral("Przuchód Przychód");
    columns[3].header = QStringLiteral("Rozchód Rozchód");
    columns[4].header = QStringLiteral("Ilość         Stan");
    columns[6].header = QStringLiteral("Przuchód Przychód");
    columns[7].header = QStringLiteral("Rozchód Rozchód");
    columns[8].header = QStringLiteral("Wartość Wartość");
    return columns;
}

QList<TextTableModel::Row> recentCard(Database &database, int productId)
{
    return cardRows(database, productId,
                    QStringLiteral("SELECT ID, Indeks, Ilosc, Cena, Data, Dokument FROM K_Przyjmie WHERE IDP=? "
                                   "ORDER BY ID DESC LIMIT 20"),
                    CardStyle::Recent);
}

QString remarksOf(Database &database, int movementId)
{
    return database
        .scalar(QStringLiteral("SELECT Uwagi FROM K_Przyjmie WHERE ID=? AND Indeks='K'"),
                {movementId})
        .toString();
}

double WartoscDostawMiesiaca(Database &database, const QDate &dayOfMonth)
{
    return monthSum(database, delivery, dayOfMonth);
}

double WartoscKorektMiesiaca(Database &database, const QDate &dayOfMonth)
{
    return monthSum(database, correction, dayOfMonth);
}

bool UstawDatyWydan(Database &database, int menuId)
{
    return database.exec(
        QStringLiteral("UPDATE K_Przyjmie SET Data=(SELECT Data FROM K_Karmilony WHERE ID=?) "
                       "WHERE Dokument IN (SELECT Indeks || ID FROM K_Karmilon WHERE IDK=?) "
                       "AND Data IS NOT (SELECT Data FROM K_Karmilony WHERE ID=?)"),
        {menuId, menuId, menuId});
}

} // namespace StockLedger
