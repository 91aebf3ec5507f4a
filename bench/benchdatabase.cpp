#include "benchdatabase.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sharedroutines.h"
#include "menus/foodrates.h"
#include "menus/menucomposer.h"
#include "menus/menuregister.h"
#include "menus/nutritioncost.h"
#include "settings/nutritiontable.h"
#include "settings/settingsrecord.h"
#include "settings/suppliers.h"
#include "warehouse/delivery.h"
#include "warehouse/productallergens.h"
#include "warehouse/stockcorrection.h"
#include "warehouse/stockledger.h"

#include <QHash>
#include <QSqlQuery>
#include <QVector>

#include <cmath>
#include <map>
#include <random>

namespace BenchDatabase {
namespace {

QString decimal(double value, int places)
{
    return QString::number(value, 'f', places).replace(QLatin1Char('.'), QLatin1Char(','));
}

// What a kitchen buys by each unit: a typical quantity for a hundred portions (in hundredths),
// the price range (in grosze), the factor to its nutrition pattern and the issuing steps the cook
// chooses for it.
struct UnitHabit
{
    QString unit;
    int leastTyped, mostTyped;
    int cheapest, dearest;
    QString factor;
    QList<int> steps;
};

const QList<UnitHabit> &habits()
{
    static const QList<UnitHabit> list{
        {QStringLiteral("kg"), 20, 900, 200, 4000, QStringLiteral("10"), {4, 5, 7, 2}},
        {QStringLiteral("l"), 10, 2000, 200, 1000, QStringLiteral("10"), {4, 1}},
        {QStringLiteral("szt"), 100, 15000, 30, 300, QStringLiteral("0,6"), {0}},
        {QStringLiteral("op"), 50, 1000, 200, 1500, QStringLiteral("2,5"), {0, 1}}};
    return list;
}

struct Product
{
    int id = 0;
    QString name;
    int habit = 0;
    int patternId = 0;
    int supplierId = 0;
    int round = 0;
    int basePrice = 0; // grosze
    float stock = 0;   // less what the open menus of the day already hold
    // What the ledger holds at each price (`SUM(Ilosc)` of the rows with that `Cena`), kept
    // beside it: reading it back at every issue would cost more than all the rest of the build.
    std::map<float, double> levels;
};

const std::array<QStringList, 3> dishes{
    QStringList{QStringLiteral("Chleb, masło, kakao"),
                QStringLiteral("Bułka, twarożek ze szczypiorkiem, herbata"),
                QStringLiteral("Płatki kukurydziane na mleku, chleb z dżemem"),
                QStringLiteral("Jajecznica, chleb razowy, kawa zbożowa"),
                QStringLiteral("Parówka, pieczywo mieszane, herbata z cytryną")},
    QStringList{QStringLiteral("Zupa pomidorowa z ryżem, kotlet mielony, ziemniaki, mizeria"),
                QStringLiteral("Rosół z makaronem, pulpety w sosie koperkowym, kasza"),
                QStringLiteral("Barszcz ukraiński, ryba pieczona, ziemniaki, surówka z marchwi"),
                QStringLiteral("Zupa ogórkowa, naleśniki z serem, kompot"),
                QStringLiteral("Krupnik, gulasz wieprzowy, kasza jęczmienna, buraczki")},
    QStringList{QStringLiteral("Jabłko, herbatniki"), QStringLiteral("Kisiel, biszkopty"),
                QStringLiteral("Jogurt owocowy, wafle ryżowe"),
                QStringLiteral("Budyń waniliowy z sokiem"),
                QStringLiteral("Chałka z masłem, mleko")}};

// Every so many days a menu's meals are kept as templates: a hundred a meal in ten years.
constexpr int templateEvery = 25;

class Builder
{
public:
    Builder(Database &database, const Size &size, unsigned seed, QString &error)
        : m_database(database), m_size(size), m_random(seed), m_error(error)
    {
    }

    bool run(const QString &nutritionFile, Prompter &prompter);

private:
    int uniform(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    bool fail(const QString &what)
    {
        m_error = what + QStringLiteral(": ") + m_database.lastError();
        return false;
    }
    bool deliver(Product &product, const QString &date, const QString &document, float atLeast);
    bool recordOpeningValue(const QString &date);
    bool cook(const QString &date, int lines, int dayNumber, bool issue);
    bool issueMenu(int menuId, const QString &date);

    Database &m_database;
    const Size &m_size;
    std::mt19937 m_random;
    QString &m_error;
    MenuComposer::MealNames m_mealNames;
    QVector<Product> m_products;
    QHash<int, qsizetype> m_byId;
};

bool Builder::deliver(Product &product, const QString &date, const QString &document, float atLeast)
{
    const UnitHabit &habit = habits().at(product.habit);
    Delivery::Input input;
    input.supplierId = product.supplierId;
    input.document = document;
    input.date = date;
    input.name = product.name;
    input.unit = habit.unit;
    input.quantity = decimal(std::ceil(atLeast * uniform(3, 8) / 2.0f) + uniform(5, 20), 0);
    input.price = decimal(product.basePrice * uniform(90, 115) / 10000.0, 2);
    input.patternId = product.patternId;
    input.factor = habit.factor;
    // The product's own step, kept with every delivery.
    input.round = product.round;
    // A new product's allergens, one of the fourteen or none; every twentieth is left unchecked,
    // as in a kitchen that has not yet read every label.
    const uint spread = qHash(product.name, 7u);
    if (spread % 20 != 0)
        input.allergens = ProductAllergens::checkedWith(Allergens::bit(int(spread % 15)));
    const auto outcome = Delivery::record(m_database, input);
    const auto *line = std::get_if<Delivery::Recorded>(&outcome);
    if (!line)
        return fail(QStringLiteral("dostawa ") + product.name);
    product.id = line->productId;
    product.stock += line->quantity;
    product.levels[line->price] += line->quantity;
    return true;
}

// The warehouse value at the start of the month, as the program records it at its first start
// in a new month (`SprawdzStanM`); the program has no routine of its own to call for it yet.
bool Builder::recordOpeningValue(const QString &date)
{
    const float value =
        Numbers::roundTo(Numbers::roundTo(Numbers::fromStored(m_database.scalar(QStringLiteral(
                                              "SELECT SUM(Wartosc) FROM K_Magazyn"))),
                                          2),
                         3);
    if (!m_database.exec(
            QStringLiteral("INSERT INTO K_WartoscMagazyn (Data, WartoscM) VALUES (?, ?)"),
            {date, Numbers::toStored(value)}) ||
        !m_database.exec(QStringLiteral("UPDATE K_Ustawienia SET LastDataM=? WHERE ID=(SELECT "
                                        "MIN(ID) FROM K_Ustawienia)"),
                         {date}))
        return fail(QStringLiteral("wartość początkowa magazynu"));
    return true;
}

// `CenyMagazyn` on a planned menu: every line priced from the stock held, cheapest level
// first, split where it takes from several levels, each part with its issue row. MenuIssue reads
// the levels back from the ledger for every line, which over thousands of menus would cost more
// than the rest of the build; the bench keeps them beside each product and writes what a
// confirmed issue leaves behind. Its few corrections stay a level of their own that holds nothing
// (MenuIssue would take them off the dearest level): the rare menu after one may take a little
// more at a dearer price than the program would.
bool Builder::issueMenu(int menuId, const QString &date)
{
    struct Planned
    {
        int id, productId;
        float quantity;
        QString letter;
    };
    QList<Planned> planned;
    {
        std::optional<QSqlQuery> rows = m_database.select(
            QStringLiteral("SELECT ID, IDP, Ilosc, Indeks FROM K_Karmilon WHERE IDK=?"), {menuId});
        if (!rows)
            return fail(QStringLiteral("pozycje karmilonu"));
        while (rows->next())
            planned.append({rows->value(0).toInt(), rows->value(1).toInt(),
                            Numbers::fromStored(rows->value(2)), rows->value(3).toString()});
    }
    for (const Planned &line : planned) {
        const auto index = m_byId.constFind(line.productId);
        if (index == m_byId.constEnd()) {
            m_error = QStringLiteral("nieznany produkt %1").arg(line.productId);
            return false;
        }
        Product &product = m_products[*index];
        float need = line.quantity;
        bool split = false;
        std::optional<StockLedger::Totals> after;
        for (auto &[price, held] : product.levels) {
            // The sum of single-precision rows carries their noise; a level is counted to the
            // ledger's 3 decimals.
            const float available = Numbers::roundTo(static_cast<float>(held), 3);
            if (available <= 0)
                continue;
            const bool fits = available > need;
            const float taken = Numbers::roundTo(fits ? need : available, 3);
            const float value = Numbers::roundTo(price * taken, 3);
            int pricedLine = line.id;
            if (!split) {
                if (!m_database.exec(
                        QStringLiteral(
                            "UPDATE K_Karmilon SET Cena=?, Ilosc=?, Wartosc=? WHERE ID=?"),
                        {Numbers::toStored(price), Numbers::toStored(taken),
                         Numbers::toStored(value), line.id}))
                    return fail(QStringLiteral("wycena pozycji"));
            } else {
                if (!m_database.exec(
                        QStringLiteral(
                            "INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                            "Wydane, Zamowione, Wartosc) VALUES (?, ?, ?, ?, ?, 0, 0, ?)"),
                        {menuId, line.productId, Numbers::toStored(taken), Numbers::toStored(price),
                         line.letter, Numbers::toStored(value)}))
                    return fail(QStringLiteral("podział pozycji"));
                pricedLine =
                    m_database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
            }
            after = StockLedger::record(m_database, {line.productId, QVariant(), menuId,
                                                     line.letter + QString::number(pricedLine),
                                                     date, -taken, price, line.letter, QVariant(),
                                                     Numbers::toStored(-value)});
            if (!after)
                return fail(QStringLiteral("rozchód"));
            held -= taken;
            need = Numbers::roundTo(need - taken, 3);
            split = true;
            if (fits || need <= 0)
                break;
        }
        if (need > 0) {
            m_error = QStringLiteral("brak towaru %1 w dniu %2").arg(line.productId).arg(date);
            return false;
        }
        product.stock = after->quantity;
    }
    return true;
}

bool Builder::cook(const QString &date, int lines, int dayNumber, bool issue)
{
    MenuComposer composer(m_database, m_mealNames);
    if (composer.setDate(date) != MenuComposer::Day::Free) {
        m_error = QStringLiteral("dzień ") + date + QStringLiteral(" nie jest wolny");
        return false;
    }
    for (int line = 0; line < lines; ++line) {
        Product &product = m_products[uniform(0, m_products.size() - 1)];
        const UnitHabit &habit = habits().at(product.habit);
        float typed = uniform(habit.leastTyped, habit.mostTyped) / 100.0f;
        if (SharedRoutines::roundQuantity(typed, product.round) <= 0)
            typed = SharedRoutines::roundingStep(product.round);
        const float quantity = SharedRoutines::roundQuantity(typed, product.round);
        if (product.stock < quantity + 1 &&
            !deliver(product, date, QStringLiteral("FV %1/%2").arg(dayNumber).arg(line), quantity))
            return false;
        if (const std::optional<Refusal> refusal =
                composer.addLine({product.id, typed, line % 3})) {
            m_error = refusal->message;
            return false;
        }
        product.stock -= quantity;
    }
    const int menuId = composer.menuId().value_or(0);
    if (issue && !issueMenu(menuId, date))
        return false;
    // Saved once the prices are known: the figures are those the issue confirms.
    MenuComposer::SaveInput input;
    for (int m = 0; m < 3; ++m) {
        input.dishes[m] = dishes[m].at((dayNumber + m) % dishes[m].size());
        input.children[m] = QString::number(uniform(60, 140));
        input.staff[m] = QString::number(uniform(4, 15));
    }
    if (const std::optional<Refusal> refusal = composer.save(input)) {
        m_error = refusal->message;
        return false;
    }
    // Now and then the cook keeps the day's meals as templates ("zapisz jako wzorzec").
    if (dayNumber % templateEvery == 0) {
        const auto read = composer.lines();
        const auto *view = std::get_if<MenuComposer::LineView>(&read);
        if (!view)
            return fail(QStringLiteral("pozycje karmilonu"));
        NutritionCost::Portions portions{};
        for (int m = 0; m < 3; ++m)
            portions[m] = NutritionCost::readCount(input.children[m]) +
                          NutritionCost::readCount(input.staff[m]);
        const NutritionCost::PerPortion shown = NutritionCost::perPortion(view->working, portions);
        for (int m = 0; m < 3; ++m) {
            if (view->working.cost[m] > 0 &&
                !composer.captureTemplate(m, input.dishes[m], shown.meal[m], portions[m]))
                return fail(QStringLiteral("wzorzec posiłku"));
        }
    }
    if (issue && !MenuRegister::close(m_database, menuId))
        return fail(QStringLiteral("zamknięcie karmilonu"));
    return true;
}

bool Builder::run(const QString &nutritionFile, Prompter &prompter)
{
    // Years of ledger rows are read back at every issue: a page cache that holds them keeps the
    // building quick. The timed connections keep the program's own setting.
    if (!m_database.exec(QStringLiteral("PRAGMA cache_size=-131072")))
        return fail(QStringLiteral("pamięć podręczna"));
    SettingsRecord settings(m_database);
    if (!settings.load() || settings.setPlanning(true))
        return fail(QStringLiteral("tryb planowania"));
    for (int m = 0; m < 3; ++m)
        m_mealNames[m] = settings.mealName(m + 1);

    const NutritionTable::ImportResult imported =
        NutritionTable::importFile(m_database, nutritionFile, prompter);
    if (imported.imported == 0 || imported.failed > 0) {
        m_error = QStringLiteral("tabela wartości odżywczych ") + nutritionFile;
        return false;
    }
    QList<int> patterns;
    {
        std::optional<QSqlQuery> rows =
            m_database.select(QStringLiteral("SELECT ID FROM K_WartoscEnerg ORDER BY ID"));
        while (rows && rows->next())
            patterns.append(rows->value(0).toInt());
    }

    Database::Transaction setup(m_database);
    for (int i = 1; i <= m_size.suppliers; ++i) {
        if (Suppliers::save(m_database,
                            {QStringLiteral("Hurtownia %1").arg(i),
                             QStringLiteral("61 %1").arg(100000 + i), QString(), QString(),
                             QString()},
                            std::nullopt))
            return fail(QStringLiteral("dostawca"));
    }

    const QDate end(2026, 12, 11);
    const QDate firstDay = end.addDays(-m_size.days * 7 / 5);
    const QString opening = Dates::toText(firstDay);
    // The food rate from the first day, raised in September 2026, as the settings page keeps it.
    const std::array<bool, 3> mealsOn{m_mealNames[0].has_value(), m_mealNames[1].has_value(),
                                      m_mealNames[2].has_value()};
    if (FoodRates::save(m_database, prompter,
                        {opening,
                         QStringLiteral("10,50"),
                         {QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("25")}},
                        mealsOn, std::nullopt, firstDay) ||
        FoodRates::save(m_database, prompter,
                        {QStringLiteral("2026-09-01"),
                         QStringLiteral("12,00"),
                         {QStringLiteral("20"), QStringLiteral("55"), QStringLiteral("25")}},
                        mealsOn, std::nullopt, firstDay))
        return fail(QStringLiteral("stawka żywieniowa"));
    // Opening deliveries bring every product into being.
    m_products.reserve(m_size.products);
    for (int i = 0; i < m_size.products; ++i) {
        Product product;
        product.habit = i % habits().size();
        const UnitHabit &habit = habits().at(product.habit);
        product.name =
            QStringLiteral("Produkt %1 %2").arg(i + 1, 4, 10, QLatin1Char('0')).arg(habit.unit);
        product.patternId = patterns.at(i % patterns.size());
        product.supplierId = 1 + i % m_size.suppliers;
        product.round = habit.steps.at((i / habits().size()) % habit.steps.size());
        product.basePrice = uniform(habit.cheapest, habit.dearest);
        m_products.append(product);
        if (!deliver(m_products.last(), opening, QStringLiteral("BO/%1").arg(i + 1),
                     habit.mostTyped / 100.0f))
            return false;
        m_byId.insert(m_products.last().id, m_products.size() - 1);
    }
    if (!setup.commit())
        return fail(QStringLiteral("zapis produktów"));

    // One step a month: a month of a kitchen's work is written as a whole.
    std::optional<Database::Transaction> month;
    int monthOf = 0;
    int dayNumber = 0;
    for (QDate day = firstDay.addDays(1); dayNumber < m_size.days; day = day.addDays(1)) {
        const bool fullMonth =
            day.year() == m_size.fullMonth.year() && day.month() == m_size.fullMonth.month();
        if (day.dayOfWeek() > 5 && !fullMonth)
            continue;
        ++dayNumber;
        const QString date = Dates::toText(day);
        if (day.year() * 12 + day.month() != monthOf) {
            if (month && !month->commit())
                return fail(QStringLiteral("zapis miesiąca"));
            month.reset();
            month.emplace(m_database);
            monthOf = day.year() * 12 + day.month();
            if (!recordOpeningValue(date))
                return false;
        }
        const bool feast = fullMonth && day.day() == day.daysInMonth();
        if (!cook(date, feast ? m_size.longMenuLines : m_size.linesPerMenu, dayNumber,
                  dayNumber <= m_size.days - m_size.openMenus))
            return false;
        if (dayNumber % 60 == 0) {
            Product &product = m_products[uniform(0, m_products.size() - 1)];
            const bool whole = product.round == 0;
            if (product.stock > 2) {
                if (StockCorrection::save(m_database, product.id,
                                          whole ? QStringLiteral("-1") : QStringLiteral("-0,5"),
                                          QStringLiteral("-1,25"),
                                          QStringLiteral("Ubytek przy przeliczeniu"), day))
                    return fail(QStringLiteral("korekta"));
                product.stock -= whole ? 1.0f : 0.5f;
                product.levels[-1.25f] -= whole ? 1.0 : 0.5;
            }
        }
    }
    if (month && !month->commit())
        return fail(QStringLiteral("zapis miesiąca"));
    return true;
}

} // namespace

bool build(Database &database, const Size &size, unsigned seed, const QString &nutritionFile,
           Prompter &prompter, QString &error)
{
    return Builder(database, size, seed, error).run(nutritionFile, prompter);
}

} // namespace BenchDatabase
