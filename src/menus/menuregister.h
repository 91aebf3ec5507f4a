#pragma once

#include "core/texttablemodel.h"
#include "menus/nutritioncost.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

class Database;

// The daily menus (`K_Karmilony`, one per day) and their product lines
// (`K_Karmilon`): the list on the menus tab, the details of one menu, and
// deleting and closing a menu.
namespace MenuRegister {

QList<TextTableModel::Column> listColumns();
struct MenuList
{
    QList<TextTableModel::Row> rows; // newest day first; closed menus marked; weeks in bands
    double total = 0;                // all `Koszt` added up
};
MenuList menuList(Database &database, const QDate &today);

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
    std::optional<float> koszt;
    bool fromTemplates = false;
};
std::optional<Menu> menu(Database &database, int id);
std::optional<int> menuOfDay(Database &database, const QString &date);

QList<TextTableModel::Column> lineColumns();
struct Lines
{
    QList<TextTableModel::Row> rows; // by meal, then product name; meals in bands
    float total = 0;                 // value of the lines of the three meals, 5 decimals
};
Lines lines(Database &database, int menuId);

// Writes a dish text back as the cook types it: tidied commas, Null when empty.
bool setDishes(Database &database, int menuId, int meal, const QString &text);

// Why the menu may not be deleted now, or nothing.
std::optional<QString> deletionRefusal(const Menu &menu, bool planning, const QDate &today);
QString deleteQuestion(const Menu &menu);
// Deletes the menu with its lines, as one step.
bool remove(Database &database, int menuId);

inline const QString unfinishedRefusal = QStringLiteral(
    "Nie można zamknąć niezakończonego posiłku  (znak ? w polu Koszt) - Przerywam !");
inline const QString closeQuestion = QStringLiteral(
    "Zamknięcie karmilonu kończy możliwość edycji jego zawartości.\rCzy zamknąć karmilon ?");
inline const QString closedNotice = QStringLiteral("Karmilon zamknięto");
// Closes the menu and gives it the next report number, as one step; the number
// given, or nothing when it failed.
std::optional<int> close(Database &database, int menuId);

} // namespace MenuRegister
