#include "warehouse/stockledger.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sharedroutines.h"

#include <algorithm>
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
            Dates::toText(QDate(day.year(), day.month(), SharedRoutines::lastDayOfMonth(day)))};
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
    if (!transaction.isActive())
        return std::nullopt;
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

enum class CardStyle
{
    Full,
    Recent
};

// A movement with the product's quantity and value right after it.
struct CardMovement
{
    int id = 0;
    QString kind;
    float quantity = 0;
    float price = 0;
    QString date;
    QString document;
    Totals after;
};

// The product's movements in date order (the order of writing within a day),
// each with the quantity and value it left behind: replayed with the stock
// operations' own arithmetic, so that emptying the stock takes the value to 0
// on the card as it did on the product, then anchored so that the newest
// movement shows what the product holds now.
QList<CardMovement> replayedMovements(Database &database, int productId)
{
    QList<CardMovement> movements;
    const std::optional<Totals> current = totalsOf(database, productId);
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT ID, Indeks, Ilosc, Cena, Data, Dokument FROM K_Przyjmie WHERE IDP=? "
                       "ORDER BY Data, ID"),
        {productId});
    if (!current || !rows)
        return movements;
    Totals totals;
    while (rows->next()) {
        CardMovement movement{rows->value(0).toInt(),
                              rows->value(1).toString(),
                              storedFloat(rows->value(2)),
                              storedFloat(rows->value(3)),
                              rows->value(4).toString(),
                              rows->value(5).toString(),
                              {}};
        totals = apply(totals, movement.kind, movement.quantity, movement.price);
        movement.after = totals;
        movements << movement;
    }
    // Stock the product held apart from its ledger (taken over, or repaired at start).
    const float stanOffset = current->stan - totals.stan;
    const float valueOffset = current->wartosc - totals.wartosc;
    if (stanOffset != 0 || valueOffset != 0) {
        for (CardMovement &movement : movements) {
            movement.after.stan += stanOffset;
            movement.after.wartosc += valueOffset;
        }
    }
    return movements;
}

TextTableModel::Row cardRow(const CardMovement &m, CardStyle style)
{
    const bool receipt = m.kind == delivery || (style == CardStyle::Full && m.kind == carriedOver);
    TextTableModel::Row row;
    row.key = m.id;
    if (receipt) {
        row.cells = {money(m.price),
                     QString(),
                     money(m.quantity),
                     QString(),
                     money(m.after.stan),
                     QString(),
                     money(m.quantity * m.price),
                     QString(),
                     money(m.after.wartosc),
                     QString(),
                     m.date,
                     m.document};
    } else if (style == CardStyle::Full && m.kind == correction) {
        row.cells = {QStringLiteral("Korekta"),
                     QString(),
                     QStringLiteral("Korekta"),
                     QStringLiteral("o:"),
                     money(m.quantity),
                     QString(),
                     QStringLiteral("Korekta"),
                     QStringLiteral("o:"),
                     money(m.price),
                     QString(),
                     m.date,
                     m.document};
        row.background = correctionColour;
    } else {
        row.cells = {money(m.price),         QString(), QString(), money(std::fabs(m.quantity)),
                     money(m.after.stan),    QString(), QString(), money(m.quantity * m.price),
                     money(m.after.wartosc), QString(), m.date,    m.document};
    }
    return row;
}

} // namespace

QList<TextTableModel::Row> stockCard(Database &database, int productId)
{
    const QList<CardMovement> movements = replayedMovements(database, productId);
    QList<TextTableModel::Row> rows;
    rows.reserve(movements.size());
    for (auto movement = movements.crbegin(); movement != movements.crend(); ++movement)
        rows << cardRow(*movement, CardStyle::Full);
    return rows;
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
    QList<CardMovement> movements = replayedMovements(database, productId);
    std::sort(movements.begin(), movements.end(),
              [](const CardMovement &a, const CardMovement &b) { return a.id > b.id; });
    QList<TextTableModel::Row> rows;
    for (qsizetype i = 0; i < movements.size() && i < 20; ++i)
        rows << cardRow(movements.at(i), CardStyle::Recent);
    return rows;
}

QString remarksOf(Database &database, int movementId)
{
    return database
        .scalar(QStringLiteral("SELECT Uwagi FROM K_Przyjmie WHERE ID=? AND Indeks='K'"),
                {movementId})
        .toString();
}

double monthDeliveryValue(Database &database, const QDate &dayOfMonth)
{
    return monthSum(database, delivery, dayOfMonth);
}

double monthCorrectionValue(Database &database, const QDate &dayOfMonth)
{
    return monthSum(database, correction, dayOfMonth);
}

bool setIssueDates(Database &database, int menuId)
{
    return database.exec(
        QStringLiteral("UPDATE K_Przyjmie SET Data=(SELECT Data FROM K_Karmilony WHERE ID=?) "
                       "WHERE Dokument IN (SELECT Indeks || ID FROM K_Karmilon WHERE IDK=?) "
                       "AND Data IS NOT (SELECT Data FROM K_Karmilony WHERE ID=?)"),
        {menuId, menuId, menuId});
}

} // namespace StockLedger
