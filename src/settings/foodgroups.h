#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class Database;

// The food groups a menu is judged by (vegetables, fruit, milk and dairy, ...), numbered 1..13 as
// the suggestion file and `K_MagazynGrupy.Grupa` number them. A product may belong to several;
// the program suggests them for the foods of its default nutrition table, never applying them
// without the cook seeing them.
namespace FoodGroups {

using Mask = std::uint32_t;
inline constexpr Mask none = 0;

enum Group : int
{
    Vegetables = 1,
    Fruit = 2,
    Dairy = 3,
    Meat = 4,
    Fish = 5,
    Eggs = 6,
    Legumes = 7,
    Cereals = 8,
    WholeGrain = 9,
    Potatoes = 10,
    Fats = 11,
    Sweets = 12,
    Nuts = 13,
};
inline constexpr int count = 13;

constexpr bool isGroup(int number)
{
    return number >= 1 && number <= count;
}
constexpr Mask bit(int number)
{
    return Mask(1) << number;
}
// The numbers of the mask in ascending order.
QList<int> numbers(Mask mask);
// The group's Polish name: "warzywa", "owoce", ...; empty for a number outside 1..13.
QString name(int number);

// Parses the text of a suggestion file: "name<TAB>1,2" lines, "0" for none, "#" comments; a line
// with a number outside 1..13 is dropped.
QHash<QString, Mask> parse(const QString &text);
// The suggestions built into the program, by food name.
const QHash<QString, Mask> &builtIn();

struct Suggestion
{
    bool found = false;
    Mask mask = none;
};
// The suggestion for a food of the nutrition table (`K_WartoscEnerg.ID`), by its name;
// std::nullopt when the read failed.
std::optional<Suggestion> forFood(Database &database, int foodId);

} // namespace FoodGroups
