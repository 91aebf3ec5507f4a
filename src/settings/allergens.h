#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The fourteen allergens a kitchen must declare for food it serves unpacked (Annex II of
// Regulation (EU) No 1169/2011), numbered as the annex numbers them: kindergartens publish them by
// these numbers after each meal.
namespace Allergens {

inline constexpr int count = 14;

struct Allergen
{
    int number;        // 1..14
    const char *name;  // as printed in the legend
    const char *brief; // for tight places: check boxes, grid cells
};
const std::array<Allergen, count> &all();

// A set of allergens: bit n for allergen n (1..14).
using Mask = quint16;
inline constexpr Mask none = 0;
inline constexpr Mask every = 0x7ffe;
bool isAllergen(int number);
Mask bit(int number);
bool contains(Mask mask, int number);
QList<int> numbers(Mask mask);
// "1, 3, 7"; empty for no allergen.
QString numbersText(Mask mask);
QString name(int number);
// "1. zboża zawierające gluten", … in the annex's order: the captions of the check boxes.
QStringList numberedNames();
QString brief(int number);

} // namespace Allergens
