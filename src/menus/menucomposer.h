#pragma once

#include "core/listlayout.h"
#include "core/refusal.h"
#include "menus/nutritioncost.h"

#include <QString>

#include <array>
#include <optional>
#include <variant>

class Database;

// The planning composer's work on one day's menu (`NowyKarmilon`): product
// lines are written the moment they are added, changed or removed; the menu
// record itself is completed by save().
class MenuComposer
{
public:
    using MealNames = std::array<std::optional<QString>, 3>;

    MenuComposer(Database &database, MealNames mealNames);

    enum class Day
    {
        Invalid,
        Free,
        Open,
        Closed
    };
    // Chooses the day; an open menu's counts and dishes are then available.
    Day setDate(const QString &date);
    QString date() const { return m_date; }
    std::optional<int> menuId() const { return m_menuId; }
    bool fromTemplates() const { return m_fromTemplates; }
    const std::array<QString, 3> &dishes() const { return m_dishes; }
    const std::array<int, 3> &children() const { return m_children; }
    const std::array<int, 3> &staff() const { return m_staff; }

    // The warehouse list: name, unit, stock; keyed by product, in Polish order of names.
    struct StockItem
    {
        int productId = 0;
        QString name;
        QString unit;
        float stock = 0; // `Stan`
    };
    static ListLayout<StockItem> warehouseLayout();
    std::variant<Refusal, QList<StockItem>> warehouseRows() const;
    // Case-insensitive search anywhere in the name: first matching row, or -1.
    static int findProduct(const QList<StockItem> &items, const QString &text);

    // `WypKar`: the lines of the day with their evaluation; by meal, then product name, meals
    // in bands.
    struct PlannedLine
    {
        int id = 0;
        int productId = 0;
        QString letter; // the meal's `Indeks`
        QString name;
        QString unit;
        float quantity = 0; // as stored: rounded once, when it was entered
        float price = 0;
    };
    static ListLayout<PlannedLine> lineLayout();
    struct LineView
    {
        QList<PlannedLine> lines;
        NutritionCost::Working working;
    };
    std::variant<Refusal, LineView> lines() const;

    // The nutrition grid under the composer: one row a nutrient, per meal and for the day.
    // Figures stay empty before a day with a menu is chosen: the rows are labelled from the start.
    struct NutrientRow
    {
        int nutrient = 0; // 0..3: energy, protein, fat, carbohydrates
        std::array<std::optional<float>, 3> meals{};
        std::optional<float> day;
    };
    static ListLayout<NutrientRow> nutritionLayout();
    static QList<NutrientRow> nutritionRows(const NutritionCost::PerPortion &shown);
    static QList<NutrientRow> nutritionLabels();

    // What "Dodaj pozycję do karmilonu" shows and starts from: a product about to be added, or
    // a line about to be changed.
    struct LineChoice
    {
        QString unit;
        float price = 0; // the product's last price, or the line's own
        int round = 0;   // the product's rounding mode
        float quantity = 0;
        int meal = -1; // 0..2; -1 for a new line
    };
    std::variant<Refusal, LineChoice> productChoice(int productId) const;
    std::variant<Refusal, LineChoice> lineChoice(int lineId) const;
    // The checks of "&Dodaj", in the dialog's order: the quantity is a number, a meal is chosen,
    // the quantity is above zero and at most maxQuantity.
    static std::optional<Refusal> lineRefusal(const QString &quantity, const QString &meal);
    // The most of one product a kitchen plans for a day. Single precision keeps the hundredths a
    // line is stored with only below 131 072; a bound far below that also keeps every cost and
    // nutrient sum of a day's lines to its displayed digits.
    static constexpr float maxQuantity = 9999.99f;
    static QString tooLargeRefusal();
    static inline const QString quantityField = QStringLiteral("quantityField");
    static inline const QString mealField = QStringLiteral("mealField");

    struct LineInput
    {
        int productId = 0;
        float quantity = 0;
        int meal = 0; // 0..2
    };
    // Adds a line at the product's last price; the day's menu is created with
    // it when there is none yet, both in one step.
    std::optional<Refusal> addLine(const LineInput &input);
    // A quantity other than the stored one is rounded by the product's step.
    bool changeLine(int lineId, float quantity, int meal);
    bool removeLine(int lineId);

    // "&Zapisz": checks in screen order, then writes the figures and texts.
    struct SaveInput
    {
        std::array<QString, 3> dishes;
        std::array<QString, 3> children;
        std::array<QString, 3> staff;
    };
    std::optional<Refusal> save(const SaveInput &input);
    // `ZapiszWzorzec`: the meal as a template, from the figures the composer shows.
    // The header and its lines are one step: nothing is kept when any of it fails.
    bool captureTemplate(int meal, const QString &dishes, const NutritionCost::Nutrients &shown,
                         int portions);

    static inline const QString closedDayText =
        QStringLiteral("Dla wskazanej daty istnieje karmilon. Wskaż inną datę");
    static inline const QString missingProductRefusal =
        QStringLiteral("Nie odnaleziono produktu w magazynie - Przerywam !");
    static inline const QString removeQuestion =
        QStringLiteral("Czy usunąć z karmilonu wskazaną pozycję ?");
    static QString childrenField(int meal) { return QStringLiteral("children%1").arg(meal + 1); }
    static QString dishesField(int meal) { return QStringLiteral("dishes%1").arg(meal + 1); }
    static inline const QString dateField = QStringLiteral("dateField");

private:
    Day setDay(const QString &date);
    // The day's menu, created open when there is none (inside the caller's transaction).
    std::optional<int> dayMenu();

    Database &m_database;
    MealNames m_names;
    QString m_date;
    Day m_day = Day::Invalid;
    std::optional<int> m_menuId;
    bool m_fromTemplates = false;
    std::array<QString, 3> m_dishes;
    std::array<int, 3> m_children{};
    std::array<int, 3> m_staff{};
};
