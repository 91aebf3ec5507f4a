#pragma once

#include "core/refusal.h"
#include "core/texttablemodel.h"
#include "menus/nutritioncost.h"

#include <QString>

#include <array>
#include <optional>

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

    // The warehouse list: name, unit, stock; keyed by product.
    static QList<TextTableModel::Column> warehouseColumns();
    QList<TextTableModel::Row> warehouseRows() const;
    // Case-insensitive search anywhere in the name: first matching row, or -1.
    static int findProduct(const QList<TextTableModel::Row> &rows, const QString &text);

    // `WypKar`: the lines of the day with their evaluation.
    static QList<TextTableModel::Column> lineColumns();
    struct LineView
    {
        QList<TextTableModel::Row> rows;
        QList<QString> letters;
        NutritionCost::Working working;
    };
    LineView lines() const;

    struct LineInput
    {
        int productId = 0;
        float quantity = 0;
        int meal = 0; // 0..2
    };
    // Adds a line at the product's last price; the day's menu is created with
    // it when there is none yet, both in one step.
    std::optional<Refusal> addLine(const LineInput &input);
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
    bool captureTemplate(int meal, const QString &dishes, const NutritionCost::Nutrients &shown,
                         int portions);

    static inline const QString closedDayText =
        QStringLiteral("Dla wskazanej daty istnieje karmilon. Wskaż inną datę");
    static inline const QString removeQuestion =
        QStringLiteral("Czy usunąć z karmilonu wskazaną pozycję ?");
    static QString childrenField(int meal) { return QStringLiteral("children%1").arg(meal + 1); }
    static QString dishesField(int meal) { return QStringLiteral("dishes%1").arg(meal + 1); }
    static inline const QString dateField = QStringLiteral("dateField");

private:
    Day setDay(const QString &date);
    // A write that failed, with the database's reason.
    Refusal writeFailure(const QString &what) const;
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
