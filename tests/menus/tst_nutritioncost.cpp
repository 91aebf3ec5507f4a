#include "menus/nutritioncost.h"

#include <QTest>

using namespace NutritionCost;

class TestNutritionCost : public QObject
{
    Q_OBJECT

private slots:
    void energyOfOneMeal();
    void dayIsTheSumOfRoundedMeals();
    void costsOfTwoMeals();
    void freeProductsLeaveCostUnknown();
    void mealWithoutPortions();
    void productWithoutPattern();
    void singlePrecisionDecidesTheLastDigit();
    void issuingWithoutMeals();
    void templatePlansAtLeastOneStep();
    void readCount_data();
    void readCount();
};

void TestNutritionCost::energyOfOneMeal()
{
    // 1.5 units x factor 10 x 250 kcal for 15 portions.
    const Working working = evaluate({Line{1.5f, 2.0f, 0, 7, 10.0f, {250, 8, 3, 40}}});
    QCOMPARE(working.nutrients[0][0], 3750.0f);
    const PerPortion shown = perPortion(working, {15, 0, 0});
    QCOMPARE(shown.meal[0][0], 250.0f);
    QCOMPARE(nutrientText(shown.dayNutrients[0]), QStringLiteral("250,0"));
}

void TestNutritionCost::dayIsTheSumOfRoundedMeals()
{
    Working working;
    working.nutrients[0][0] = 120.04f * 10; // 120.0 per portion once rounded
    working.nutrients[1][0] = 200.06f * 10; // 200.1
    const PerPortion shown = perPortion(working, {10, 10, 0});
    QCOMPARE(shown.meal[0][0], 120.0f);
    QCOMPARE(shown.meal[1][0], 200.1f);
    QCOMPARE(nutrientText(shown.dayNutrients[0]), QStringLiteral("320,1"));
}

void TestNutritionCost::costsOfTwoMeals()
{
    Working working;
    working.cost = {30.0f, 100.0f, 0.0f};
    const Portions portions{20, 25, 0};
    const PerPortion shown = perPortion(working, portions);
    QCOMPARE(mealCostText(shown.mealCost[0]), QStringLiteral("1,50"));
    QCOMPARE(mealCostText(shown.mealCost[1]), QStringLiteral("4,00"));
    QCOMPARE(mealCostText(shown.mealCost[2]), QStringLiteral("0,00"));
    QCOMPARE(dayCostText(shown.day), QStringLiteral("5,50"));
    QCOMPARE(totalText(shown.total), QStringLiteral("130,00"));

    const Stored stored = toStore(working, shown, portions);
    QCOMPARE(stored.portionCost[0], 1.5f);
    QCOMPARE(stored.portionCost[1], 4.0f);
    QCOMPARE(stored.mealCost[0], 30.0f);
    QCOMPARE(stored.mealCost[1], 100.0f);
    QCOMPARE(stored.cost.value_or(-1), 130.0f);
    QCOMPARE(stored.averageCost.value_or(-1), 5.5f);
}

void TestNutritionCost::freeProductsLeaveCostUnknown()
{
    const Working working =
        evaluate({Line{3, 0, 0, 0, 10, {100, 1, 1, 1}}, Line{2, 0, 1, 0, 0, {}}});
    const Portions portions{10, 10, 0};
    const Stored stored = toStore(working, perPortion(working, portions), portions);
    QVERIFY(!stored.cost);
    QVERIFY(!stored.averageCost);
    QCOMPARE(stored.portionCost[0], 0.0f);
    // A total that rounds to 0.00 counts as no cost too; issuing keeps any cost above 0.
    Working tiny;
    tiny.cost[0] = 0.004f;
    QVERIFY(!toStore(tiny, perPortion(tiny, portions), portions).cost);
    QVERIFY(toStoreIssuing(tiny, perPortion(tiny, portions), portions, true, 20).cost);
}

void TestNutritionCost::mealWithoutPortions()
{
    const Working working = evaluate({Line{2, 5, 1, 0, 10, {100, 10, 5, 20}}});
    const PerPortion shown = perPortion(working, {10, 0, 10});
    QCOMPARE(mealCostText(shown.mealCost[1]), QStringLiteral("0,00"));
    QCOMPARE(shown.meal[1][0], 0.0f);
    QCOMPARE(shown.day, 0.0f);
    const Stored stored = toStore(working, shown, {10, 0, 10});
    QCOMPARE(stored.mealCost[1], 10.0f);
    QCOMPARE(stored.portionCost[1], 0.0f);
}

void TestNutritionCost::productWithoutPattern()
{
    const Working working =
        evaluate({Line{4, 2.5f, 0, 0, 0, {}}, Line{1, 1, 0, 0, 10, {0, 0, 0, 0}}});
    QCOMPARE(working.cost[0], 11.0f);
    QCOMPARE(working.nutrients[0], (Nutrients{0, 0, 0, 0}));
}

void TestNutritionCost::singlePrecisionDecidesTheLastDigit()
{
    // 0.125 per portion is an exact tie at two decimals: the day's cost goes to the even 0.12.
    Working working;
    working.cost = {1.0f, 0.0f, 0.0f};
    QCOMPARE(dayCostText(perPortion(working, {8, 0, 0}).day), QStringLiteral("0,12"));
    // 10 / 3 kept to 5 decimals in single precision.
    working.cost = {10.0f, 0.0f, 0.0f};
    const Stored stored = toStore(working, perPortion(working, {3, 0, 0}), {3, 0, 0});
    QCOMPARE(stored.portionCost[0], 3.33333f);
    // A stored quantity counts as it is, whatever step its product has come to round by since.
    const Working asStored = evaluate({Line{0.26f, 10.0f, 0, 2, 10.0f, {100, 0, 0, 0}},
                                       Line{0.25f, 20.0f, 1, 0, 10.0f, {740, 0, 0, 0}}});
    QCOMPARE(asStored.cost[0], 2.6f);
    QCOMPARE(asStored.nutrients[0][0], 260.0f);
    QCOMPARE(asStored.cost[1], 5.0f);
    QCOMPARE(asStored.nutrients[1][0], 1850.0f);
}

void TestNutritionCost::issuingWithoutMeals()
{
    Working working;
    working.cost = {33.333f, 0, 0};
    working.nutrients[0] = {4000, 100, 50, 500};
    const Portions portions{30, 0, 0};
    const PerPortion shown = perPortionIssuing(working, portions, false, 40, {});
    // Shown unrounded.
    QCOMPARE(totalText(shown.total), QStringLiteral("33,33"));
    QCOMPARE(shown.dayNutrients[0], 100.0f);
    QCOMPARE(shown.dayNutrients[2], 1.25f);
    const Stored stored = toStoreIssuing(working, shown, portions, false, 40);
    QCOMPARE(stored.nutrition[2], 1.25f);
    QCOMPARE(stored.cost.value_or(-1), 33.333f);
    // No portions at all: the table keeps what it showed.
    const PerPortion kept = perPortionIssuing(working, {0, 0, 0}, false, 0, {1, 2, 3, 4});
    QCOMPARE(kept.dayNutrients, (Nutrients{1, 2, 3, 4}));
}

void TestNutritionCost::templatePlansAtLeastOneStep()
{
    QCOMPARE(plannedQuantity({0.001f, 4.0f, 0}, 20), 1.0f);  // 0.02 rounds to 0 whole units
    QCOMPARE(plannedQuantity({0.001f, 4.0f, 2}, 20), 0.25f); // one quarter
    QCOMPARE(plannedQuantity({0.1f, 4.0f, 4}, 25), 2.5f);
    QCOMPARE(plannedQuantity({0.1f, 4.0f, 0}, 0), 0.0f);

    std::array<TemplateMeal, 3> meals;
    meals[0] = {{{0.1f, 4.0f, 4}}, 25, {300, 10, 8, 40}, true};
    meals[1] = {{{0.2f, 5.0f, 4}}, 20, {500.04f, 20, 10, 60}, true};
    const TemplateFigures figures = templateFigures(meals);
    QCOMPARE(figures.portionCost[0], 0.4f); // 2.5 x 4 / 25
    QCOMPARE(figures.portionCost[1], 1.0f); // 4 x 5 / 20
    QCOMPARE(figures.total, 30.0f);
    QCOMPARE(figures.dayNutrients[0], 800.04f);
    QCOMPARE(figures.stored.cost.value_or(-1), 30.0f);
    QCOMPARE(figures.stored.averageCost.value_or(-1), 1.4f);
    QVERIFY(!templateFigures({}).stored.cost);
    QCOMPARE(perPortionQuantity(2.5f, 25), 0.1f);
    QCOMPARE(perPortionQuantity(1.0f, 3), 0.333f);
}

void TestNutritionCost::readCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << "25" << 25;
    QTest::newRow("leading number") << "12abc" << 12;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("decimal") << "3,5" << 3;
    QTest::newRow("negative") << "-4" << 0;
}

void TestNutritionCost::readCount()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(NutritionCost::readCount(text), expected);
}

QTEST_GUILESS_MAIN(TestNutritionCost)
#include "tst_nutritioncost.moc"
