#include "core/database.h"
#include "menus/foodrates.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

#include <memory>

using FoodRates::Entry;
using FoodRates::Rate;
using FoodRates::Standing;

using Shares = std::array<float, 3>;
using MealsOn = std::array<bool, 3>;
using Figures = std::array<double, 3>;

namespace {

constexpr std::array<bool, 3> allMeals{true, true, true};
const QDate today(2026, 5, 20);

Entry entry(const QString &from, const QString &rate, const QString &s = QStringLiteral("25"),
            const QString &o = QStringLiteral("50"), const QString &p = QStringLiteral("25"))
{
    return Entry{from, rate, {s, o, p}};
}

Rate rate(const QDate &from, float daily, std::array<float, 3> shares = {25, 50, 25})
{
    return Rate{0, from, daily, shares};
}

} // namespace

class TestFoodRates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rateOfADayAroundAChange_data();
    void rateOfADayAroundAChange();
    void sharesOverTheMealsSwitchedOn_data();
    void sharesOverTheMealsSwitchedOn();
    void mealsOnFollowTheNames();
    void savedAsTyped();
    void badInputRefusedAndNothingWritten_data();
    void badInputRefusedAndNothingWritten();
    void sharesOfAMealSwitchedOffAreNotAsked();
    void twoRatesFromTheSameDayRefused();
    void editingKeepsItsOwnDay();
    void changingASettledMonthAsksFirst_data();
    void changingASettledMonthAsksFirst();
    void deletingAsks();
    void failedReadIsAFailure();
    void fileFromBeforeTheRatesHasNone();
    void standingAgainstTheRate_data();
    void standingAgainstTheRate();
    void thresholdsKeptInTheOptions();

private:
    Database &db() { return m_fixture->db(); }
    int rateCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Stawki")).toInt(); }
    void addClosedMenu(const QString &date, int closed = 0)
    {
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, ?)"),
                          {date, closed}));
    }
    std::unique_ptr<TestDatabase> m_fixture;
    ScriptedPrompter m_prompter;
};

void TestFoodRates::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    m_prompter.clear();
}

void TestFoodRates::rateOfADayAroundAChange_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<float>("expected"); // 0: no rate
    QTest::newRow("before the first start") << QDate(2025, 12, 31) << 0.0f;
    QTest::newRow("the first start") << QDate(2026, 1, 1) << 11.5f;
    QTest::newRow("the day before the change") << QDate(2026, 2, 28) << 11.5f;
    QTest::newRow("the day of the change") << QDate(2026, 3, 1) << 12.0f;
    QTest::newRow("long after") << QDate(2030, 1, 1) << 12.0f;
}

void TestFoodRates::rateOfADayAroundAChange()
{
    QFETCH(QDate, day);
    QFETCH(float, expected);
    // Entered out of order: the start decides, not the order of entry.
    QVERIFY(!FoodRates::save(db(), m_prompter, entry("2026-03-01", "12,00"), allMeals, std::nullopt,
                             today));
    QVERIFY(!FoodRates::save(db(), m_prompter, entry("2026-1-1", "11,50"), allMeals, std::nullopt,
                             today));
    const std::optional<QList<Rate>> rates = FoodRates::list(db());
    QVERIFY(rates);
    const std::optional<Rate> found = FoodRates::rateOn(*rates, day);
    QCOMPARE(found.has_value(), expected > 0);
    if (found)
        QCOMPARE(found->rate, expected);
}

void TestFoodRates::sharesOverTheMealsSwitchedOn_data()
{
    QTest::addColumn<Shares>("shares");
    QTest::addColumn<MealsOn>("on");
    QTest::addColumn<Figures>("expected");
    QTest::newRow("all three") << Shares{25, 50, 25} << allMeals << Figures{3, 6, 3};
    QTest::newRow("snack switched off: the rest carry the rate in proportion")
        << Shares{25, 50, 25} << MealsOn{true, true, false} << Figures{4, 8, 0};
    QTest::newRow("set for two meals")
        << Shares{0, 60, 40} << MealsOn{false, true, true} << Figures{0, 7.2, 4.8};
    QTest::newRow("the only meal left had no share: split evenly")
        << Shares{0, 100, 0} << MealsOn{true, false, true} << Figures{6, 0, 6};
}

void TestFoodRates::sharesOverTheMealsSwitchedOn()
{
    QFETCH(Shares, shares);
    QFETCH(MealsOn, on);
    QFETCH(Figures, expected);
    const Figures split = FoodRates::mealRates(rate({2026, 1, 1}, 12, shares), on);
    for (int meal = 0; meal < 3; ++meal)
        QVERIFY2(qAbs(split[meal] - expected[meal]) < 1e-9,
                 qPrintable(QString::number(meal) + ": " + QString::number(split[meal])));
}

void TestFoodRates::mealsOnFollowTheNames()
{
    QVERIFY(db().exec(QStringLiteral("DELETE FROM K_Ustawienia")));
    QVERIFY(db().exec(QStringLiteral(
        "INSERT INTO K_Ustawienia (P1, P2, P3) VALUES ('Śniadanie', NULL, 'Podwieczorek')")));
    const std::optional<MealsOn> on = FoodRates::mealsOn(db());
    QVERIFY(on);
    QCOMPARE(*on, (MealsOn{true, false, true}));
}

void TestFoodRates::savedAsTyped()
{
    QVERIFY(!FoodRates::save(db(), m_prompter,
                             entry(" 2026-04-01 ", "12,125", "33,33", "33,33", "33,34"), allMeals,
                             std::nullopt, today));
    QCOMPARE(db().scalar(QStringLiteral("SELECT OdDnia FROM K_Stawki")).toString(),
             QStringLiteral("2026-04-01"));
    const std::optional<QList<Rate>> rates = FoodRates::list(db());
    QVERIFY(rates && rates->size() == 1);
    // Ties to even when stored, as every stored figure.
    QCOMPARE(rates->first().rate, 12.12f);
    QCOMPARE(rates->first().shares, (Shares{33.33f, 33.33f, 33.34f}));
    QVERIFY(m_prompter.messages().isEmpty());
}

void TestFoodRates::badInputRefusedAndNothingWritten_data()
{
    QTest::addColumn<Entry>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    using namespace FoodRates;
    QTest::newRow("rate 0") << entry("2026-04-01", "0") << notAboveZeroRefusal << rateField;
    QTest::newRow("rate below 0") << entry("2026-04-01", "-5") << notAboveZeroRefusal << rateField;
    QTest::newRow("rounds to 0") << entry("2026-04-01", "0,004") << notAboveZeroRefusal
                                 << rateField;
    QTest::newRow("above 1 000") << entry("2026-04-01", "1000,01") << tooLargeRefusal << rateField;
    QTest::newRow("rate not a number")
        << entry("2026-04-01", "12 zł") << notANumberRefusal << rateField;
    QTest::newRow("empty rate") << entry("2026-04-01", "") << notANumberRefusal << rateField;
    QTest::newRow("shares below 100")
        << entry("2026-04-01", "12", "25", "50", "24,99") << sharesSumRefusal << shareFields[0];
    QTest::newRow("shares above 100")
        << entry("2026-04-01", "12", "50", "50", "1") << sharesSumRefusal << shareFields[0];
    QTest::newRow("negative share")
        << entry("2026-04-01", "12", "-10", "60", "50") << badShareRefusal << shareFields[0];
    QTest::newRow("share no number")
        << entry("2026-04-01", "12", "25", "pół", "25") << badShareRefusal << shareFields[1];
    QTest::newRow("start no date") << entry("2026-02-30", "12") << badDateRefusal << fromField;
    QTest::newRow("start empty") << entry("", "12") << badDateRefusal << fromField;
    QTest::newRow("start in other order")
        << entry("01-04-2026", "12") << badDateRefusal << fromField;
}

void TestFoodRates::badInputRefusedAndNothingWritten()
{
    QFETCH(Entry, typed);
    QFETCH(QString, message);
    QFETCH(QString, field);
    const std::optional<Refusal> refusal =
        FoodRates::save(db(), m_prompter, typed, allMeals, std::nullopt, today);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->field, field);
    QCOMPARE(rateCount(), 0);
}

void TestFoodRates::sharesOfAMealSwitchedOffAreNotAsked()
{
    const MealsOn noSnack{true, true, false};
    QVERIFY(!FoodRates::save(db(), m_prompter, entry("2026-04-01", "10", "40", "60", "nic"),
                             noSnack, std::nullopt, today));
    const std::optional<QList<Rate>> rates = FoodRates::list(db());
    QVERIFY(rates && rates->size() == 1);
    QCOMPARE(rates->first().shares, (Shares{40, 60, 0}));
    // Its 25 % would be counted if the meal were on.
    const std::optional<Refusal> refusal =
        FoodRates::save(db(), m_prompter, entry("2026-05-01", "10", "25", "50", "25"),
                        {false, true, true}, std::nullopt, today);
    QVERIFY(refusal);
    QCOMPARE(refusal->field, FoodRates::shareFields[1]);
}

void TestFoodRates::twoRatesFromTheSameDayRefused()
{
    QVERIFY(!FoodRates::save(db(), m_prompter, entry("2026-04-01", "12"), allMeals, std::nullopt,
                             today));
    const std::optional<Refusal> refusal =
        FoodRates::save(db(), m_prompter, entry("2026-4-1", "13"), allMeals, std::nullopt, today);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, FoodRates::sameDayRefusal);
    QCOMPARE(rateCount(), 1);
}

void TestFoodRates::editingKeepsItsOwnDay()
{
    QVERIFY(!FoodRates::save(db(), m_prompter, entry("2026-04-01", "12"), allMeals, std::nullopt,
                             today));
    QVERIFY(!FoodRates::save(db(), m_prompter, entry("2026-06-01", "14"), allMeals, std::nullopt,
                             today));
    const int first = FoodRates::list(db())->first().id;
    QVERIFY(
        !FoodRates::save(db(), m_prompter, entry("2026-04-01", "12,50"), allMeals, first, today));
    const std::optional<Refusal> clash =
        FoodRates::save(db(), m_prompter, entry("2026-06-01", "12,50"), allMeals, first, today);
    QVERIFY(clash);
    QCOMPARE(clash->message, FoodRates::sameDayRefusal);
    const QList<Rate> rates = *FoodRates::list(db());
    QCOMPARE(rates.size(), 2);
    QCOMPARE(rates.first().rate, 12.5f);
}

void TestFoodRates::changingASettledMonthAsksFirst_data()
{
    QTest::addColumn<QString>("menuDate");
    QTest::addColumn<int>("closed"); // CzyEdit: 0 closed
    QTest::addColumn<QString>("newStart");
    QTest::addColumn<bool>("asks");
    // A rate from 2026-03-01 exists; today is 2026-05-20.
    QTest::newRow("closed menu of April under a new April rate")
        << "2026-04-10" << 0 << "2026-04-01" << true;
    QTest::newRow("closed menu of April before the new start")
        << "2026-04-10" << 0 << "2026-04-11" << false;
    QTest::newRow("the current month is not settled") << "2026-05-04" << 0 << "2026-05-01" << false;
    QTest::newRow("an open menu is not settled") << "2026-04-10" << -1 << "2026-04-01" << false;
    QTest::newRow("a day that had no rate gets one") << "2026-02-10" << 0 << "2026-02-01" << true;
}

void TestFoodRates::changingASettledMonthAsksFirst()
{
    QFETCH(QString, menuDate);
    QFETCH(int, closed);
    QFETCH(QString, newStart);
    QFETCH(bool, asks);
    QVERIFY(!FoodRates::save(db(), m_prompter, entry("2026-03-01", "12"), allMeals, std::nullopt,
                             today));
    addClosedMenu(menuDate, closed);
    m_prompter.answer(false);
    const std::optional<Refusal> refusal =
        FoodRates::save(db(), m_prompter, entry(newStart, "13"), allMeals, std::nullopt, today);
    QCOMPARE(m_prompter.messages().size(), asks ? 1 : 0);
    QCOMPARE(rateCount(), asks ? 1 : 2);
    if (!asks)
        return;
    QCOMPARE(m_prompter.texts().first(),
             FoodRates::settledMonthsQuestion(QDate::fromString(menuDate, Qt::ISODate)));
    QVERIFY(refusal && refusal->message.isEmpty());
    m_prompter.answer(true);
    QVERIFY(
        !FoodRates::save(db(), m_prompter, entry(newStart, "13"), allMeals, std::nullopt, today));
    QCOMPARE(rateCount(), 2);
}

void TestFoodRates::deletingAsks()
{
    QVERIFY(!FoodRates::save(db(), m_prompter, entry("2026-03-01", "12"), allMeals, std::nullopt,
                             today));
    QVERIFY(!FoodRates::save(db(), m_prompter, entry("2026-04-01", "13"), allMeals, std::nullopt,
                             today));
    const QList<Rate> rates = *FoodRates::list(db());
    // A closed April menu would fall back to the March rate: NIE deletes nothing.
    addClosedMenu(QStringLiteral("2026-04-02"));
    m_prompter.answer(false);
    const std::optional<Refusal> declined =
        FoodRates::remove(db(), m_prompter, rates.at(1).id, today);
    QVERIFY(declined && declined->message.isEmpty());
    QCOMPARE(m_prompter.texts(), QStringList{FoodRates::settledMonthsQuestion({2026, 4, 2})});
    QCOMPARE(rateCount(), 2);
    m_prompter.answer(true);
    QVERIFY(!FoodRates::remove(db(), m_prompter, rates.at(1).id, today));
    QCOMPARE(rateCount(), 1);

    // Nothing closed under it: no question of its own (the window asks the plain one).
    QVERIFY(!FoodRates::save(db(), m_prompter, entry("2026-05-01", "14"), allMeals, std::nullopt,
                             today));
    m_prompter.clear();
    QVERIFY(!FoodRates::remove(db(), m_prompter, FoodRates::list(db())->last().id, today));
    QVERIFY(m_prompter.messages().isEmpty());
    QCOMPARE(rateCount(), 1);
}

void TestFoodRates::failedReadIsAFailure()
{
    for (const char *from : {"2026-01-01", "2026-02-01", "2026-03-01"})
        QVERIFY(
            !FoodRates::save(db(), m_prompter, entry(from, "12"), allMeals, std::nullopt, today));
    QVERIFY(m_fixture->failReadsFrom(QStringLiteral("K_Stawki"), QStringLiteral("Stawka"), 2));
    QVERIFY(!FoodRates::list(db()));
    const std::optional<Refusal> refusal =
        FoodRates::save(db(), m_prompter, entry("2026-04-01", "12"), allMeals, std::nullopt, today);
    QVERIFY(refusal && refusal->message.contains(FoodRates::readWhat));
}

// The command line reads a file without upgrading it: the monthly summary of an older file still
// prints, without a rate.
void TestFoodRates::fileFromBeforeTheRatesHasNone()
{
    QVERIFY(db().exec(QStringLiteral("DROP TABLE K_Stawki")));
    const std::optional<QList<Rate>> rates = FoodRates::list(db());
    QVERIFY(rates);
    QVERIFY(rates->isEmpty());
}

void TestFoodRates::standingAgainstTheRate_data()
{
    QTest::addColumn<Figures>("costs");
    QTest::addColumn<double>("difference");
    QTest::addColumn<Standing>("standing");
    // Rate 10,00: 2,50 / 5,00 / 2,50.
    QTest::newRow("exact") << Figures{2.5, 5, 2.5} << 0.0 << Standing::Within;
    QTest::newRow("5 % under") << Figures{2.5, 4.5, 2.5} << 0.5 << Standing::Within;
    QTest::newRow("just over 5 % over") << Figures{2.5, 5.51, 2.5} << -0.51 << Standing::Beyond;
    QTest::newRow("15 % over") << Figures{4, 5, 2.5} << -1.5 << Standing::Beyond;
    QTest::newRow("beyond 15 % under") << Figures{1, 5, 2.49} << 1.51 << Standing::Far;
    QTest::newRow("costs shown to the grosz")
        << Figures{2.504, 5.004, 2.504} << 0.0 << Standing::Within;
}

void TestFoodRates::standingAgainstTheRate()
{
    QFETCH(Figures, costs);
    QFETCH(double, difference);
    QFETCH(Standing, standing);
    const QList<Rate> rates{rate({2026, 1, 1}, 10)};
    const FoodRates::Comparison comparison =
        FoodRates::compare(rates, {2026, 2, 1}, allMeals, costs, FoodRates::Thresholds{});
    QVERIFY(comparison.rate);
    QCOMPARE(comparison.mealRate, (Figures{2.5, 5, 2.5}));
    QCOMPARE(comparison.dayRate, 10.0);
    QCOMPARE(comparison.difference, difference);
    QCOMPARE(comparison.standing, standing);

    const FoodRates::Comparison before =
        FoodRates::compare(rates, {2025, 12, 31}, allMeals, costs, FoodRates::Thresholds{});
    QVERIFY(!before.rate);
}

void TestFoodRates::thresholdsKeptInTheOptions()
{
    std::optional<FoodRates::Thresholds> kept = FoodRates::thresholds(db());
    QVERIFY(kept);
    QCOMPARE(kept->near, 5.0f);
    QCOMPARE(kept->far, 15.0f);
    QVERIFY(!FoodRates::setThresholds(db(), QStringLiteral("3"), QStringLiteral("10,5")));
    kept = FoodRates::thresholds(db());
    QCOMPARE(kept->near, 3.0f);
    QCOMPARE(kept->far, 10.5f);
    for (const auto &[near, far] : {std::pair{"12", "10"}, std::pair{"-1", "10"},
                                    std::pair{"5", "101"}, std::pair{"x", "10"}}) {
        const std::optional<Refusal> refusal =
            FoodRates::setThresholds(db(), QString::fromUtf8(near), QString::fromUtf8(far));
        QVERIFY(refusal);
        QCOMPARE(refusal->message, FoodRates::thresholdsRefusal);
    }
    QCOMPARE(FoodRates::thresholds(db())->far, 10.5f);
}

QTEST_GUILESS_MAIN(TestFoodRates)
#include "tst_foodrates.moc"
