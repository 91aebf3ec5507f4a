#include "warehouse/stockledger.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sharedroutines.h"

#include <QSqlError>

#include <algorithm>
#include <cmath>

namespace StockLedger {

namespace {

using Numbers::money;

// First and last day of the month as text, for a range compared as text.
std::pair<QString, QString> monthRange(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    return {Dates::toText(first),
            Dates::toText(QDate(day.year(), day.month(), SharedRoutines::lastDayOfMonth(day)))};
}

// The month's movements of one kind, their values to the grosz added up in groszy, so that a
// month above 131 072 zl keeps them (a delivery valued as its shown decimals multiply).
std::optional<double> monthSum(Database &database, const QString &kind, const QDate &day)
{
    const auto [first, last] = monthRange(day);
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral(
            "SELECT Ilosc, Cena, Wartosc FROM K_Przyjmie WHERE Data>=? AND Data<=? AND Indeks=?"),
        {first, last, kind});
    if (!rows)
        return std::nullopt;
    long long sum = 0;
    while (rows->next()) {
        const float quantity = Numbers::fromStored(rows->value(0));
        const float price = Numbers::fromStored(rows->value(1));
        const float value = movementValue(kind, quantity, price, rows->value(2));
        // A delivery priced by the unit counts as its shown decimals multiply, as the deliveries
        // report prints it; one entered by its value counts at that value.
        sum += kind == delivery && value == quantity * price
                   ? Numbers::productGroszy(quantity, price)
                   : Numbers::groszy(value);
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    return Numbers::fromGroszy(sum);
}

} // namespace

float movementValue(const QString &kind, float quantity, float price, const QVariant &keptValue)
{
    if (kind == carriedOver && !keptValue.isNull())
        return Numbers::fromStored(keptValue);
    // A delivery priced by the unit keeps quantity x price to 3 decimals: it is worth quantity x
    // price, as it always was. One entered by its value keeps a value its price cannot give back.
    if (kind == delivery && !keptValue.isNull()) {
        const float kept = Numbers::fromStored(keptValue);
        if (kept != Numbers::roundTo(quantity * price, 3))
            return kept;
    }
    return kind == correction ? price : quantity * price;
}

Totals apply(Totals totals, const QString &kind, float quantity, float price,
             const QVariant &keptValue)
{
    totals.quantity = Numbers::roundTo(totals.quantity + quantity, 3);
    totals.value =
        Numbers::roundTo(totals.value + movementValue(kind, quantity, price, keptValue), 3);
    if (kind != delivery && kind != carriedOver && Numbers::roundTo(totals.quantity, 2) == 0.0f)
        totals.value = 0;
    return totals;
}

std::optional<Totals> totalsOf(Database &database, int productId)
{
    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT Stan, Wartosc FROM K_Magazyn WHERE ID=?"), {productId});
    if (!row || !row->next())
        return std::nullopt;
    return Totals{Numbers::fromStored(row->value(0)), Numbers::fromStored(row->value(1))};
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
    const QVariant value =
        movement.value.isNull()
            ? QVariant()
            : Numbers::toStored(Numbers::roundTo(Numbers::fromStored(movement.value), 3));
    // As every replay will count the row: a delivery by the value it keeps.
    const Totals after = apply(*before, movement.kind, quantity, price, value);
    const bool written =
        database.exec(
            QStringLiteral(
                "INSERT INTO K_Przyjmie (IDP, IDD, IDK, Dokument, Data, Ilosc, Cena, Indeks, "
                "Uwagi, Wartosc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {movement.productId, movement.supplierId, movement.menuId, movement.document,
             movement.date, Numbers::toStored(quantity), Numbers::toStored(price), movement.kind,
             movement.remarks, value}) &&
        database.exec(QStringLiteral("UPDATE K_Magazyn SET Stan=?, Wartosc=? WHERE ID=?"),
                      {Numbers::toStored(after.quantity), Numbers::toStored(after.value),
                       movement.productId});
    if (!written || !transaction.commit())
        return std::nullopt;
    return after;
}

std::optional<Totals> rewriteDelivery(Database &database, int movementId, const Movement &line)
{
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return std::nullopt;
    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT IDP, Ilosc, Cena, Wartosc FROM K_Przyjmie WHERE ID=? AND Indeks=?"),
        {movementId, delivery});
    if (!row || !row->next())
        return std::nullopt;
    const int productId = row->value(0).toInt();
    const float oldQuantity = Numbers::fromStored(row->value(1));
    const float oldValue =
        movementValue(delivery, oldQuantity, Numbers::fromStored(row->value(2)), row->value(3));
    const std::optional<Totals> before = totalsOf(database, productId);
    if (!before)
        return std::nullopt;
    const float quantity = Numbers::roundTo(line.quantity, 3);
    const float price = Numbers::roundTo(line.price, 5);
    const float value = Numbers::roundTo(Numbers::fromStored(line.value), 3);
    Totals after{Numbers::roundTo(before->quantity - oldQuantity + quantity, 3),
                 Numbers::roundTo(before->value - oldValue + value, 3)};
    if (Numbers::roundTo(after.quantity, 2) == 0.0f)
        after.value = 0;
    const bool written =
        database.exec(QStringLiteral("UPDATE K_Przyjmie SET IDD=?, Dokument=?, Data=?, Ilosc=?, "
                                     "Cena=?, Wartosc=? WHERE ID=?"),
                      {line.supplierId, line.document, line.date, Numbers::toStored(quantity),
                       Numbers::toStored(price), Numbers::toStored(value), movementId}) &&
        database.exec(
            QStringLiteral("UPDATE K_Magazyn SET Stan=?, Wartosc=?, LastCena=? WHERE ID=?"),
            {Numbers::toStored(after.quantity), Numbers::toStored(after.value),
             Numbers::toStored(price), productId});
    if (!written || !transaction.commit())
        return std::nullopt;
    return after;
}

namespace {

// Deliveries (and, on the full card, carried-over states) are receipts; every other movement
// is an issue, except a correction on the full card, which shows its change as such.
enum class CardStyle
{
    Full,
    Recent
};

bool isReceipt(const CardLine &m, CardStyle style)
{
    return m.kind == delivery || (style == CardStyle::Full && m.kind == carriedOver);
}

bool isShownAsCorrection(const CardLine &m, CardStyle style)
{
    return style == CardStyle::Full && m.kind == correction;
}

ListLayout<CardLine> cardLayout(CardStyle style)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const QString korekta = QStringLiteral("Korekta");
    const QString by = QStringLiteral("o:");
    auto blank = [](const CardLine &) { return QString(); };
    // A cell that a correction row fills with its own words, and other rows with a figure.
    auto cell = [style](QString correctionText, std::function<QString(const CardLine &)> text) {
        return [style, correctionText, text](const CardLine &m) {
            return isShownAsCorrection(m, style) ? correctionText : text(m);
        };
    };
    // A correction row shows its change where other rows show the totals they left behind.
    ListLayout<CardLine> layout;
    layout.columns = {
        {QStringLiteral("Cena jednostki"), 1000, right,
         cell(korekta, [](const CardLine &m) { return money(m.price); })},
        {QStringLiteral(" "), 30, left, blank},
        {QStringLiteral("\nPrzychód"), 1000, right,
         cell(korekta,
              [style](const CardLine &m) {
                  return isReceipt(m, style) ? money(m.quantity) : QString();
              })},
        {QStringLiteral("\nRozchód"), 1000, right,
         cell(by,
              [style](const CardLine &m) {
                  return isReceipt(m, style) ? QString() : money(std::fabs(m.quantity));
              })},
        {QStringLiteral("\nStan"), 1000, right,
         [style](const CardLine &m) {
             return money(isShownAsCorrection(m, style) ? m.quantity : m.after.quantity);
         }},
        {QStringLiteral(" "), 30, left, blank},
        {QStringLiteral("\nPrzychód"), 1000, right,
         cell(korekta,
              [style](const CardLine &m) {
                  return isReceipt(m, style) ? money(m.value) : QString();
              })},
        {QStringLiteral("\nRozchód"), 1000, right,
         cell(by,
              [style](const CardLine &m) {
                  return isReceipt(m, style) ? QString() : money(m.quantity * m.price);
              })},
        {QStringLiteral("\nWartość"), 1000, right,
         [style](const CardLine &m) {
             return money(isShownAsCorrection(m, style) ? m.price : m.after.value);
         }},
        {QStringLiteral(" "), 30, left, blank},
        {QStringLiteral("Data"), 1100, left, [](const CardLine &m) { return m.date; }},
        {QStringLiteral("Dokument"), 2000, left, [](const CardLine &m) { return m.document; }}};
    layout.key = [](const CardLine &m) { return m.id; };
    layout.background = [style](const CardLine &m) {
        return isShownAsCorrection(m, style) ? correctionColour : QColor();
    };
    return layout;
}

} // namespace

Step readStep(const QSqlQuery &row)
{
    return {row.value(0).toInt(),
            row.value(1).toInt(),
            row.value(2).toString(),
            Numbers::fromStored(row.value(3)),
            Numbers::fromStored(row.value(4)),
            row.value(5)};
}

Totals apply(Totals totals, const Step &step)
{
    return apply(totals, step.kind, step.quantity, step.price, step.keptValue);
}

std::optional<QList<CardLine>> replay(Database &database, int productId)
{
    std::optional<QSqlQuery> rows =
        database.select(QStringLiteral("SELECT ") + replayColumns +
                            QStringLiteral(", Data, Dokument FROM K_Przyjmie WHERE IDP=? "
                                           "ORDER BY ID"),
                        {productId});
    if (!rows)
        return std::nullopt;
    QList<CardLine> movements;
    Totals totals;
    while (rows->next()) {
        const Step step = readStep(*rows);
        totals = apply(totals, step);
        CardLine movement;
        movement.id = step.id;
        movement.kind = step.kind;
        movement.quantity = step.quantity;
        movement.price = step.price;
        movement.date = rows->value(6).toString();
        movement.document = rows->value(7).toString();
        movement.after = totals;
        movement.value = movementValue(step.kind, step.quantity, step.price, step.keptValue);
        movements << movement;
    }
    if (rows->lastError().isValid())
        return std::nullopt;
    return movements;
}

ListLayout<CardLine> cardLayout()
{
    return cardLayout(CardStyle::Full);
}

std::optional<QList<CardLine>> stockCard(Database &database, int productId)
{
    std::optional<QList<CardLine>> movements = replay(database, productId);
    if (movements)
        std::reverse(movements->begin(), movements->end());
    return movements;
}

ListLayout<CardLine> recentCardLayout()
{
    ListLayout<CardLine> layout = cardLayout(CardStyle::Recent);
    layout.columns[2].header = QStringLiteral("Przuchód Przychód");
    layout.columns[3].header = QStringLiteral("Rozchód Rozchód");
    layout.columns[4].header = QStringLiteral("Ilość         Stan");
    layout.columns[6].header = QStringLiteral("Przuchód Przychód");
    layout.columns[7].header = QStringLiteral("Rozchód Rozchód");
    layout.columns[8].header = QStringLiteral("Wartość Wartość");
    return layout;
}

std::optional<QList<CardLine>> recentCard(Database &database, int productId)
{
    std::optional<QList<CardLine>> movements = stockCard(database, productId);
    if (movements && movements->size() > 20)
        movements->resize(20);
    return movements;
}

QString remarksOf(Database &database, int movementId)
{
    return database
        .scalar(QStringLiteral("SELECT Uwagi FROM K_Przyjmie WHERE ID=? AND Indeks='K'"),
                {movementId})
        .toString();
}

std::optional<double> monthDeliveryValue(Database &database, const QDate &dayOfMonth)
{
    return monthSum(database, delivery, dayOfMonth);
}

std::optional<double> monthCorrectionValue(Database &database, const QDate &dayOfMonth)
{
    return monthSum(database, correction, dayOfMonth);
}

} // namespace StockLedger
