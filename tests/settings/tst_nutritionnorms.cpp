#include "core/database.h"
#include "settings/menurules.h"
#include "settings/nutritionnorms.h"
#include "testdatabase.h"

#include <QTest>

#include <functional>
#include <limits>
#include <memory>

using NutritionNorms::Norm;
using NormEdit = std::function<void(Norm &)>;
using MenuRules::Rule;
using RuleEdit = std::function<void(Rule &)>;
Q_DECLARE_METATYPE(NormEdit)
Q_DECLARE_METATYPE(RuleEdit)

// The norm and the rules the menus are judged by: their defaults, what the kitchen may store, and
// what a stored row reads back as.
class TestNutritionNorms : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void defaultsUntilSaved();
    void refusals_data();
    void refusals();
    void refusedNormKeepsTheStoredOne();
    void nullFiguresFallBackToDefaults();
    void failedReadIsNoNorm();
    void mealsEnergy_data();
    void mealsEnergy();

    void rulesDefaultsUntilSaved();
    void rulesRoundTrip();
    void ruleRefusals_data();
    void ruleRefusals();

private:
    Database &db() { return m_fixture->db(); }
    std::unique_ptr<TestDatabase> m_fixture;
};

void TestNutritionNorms::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestNutritionNorms::defaultsUntilSaved()
{
    const Norm defaults = NutritionNorms::defaults();
    QCOMPARE(defaults.group, QStringLiteral("dzieci 3–6 lat"));
    QCOMPARE(defaults.energy, 1400.0f);
    QCOMPARE(defaults.mealShares[0] + defaults.mealShares[1] + defaults.mealShares[2], 75.0f);
    QCOMPARE(defaults.tolerance, 10.0f);
    QVERIFY(!NutritionNorms::check(defaults));
    QCOMPARE(NutritionNorms::load(db()), std::optional<Norm>(defaults));

    Norm own = defaults;
    own.group = QStringLiteral("  dzieci 5–6 lat ");
    own.energy = 1550.5f;
    own.mealShares = {20, 40, 0};
    own.protein = {12, 18};
    own.fat = {25, 25};
    own.carbohydrates = {50, 60};
    own.tolerance = 0;
    QVERIFY(!NutritionNorms::save(db(), own));
    QVERIFY(!NutritionNorms::save(db(), own)); // replaces, never adds a second row
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Normy")).toInt(), 1);
    own.group = QStringLiteral("dzieci 5–6 lat");
    QCOMPARE(NutritionNorms::load(db()), std::optional<Norm>(own));
}

void TestNutritionNorms::refusals_data()
{
    QTest::addColumn<NormEdit>("edit");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");

    const QString energy =
        QStringLiteral("Energia dzienna musi być większa od 0 i nie większa niż 5 000 kcal.");
    const QString share =
        QStringLiteral("Udział posiłku w energii dnia musi wynosić od 0 do 100 %.");
    const auto range = [](const char *nutrient) {
        return QStringLiteral("Udział %1 w energii musi mieścić się między 0 a 100 %, a początek "
                              "zakresu nie może być wyższy niż jego koniec.")
            .arg(QString::fromUtf8(nutrient));
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();

    QTest::newRow("no group") << NormEdit([](Norm &n) { n.group = QStringLiteral("  "); })
                              << "Grupa"
                              << "Podaj grupę wiekową, dla której jest norma.";
    QTest::newRow("group of 51") << NormEdit([](Norm &n) { n.group = QString(51, u'x'); })
                                 << "Grupa"
                                 << "Nazwa grupy wiekowej może mieć najwyżej 50 znaków.";
    QTest::newRow("energy 0") << NormEdit([](Norm &n) { n.energy = 0; }) << "Energia" << energy;
    QTest::newRow("energy above 5000")
        << NormEdit([](Norm &n) { n.energy = 5000.5f; }) << "Energia" << energy;
    QTest::newRow("energy NaN") << NormEdit([=](Norm &n) { n.energy = nan; }) << "Energia"
                                << energy;
    QTest::newRow("snack below 0")
        << NormEdit([](Norm &n) { n.mealShares[2] = -1; }) << "UdzialP" << share;
    QTest::newRow("lunch above 100")
        << NormEdit([](Norm &n) { n.mealShares[1] = 101; }) << "UdzialO" << share;
    QTest::newRow("meals above the day")
        << NormEdit([](Norm &n) {
               n.mealShares = {40, 40, 20.5f};
           })
        << "UdzialS"
        << "Posiłki w przedszkolu nie mogą dawać więcej niż 100 % energii dnia.";
    QTest::newRow("protein reversed") << NormEdit([](Norm &n) {
        n.protein = {20, 10};
    }) << "BialkoOd" << range("białka");
    QTest::newRow("fat above 100") << NormEdit([](Norm &n) {
        n.fat = {30, 100.5f};
    }) << "TluszczOd" << range("tłuszczu");
    QTest::newRow("carbohydrates below 0") << NormEdit([](Norm &n) {
        n.carbohydrates = {-5, 60};
    }) << "WeglowodanyOd" << range("węglowodanów");
    QTest::newRow("tolerance above 50")
        << NormEdit([](Norm &n) { n.tolerance = 51; }) << "Tolerancja"
        << "Tolerancja średniej energii musi wynosić od 0 do 50 %.";
}

void TestNutritionNorms::refusals()
{
    QFETCH(NormEdit, edit);
    QFETCH(QString, field);
    QFETCH(QString, message);
    Norm norm = NutritionNorms::defaults();
    edit(norm);
    const std::optional<Refusal> refusal = NutritionNorms::save(db(), norm);
    QVERIFY(refusal);
    QCOMPARE(refusal->field, field);
    QCOMPARE(refusal->message, message);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Normy")).toInt(), 0);
}

void TestNutritionNorms::refusedNormKeepsTheStoredOne()
{
    Norm kept = NutritionNorms::defaults();
    kept.energy = 1500;
    QVERIFY(!NutritionNorms::save(db(), kept));
    Norm wrong = kept;
    wrong.energy = -1;
    QVERIFY(NutritionNorms::save(db(), wrong));
    QCOMPARE(NutritionNorms::load(db()), std::optional<Norm>(kept));

    // A write the database refuses rolls back whole: the old row stays.
    QVERIFY(db().exec(QStringLiteral("CREATE TRIGGER kept BEFORE INSERT ON K_Normy "
                                     "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    Norm other = kept;
    other.energy = 1300;
    const std::optional<Refusal> refusal = NutritionNorms::save(db(), other);
    QVERIFY(refusal);
    QVERIFY(refusal->message.startsWith(
        QStringLiteral("Nie udało się zapisać normy żywienia - Przerywam !\r")));
    QCOMPARE(NutritionNorms::load(db()), std::optional<Norm>(kept));
}

void TestNutritionNorms::nullFiguresFallBackToDefaults()
{
    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_Normy (Energia, TluszczDo) VALUES (1600, 40)")));
    Norm expected = NutritionNorms::defaults();
    expected.energy = 1600;
    expected.fat.to = 40;
    QCOMPARE(NutritionNorms::load(db()), std::optional<Norm>(expected));
}

void TestNutritionNorms::failedReadIsNoNorm()
{
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Normy (Grupa, Energia) VALUES ('a', 1)")));
    QVERIFY(m_fixture->failReadsFrom(QStringLiteral("K_Normy"), QStringLiteral("Energia"), 1));
    QVERIFY(!NutritionNorms::load(db()));
}

void TestNutritionNorms::mealsEnergy_data()
{
    QTest::addColumn<bool>("breakfast");
    QTest::addColumn<bool>("lunch");
    QTest::addColumn<bool>("snack");
    QTest::addColumn<double>("energy");

    QTest::newRow("three meals") << true << true << true << 1050.0;
    QTest::newRow("no snack") << true << true << false << 840.0;
    QTest::newRow("lunch alone") << false << true << false << 490.0;
    QTest::newRow("nothing served") << false << false << false << 0.0;
}

void TestNutritionNorms::mealsEnergy()
{
    QFETCH(bool, breakfast);
    QFETCH(bool, lunch);
    QFETCH(bool, snack);
    QFETCH(double, energy);
    QCOMPARE(NutritionNorms::mealsEnergy(NutritionNorms::defaults(), {breakfast, lunch, snack}),
             energy);
}

void TestNutritionNorms::rulesDefaultsUntilSaved()
{
    const QList<Rule> defaults = MenuRules::defaults();
    QCOMPARE(defaults.size(), 3);
    for (const Rule &rule : defaults) {
        QVERIFY(!MenuRules::check(rule));
        QVERIFY(rule.description.contains(QStringLiteral("Dz.U. 2026 poz. 197")));
    }
    QCOMPARE(defaults.at(0).missing, QStringLiteral("warzyw lub owoców"));
    QCOMPARE(MenuRules::load(db()), std::optional<QList<Rule>>(defaults));
}

void TestNutritionNorms::rulesRoundTrip()
{
    QList<Rule> rules = MenuRules::defaults();
    rules[1].count = 2;
    rules[2].enabled = false;
    rules << Rule{MenuRules::Kind::EveryMeal, FoodGroups::bit(FoodGroups::Dairy), 1,
                  QStringLiteral("nabiału"),  QStringLiteral("własna"),           true};
    QVERIFY(!MenuRules::save(db(), rules));
    QCOMPARE(MenuRules::load(db()), std::optional<QList<Rule>>(rules));

    // A kind this program does not know (written by a newer one) is passed over, not misread.
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Zasady (Rodzaj, Grupy, Liczba, Opis, "
                                     "Wlaczona) VALUES (9, 2, 1, 'nowa', -1)")));
    QCOMPARE(MenuRules::load(db()), std::optional<QList<Rule>>(rules));

    QVERIFY(m_fixture->failReadsFrom(QStringLiteral("K_Zasady"), QStringLiteral("Liczba"), 2));
    QVERIFY(!MenuRules::load(db()));
}

void TestNutritionNorms::ruleRefusals_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<RuleEdit>("edit");
    QTest::addColumn<QString>("field");

    QTest::newRow("meal rule without groups")
        << 0 << RuleEdit([](Rule &r) { r.groups = FoodGroups::none; }) << "Grupy";
    QTest::newRow("meal rule without its missing text")
        << 0 << RuleEdit([](Rule &r) { r.missing = QStringLiteral(" "); }) << "Brak";
    QTest::newRow("fish on 0 days") << 1 << RuleEdit([](Rule &r) { r.count = 0; }) << "Liczba";
    QTest::newRow("fish on 8 days") << 1 << RuleEdit([](Rule &r) { r.count = 8; }) << "Liczba";
    QTest::newRow("fried below 0") << 2 << RuleEdit([](Rule &r) { r.count = -1; }) << "Liczba";
    QTest::newRow("unknown kind") << 2 << RuleEdit([](Rule &r) { r.kind = MenuRules::Kind(7); })
                                  << "Rodzaj";
}

void TestNutritionNorms::ruleRefusals()
{
    QFETCH(int, index);
    QFETCH(RuleEdit, edit);
    QFETCH(QString, field);
    QList<Rule> rules = MenuRules::defaults();
    QVERIFY(!MenuRules::save(db(), rules));
    edit(rules[index]);
    const std::optional<Refusal> refusal = MenuRules::save(db(), rules);
    QVERIFY(refusal);
    QCOMPARE(refusal->field, field);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Zasady")).toInt(), 3);
}

QTEST_GUILESS_MAIN(TestNutritionNorms)
#include "tst_nutritionnorms.moc"
