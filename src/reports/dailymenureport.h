#pragma once

#include "menus/menuallergens.h"
#include "reports/mealsettings.h"
#include "reports/pageskeleton.h"
#include "reports/report.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class Database;

// `DrukKarmilonDzien`: one day's menu with its dishes and their allergens, the cost and portions of
// each meal, the products used with quantities, prices and values, 35 to a page, the day's cost and
// nutrition, and, once the menu carries an issue-report number, the signature block.
class DailyMenuReport : public Report
{
public:
    static constexpr int linesPerPage = 35;

    struct Menu
    {
        int id = 0;
        QString date;
        std::optional<int> number;
        std::array<QString, 3> dishes;
        std::array<std::optional<float>, 3> mealCost;    // `KS`, `KO`, `KP`
        std::array<std::optional<int>, 3> children;      // `IleS`, `IleO`, `IleP`
        std::array<std::optional<int>, 3> staff;         // `IleSP`, `IleOP`, `IlePP`
        std::array<std::optional<float>, 3> portionCost; // `SS`, `SO`, `SP`
        std::optional<float> cost;                       // `Koszt`
        std::optional<float> personCost;                 // `SKoszt`
        std::optional<float> energy, protein, fat, carbohydrates;
        // What each meal contains, as the menu is served.
        MenuAllergens::Day allergens;
    };

    struct Line
    {
        int id = 0;
        QString meal; // "A", "B" or "C"
        QString name;
        QString unit;
        std::optional<float> quantity;
        std::optional<float> price;
    };

    DailyMenuReport(Menu menu, QList<Line> lines, MealSettings settings, PageSkeleton::Texts texts);

    // Reads the menu with its product lines in the menu view's order; nothing and `error` when
    // the menu is not there or a read failed.
    static std::optional<DailyMenuReport> load(Database &database, int menuId,
                                               const PageSkeleton::Texts &texts, QString &error);
    // The menu of the day (the first entered when there are several); nothing and `error` when
    // the day has none or the read failed.
    static std::optional<int> menuOn(Database &database, const QDate &date, QString &error);

    int pageCount() const override;
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;

    const Menu &menu() const { return m_menu; }
    const QList<Line> &lines() const { return m_lines; }

private:
    Menu m_menu;
    QList<Line> m_lines;
    MealSettings m_settings;
    PageSkeleton::Texts m_texts;
};
