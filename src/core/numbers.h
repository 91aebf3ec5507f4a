#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Every number the program stores, parses or shows passes through here, so that
// rounding and display agree on every screen and report.
namespace Numbers {

// Rounds to `places` decimals, a tie going to the even neighbour, applied to the
// exact single-precision value (0.125 -> 0.12; 2.675f, which lies just below the
// tie, -> 2.67). Used whenever a figure is stored.
float roundTo(float value, int places);

// The two stored precisions: quantities and values to 3 decimals, unit prices, costs and
// nutrition of a menu to 5 (roundTo with ties to even).
float r3(float value);
float r5(float value);

// Rounds to a whole number with halves away from zero (1.5 -> 2, -2.5 -> -3).
float roundHalfAway(float value);

// Display patterns of the program.
enum class Format
{
    Grouped2, // "# ##0.00": quantities, prices, values
    Grouped1, // "# ##0.0": nutrition
    Plain2,   // "0.00": per-portion costs
    Plain1,   // "0.0"
    Grouped5, // "# ##0.00000": unit prices kept to 5 decimals
    Plain0,   // "0": numbers of portions
    Grouped0, // "# ##0": sums of portions
};

// Formats with the pattern: halves away from zero, a blank between every three
// digits of the grouped patterns, decimal comma. A figure that is the stored
// image of a decimal tie (2.675 kept as 2.67499995f) is shown as that decimal
// rounds on paper (2,68), so that a figure never looks rounded the wrong way.
QString format(double value, Format pattern);
QString format(float value, Format pattern);
// The figure as `format` shows it with `places` decimals, as a number: a figure is judged against
// a bound as it is printed, so that "35,0 %" is never called above 35 %.
double shown(double value, int places);
double shown(float value, int places);
// A quantity, price or value as every list shows it ("# ##0.00").
QString money(float value);
QString money(double value);

// The figure in hundredths (groszy) as format() shows it with 2 decimals. A total that is printed
// adds these up, so that it equals the sum of the printed lines to the grosz, however large.
long long groszy(double value);
long long groszy(float value);
// The product of two stored figures (quantity x price) in groszy, as the decimals they stand for
// multiply: 2,5 x 1,13 = 2,825 is 283 groszy, and a product above 131 072 keeps its groszy.
long long productGroszy(float quantity, float price);
// A sum of groszy as the figure to format.
double fromGroszy(long long groszy);

// A stored figure for an entry field: every digit it holds, decimal comma, no
// grouping ("0,04", "10", "1234,5"), so that it reads back as the same value.
QString plainText(float value);
// As plainText, with at least two decimals ("5,00", "0,125", "12,34567"): a quantity or value
// preset in a field looks as the lists show it and still reads back unchanged.
QString entryText(float value);

// Reads a number typed by the user: optional blanks around it, an optional sign,
// digits with at most one decimal comma or point ("2,5" and "2.5" are both 2.5); the
// whole part may be grouped by threes with blanks, as the display formats show it
// ("150 000,50"). Exponents, other separators and anything else are refused, as are
// values outside the single-precision range.
std::optional<float> parse(const QString &text);
// The number such a text means, written plainly ("-1234.50" for "-1 234,50"), for a caller that
// needs the typed digits themselves; empty when the text is no number.
std::optional<QString> canonicalText(const QString &text);
bool isNumber(const QString &text);

// A single-precision figure as the database keeps it (a REAL holding the float), read back
// exactly; a Null reads as 0.
float fromStored(const QVariant &value);
// A figure bound into SQL as the REAL holding the float, so that it reads back unchanged.
QVariant toStored(float value);
// As fromStored, but a Null stays empty.
std::optional<float> fromStoredOrNull(const QVariant &value);

} // namespace Numbers
