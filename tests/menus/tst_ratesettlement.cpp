#include "core/database.h"
#include "core/numbers.h"
#include "menus/ratesettlement.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTest>

#include <memory>

using RateSettlement::Menu;
using RateSettlement::Month;

namespace {

constexpr std::array<bool, 3> allMeals{true, true, true};

FoodRates::Rate rate(const QDate &from, float daily, std::array<float, 3> shares = {25, 50, 25})
{
    return FoodRates::Rate{0, from, daily, shares};
}

Menu menu(const QDate &date, std::array<int, 3> children, std::array<float, 3> portionCost,
          std::array<int, 3> staff = {})
{
    Menu result;
    result.date = date;
    result.children = children;
    result.staff = staff;
    result.portionCost = portionCost;
    return result;
}

// The totals are the sums of the rows: what the page prints adds up.
void verifyAddsUp(const Month &month)
{
    long long income = 0, cost = 0, difference = 0, staffCost = 0;
    for (const RateSettlement::Row &row : month.rows) {
        if (row.rate) {
            income += row.income;
            cost += row.cost;
            difference += row.difference;
            QCOMPARE(row.difference, row.income - row.cost);
        }
        staffCost += row.staffCost;
    }
    QCOMPARE(month.income, income);
    QCOMPARE(month.cost, cost);
    QCOMPARE(month.difference, difference);
    QCOMPARE(month.difference, month.income - month.cost);
    QCOMPARE(month.staffCost, staffCost);
}

} // namespace

class TestRateSettlement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void monthSpanningARateChange();
    void roundedOncePerRow();
    void carriedFromTheEarlierMonthsOfTheYear();
    void daysWithoutARateAreListedAndLeftOut();
    void mealSwitchedOffCountsNothing();
    void readFromTheClosedMenus();
    void emptyMonthAndFailedRead();

private:
    Database &db() { return m_fixture->db(); }
    void addMenu(const QString &date, int closed, std::array<int, 3> children,
                 std::array<float, 3> portionCost, std::array<int, 3> staff = {})
    {
        QVariantList values{date, closed};
        for (const int n : children)
            values << n;
        for (const int n : staff)
            values << n;
        for (const float cost : portionCost)
            values << Numbers::toStored(cost);
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit, IleS, IleO, "
                                         "IleP, IleSP, IleOP, IlePP, SS, SO, SP) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          values));
    }
    std::unique_ptr<TestDatabase> m_fixture;
};

void TestRateSettlement::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestRateSettlement::monthSpanningARateChange()
{
    const QList<FoodRates::Rate> rates{rate({2026, 1, 1}, 10),
                                       rate({2026, 3, 16}, 12, {20, 60, 20})};
    const QList<Menu> menus{menu({2026, 3, 13}, {20, 20, 18}, {2.4f, 5.3f, 2.6f}, {2, 3, 0}),
                            menu({2026, 3, 16}, {20, 20, 18}, {2.4f, 5.3f, 2.6f})};
    const Month month = RateSettlement::settle({2026, 3, 1}, menus, rates, allMeals);
    QCOMPARE(month.rows.size(), 2);
    // 20 x 2,50 + 20 x 5,00 + 18 x 2,50 and 20 x 2,40 + 20 x 7,20 + 18 x 2,40.
    QCOMPARE(month.rows.at(0).income, 19500);
    QCOMPARE(month.rows.at(1).income, 23520);
    // 20 x 2,40 + 20 x 5,30 + 18 x 2,60 on both days.
    QCOMPARE(month.rows.at(0).cost, 20080);
    QCOMPARE(month.rows.at(0).difference, -580);
    QCOMPARE(month.rows.at(1).difference, 3440);
    QCOMPARE(month.rows.at(0).staffPortions, 5);
    QCOMPARE(month.rows.at(0).staffCost, 2070);
    QCOMPARE(month.children, (std::array<long long, 3>{40, 40, 36}));
    QCOMPARE(month.difference, 2860);
    QVERIFY(month.daysWithoutRate.isEmpty());
    verifyAddsUp(month);
}

void TestRateSettlement::roundedOncePerRow()
{
    // Three portions of 0,335 a meal: 1,005 each, 3,015 for the day, 3,02 once rounded, where
    // rounding meal by meal would give 3,03.
    const QList<FoodRates::Rate> rates{rate({2026, 1, 1}, 10, {33.33f, 33.33f, 33.34f})};
    const Month month = RateSettlement::settle(
        {2026, 1, 1}, {menu({2026, 1, 5}, {3, 3, 3}, {0.335f, 0.335f, 0.335f})}, rates, allMeals);
    QCOMPARE(month.rows.first().cost, 302);
    QCOMPARE(month.rows.first().income, 3000);
    verifyAddsUp(month);
}

void TestRateSettlement::carriedFromTheEarlierMonthsOfTheYear()
{
    const QList<FoodRates::Rate> rates{rate({2025, 1, 1}, 10)};
    const QList<Menu> menus{
        menu({2025, 12, 30}, {10, 10, 10}, {1, 1, 1}),      // the year before: not carried
        menu({2026, 1, 7}, {10, 10, 10}, {2.5f, 5, 2}),     // +5,00
        menu({2026, 2, 3}, {10, 10, 10}, {3, 5, 2.5f}),     // -5,00
        menu({2026, 2, 4}, {10, 10, 10}, {2, 4.99f, 2.5f}), // +5,10
        menu({2026, 3, 2}, {10, 10, 10}, {2.5f, 5, 2.5f}),  // 0
        menu({2026, 4, 1}, {10, 10, 10}, {1, 1, 1}),        // later: not in March
    };
    const Month january = RateSettlement::settle({2026, 1, 1}, menus, rates, allMeals);
    QCOMPARE(january.carriedIn, 0);
    QCOMPARE(january.carryOn(), 500);
    const Month february = RateSettlement::settle({2026, 2, 1}, menus, rates, allMeals);
    QCOMPARE(february.carriedIn, 500);
    QCOMPARE(february.difference, 10);
    QCOMPARE(february.carryOn(), 510);
    const Month march = RateSettlement::settle({2026, 3, 1}, menus, rates, allMeals);
    QCOMPARE(march.rows.size(), 1);
    QCOMPARE(march.carriedIn, february.carryOn());
    QCOMPARE(march.carryOn(), 510);
}

void TestRateSettlement::daysWithoutARateAreListedAndLeftOut()
{
    const QList<FoodRates::Rate> rates{rate({2026, 3, 10}, 10)};
    const QList<Menu> menus{menu({2026, 2, 27}, {10, 10, 10}, {1, 1, 1}),
                            menu({2026, 3, 2}, {10, 10, 10}, {1, 1, 1}, {1, 1, 1}),
                            menu({2026, 3, 9}, {10, 10, 10}, {1, 1, 1}),
                            menu({2026, 3, 10}, {10, 10, 10}, {2, 5, 2})};
    const Month month = RateSettlement::settle({2026, 3, 1}, menus, rates, allMeals);
    QCOMPARE(month.rows.size(), 3);
    QVERIFY(!month.rows.at(0).rate);
    QCOMPARE(month.daysWithoutRate, (QList<QDate>{{2026, 3, 2}, {2026, 3, 9}}));
    QCOMPARE(month.income, 10000);
    QCOMPARE(month.cost, 9000);
    QCOMPARE(month.children, (std::array<long long, 3>{10, 10, 10}));
    // Staff stand apart from the rate and are counted on every day.
    QCOMPARE(month.staffPortions, 3);
    QCOMPARE(month.staffCost, 300);
    QCOMPARE(month.carriedIn, 0);
    verifyAddsUp(month);
}

void TestRateSettlement::mealSwitchedOffCountsNothing()
{
    const QList<FoodRates::Rate> rates{rate({2026, 1, 1}, 10)};
    const Month month = RateSettlement::settle(
        {2026, 1, 1}, {menu({2026, 1, 5}, {10, 10, 10}, {2, 5, 3})}, rates, {true, true, false});
    // 10 x (3,33.. + 6,66..) and 10 x (2 + 5): the snack's share went to the other two meals.
    QCOMPARE(month.rows.first().income, 10000);
    QCOMPARE(month.rows.first().cost, 7000);
    QCOMPARE(month.children, (std::array<long long, 3>{10, 10, 0}));
}

void TestRateSettlement::readFromTheClosedMenus()
{
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Ustawienia (P1, P2, P3) "
                                     "VALUES ('Śniadanie', 'Obiad', 'Podwieczorek')")));
    ScriptedPrompter prompter;
    QVERIFY(!FoodRates::save(db(), prompter, {"2026-01-01", "10", {"25", "50", "25"}}, allMeals,
                             std::nullopt, {2026, 1, 1}));
    addMenu("2025-12-15", 0, {10, 10, 10}, {1, 1, 1});
    addMenu("2026-01-15", 0, {10, 10, 10}, {2, 4, 2});
    addMenu("2026-02-02", 0, {10, 10, 10}, {2.5f, 5, 2.5f}, {2, 2, 0});
    addMenu("2026-02-03", -1, {10, 10, 10}, {1, 1, 1}); // still open: not settled
    addMenu("2026-03-02", 0, {10, 10, 10}, {1, 1, 1});
    QString error;
    const std::optional<Month> month = RateSettlement::load(db(), {2026, 2, 1}, error);
    QVERIFY2(month, qPrintable(error));
    QCOMPARE(month->rows.size(), 1);
    QCOMPARE(month->rows.first().menu.date, QDate(2026, 2, 2));
    QCOMPARE(month->carriedIn, 2000);
    QCOMPARE(month->difference, 0);
    QCOMPARE(month->staffPortions, 4);
    QCOMPARE(month->staffCost, 1500);
}

void TestRateSettlement::emptyMonthAndFailedRead()
{
    addMenu("2026-02-03", -1, {10, 10, 10}, {1, 1, 1});
    QString error;
    QVERIFY(!RateSettlement::load(db(), {2026, 2, 1}, error));
    QCOMPARE(error, RateSettlement::emptyMonthMessage);

    addMenu("2026-02-04", 0, {10, 10, 10}, {1, 1, 1});
    addMenu("2026-02-05", 0, {10, 10, 10}, {1, 1, 1});
    QVERIFY(RateSettlement::load(db(), {2026, 2, 1}, error));
    QVERIFY(m_fixture->failReadsFrom(QStringLiteral("K_Karmilony"), QStringLiteral("SS"), 3));
    error.clear();
    QVERIFY(!RateSettlement::load(db(), {2026, 2, 1}, error));
    QVERIFY(error.contains(QStringLiteral("odczytać rozliczenia stawki")));
}

QTEST_GUILESS_MAIN(TestRateSettlement)
#include "tst_ratesettlement.moc"
