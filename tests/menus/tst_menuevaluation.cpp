#include "core/database.h"
#include "menus/menuevaluation.h"
#include "testdatabase.h"
#include "warehouse/productgroups.h"

#include <QTest>

#include <memory>

using FoodGroups::bit;
using MenuEvaluation::Day;
using MenuEvaluation::MealNames;
using NutritionNorms::Norm;

namespace {

const MealNames threeMeals{QStringLiteral("Śniadanie"), QStringLiteral("Obiad"),
                           QStringLiteral("Podwieczorek")};
const FoodGroups::Mask veg = bit(FoodGroups::Vegetables);
const FoodGroups::Mask fruit = bit(FoodGroups::Fruit);
const FoodGroups::Mask fish = bit(FoodGroups::Fish);
const FoodGroups::Mask dairy = bit(FoodGroups::Dairy);

// A day of three served meals, 20 portions each, with the given figures and the meals' groups.
Day day(const QDate &date, std::array<float, 4> nutrition = {1050, 40, 35, 150},
        std::array<FoodGroups::Mask, 3> groups = {veg, veg, fruit})
{
    Day result;
    result.date = date;
    result.dishes = {QStringLiteral("Kanapki"), QStringLiteral("Zupa, gulasz"),
                     QStringLiteral("Owoce")};
    result.portions = {20, 20, 20};
    result.nutrition = nutrition;
    result.groups = groups;
    result.hasLines = {true, true, true};
    return result;
}

QDate date(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

Q_DECLARE_METATYPE(Day)
Q_DECLARE_METATYPE(MealNames)

// The evaluation of menus against the norm and the rules: shares of energy, the energy the
// served meals should give, the rules of a meal and of a week, the averages of a period and
// what is read from the database.
class TestMenuEvaluation : public QObject
{
    Q_OBJECT

private slots:
    void shares_data();
    void shares();
    void dayNutrition_data();
    void dayNutrition();
    void mealRule_data();
    void mealRule();
    void weeklyRules_data();
    void weeklyRules();
    void averagesOverDaysWithMenus();
    void tenDayPeriod_data();
    void tenDayPeriod();
    void readFromTheDatabase();
};

void TestMenuEvaluation::shares_data()
{
    QTest::addColumn<double>("energy");
    QTest::addColumn<double>("protein");
    QTest::addColumn<double>("fat");
    QTest::addColumn<double>("carbohydrates");
    QTest::addColumn<double>("proteinShare"); // -1: no shares
    QTest::addColumn<double>("fatShare");
    QTest::addColumn<double>("carbohydrateShare");

    QTest::newRow("4, 9 and 4 kcal a gram")
        << 1000.0 << 25.0 << 30.0 << 150.0 << 10.0 << 27.0 << 60.0;
    QTest::newRow("figures above the energy")
        << 100.0 << 25.0 << 10.0 << 25.0 << 100.0 << 90.0 << 100.0;
    QTest::newRow("no energy") << 0.0 << 25.0 << 30.0 << 150.0 << -1.0 << -1.0 << -1.0;
    QTest::newRow("negative energy") << -5.0 << 1.0 << 1.0 << 1.0 << -1.0 << -1.0 << -1.0;
}

void TestMenuEvaluation::shares()
{
    QFETCH(double, energy);
    QFETCH(double, protein);
    QFETCH(double, fat);
    QFETCH(double, carbohydrates);
    QFETCH(double, proteinShare);
    QFETCH(double, fatShare);
    QFETCH(double, carbohydrateShare);
    const std::optional<MenuEvaluation::Shares> result =
        MenuEvaluation::shares(energy, protein, fat, carbohydrates);
    QCOMPARE(result.has_value(), proteinShare >= 0);
    if (!result)
        return;
    QCOMPARE(result->protein, proteinShare);
    QCOMPARE(result->fat, fatShare);
    QCOMPARE(result->carbohydrates, carbohydrateShare);
}

// The default norm: 1 400 kcal, 25 + 35 + 15 % for the meals (1 050 kcal for all three, 945 to
// 1 155 with the tolerance), protein 10–20 %, fat 20–35 %, carbohydrates 45–65 %.
void TestMenuEvaluation::dayNutrition_data()
{
    QTest::addColumn<Day>("menu");
    QTest::addColumn<MealNames>("names");
    QTest::addColumn<double>("normEnergy");
    QTest::addColumn<QStringList>("reasons");

    QTest::newRow("within the norm")
        << day(date("2026-09-07")) << threeMeals << 1050.0 << QStringList();
    QTest::newRow("energy at the lower bound")
        << day(date("2026-09-07"), {945, 40, 35, 150}) << threeMeals << 1050.0 << QStringList();
    QTest::newRow("energy low, carbohydrates high")
        << day(date("2026-09-07"), {900, 40, 35, 150}) << threeMeals << 1050.0
        << QStringList{"energia poniżej normy: 900,0 kcal, norma 1 050,0 kcal ±10 %",
                       "węglowodany: 66,7 % energii, norma 45,0–65,0 %"};
    QTest::newRow("protein high") << day(date("2026-09-07"), {1050, 60, 35, 150}) << threeMeals
                                  << 1050.0
                                  << QStringList{"białko: 22,9 % energii, norma 10,0–20,0 %"};
    // 35,04 % is printed 35,0 % and so stands inside 20–35 %; 35,06 % is printed 35,1 %.
    QTest::newRow("fat printed at the bound") << day(date("2026-09-07"), {1000, 40, 38.9333f, 140})
                                              << threeMeals << 1050.0 << QStringList();
    QTest::newRow("fat printed above the bound")
        << day(date("2026-09-07"), {1000, 40, 38.96f, 140}) << threeMeals << 1050.0
        << QStringList{"tłuszcz: 35,1 % energii, norma 20,0–35,0 %"};
    MealNames noSnack = threeMeals;
    noSnack[2].reset();
    QTest::newRow("snack switched off: the norm of two meals")
        << day(date("2026-09-07")) << noSnack << 840.0
        << QStringList{"energia powyżej normy: 1 050,0 kcal, norma 840,0 kcal ±10 %"};
    Day noSnackServed = day(date("2026-09-07"), {840, 30, 28, 120});
    noSnackServed.portions[2] = 0;
    noSnackServed.dishes[2].clear();
    noSnackServed.hasLines[2] = false;
    QTest::newRow("snack not served that day")
        << noSnackServed << threeMeals << 840.0 << QStringList();
    Day unknown = day(date("2026-09-07"));
    unknown.nutrition.reset();
    QTest::newRow("menu without figures")
        << unknown << threeMeals << 1050.0 << QStringList{"brak wartości odżywczych jadłospisu"};
}

void TestMenuEvaluation::dayNutrition()
{
    QFETCH(Day, menu);
    QFETCH(MealNames, names);
    QFETCH(double, normEnergy);
    QFETCH(QStringList, reasons);
    const MenuEvaluation::DayResult result =
        MenuEvaluation::evaluateDay(menu, NutritionNorms::defaults(), names, {});
    QCOMPARE(result.nutrition.normEnergy, normEnergy);
    QCOMPARE(result.nutrition.reasons, reasons);
    QCOMPARE(result.met(), reasons.isEmpty());
}

void TestMenuEvaluation::mealRule_data()
{
    QTest::addColumn<Day>("menu");
    QTest::addColumn<MealNames>("names");
    QTest::addColumn<QStringList>("reasons");

    const QDate monday = date("2026-09-07");
    QTest::newRow("vegetable or fruit in every meal")
        << day(monday, {1050, 40, 35, 150}, {veg | dairy, veg, fruit}) << threeMeals
        << QStringList();
    QTest::newRow("snack of dairy alone")
        << day(monday, {1050, 40, 35, 150}, {veg, veg, dairy}) << threeMeals
        << QStringList{"brak warzyw lub owoców w posiłku: Podwieczorek"};
    QTest::newRow("two meals lacking")
        << day(monday, {1050, 40, 35, 150}, {dairy, fish, veg}) << threeMeals
        << QStringList{"brak warzyw lub owoców w posiłku: Śniadanie",
                       "brak warzyw lub owoców w posiłku: Obiad"};
    MealNames noSnack = threeMeals;
    noSnack[2].reset();
    QTest::newRow("snack switched off is not judged")
        << day(monday, {1050, 40, 35, 150}, {veg, veg, dairy}) << noSnack << QStringList();
    Day planned = day(monday, {1050, 40, 35, 150}, {veg, veg, 0});
    planned.hasLines[2] = false;
    QTest::newRow("served meal without lines")
        << planned << threeMeals << QStringList{"brak warzyw lub owoców w posiłku: Podwieczorek"};
    Day unassigned = day(monday, {1050, 40, 35, 150}, {veg | dairy, 0, 0});
    unassigned.hasLines = {true, false, false};
    QTest::newRow("lines without meals count for every served meal")
        << unassigned << threeMeals << QStringList();
}

void TestMenuEvaluation::mealRule()
{
    QFETCH(Day, menu);
    QFETCH(MealNames, names);
    QFETCH(QStringList, reasons);
    const MenuEvaluation::DayResult result =
        MenuEvaluation::evaluateDay(menu, NutritionNorms::defaults(), names, MenuRules::defaults());
    QCOMPARE(result.ruleReasons, reasons);

    QList<MenuRules::Rule> off = MenuRules::defaults();
    off[0].enabled = false;
    QVERIFY(MenuEvaluation::evaluateDay(menu, NutritionNorms::defaults(), names, off)
                .ruleReasons.isEmpty());
}

void TestMenuEvaluation::weeklyRules_data()
{
    QTest::addColumn<QList<Day>>("days");
    QTest::addColumn<int>("fishDays"); // the fish rule's bound
    QTest::addColumn<QStringList>("fishBroken");
    QTest::addColumn<QStringList>("friedBroken");
    QTest::addColumn<MealNames>("names");

    QList<Day> week;
    for (int d = 0; d < 5; ++d)
        week << day(date("2026-09-07").addDays(d));

    QList<Day> withFish = week;
    withFish[2].groups[1] |= fish;
    QTest::newRow("fish on Wednesday")
        << withFish << 1 << QStringList() << QStringList() << threeMeals;
    QTest::newRow("no fish") << week << 1 << QStringList{"brak ryby w tygodniu od 07.09.2026"}
                             << QStringList() << threeMeals;
    QTest::newRow("fish on one day of two")
        << withFish << 2 << QStringList{"za mało ryby w tygodniu od 07.09.2026: 1 z 2 dni"}
        << QStringList() << threeMeals;

    QList<Day> fried = withFish;
    fried[0].dishes[1] = QStringLiteral("Kotlet schabowy smażony, ziemniaki");
    fried[1].dishes[1] = QStringLiteral("Placki ziemniaczane SMAŻONE");
    QTest::newRow("two fried") << fried << 1 << QStringList() << QStringList() << threeMeals;
    fried[3].dishes[0] = QStringLiteral("Jajko smażone");
    QTest::newRow("three fried")
        << fried << 1 << QStringList()
        << QStringList{"potrawy smażone w tygodniu od 07.09.2026: 3, dozwolone najwyżej 2"}
        << threeMeals;
    MealNames noBreakfast = threeMeals;
    noBreakfast[0].reset();
    QTest::newRow("fried breakfast switched off")
        << fried << 1 << QStringList() << QStringList() << noBreakfast;
    QList<Day> baked = fried;
    baked[3].dishes[0] = QStringLiteral("Jajko pieczone");
    QTest::newRow("baked is not fried")
        << baked << 1 << QStringList() << QStringList() << threeMeals;

    // Two weeks: the fish of the first week does not count for the second.
    QList<Day> twoWeeks = withFish;
    for (int d = 7; d < 12; ++d)
        twoWeeks << day(date("2026-09-07").addDays(d));
    QTest::newRow("each week on its own")
        << twoWeeks << 1 << QStringList{"brak ryby w tygodniu od 14.09.2026"} << QStringList()
        << threeMeals;
}

void TestMenuEvaluation::weeklyRules()
{
    QFETCH(QList<Day>, days);
    QFETCH(int, fishDays);
    QFETCH(QStringList, fishBroken);
    QFETCH(QStringList, friedBroken);
    QFETCH(MealNames, names);
    QList<MenuRules::Rule> rules = MenuRules::defaults();
    rules[1].count = fishDays;
    const MenuEvaluation::PeriodResult period = MenuEvaluation::evaluatePeriod(
        days, days.first().date, days.last().date, NutritionNorms::defaults(), names, rules);
    QCOMPARE(period.rules.size(), 3);
    QCOMPARE(period.rules.at(1).broken, fishBroken);
    QCOMPARE(period.rules.at(2).broken, friedBroken);
}

// A ten-day period with a day off and a menu not yet figured: the averages are over the menus
// with figures; the week reaches back before the period for the weekly rules only.
void TestMenuEvaluation::averagesOverDaysWithMenus()
{
    QList<Day> days;
    Day before = day(date("2026-08-31"), {2000, 100, 100, 100}, {veg | fish, veg, fruit});
    days << before;
    days << day(date("2026-09-01"), {1000, 40, 30, 150});
    days << day(date("2026-09-02"), {1100, 50, 40, 140});
    // 2026-09-03 has no menu.
    days << day(date("2026-09-04"), {900, 30, 35, 160}, {veg, dairy, fruit});
    Day unfigured = day(date("2026-09-07"));
    unfigured.nutrition.reset();
    days << unfigured;

    QList<MenuRules::Rule> rules = MenuRules::defaults();
    rules[2].enabled = false;
    const MenuEvaluation::PeriodResult period =
        MenuEvaluation::evaluatePeriod(days, date("2026-09-01"), date("2026-09-10"),
                                       NutritionNorms::defaults(), threeMeals, rules);
    QCOMPARE(period.days.size(), 4);
    QCOMPARE(period.judgedDays, 3);
    QCOMPARE(period.average.energy, 1000.0);
    QCOMPARE(period.average.protein, 40.0);
    QCOMPARE(period.average.fat, 35.0);
    QCOMPARE(period.average.carbohydrates, 150.0);
    QCOMPARE(period.average.normEnergy, 1050.0);
    QVERIFY(period.average.shares);
    QCOMPARE(period.average.shares->fat, 31.5);
    QCOMPARE(period.average.reasons, QStringList());

    QCOMPARE(period.rules.size(), 2); // the fried rule is switched off
    QCOMPARE(period.rules.at(0).broken,
             QStringList{"2026-09-04: brak warzyw lub owoców w posiłku: Obiad"});
    QCOMPARE(period.rules.at(1).broken, QStringList{"brak ryby w tygodniu od 07.09.2026"});

    const MenuEvaluation::PeriodResult empty = MenuEvaluation::evaluatePeriod(
        {}, date("2026-09-11"), date("2026-09-20"), NutritionNorms::defaults(), threeMeals, rules);
    QCOMPARE(empty.judgedDays, 0);
    QVERIFY(!empty.average.known);
    QVERIFY(empty.rules.at(1).broken.isEmpty()); // a week without menus is not judged
}

void TestMenuEvaluation::tenDayPeriod_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");

    QTest::newRow("first") << date("2026-09-01") << date("2026-09-01") << date("2026-09-10");
    QTest::newRow("tenth") << date("2026-09-10") << date("2026-09-01") << date("2026-09-10");
    QTest::newRow("eleventh") << date("2026-09-11") << date("2026-09-11") << date("2026-09-20");
    QTest::newRow("twenty-first of 30")
        << date("2026-09-21") << date("2026-09-21") << date("2026-09-30");
    QTest::newRow("end of 31") << date("2026-12-31") << date("2026-12-21") << date("2026-12-31");
    QTest::newRow("February") << date("2026-02-25") << date("2026-02-21") << date("2026-02-28");
    QTest::newRow("leap February")
        << date("2028-02-29") << date("2028-02-21") << date("2028-02-29");
}

void TestMenuEvaluation::tenDayPeriod()
{
    QFETCH(QDate, day);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QCOMPARE(MenuEvaluation::tenDayPeriod(day), std::make_pair(from, to));
}

void TestMenuEvaluation::readFromTheDatabase()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database &db = fixture.db();
    const int carrot = fixture.addProduct(QStringLiteral("Marchew"));
    const int cod = fixture.addProduct(QStringLiteral("Dorsz"));
    const int milk = fixture.addProduct(QStringLiteral("Mleko"));
    QVERIFY(ProductGroups::write(db, carrot, veg));
    QVERIFY(ProductGroups::write(db, cod, fish));
    QVERIFY(ProductGroups::write(db, milk, dairy));

    const auto menu = [&](const char *when, const QVariant &energy, const char *snack) {
        db.exec(QStringLiteral("INSERT INTO K_Karmilony (Data, Sniadanie, Obiad, Podwieczorek, "
                               "IleS, IleO, IleP, IleSP, IleOP, IlePP, EE, EB, ET, EW) VALUES "
                               "(?, 'Zupa', 'Ryba smażona', ?, 20, 20, 0, 2, 2, 0, ?, 40, 35, "
                               "150)"),
                {QString::fromLatin1(when), QString::fromUtf8(snack), energy});
        return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    };
    const auto line = [&](int menuId, const char *meal, int product, double quantity) {
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Indeks) VALUES "
                                       "(?, ?, ?, ?)"),
                        {menuId, product, quantity, QString::fromLatin1(meal)}));
    };
    const int tuesday = menu("2026-09-08", 1000, "");
    const int thursday = menu("2026-09-10", QVariant(), "Kisiel");
    menu("2026-09-21", 1000, "");
    line(tuesday, "A", carrot, 1);
    line(tuesday, "B", cod, 2);
    line(tuesday, "B", carrot, 0); // a line of 0 holds nothing
    line(thursday, "C", milk, 1);

    const std::optional<QList<Day>> days =
        MenuEvaluation::load(db, date("2026-09-07"), date("2026-09-13"));
    QVERIFY(days);
    QCOMPARE(days->size(), 2);
    const Day &first = days->at(0);
    QCOMPARE(first.date, date("2026-09-08"));
    QCOMPARE(first.portions, (std::array<int, 3>{22, 22, 0}));
    QCOMPARE(first.dishes[1], QStringLiteral("Ryba smażona"));
    QCOMPARE(first.nutrition, (std::optional<std::array<float, 4>>({1000, 40, 35, 150})));
    QCOMPARE(first.groups, (std::array<FoodGroups::Mask, 3>{veg, fish, 0}));
    QCOMPARE(first.hasLines, (std::array<bool, 3>{true, true, false}));
    QVERIFY(!days->at(1).nutrition);
    QCOMPARE(days->at(1).groups[2], dairy);

    const std::optional<MenuEvaluation::PeriodResult> period =
        MenuEvaluation::evaluate(db, date("2026-09-08"), date("2026-09-10"), threeMeals);
    QVERIFY(period);
    QCOMPARE(period->days.size(), 2);
    QCOMPARE(period->judgedDays, 1);
    QCOMPARE(period->rules.at(1).broken, QStringList()); // the fish of Tuesday
    // Tuesday's snack is not served; Thursday's is, and holds milk alone.
    QCOMPARE(period->rules.at(0).broken,
             (QStringList{"2026-09-08: brak warzyw lub owoców w posiłku: Obiad",
                          "2026-09-10: brak warzyw lub owoców w posiłku: Śniadanie",
                          "2026-09-10: brak warzyw lub owoców w posiłku: Obiad",
                          "2026-09-10: brak warzyw lub owoców w posiłku: Podwieczorek"}));

    QVERIFY(fixture.failReadsFrom(QStringLiteral("K_MagazynGrupy"), QStringLiteral("Grupa"), 2));
    QVERIFY(!MenuEvaluation::load(db, date("2026-09-07"), date("2026-09-13")));
    QVERIFY(!MenuEvaluation::evaluate(db, date("2026-09-08"), date("2026-09-10"), threeMeals));
}

QTEST_GUILESS_MAIN(TestMenuEvaluation)
#include "tst_menuevaluation.moc"
