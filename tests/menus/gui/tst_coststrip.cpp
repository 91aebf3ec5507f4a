#include "menus/gui/coststrip.h"

#include <QLineEdit>
#include <QTest>

Q_DECLARE_METATYPE(CostStrip::Look)
Q_DECLARE_METATYPE(CostStrip::MealNames)

namespace {

const QString first = QStringLiteral("Śniadanie");
const QString second = QStringLiteral("Podwieczorek");

// The strip laid out at a width every look fits in.
void layOut(CostStrip &strip)
{
    strip.resize(700, strip.sizeHint().height());
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
}

} // namespace

// The strip of costs over a menu's lines, in each window's look: a meal without a name, or
// without its own cost, leaves no gap before the day's cost.
class TestCostStrip : public QObject
{
    Q_OBJECT

private slots:
    void unnamedMealTakesNoPlace_data();
    void unnamedMealTakesNoPlace();
    void dayCostAloneStandsFirst_data();
    void dayCostAloneStandsFirst();
};

void TestCostStrip::unnamedMealTakesNoPlace_data()
{
    QTest::addColumn<CostStrip::Look>("look");
    QTest::addColumn<CostStrip::MealNames>("names");

    // Laid out as if the two named meals were the first two.
    const std::pair<const char *, CostStrip::Look> looks[] = {
        {"composer", CostStrip::Look::Composer},
        {"issue", CostStrip::Look::Issue},
        {"templates", CostStrip::Look::Templates}};
    for (const auto &[name, look] : looks) {
        QTest::addRow("%s, first meal off", name)
            << look << CostStrip::MealNames{std::nullopt, first, second};
        QTest::addRow("%s, second meal off", name)
            << look << CostStrip::MealNames{first, std::nullopt, second};
    }
}

void TestCostStrip::unnamedMealTakesNoPlace()
{
    QFETCH(CostStrip::Look, look);
    QFETCH(CostStrip::MealNames, names);

    CostStrip strip(names, look);
    CostStrip packed({first, second, std::nullopt}, look);
    layOut(strip);
    layOut(packed);
    QCOMPARE(strip.dayCost()->geometry(), packed.dayCost()->geometry());
    QCOMPARE(strip.mealCost(2)->geometry(), packed.mealCost(1)->geometry());
    for (int m = 0; m < 3; ++m)
        QCOMPARE(strip.mealCost(m)->isVisible(), names[m].has_value());
}

void TestCostStrip::dayCostAloneStandsFirst_data()
{
    QTest::addColumn<CostStrip::Look>("look");

    QTest::newRow("composer") << CostStrip::Look::Composer;
    QTest::newRow("issue") << CostStrip::Look::Issue;
    QTest::newRow("templates") << CostStrip::Look::Templates;
}

// Issuing without meals: every meal is named, but only the day has a cost.
void TestCostStrip::dayCostAloneStandsFirst()
{
    QFETCH(CostStrip::Look, look);

    CostStrip dayOnly({first, second, QStringLiteral("Obiad")}, look);
    dayOnly.hideMealCosts();
    CostStrip unnamed({std::nullopt, std::nullopt, std::nullopt}, look);
    layOut(dayOnly);
    layOut(unnamed);
    QCOMPARE(dayOnly.dayCost()->geometry(), unnamed.dayCost()->geometry());
    for (int m = 0; m < 3; ++m)
        QVERIFY(!dayOnly.mealCost(m)->isVisible());
}

QTEST_MAIN(TestCostStrip)
#include "tst_coststrip.moc"
