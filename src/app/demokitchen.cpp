#include "app/demokitchen.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "menus/foodrates.h"
#include "menus/menucomposer.h"
#include "menus/menuissue.h"
#include "menus/nutritioncost.h"
#include "ordering/orderlist.h"
#include "settings/foodallergens.h"
#include "settings/foodgroups.h"
#include "settings/kitchenoptions.h"
#include "settings/nutritiontable.h"
#include "settings/settingsrecord.h"
#include "settings/suppliers.h"
#include "warehouse/delivery.h"
#include "warehouse/productallergens.h"
#include "warehouse/productgroups.h"
#include "warehouse/warehousevalue.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <array>
#include <cmath>

namespace DemoKitchen {
namespace {

struct SupplierData
{
    const char *name;
    const char *phone;
};
const std::array<SupplierData, 5> suppliers{{
    {"Piekarnia Złoty Kłos", "61 842 11 20"},
    {"Mleczarnia Łąka", "61 842 35 07"},
    {"Gospodarstwo Ogrodnicze Zielony Zakątek", "604 118 230"},
    {"Zakłady Mięsne Pod Lipą", "61 847 90 12"},
    {"Hurtownia Spożywcza Ziarenko", "61 850 44 66"},
}};

// A product as the kitchen buys it: its supplier (1-based, as above), its pattern in the
// default nutrition table, the factor from its unit to the pattern's 100 g, its price in grosze
// and its issuing step (SharedRoutines::roundingStep).
struct ProductData
{
    const char *name;
    const char *unit;
    int supplier;
    const char *pattern;
    const char *factor;
    int priceGroszy;
    int round;
};
const QList<ProductData> &products()
{
    static const QList<ProductData> list{
        {"Chleb pszenny", "szt", 1, "Chleb pszenny", "5", 450, 1},
        {"Chleb żytni razowy", "szt", 1, "Chleb żytni razowy", "5", 520, 1},
        {"Bułka kajzerka", "szt", 1, "Bułka kajzerka", "0,5", 60, 0},
        {"Herbatniki maślane", "kg", 5, "Herbatniki maślane", "10", 1800, 5},
        {"Mleko 2%", "l", 2, "Mleko 2% tłuszczu", "10", 320, 4},
        {"Masło 82%", "kg", 2, "Masło 82% tłuszczu", "10", 3200, 5},
        {"Twaróg półtłusty", "kg", 2, "Twaróg półtłusty", "10", 1800, 5},
        {"Ser żółty gouda", "kg", 2, "Ser żółty gouda", "10", 3400, 5},
        {"Jogurt naturalny 150 g", "szt", 2, "Jogurt naturalny 2% tłuszczu", "1,5", 160, 0},
        {"Śmietana 18%", "l", 2, "Śmietana 18%", "10", 980, 4},
        {"Jaja kurze", "szt", 2, "Jajo kurze całe", "0,6", 85, 0},
        {"Ziemniaki", "kg", 3, "Ziemniaki", "10", 220, 4},
        {"Marchew", "kg", 3, "Marchew", "10", 280, 4},
        {"Cebula", "kg", 3, "Cebula", "10", 300, 4},
        {"Pietruszka korzeń", "kg", 3, "Pietruszka korzeń", "10", 800, 5},
        {"Seler korzeń", "kg", 3, "Seler korzeń", "10", 550, 5},
        {"Kapusta biała", "kg", 3, "Kapusta biała", "10", 260, 4},
        {"Pomidory", "kg", 3, "Pomidor", "10", 900, 4},
        {"Ogórki świeże", "kg", 3, "Ogórek świeży", "10", 750, 4},
        {"Buraki", "kg", 3, "Buraki", "10", 250, 4},
        {"Jabłka", "kg", 3, "Jabłko", "10", 420, 4},
        {"Banany", "kg", 3, "Banan", "10", 650, 4},
        {"Mandarynki", "kg", 3, "Mandarynka", "10", 800, 4},
        {"Koperek (pęczek)", "szt", 3, "Koperek", "0,3", 200, 0},
        {"Filet z kurczaka", "kg", 4, "Kurczak pierś bez skóry", "10", 2400, 5},
        {"Mięso mielone wieprzowo-wołowe", "kg", 4, "Mięso mielone wieprzowo-wołowe", "10", 2200,
         5},
        {"Szynka drobiowa", "kg", 4, "Szynka drobiowa", "10", 3600, 5},
        {"Parówki z szynki", "kg", 4, "Parówki z szynki", "10", 2800, 5},
        {"Dorsz filet mrożony", "kg", 4, "Dorsz filet mrożony", "10", 3900, 5},
        {"Mąka pszenna typ 450", "kg", 5, "Mąka pszenna typ 450", "10", 320, 4},
        {"Cukier biały", "kg", 5, "Cukier biały", "10", 400, 5},
        {"Ryż biały", "kg", 5, "Ryż biały", "10", 600, 4},
        {"Makaron pszenny", "kg", 5, "Makaron pszenny", "10", 700, 4},
        {"Makaron nitki rosołowe", "kg", 5, "Makaron nitki rosołowe", "10", 900, 4},
        {"Kasza jęczmienna perłowa", "kg", 5, "Kasza jęczmienna perłowa", "10", 450, 4},
        {"Płatki owsiane górskie", "kg", 5, "Płatki owsiane górskie", "10", 650, 4},
        {"Płatki kukurydziane", "kg", 5, "Płatki kukurydziane", "10", 1400, 4},
        {"Olej rzepakowy", "l", 5, "Olej rzepakowy", "10", 950, 5},
        {"Kakao naturalne", "kg", 5, "Kakao naturalne 16% tłuszczu", "10", 3800, 6},
        {"Dżem truskawkowy", "kg", 5, "Dżem truskawkowy niskosłodzony", "10", 1500, 5},
        {"Miód pszczeli", "kg", 5, "Miód pszczeli", "10", 4500, 6},
        {"Soczewica czerwona", "kg", 5, "Soczewica czerwona", "10", 1200, 5},
        {"Fasola biała sucha", "kg", 5, "Fasola biała sucha", "10", 1000, 5},
        {"Kisiel owocowy", "kg", 5, "Kisiel owocowy w proszku", "10", 2000, 6},
        {"Budyń waniliowy", "kg", 5, "Budyń waniliowy w proszku", "10", 2200, 6},
        {"Koncentrat pomidorowy 30%", "kg", 5, "Koncentrat pomidorowy 30%", "10", 1400, 6},
    };
    return list;
}

// A meal of the menus the kitchen cooks in turn: its dishes and what the whole meal takes.
struct Use
{
    const char *product;
    double quantity;
};
struct Meal
{
    const char *dishes;
    QList<Use> uses;
};
using DayPlan = std::array<Meal, 3>;

const QList<DayPlan> &dayPlans()
{
    static const QList<DayPlan> list{
        DayPlan{Meal{"Chleb pszenny z masłem, twarożek ze szczypiorkiem, kakao na mleku",
                     {{"Chleb pszenny", 2},
                      {"Masło 82%", 0.25},
                      {"Twaróg półtłusty", 1},
                      {"Mleko 2%", 4},
                      {"Kakao naturalne", 0.08},
                      {"Cukier biały", 0.2}}},
                Meal{"Zupa pomidorowa z ryżem, kotlet z kurczaka, ziemniaki, mizeria",
                     {{"Filet z kurczaka", 2.5},
                      {"Ziemniaki", 4},
                      {"Ryż biały", 0.5},
                      {"Koncentrat pomidorowy 30%", 0.2},
                      {"Marchew", 0.5},
                      {"Pietruszka korzeń", 0.2},
                      {"Seler korzeń", 0.2},
                      {"Ogórki świeże", 1.5},
                      {"Śmietana 18%", 0.3},
                      {"Jaja kurze", 4},
                      {"Mąka pszenna typ 450", 0.2},
                      {"Olej rzepakowy", 0.2}}},
                Meal{"Jabłko, herbatniki", {{"Jabłka", 3}, {"Herbatniki maślane", 0.5}}}},
        DayPlan{
            Meal{"Płatki owsiane na mleku, bułka z masłem i dżemem",
                 {{"Płatki owsiane górskie", 1},
                  {"Mleko 2%", 5},
                  {"Bułka kajzerka", 28},
                  {"Dżem truskawkowy", 0.5},
                  {"Masło 82%", 0.2}}},
            Meal{"Krupnik, spaghetti z sosem pomidorowym i mięsem",
                 {{"Kasza jęczmienna perłowa", 0.5},
                  {"Ziemniaki", 2},
                  {"Marchew", 0.6},
                  {"Pietruszka korzeń", 0.2},
                  {"Seler korzeń", 0.2},
                  {"Mięso mielone wieprzowo-wołowe", 2},
                  {"Makaron pszenny", 2},
                  {"Koncentrat pomidorowy 30%", 0.3},
                  {"Cebula", 0.4},
                  {"Olej rzepakowy", 0.1},
                  {"Pomidory", 1}}},
            Meal{"Jogurt naturalny z bananem", {{"Jogurt naturalny 150 g", 28}, {"Banany", 2.5}}}},
        DayPlan{
            Meal{"Chleb razowy z masłem, jajko gotowane, pomidor, herbata z miodem",
                 {{"Chleb żytni razowy", 2},
                  {"Masło 82%", 0.25},
                  {"Jaja kurze", 28},
                  {"Pomidory", 1.5},
                  {"Miód pszczeli", 0.2}}},
            Meal{"Rosół z makaronem, ryba pieczona, ziemniaki, surówka z marchwi i jabłka",
                 {{"Filet z kurczaka", 1},
                  {"Makaron nitki rosołowe", 0.6},
                  {"Marchew", 1.5},
                  {"Pietruszka korzeń", 0.3},
                  {"Seler korzeń", 0.3},
                  {"Dorsz filet mrożony", 3},
                  {"Ziemniaki", 4},
                  {"Jabłka", 0.5},
                  {"Olej rzepakowy", 0.2},
                  {"Mąka pszenna typ 450", 0.1}}},
            Meal{"Kisiel owocowy, herbatniki",
                 {{"Kisiel owocowy", 0.4}, {"Cukier biały", 0.2}, {"Herbatniki maślane", 0.4}}}},
        DayPlan{Meal{"Bułka z masłem, szynka drobiowa, ogórek, kakao na mleku",
                     {{"Bułka kajzerka", 28},
                      {"Masło 82%", 0.25},
                      {"Szynka drobiowa", 0.8},
                      {"Ogórki świeże", 1},
                      {"Mleko 2%", 4},
                      {"Kakao naturalne", 0.08},
                      {"Cukier biały", 0.2}}},
                Meal{"Zupa jarzynowa, gulasz z kurczaka, kasza jęczmienna, buraczki",
                     {{"Ziemniaki", 2},
                      {"Marchew", 1},
                      {"Pietruszka korzeń", 0.3},
                      {"Seler korzeń", 0.3},
                      {"Kapusta biała", 0.5},
                      {"Śmietana 18%", 0.3},
                      {"Filet z kurczaka", 2.5},
                      {"Kasza jęczmienna perłowa", 1.5},
                      {"Buraki", 2},
                      {"Cebula", 0.3},
                      {"Mąka pszenna typ 450", 0.1},
                      {"Olej rzepakowy", 0.2}}},
                Meal{"Budyń waniliowy, mandarynka",
                     {{"Budyń waniliowy", 0.3},
                      {"Mleko 2%", 4},
                      {"Cukier biały", 0.3},
                      {"Mandarynki", 2.5}}}},
        DayPlan{Meal{"Płatki kukurydziane na mleku, chleb z masłem i serem żółtym",
                     {{"Płatki kukurydziane", 0.8},
                      {"Mleko 2%", 5},
                      {"Chleb pszenny", 1},
                      {"Masło 82%", 0.2},
                      {"Ser żółty gouda", 0.6}}},
                Meal{"Zupa z soczewicy, makaron z twarogiem, surówka z kapusty",
                     {{"Soczewica czerwona", 0.8},
                      {"Marchew", 0.8},
                      {"Cebula", 0.3},
                      {"Ziemniaki", 1.5},
                      {"Makaron pszenny", 2},
                      {"Twaróg półtłusty", 1.5},
                      {"Masło 82%", 0.2},
                      {"Cukier biały", 0.2},
                      {"Kapusta biała", 1.5},
                      {"Jabłka", 0.5},
                      {"Olej rzepakowy", 0.1}}},
                Meal{"Jabłko pieczone z miodem, herbatniki",
                     {{"Jabłka", 3}, {"Herbatniki maślane", 0.4}, {"Miód pszczeli", 0.1}}}},
        DayPlan{Meal{"Parówki, chleb pszenny z masłem, pomidor, herbata",
                     {{"Parówki z szynki", 1.5},
                      {"Chleb pszenny", 2},
                      {"Masło 82%", 0.2},
                      {"Pomidory", 1.5},
                      {"Cukier biały", 0.1}}},
                Meal{"Barszcz czerwony z ziemniakami, naleśniki z serem, kompot jabłkowy",
                     {{"Buraki", 2.5},
                      {"Ziemniaki", 3},
                      {"Marchew", 0.5},
                      {"Śmietana 18%", 0.3},
                      {"Mąka pszenna typ 450", 1.5},
                      {"Jaja kurze", 8},
                      {"Mleko 2%", 2.5},
                      {"Twaróg półtłusty", 2},
                      {"Cukier biały", 0.3},
                      {"Olej rzepakowy", 0.3},
                      {"Jabłka", 1.5}}},
                Meal{"Jogurt naturalny z płatkami owsianymi i miodem",
                     {{"Jogurt naturalny 150 g", 28},
                      {"Płatki owsiane górskie", 0.4},
                      {"Miód pszczeli", 0.2}}}},
        DayPlan{Meal{"Jajecznica z koperkiem, chleb razowy, kakao na mleku",
                     {{"Jaja kurze", 40},
                      {"Masło 82%", 0.3},
                      {"Chleb żytni razowy", 2},
                      {"Mleko 2%", 4},
                      {"Kakao naturalne", 0.08},
                      {"Cukier biały", 0.2},
                      {"Koperek (pęczek)", 2}}},
                Meal{"Zupa fasolowa, pulpety w sosie koperkowym, ryż, marchewka z jabłkiem",
                     {{"Fasola biała sucha", 0.6},
                      {"Ziemniaki", 1.5},
                      {"Marchew", 1.5},
                      {"Mięso mielone wieprzowo-wołowe", 2.5},
                      {"Jaja kurze", 2},
                      {"Ryż biały", 1.5},
                      {"Koperek (pęczek)", 3},
                      {"Śmietana 18%", 0.3},
                      {"Mąka pszenna typ 450", 0.2},
                      {"Jabłka", 1}}},
                Meal{"Banan, chleb z masłem i dżemem",
                     {{"Banany", 3},
                      {"Chleb pszenny", 1},
                      {"Dżem truskawkowy", 0.4},
                      {"Masło 82%", 0.1}}}},
        DayPlan{Meal{"Ryż na mleku z jabłkiem",
                     {{"Ryż biały", 0.8}, {"Mleko 2%", 5}, {"Jabłka", 1.5}, {"Cukier biały", 0.2}}},
                Meal{"Zupa ogórkowa, kurczak pieczony, ziemniaki, surówka z kapusty",
                     {{"Ogórki świeże", 1},
                      {"Ziemniaki", 4.5},
                      {"Marchew", 0.8},
                      {"Pietruszka korzeń", 0.2},
                      {"Filet z kurczaka", 3},
                      {"Kapusta biała", 1.5},
                      {"Olej rzepakowy", 0.3},
                      {"Śmietana 18%", 0.3}}},
                Meal{"Chleb z masłem i miodem, mleko",
                     {{"Chleb pszenny", 1},
                      {"Masło 82%", 0.2},
                      {"Miód pszczeli", 0.3},
                      {"Mleko 2%", 3}}}},
    };
    return list;
}

// The kitchen's own answers: the builder asks nothing a cook would have to think about.
class AgreeingPrompter : public Prompter
{
public:
    void notify(const QString &, int, Alignment, const QString &) override {}
    bool ask(const QString &, int, Alignment, const QString &) override { return true; }
};

QString decimal(double value)
{
    return Numbers::format(value, Numbers::Format::Plain2);
}

class Builder
{
public:
    Builder(Database &database, Summary &summary, QString &error)
        : m_database(database), m_summary(summary), m_error(error)
    {
    }
    bool run(const QDate &today, const QStringList &programFolders);

private:
    bool fail(const QString &what)
    {
        m_error = what + (m_database.lastError().isEmpty()
                              ? QString()
                              : QStringLiteral(": ") + m_database.lastError());
        return false;
    }
    bool refused(const QString &what, const QString &message)
    {
        m_error = what + QStringLiteral(": ") + message;
        return false;
    }
    bool readStock();
    // What the plans need beyond the stock comes on the day, `days` times over, one document
    // from each supplier.
    bool deliverFor(const QList<DayPlan> &plans, const QDate &day, int days);
    bool deliver(int product, double quantity, const QDate &day, const QString &document);
    std::optional<int> plan(const DayPlan &plan, const QDate &day, int dayNumber,
                            bool keepTemplates);

    Database &m_database;
    Summary &m_summary;
    QString &m_error;
    AgreeingPrompter m_prompter;
    MenuComposer::MealNames m_mealNames;
    QHash<QString, int> m_index;    // product name → its place in products()
    QHash<int, int> m_ids;          // place → `K_Magazyn.ID`, once delivered
    QHash<int, double> m_stock;     // place → stock held
    QHash<int, int> m_deliveries;   // place → deliveries so far
    QHash<QString, int> m_patterns; // food name → `K_WartoscEnerg.ID`
    QHash<int, int> m_suppliers;    // number in `suppliers` (1-based) → `K_Dostawcy.ID`
};

bool Builder::readStock()
{
    std::optional<QSqlQuery> rows =
        m_database.select(QStringLiteral("SELECT ID, Stan FROM K_Magazyn"));
    if (!rows)
        return fail(QStringLiteral("stany magazynu"));
    QHash<int, double> byId;
    while (rows->next())
        byId.insert(rows->value(0).toInt(), Numbers::fromStored(rows->value(1)));
    if (m_database.readFailed(*rows))
        return fail(QStringLiteral("stany magazynu"));
    for (auto id = m_ids.cbegin(); id != m_ids.cend(); ++id)
        m_stock[id.key()] = byId.value(id.value());
    return true;
}

bool Builder::deliver(int product, double quantity, const QDate &day, const QString &document)
{
    const ProductData &data = products().at(product);
    const int delivery = m_deliveries[product]++;
    Delivery::Input input;
    input.supplierId = m_suppliers.value(data.supplier);
    input.document = document;
    input.date = Dates::toText(day);
    input.name = QString::fromUtf8(data.name);
    input.unit = QString::fromUtf8(data.unit);
    input.quantity = decimal(quantity);
    // Prices move a little from one delivery to the next, so the store holds several levels.
    const int price = data.priceGroszy + (delivery % 3 == 1 ? data.priceGroszy / 25 : 0);
    input.price = decimal(price / 100.0);
    input.patternId = m_patterns.value(QString::fromUtf8(data.pattern));
    input.factor = QString::fromUtf8(data.factor);
    input.round = data.round;
    // Cold meats have no suggestion, their maker's label decides: the cook copies it.
    static const QHash<QString, Allergens::Mask> labels{
        {QStringLiteral("Parówki z szynki"), Allergens::bit(9) | Allergens::bit(10)},
        {QStringLiteral("Szynka drobiowa"), Allergens::none}};
    const auto suggested = FoodAllergens::builtIn().constFind(QString::fromUtf8(data.pattern));
    if (const auto label = labels.constFind(input.name); label != labels.cend())
        input.allergens = ProductAllergens::checkedWith(*label);
    else if (suggested != FoodAllergens::builtIn().cend())
        input.allergens = ProductAllergens::checkedWith(*suggested);
    const auto outcome = Delivery::record(m_database, input);
    if (const auto *refusal = std::get_if<Refusal>(&outcome))
        return refused(QStringLiteral("dostawa ") + input.name, refusal->message);
    const auto &line = std::get<Delivery::Recorded>(outcome);
    // A new product's food groups, as the cook takes them from its pattern's suggestion.
    const auto groups = FoodGroups::builtIn().constFind(QString::fromUtf8(data.pattern));
    if (line.newProduct && groups != FoodGroups::builtIn().cend() &&
        !ProductGroups::write(m_database, line.productId, *groups))
        return fail(QStringLiteral("grupy produktu ") + input.name);
    m_ids.insert(product, line.productId);
    m_stock[product] += line.quantity;
    return true;
}

bool Builder::deliverFor(const QList<DayPlan> &plans, const QDate &day, int days)
{
    QMap<int, double> need; // by place, in products() order
    for (const DayPlan &plan : plans) {
        for (const Meal &meal : plan) {
            for (const Use &use : meal.uses)
                need[m_index.value(QString::fromUtf8(use.product))] += use.quantity;
        }
    }
    QMap<int, QList<int>> bySupplier;
    for (auto n = need.cbegin(); n != need.cend(); ++n) {
        if (m_stock.value(n.key()) < n.value() + 0.0005)
            bySupplier[products().at(n.key()).supplier] << n.key();
    }
    for (auto supplier = bySupplier.cbegin(); supplier != bySupplier.cend(); ++supplier) {
        ++m_summary.deliveries;
        const QString document = QStringLiteral("FV %1/%2/%3")
                                     .arg(m_summary.deliveries)
                                     .arg(day.month(), 2, 10, QLatin1Char('0'))
                                     .arg(day.year());
        for (const int product : supplier.value()) {
            const double quantity = std::ceil(need.value(product) * days - m_stock.value(product));
            if (!deliver(product, quantity, day, document))
                return false;
        }
    }
    return true;
}

// The day's menu through the composer, as the cook plans it; its key.
std::optional<int> Builder::plan(const DayPlan &plan, const QDate &day, int dayNumber,
                                 bool keepTemplates)
{
    MenuComposer composer(m_database, m_mealNames);
    if (composer.setDate(Dates::toText(day)) != MenuComposer::Day::Free) {
        refused(QStringLiteral("karmilon"), Dates::toText(day) + QStringLiteral(" nie jest wolny"));
        return std::nullopt;
    }
    for (int m = 0; m < 3; ++m) {
        for (const Use &use : plan.at(m).uses) {
            const int product = m_index.value(QString::fromUtf8(use.product));
            if (const std::optional<Refusal> refusal =
                    composer.addLine({m_ids.value(product), static_cast<float>(use.quantity), m})) {
                refused(QStringLiteral("pozycja karmilonu"), refusal->message);
                return std::nullopt;
            }
        }
    }
    MenuComposer::SaveInput input;
    const std::array<int, 3> staff{3, 4, 2};
    for (int m = 0; m < 3; ++m) {
        input.dishes[m] = QString::fromUtf8(plan.at(m).dishes);
        input.children[m] = QString::number(22 + (dayNumber * 7 + m) % 5);
        input.staff[m] = QString::number(staff.at(m));
    }
    if (const std::optional<Refusal> refusal = composer.save(input)) {
        refused(QStringLiteral("zapis karmilonu"), refusal->message);
        return std::nullopt;
    }
    if (keepTemplates) {
        const auto read = composer.lines();
        const auto *view = std::get_if<MenuComposer::LineView>(&read);
        if (!view) {
            fail(QStringLiteral("pozycje karmilonu"));
            return std::nullopt;
        }
        NutritionCost::Portions portions{};
        for (int m = 0; m < 3; ++m)
            portions[m] = NutritionCost::readCount(input.children[m]) +
                          NutritionCost::readCount(input.staff[m]);
        const NutritionCost::PerPortion shown = NutritionCost::perPortion(view->working, portions);
        for (int m = 0; m < 3; ++m) {
            if (!composer.captureTemplate(m, input.dishes[m], shown.meal[m], portions[m])) {
                fail(QStringLiteral("wzorzec posiłku"));
                return std::nullopt;
            }
            ++m_summary.templates;
        }
    }
    return composer.menuId();
}

bool Builder::run(const QDate &today, const QStringList &programFolders)
{
    SettingsRecord settings(m_database);
    if (!settings.load() || settings.setPlanning(true))
        return fail(QStringLiteral("tryb planowania"));
    for (int m = 0; m < 3; ++m)
        m_mealNames[m] = settings.mealName(m + 1);

    const std::optional<NutritionTable::ImportResult> imported =
        NutritionTable::importIfEmpty(m_database, programFolders, m_prompter);
    if (!imported || imported->failed > 0)
        return fail(QStringLiteral("tabela wartości odżywczych"));
    {
        std::optional<QSqlQuery> rows =
            m_database.select(QStringLiteral("SELECT ID, Nazwa FROM K_WartoscEnerg"));
        if (!rows)
            return fail(QStringLiteral("tabela wartości odżywczych"));
        while (rows->next())
            m_patterns.insert(rows->value(1).toString(), rows->value(0).toInt());
        if (m_database.readFailed(*rows))
            return fail(QStringLiteral("tabela wartości odżywczych"));
    }
    for (int i = 0; i < products().size(); ++i) {
        const ProductData &data = products().at(i);
        if (!m_patterns.contains(QString::fromUtf8(data.pattern)))
            return refused(QStringLiteral("wzorzec"), QString::fromUtf8(data.pattern));
        m_index.insert(QString::fromUtf8(data.name), i);
    }

    for (const SupplierData &supplier : suppliers) {
        if (const std::optional<Refusal> refusal = Suppliers::save(
                m_database,
                {QString::fromUtf8(supplier.name), QString::fromUtf8(supplier.phone), QString(),
                 QString(), QString()},
                std::nullopt))
            return refused(QStringLiteral("dostawca"), refusal->message);
    }
    const std::optional<QList<Suppliers::Supplier>> saved = Suppliers::list(m_database);
    if (!saved)
        return fail(QStringLiteral("dostawcy"));
    for (const Suppliers::Supplier &supplier : *saved) {
        for (int i = 0; i < int(suppliers.size()); ++i) {
            if (supplier.name == QString::fromUtf8(suppliers.at(i).name))
                m_suppliers.insert(i + 1, supplier.id);
        }
    }

    // The store starts the cooked month holding what its menus take in a week and a half, and
    // the month's opening value is recorded on its first day.
    const QDate first(today.addMonths(-1).year(), today.addMonths(-1).month(), 1);
    // The food rate parents pay from the cooked month on, split over the three meals.
    if (const std::optional<Refusal> refusal =
            FoodRates::save(m_database, m_prompter,
                            {Dates::toText(first),
                             QStringLiteral("8,00"),
                             {QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("25")}},
                            {true, true, true}, std::nullopt, today))
        return refused(QStringLiteral("stawka żywieniowa"), refusal->message);
    if (!deliverFor(dayPlans(), first.addDays(-1), 1) || !readStock())
        return false;
    if (WarehouseValue::checkMonthStart(m_database, m_prompter, first).outcome !=
        WarehouseValue::MonthStart::FirstRecorded)
        return fail(QStringLiteral("wartość początkowa magazynu"));

    int dayNumber = 0;
    for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        const DayPlan &dayPlan = dayPlans().at(dayNumber % dayPlans().size());
        if (!deliverFor({dayPlan}, day, 5))
            return false;
        const std::optional<int> menu = plan(dayPlan, day, dayNumber, dayNumber < 3);
        if (!menu)
            return false;
        MenuIssue issue(m_database);
        if (const std::optional<Refusal> refusal = issue.begin(*menu))
            return refused(QStringLiteral("wydanie ") + Dates::toText(day), refusal->message);
        if (const std::optional<Refusal> refusal = issue.confirm())
            return refused(QStringLiteral("wydanie ") + Dates::toText(day), refusal->message);
        ++m_summary.issuedMenus;
        if (!readStock())
            return false;
        ++dayNumber;
    }

    // This month's opening value, then the next working days planned: what they lack beyond
    // the stock goes onto the order list, with two rows the cook adds by hand.
    if (WarehouseValue::checkMonthStart(m_database, m_prompter, today).outcome !=
        WarehouseValue::MonthStart::MonthRecorded)
        return fail(QStringLiteral("wartość początkowa magazynu"));
    QDate day = today;
    for (int planned = 0; planned < 3;) {
        day = day.addDays(1);
        if (day.dayOfWeek() > 5)
            continue;
        if (!plan(dayPlans().at(dayNumber % dayPlans().size()), day, dayNumber, false))
            return false;
        ++dayNumber;
        ++planned;
        ++m_summary.plannedMenus;
    }
    OrderList::MissingAdded added;
    if (const std::optional<Refusal> refusal = OrderList::addMissing(m_database, {}, &added))
        return refused(QStringLiteral("lista zamówień"), refusal->message);
    for (const auto &[name, quantity] :
         {std::pair{"Mąka pszenna typ 450", "10"}, std::pair{"Olej rzepakowy", "3"}}) {
        if (const std::optional<Refusal> refusal = OrderList::addByHand(
                m_database, m_ids.value(m_index.value(QString::fromUtf8(name))),
                QString::fromUtf8(quantity)))
            return refused(QStringLiteral("lista zamówień"), refusal->message);
    }
    m_summary.orderRows =
        m_database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Zamowienia")).toInt();
    m_summary.products = static_cast<int>(m_ids.size());
    return true;
}

} // namespace

namespace {
const QString offeredKey = QStringLiteral("kuchnia_przykladowa_proponowana");
}

bool offerWanted(Database &database)
{
    const std::optional<QString> offered = KitchenOptions::value(database, offeredKey);
    const QVariant used = database.scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM K_Magazyn) OR EXISTS (SELECT 1 FROM "
                       "K_Karmilony) OR EXISTS (SELECT 1 FROM K_Dostawcy)"));
    return offered && offered->isEmpty() && used.isValid() && used.toInt() == 0;
}

bool markOffered(Database &database)
{
    return KitchenOptions::setValue(database, offeredKey, QStringLiteral("1"));
}

bool build(Database &database, const QDate &today, const QStringList &programFolders,
           Summary &summary, QString &error)
{
    summary = Summary{};
    return Builder(database, summary, error).run(today, programFolders);
}

} // namespace DemoKitchen
