#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

// Cost and nutrition of a daily menu: per meal, per portion and per day, in
// single precision and in the order of rounding every screen and the stored
// menu record share. Meals are indexed 0..2 (first to third meal); nutrients
// 0..3 are energy, protein, fat, carbohydrates.
namespace NutritionCost {

using Nutrients = std::array<float, 4>;

// One product line of a menu, with what its product brings.
struct Line
{
    float quantity = 0;  // `Ilosc`, rounded once when it was entered
    float price = 0;     // `Cena`
    int meal = 0;        // 0..2 from the letter "A", "B", "C"
    int round = 0;       // the product's rounding mode now; the evaluation never applies it
    float factor = 0;    // `Przelicznik`; 0 when Null
    Nutrients pattern{}; // `E`, `B`, `T`, `W` of its pattern; 0 without one
};

// Meal index of a line letter ("A" 0, "B" 1, "C" 2); -1 for anything else.
int mealOfLetter(const QString &letter);
QString letterOfMeal(int meal);

// The sums over a menu's lines: C(m) and N(k, m).
struct Working
{
    std::array<float, 3> cost{};
    std::array<Nutrients, 3> nutrients{}; // [meal][nutrient]
};

// Every line counts with its stored quantity. A delivery sets its product's step back to whole
// units, so rounding a stored line again by the product's current step would let a planned
// 0,25 kg vanish from the cost and the nutrients.
Working evaluate(const QList<Line> &lines);

// Portions per meal: children + staff.
using Portions = std::array<int, 3>;
// A count field as the cook types it: its leading whole number, 0 for anything else.
int readCount(const QString &text);

// The figures the composer shows, recomputed on every keystroke.
struct PerPortion
{
    float day = 0;                                // D: the day's portion cost
    float total = 0;                              // C(1) + C(2) + C(3) as shown
    std::array<std::optional<float>, 3> mealCost; // C(m) / P(m) as shown; none when P(m) is 0
    std::array<Nutrients, 3> meal{};              // V(k, m)
    Nutrients dayNutrients{};                     // V(k, 4)
};
PerPortion perPortion(const Working &working, const Portions &portions);

// The same for the issuing-mode composer: costs shown unrounded and, when
// products do not go to particular meals, the day's nutrients divided by all
// portions (`allPortions`: the six counts added up).
PerPortion perPortionIssuing(const Working &working, const Portions &portions, bool perMeal,
                             int allPortions, const Nutrients &previousDay);

// What "&Zapisz" stores in the menu record.
struct Stored
{
    std::array<float, 3> portionCost{}; // `SS`, `SO`, `SP`
    std::array<float, 3> mealCost{};    // `KS`, `KO`, `KP`
    std::optional<float> cost;          // `Koszt`; none while the menu costs nothing
    std::optional<float> averageCost;   // `SKoszt`
    Nutrients nutrition{};              // `EE`, `EB`, `ET`, `EW`
};
Stored toStore(const Working &working, const PerPortion &shown, const Portions &portions);

// The menu record's columns for the stored figures, and their values bound in that order
// (`Koszt` and `SKoszt` Null while the menu costs nothing).
inline const QString storedColumns =
    QStringLiteral("SS=?, SO=?, SP=?, KS=?, KO=?, KP=?, EE=?, EB=?, ET=?, EW=?, Koszt=?, SKoszt=?");
QVariantList storedValues(const Stored &stored);
Stored toStoreIssuing(const Working &working, const PerPortion &shown, const Portions &portions,
                      bool perMeal, int allPortions);

// The figures of a menu issued from the store (`WypKar` of the issue): each meal's cost as its
// lines add up, one portion of each meal rounded to 2 decimals (0 without portions), the day's
// total and one day's portion rounded to 2 decimals; and what the confirmation stores: `SS`...`SP`
// and `KS`...`KP` to 5 decimals, `Koszt` the lines' sum and `SKoszt` the shown portions' sum.
struct IssueFigures
{
    std::array<float, 3> mealCost{};
    std::array<float, 3> portionCost{};
    float total = 0;
    float portion = 0;
    Stored stored;
};
IssueFigures issueFigures(const Working &working, const Portions &portions);

// Display texts of the composer's fields; a meal without portions costs "0,00", shown in the same
// format as every other cost.
QString mealCostText(const std::optional<float> &cost);
QString dayCostText(float day);
QString totalText(float total);
QString nutrientText(float value);

// The template screen: quantities planned from per-portion amounts, costs at
// the products' last prices, nutrition from the templates.
struct TemplateLine
{
    float perPortion = 0; // quantity for one portion
    float lastPrice = 0;
    int round = 0;
};
float plannedQuantity(const TemplateLine &line, int portions);
struct TemplateMeal
{
    QList<TemplateLine> lines;
    int portions = 0;
    Nutrients nutrition{}; // as stored in the template
    bool shown = true;
};
struct TemplateFigures
{
    std::array<float, 3> portionCost{}; // S(m)
    float portionSum = 0;               // S(1) + S(2) + S(3)
    float total = 0;                    // sum of S(m) x P(m)
    Nutrients dayNutrients{};           // "Razem"
    Stored stored;
};
TemplateFigures templateFigures(const std::array<TemplateMeal, 3> &meals);

// A meal captured as a template: its shown nutrition per portion, and each
// line's quantity per portion.
float perPortionQuantity(float quantity, int portions);

} // namespace NutritionCost
