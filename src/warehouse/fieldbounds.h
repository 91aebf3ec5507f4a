#pragma once

#include "core/refusal.h"

#include <QString>

// The figures the warehouse takes from the keyboard, and how large each may be. A figure is
// kept as a single-precision number, which holds 3 decimals only below 16 384 and 2 only below
// 131 072. A delivery's quantity and value stay below 16 384, so their 3 decimals are always
// kept; a unit price (kept to 5 decimals) and a correction's change keep as many decimals as
// their size allows, and a figure typed with more is refused. Every bound lies above anything a
// kitchen buys or counts: a typed figure is stored as typed, or refused.
namespace FieldBounds {

struct Bound
{
    double below;  // the figure's size stays under this, either sign
    int decimals;  // the decimals it is stored with
    bool negative; // whether a figure below 0 is taken (its sign is checked elsewhere)
};

// A delivery line: quantity, unit price, value of the line (also when the other is worked
// out from it), and the nutrition pattern's conversion factor (also in the product editor).
inline constexpr Bound deliveryQuantity{10000, 3, false};
inline constexpr Bound deliveryPrice{10000, 5, false};
inline constexpr Bound deliveryValue{16000, 3, false};
inline constexpr Bound factor{1000, 3, true};
// A stock correction's change of quantity and of value: large enough to empty a product that
// many deliveries have filled, with fewer decimals kept the larger the change.
inline constexpr Bound correctionQuantity{100000, 3, true};
inline constexpr Bound correctionValue{100000, 3, true};
// A product's counted stock at stocktaking.
inline constexpr Bound countedQuantity{100000, 3, false};

// A product's name or unit as it is kept: cut at its column's width, and without the blanks the
// cut leaves at its end, so that the kept name is the one a person types to find it again.
QString keptText(const QString &typed, int width);

// Whether the figure is under the bound.
bool withinBound(double figure, const Bound &bound);
// Whether a typed number (already known to read as one) is under the bound and single precision
// keeps it to the decimals typed, as far as the bound's decimals go: the stored figure differs
// from the typed one by less than half of its last decimal. A unit price of 500,12345 is
// refused; 500,12 is taken.
bool fits(const QString &typed, const Bound &bound);
// The bound as the messages write it: "10 000".
QString limitText(const Bound &bound);
// "<what> musi być mniejsza od 10 000 - Popraw !", the refusal of a figure over its bound.
Refusal tooLarge(const char *what, const Bound &bound, const QString &field);
// The range of a bound that takes both signs as the messages write it: "między -1 000 a 1 000".
QString rangeText(const Bound &bound);
// The widest text the field takes, for sizing it: "9999,99999", "-9999,999".
QString widestText(const Bound &bound);

} // namespace FieldBounds
