#include "benchdatabase.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "settings/nutritiontable.h"
#include "settings/suppliers.h"
#include "warehouse/delivery.h"
#include "warehouse/stockcorrection.h"
#include "warehouse/stockledger.h"

#include <QDate>
#include <QVector>

#include <random>

namespace BenchDatabase {
namespace {

const QStringList units{QStringLiteral("kg"), QStringLiteral("l"), QStringLiteral("szt"),
                        QStringLiteral("op")};

QString decimal(double value, int places)
{
    return QString::number(value, 'f', places).replace(QLatin1Char('.'), QLatin1Char(','));
}

struct Stock
{
    int id = 0;
    float stan = 0;
    float wartosc = 0;
};

} // namespace

bool build(Database &database, const Size &size, unsigned seed)
{
    std::mt19937 random(seed);
    const auto uniform = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };

    Database::Transaction setup(database);
    for (int i = 1; i <= size.suppliers; ++i) {
        if (Suppliers::save(database,
                            {QStringLiteral("Hurtownia %1").arg(i),
                             QStringLiteral("61 %1").arg(100000 + i), QString(), QString(),
                             QString()},
                            std::nullopt))
            return false;
    }
    for (int i = 1; i <= 300; ++i) {
        if (NutritionTable::save(database,
                                 {QStringLiteral("Wzorzec %1").arg(i), decimal(50 + i % 300, 1),
                                  decimal(i % 20, 1), decimal(i % 15, 1), decimal(i % 60, 1)},
                                 std::nullopt))
            return false;
    }
    if (!setup.commit())
        return false;

    const QDate firstDay = QDate(2026, 12, 11).addDays(-size.days * 7 / 5);
    QVector<Stock> stock;
    stock.reserve(size.products);
    // Opening deliveries bring every product into being.
    {
        Database::Transaction opening(database);
        for (int i = 0; i < size.products; ++i) {
            Delivery::Input input;
            input.supplierId = 1 + i % size.suppliers;
            input.date = Dates::toText(firstDay);
            input.name = QStringLiteral("Produkt %1 %2")
                             .arg(i + 1, 4, 10, QLatin1Char('0'))
                             .arg(units.at(i % 4));
            input.unit = units.at(i % 4);
            input.quantity = decimal(uniform(20, 200), 0);
            input.price = decimal(uniform(50, 5000) / 100.0, 2);
            input.patternId = 1 + i % 300;
            input.factor = QStringLiteral("10");
            const auto outcome = Delivery::record(database, input);
            const auto *line = std::get_if<Delivery::Recorded>(&outcome);
            if (!line)
                return false;
            stock.append({line->productId, line->quantity, line->value});
        }
        if (!opening.commit())
            return false;
    }

    int dayCount = 0;
    for (QDate day = firstDay.addDays(1); dayCount < size.days; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        ++dayCount;
        Database::Transaction transaction(database);
        const QString date = Dates::toText(day);
        if (!database.exec(
                QStringLiteral(
                    "INSERT INTO K_Karmilony (Data, Numer, Sniadanie, Obiad, Podwieczorek, IleS, "
                    "IleO, IleP, IleSP, IleOP, IlePP, CzyEdit) VALUES "
                    "(?, ?, 'Chleb, masło, kakao', 'Zupa pomidorowa, kotlet, ziemniaki', "
                    "'Jabłko, herbatniki', 60, 60, 58, 6, 8, 4, 0)"),
                {date, dayCount}))
            return false;
        const int menuId = database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
        double cost = 0;
        for (int line = 0; line < size.linesPerMenu; ++line) {
            Stock &product = stock[uniform(0, size.products - 1)];
            const float quantity = static_cast<float>(uniform(1, 40)) / 4.0f;
            if (product.stan < quantity + 1) {
                Delivery::Input input;
                input.supplierId = 1 + product.id % size.suppliers;
                input.document = QStringLiteral("FV %1/%2").arg(dayCount).arg(line);
                input.date = date;
                input.name = database
                                 .scalar(QStringLiteral("SELECT Nazwa FROM K_Magazyn WHERE ID=?"),
                                         {product.id})
                                 .toString();
                input.unit = units.at((product.id - 1) % 4);
                input.quantity = decimal(uniform(8, 25), 0);
                input.price = decimal(uniform(50, 5000) / 100.0, 2);
                const auto outcome = Delivery::record(database, input);
                if (!std::holds_alternative<Delivery::Recorded>(outcome))
                    return false;
                const std::optional<StockLedger::Totals> totals =
                    StockLedger::totalsOf(database, product.id);
                product.stan = totals->quantity;
                product.wartosc = totals->value;
            }
            const float price = Numbers::roundTo(product.wartosc / product.stan, 5);
            const QString meal =
                QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}.at(line %
                                                                                              3);
            if (!database.exec(
                    QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, "
                                   "Zamowione, Wartosc) VALUES (?, ?, ?, ?, ?, -1, -1, ?)"),
                    {menuId, product.id, double(quantity), double(price), meal,
                     double(Numbers::roundTo(quantity * price, 3))}))
                return false;
            const int lineId =
                database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
            const std::optional<StockLedger::Totals> after = StockLedger::record(
                database, {product.id, QVariant(), menuId, meal + QString::number(lineId), date,
                           -quantity, price, meal, QVariant(), double(-quantity * price)});
            if (!after)
                return false;
            product.stan = after->quantity;
            product.wartosc = after->value;
            cost += quantity * price;
        }
        if (dayCount % 60 == 0) {
            Stock &product = stock[uniform(0, size.products - 1)];
            if (StockCorrection::save(database, product.id, QStringLiteral("-0,5"),
                                      QStringLiteral("-1,25"),
                                      QStringLiteral("Ubytek przy przeliczeniu"), day))
                return false;
            const std::optional<StockLedger::Totals> totals =
                StockLedger::totalsOf(database, product.id);
            product.stan = totals->quantity;
            product.wartosc = totals->value;
        }
        const float koszt = Numbers::roundTo(static_cast<float>(cost), 5);
        if (!database.exec(QStringLiteral("UPDATE K_Karmilony SET Koszt=?, SKoszt=? WHERE ID=?"),
                           {double(koszt), double(Numbers::roundTo(koszt / 146.0f, 5)), menuId}) ||
            !transaction.commit())
            return false;
    }
    return true;
}

} // namespace BenchDatabase
