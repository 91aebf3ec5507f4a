#pragma once

#include "core/listlayout.h"
#include "core/refusal.h"
#include "menus/nutritioncost.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <variant>

class Database;

// The daily menus (`K_Karmilony`, one per day) and their product lines
// (`K_Karmilon`): the list on the menus tab, the details of one menu, and
// deleting and closing a menu.
namespace MenuRegister {

// One day's menu in the list on the menus tab.
struct MenuEntry
{
    int id = 0;
    QString date;
    std::optional<float> cost;        // `Koszt`; none while the menu is unfinished
    std::optional<float> averageCost; // `SKoszt`
    bool open = true;
};
// Newest day first; closed menus marked; an unknown cost shows "?". Calendar weeks, Monday to
// Sunday, in bands: the week a kitchen works and the weekly menu prints, whatever the year.
ListLayout<MenuEntry> listLayout();
struct MenuList
{
    QList<MenuEntry> entries;
    double total = 0; // all `Koszt` added up as the list shows them, to the grosz
};
std::variant<Refusal, MenuList> menuList(Database &database);
// The bands once depended on the day the list was read; callers that still pass it get the
// same list.
inline std::variant<Refusal, MenuList> menuList(Database &database, const QDate &)
{
    return menuList(database);
}

struct Menu
{
    int id = 0;
    QString date;
    bool open = true;
    std::array<QString, 3> dishes;
    std::array<int, 3> children{};
    std::array<int, 3> staff{};
    std::array<float, 3> portionCost{};
    NutritionCost::Nutrients nutrition{};
    std::optional<float> cost; // `Koszt`
    bool fromTemplates = false;
};
// The menu of that key, or none; `*read` turns false when the register could not be read, so that
// a failed read is never taken for a missing menu.
std::optional<Menu> menu(Database &database, int id, bool *read = nullptr);
// The day's menu, or none; `*read` turns false when the register could not be read, so that a
// failed read is never taken for a free day.
std::optional<int> menuOfDay(Database &database, const QString &date, bool *read = nullptr);

// One product line of a menu, as the menus tab lists it.
struct Line
{
    int id = 0;
    QString letter; // the meal's `Indeks`
    QString name;
    QString unit;
    float price = 0;
    float quantity = 0;
};
// By meal, then product name; meals in bands.
ListLayout<Line> lineLayout();
struct Lines
{
    QList<Line> lines;
    float total = 0; // value of the lines of the three meals, 5 decimals
};
std::variant<Refusal, Lines> lines(Database &database, int menuId);

// Writes a dish text back as the cook types it: tidied commas, Null when empty.
bool setDishes(Database &database, int menuId, int meal, const QString &text);

// Only an open menu that has a cost may have its products issued.
bool mayIssue(const Menu &menu);
// "&Komponuj" needs products in the store: a refusal when there are none or they cannot be
// counted.
std::optional<Refusal> compositionRefusal(Database &database);
inline const QString emptyWarehouseRefusal = QStringLiteral(
    "Magazyn jest pusty. Przed skomponowaniem karmilonu uzupełnij magazn - Przerywam !");

// Why the menu may not be deleted now, or nothing.
std::optional<QString> deletionRefusal(const Menu &menu, bool planning, const QDate &today);
QString deleteQuestion(const Menu &menu);
// Deletes the menu with its lines, as one step.
bool remove(Database &database, int menuId);

// Why the menu may not be closed: its cost is still unknown.
std::optional<QString> closingRefusal(const MenuEntry &entry);
inline const QString unfinishedRefusal = QStringLiteral(
    "Nie można zamknąć niezakończonego posiłku  (znak ? w polu Koszt) - Przerywam !");
inline const QString closeQuestion = QStringLiteral(
    "Zamknięcie karmilonu kończy możliwość edycji jego zawartości.\rCzy zamknąć karmilon ?");
inline const QString closedNotice = QStringLiteral("Karmilon zamknięto");
// Closes the menu and gives it the next report number, as one step; the number
// given, or nothing when it failed.
std::optional<int> close(Database &database, int menuId);

} // namespace MenuRegister
