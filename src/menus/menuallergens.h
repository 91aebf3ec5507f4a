#pragma once

#include "settings/allergens.h"
#include "warehouse/productallergens.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <optional>

class Database;

// What a menu's meals contain, derived every time from its lines and its products' allergens,
// never stored: the union of the allergens of the products a meal uses (lines with a quantity
// above 0). A product not yet checked (or whose rows cannot be vouched for, or that is gone) makes
// its meal incomplete, and the meal says which product it is.
namespace MenuAllergens {

struct Meal
{
    Allergens::Mask mask = Allergens::none;
    QStringList unchecked; // names of the products not checked, in Polish order, once each
    bool used = false;     // the meal has at least one line above 0
    bool complete() const { return unchecked.isEmpty(); }
    bool operator==(const Meal &) const = default;
};
using Day = std::array<Meal, 3>;

// A line as the union needs it: a menu's stored line or a line a window proposes.
struct Line
{
    int productId = 0;
    int meal = 0; // 0..2
    float quantity = 0;
};
// The meals of the lines, from their products' allergens and names (a product missing from
// `names` is gone).
Day ofLines(const QList<Line> &lines, const QHash<int, ProductAllergens::Declared> &declared,
            const QHash<int, QString> &names);
// The same, reading the products' allergens and names; std::nullopt when a read failed.
std::optional<Day> ofLines(Database &database, const QList<Line> &lines);

// One menu; std::nullopt when the read failed.
std::optional<Day> ofMenu(Database &database, int menuId);
// Every menu of the period (dates "yyyy-MM-dd", both included), by menu ID; one query.
std::optional<QHash<int, Day>> ofPeriod(Database &database, const QString &from, const QString &to);
// The whole day: every meal's allergens together.
Meal dayTotal(const Day &day);
// A day whose lines carry no meal (issuing without meals): any meal may hold any product, so every
// meal is shown with the whole day's allergens.
Day spreadOverDay(const Day &day);
// The day as a printed menu shows it. Lines that all stand on the first meal while another meal is
// served come from a kitchen that does not give products their meal: each served meal then shows
// the whole day's allergens, never fewer than it may hold. A meal not served shows none.
Day asServed(const Day &day, const std::array<bool, 3> &served);

// "Alergeny: 1, 3, 7", "Alergeny: brak", or the known numbers followed by "(dane niepełne)"
// when a product is not checked.
QString printedText(const Meal &meal);
// The same without the caption, for a grid cell: "1, 3, 7", "brak", "1, 3 (dane niepełne)".
QString cellText(const Meal &meal);
// "Nie sprawdzono alergenów: Masło, Ser" for a tooltip or a window; empty when complete.
QString uncheckedText(const Meal &meal);

// The question asked before a product holding an allergen the kitchen avoids joins a menu; empty
// when it holds none of them (or its allergens are not known); std::nullopt when a read failed.
std::optional<QString> avoidedQuestion(Database &database, int productId);

} // namespace MenuAllergens
