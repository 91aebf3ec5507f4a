#include "menus/nutritioncost.h"

#include "core/numbers.h"
#include "core/sharedroutines.h"

#include <QRegularExpression>

#include <cmath>

namespace NutritionCost {
namespace {

using Numbers::r5;

constexpr int hundredths = 7; // rounding mode of 0.01 steps, ties to even
constexpr int tenths = 4;     // rounding mode of 0.1 steps

} // namespace

int mealOfLetter(const QString &letter)
{
    if (letter == QLatin1String("A"))
        return 0;
    if (letter == QLatin1String("B"))
        return 1;
    if (letter == QLatin1String("C"))
        return 2;
    return -1;
}

QString letterOfMeal(int meal)
{
    return meal >= 0 && meal <= 2 ? QString(QLatin1Char(char('A' + meal))) : QString();
}

Working evaluate(const QList<Line> &lines)
{
    Working working;
    for (const Line &line : lines) {
        if (line.meal < 0 || line.meal > 2)
            continue;
        const float q = line.quantity;
        working.cost[line.meal] += q * line.price;
        for (int k = 0; k < 4; ++k)
            working.nutrients[line.meal][k] += q * line.factor * line.pattern[k];
    }
    return working;
}

int readCount(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*\\d+"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const int value = match.captured(0).trimmed().toInt(&ok);
    return ok ? value : 0;
}

PerPortion perPortion(const Working &working, const Portions &portions)
{
    PerPortion shown;
    for (int m = 0; m < 3; ++m) {
        if (portions[m] > 0) {
            shown.day = SharedRoutines::roundQuantity(
                shown.day + working.cost[m] / static_cast<float>(portions[m]), hundredths);
            shown.mealCost[m] =
                Numbers::roundTo(working.cost[m] / static_cast<float>(portions[m]), 2);
        }
    }
    shown.total = Numbers::roundTo(working.cost[0] + working.cost[1] + working.cost[2], 2);
    for (int m = 0; m < 3; ++m) {
        if (portions[m] <= 0)
            continue;
        for (int k = 0; k < 4; ++k)
            shown.meal[m][k] = SharedRoutines::roundQuantity(
                working.nutrients[m][k] / static_cast<float>(portions[m]), tenths);
    }
    for (int k = 0; k < 4; ++k)
        shown.dayNutrients[k] = shown.meal[0][k] + shown.meal[1][k] + shown.meal[2][k];
    return shown;
}

PerPortion perPortionIssuing(const Working &working, const Portions &portions, bool perMeal,
                             int allPortions, const Nutrients &previousDay)
{
    PerPortion shown = perPortion(working, portions);
    // Costs are shown as they are, not rounded first.
    shown.total = working.cost[0] + working.cost[1] + working.cost[2];
    for (int m = 0; m < 3; ++m) {
        if (portions[m] > 0)
            shown.mealCost[m] = working.cost[m] / static_cast<float>(portions[m]);
    }
    if (perMeal)
        return shown;
    // Every line belongs to the first meal: the day's nutrients over all portions.
    shown.meal = {};
    if (allPortions <= 0) {
        shown.dayNutrients = previousDay;
        return shown;
    }
    for (int k = 0; k < 4; ++k)
        shown.dayNutrients[k] = working.nutrients[0][k] / static_cast<float>(allPortions);
    return shown;
}

Stored toStore(const Working &working, const PerPortion &shown, const Portions &portions)
{
    Stored stored;
    float portionSum = 0;
    for (int m = 0; m < 3; ++m) {
        if (working.cost[m] > 0) {
            stored.mealCost[m] = r5(working.cost[m]);
            stored.portionCost[m] =
                portions[m] > 0 ? r5(working.cost[m] / static_cast<float>(portions[m])) : 0.0f;
        }
        portionSum += stored.portionCost[m];
    }
    const float sum = working.cost[0] + working.cost[1] + working.cost[2];
    if (Numbers::roundTo(sum, 2) != 0.0f) {
        stored.cost = r5(sum);
        stored.averageCost = r5(portionSum);
    }
    for (int k = 0; k < 4; ++k)
        stored.nutrition[k] = r5(shown.dayNutrients[k]);
    return stored;
}

Stored toStoreIssuing(const Working &working, const PerPortion &shown, const Portions &portions,
                      bool perMeal, int allPortions)
{
    Stored stored = toStore(working, shown, portions);
    const float sum = working.cost[0] + working.cost[1] + working.cost[2];
    float unroundedPortions = 0;
    for (int m = 0; m < 3; ++m) {
        if (working.cost[m] > 0 && portions[m] > 0)
            unroundedPortions += working.cost[m] / static_cast<float>(portions[m]);
    }
    stored.cost.reset();
    stored.averageCost.reset();
    if (sum != 0.0f) {
        stored.cost = r5(sum);
        stored.averageCost = r5(unroundedPortions);
    }
    if (!perMeal && allPortions > 0) {
        for (int k = 0; k < 4; ++k)
            stored.nutrition[k] = r5(working.nutrients[0][k] / static_cast<float>(allPortions));
    }
    return stored;
}

IssueFigures issueFigures(const Working &working, const Portions &portions)
{
    IssueFigures figures;
    float portionSum = 0;
    for (int m = 0; m < 3; ++m) {
        figures.mealCost[m] = working.cost[m];
        figures.portionCost[m] =
            portions[m] > 0 ? Numbers::roundTo(working.cost[m] / static_cast<float>(portions[m]), 2)
                            : 0.0f;
        portionSum += figures.portionCost[m];
        figures.stored.mealCost[m] = r5(working.cost[m]);
        figures.stored.portionCost[m] = r5(figures.portionCost[m]);
    }
    const float sum = working.cost[0] + working.cost[1] + working.cost[2];
    figures.total = Numbers::roundTo(sum, 2);
    figures.portion = Numbers::roundTo(portionSum, 2);
    figures.stored.cost = r5(sum);
    figures.stored.averageCost = r5(portionSum);
    return figures;
}

QString mealCostText(const std::optional<float> &cost)
{
    return Numbers::format(cost.value_or(0.0f), Numbers::Format::Plain2);
}

QString dayCostText(float day)
{
    return Numbers::format(day, Numbers::Format::Plain2);
}

QString totalText(float total)
{
    return Numbers::format(total, Numbers::Format::Grouped2);
}

QString nutrientText(float value)
{
    return Numbers::format(value, Numbers::Format::Grouped1);
}

float plannedQuantity(const TemplateLine &line, int portions)
{
    const float quantity =
        SharedRoutines::roundQuantity(static_cast<float>(portions) * line.perPortion, line.round);
    // No planned product may vanish in the rounding.
    if (portions > 0 && quantity == 0.0f)
        return SharedRoutines::roundingStep(line.round);
    return quantity;
}

TemplateFigures templateFigures(const std::array<TemplateMeal, 3> &meals)
{
    TemplateFigures figures;
    float mealCostSum = 0;
    for (int m = 0; m < 3; ++m) {
        const TemplateMeal &meal = meals[m];
        float perPortion = 0;
        if (meal.portions > 0) {
            for (const TemplateLine &line : meal.lines)
                perPortion += plannedQuantity(line, meal.portions) * line.lastPrice /
                              static_cast<float>(meal.portions);
        }
        figures.portionCost[m] = perPortion;
        figures.portionSum += perPortion;
        const float mealCost = perPortion * static_cast<float>(meal.portions);
        figures.total += mealCost;
        mealCostSum += mealCost;
        figures.stored.portionCost[m] = r5(perPortion);
        figures.stored.mealCost[m] = r5(mealCost);
        if (meal.shown) {
            for (int k = 0; k < 4; ++k)
                figures.dayNutrients[k] =
                    Numbers::roundTo(figures.dayNutrients[k] + meal.nutrition[k], 3);
        }
    }
    if (figures.portionSum != 0.0f) {
        figures.stored.cost = r5(mealCostSum);
        figures.stored.averageCost = r5(figures.portionSum);
    }
    for (int k = 0; k < 4; ++k)
        figures.stored.nutrition[k] = r5(figures.dayNutrients[k]);
    return figures;
}

float perPortionQuantity(float quantity, int portions)
{
    return portions > 0 ? Numbers::roundTo(quantity / static_cast<float>(portions), 3) : 0.0f;
}

QVariantList storedValues(const Stored &stored)
{
    const auto optionalFloat = [](const std::optional<float> &value) {
        return value ? Numbers::toStored(*value) : QVariant();
    };
    QVariantList values;
    for (const float figure : stored.portionCost)
        values << Numbers::toStored(figure);
    for (const float figure : stored.mealCost)
        values << Numbers::toStored(figure);
    for (const float figure : stored.nutrition)
        values << Numbers::toStored(figure);
    values << optionalFloat(stored.cost) << optionalFloat(stored.averageCost);
    return values;
}

} // namespace NutritionCost
