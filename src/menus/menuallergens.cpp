#include "menus/menuallergens.h"

#include "core/database.h"
#include "core/polishorder.h"
#include "settings/kitchenoptions.h"
#include "warehouse/productallergens.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace MenuAllergens {
namespace {

// Each line of the menus asked for, with its product's name and every allergen row: a line whose
// product has no row comes with a Null allergen, a line whose product is gone with a Null name.
const QString linesSql = QStringLiteral(
    "SELECT l.IDK, l.Indeks, l.IDP, m.Nazwa, a.Alergen, m.ID, l.ID FROM K_Karmilon l "
    "LEFT JOIN K_Magazyn m ON m.ID = l.IDP "
    "LEFT JOIN K_MagazynAlergeny a ON a.IDM = l.IDP "
    "WHERE l.Ilosc > 0 AND ");

int mealOf(const QString &letter)
{
    if (letter == QLatin1String("B"))
        return 1;
    if (letter == QLatin1String("C"))
        return 2;
    return 0;
}

std::optional<QHash<int, Day>> collect(Database &database, const QString &where,
                                       const QVariantList &params)
{
    std::optional<QSqlQuery> rows = database.select(linesSql + where, params);
    if (!rows)
        return std::nullopt;
    QHash<int, QList<Line>> lines;
    QHash<int, ProductAllergens::Declared> declared;
    QHash<int, QString> names;
    QSet<int> seen; // a line comes once per allergen row of its product
    while (rows->next()) {
        const int menuId = rows->value(0).toInt();
        const int lineId = rows->value(6).toInt();
        const int productId = rows->value(2).toInt();
        if (!seen.contains(lineId)) {
            seen.insert(lineId);
            lines[menuId] << Line{productId, mealOf(rows->value(1).toString()), 1.0f};
        }
        if (rows->value(5).isNull())
            continue;
        names.insert(productId, rows->value(3).toString());
        if (!rows->value(4).isNull())
            ProductAllergens::take(declared[productId], rows->value(4));
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    QHash<int, Day> days;
    for (auto menu = lines.cbegin(); menu != lines.cend(); ++menu)
        days.insert(menu.key(), ofLines(menu.value(), declared, names));
    return days;
}

} // namespace

Day ofLines(const QList<Line> &lines, const QHash<int, ProductAllergens::Declared> &declared,
            const QHash<int, QString> &names)
{
    Day day;
    for (const Line &line : lines) {
        if (line.quantity <= 0 || line.meal < 0 || line.meal > 2)
            continue;
        Meal &meal = day[static_cast<std::size_t>(line.meal)];
        meal.used = true;
        const auto name = names.constFind(line.productId);
        const ProductAllergens::Declared known = declared.value(line.productId);
        meal.mask |= known.mask;
        if (name == names.cend()) {
            const QString gone = QStringLiteral("produkt usunięty (ID %1)").arg(line.productId);
            if (!meal.unchecked.contains(gone))
                meal.unchecked << gone;
        } else if (!known.known() && !meal.unchecked.contains(*name)) {
            meal.unchecked << *name;
        }
    }
    for (Meal &meal : day)
        std::sort(meal.unchecked.begin(), meal.unchecked.end(), PolishOrder::less);
    return day;
}

std::optional<Day> ofLines(Database &database, const QList<Line> &lines)
{
    if (lines.isEmpty())
        return Day{};
    QStringList marks;
    QVariantList ids;
    for (const Line &line : lines) {
        marks << QStringLiteral("?");
        ids << line.productId;
    }
    std::optional<QSqlQuery> rows =
        database.select(QStringLiteral("SELECT m.ID, m.Nazwa, a.Alergen FROM K_Magazyn m LEFT JOIN "
                                       "K_MagazynAlergeny a ON a.IDM = m.ID WHERE m.ID IN (") +
                            marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                        ids);
    if (!rows)
        return std::nullopt;
    QHash<int, ProductAllergens::Declared> declared;
    QHash<int, QString> names;
    while (rows->next()) {
        const int productId = rows->value(0).toInt();
        names.insert(productId, rows->value(1).toString());
        if (!rows->value(2).isNull())
            ProductAllergens::take(declared[productId], rows->value(2));
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    return ofLines(lines, declared, names);
}

std::optional<Day> ofMenu(Database &database, int menuId)
{
    const std::optional<QHash<int, Day>> days =
        collect(database, QStringLiteral("l.IDK = ?"), {menuId});
    if (!days)
        return std::nullopt;
    return days->value(menuId);
}

std::optional<QHash<int, Day>> ofPeriod(Database &database, const QString &from, const QString &to)
{
    return collect(
        database,
        QStringLiteral("l.IDK IN (SELECT ID FROM K_Karmilony WHERE Data BETWEEN ? AND ?)"),
        {from, to});
}

Meal dayTotal(const Day &day)
{
    Meal total;
    for (const Meal &meal : day) {
        total.used = total.used || meal.used;
        total.mask |= meal.mask;
        for (const QString &name : meal.unchecked) {
            if (!total.unchecked.contains(name))
                total.unchecked << name;
        }
    }
    std::sort(total.unchecked.begin(), total.unchecked.end(), PolishOrder::less);
    return total;
}

Day spreadOverDay(const Day &day)
{
    const Meal total = dayTotal(day);
    return Day{total, total, total};
}

Day asServed(const Day &day, const std::array<bool, 3> &served)
{
    const bool mealsGiven = day[1].used || day[2].used;
    const bool othersServed = served[1] || served[2];
    Day shown = mealsGiven || !othersServed ? day : spreadOverDay(day);
    for (std::size_t m = 0; m < 3; ++m) {
        if (!served[m] && !day[m].used)
            shown[m] = Meal{};
    }
    return shown;
}

QString cellText(const Meal &meal)
{
    const QString numbers = Allergens::numbersText(meal.mask);
    if (meal.complete())
        return numbers.isEmpty() ? QStringLiteral("brak") : numbers;
    return numbers.isEmpty() ? QStringLiteral("(dane niepełne)")
                             : numbers + QStringLiteral(" (dane niepełne)");
}

QString printedText(const Meal &meal)
{
    return QStringLiteral("Alergeny: ") + cellText(meal);
}

QString uncheckedText(const Meal &meal)
{
    return meal.complete() ? QString()
                           : QStringLiteral("Nie sprawdzono alergenów: ") +
                                 meal.unchecked.join(QStringLiteral(", "));
}

std::optional<QString> avoidedQuestion(Database &database, int productId)
{
    const std::optional<Allergens::Mask> avoided = KitchenOptions::avoidedAllergens(database);
    const std::optional<ProductAllergens::Declared> declared =
        ProductAllergens::of(database, productId);
    if (!avoided || !declared)
        return std::nullopt;
    const Allergens::Mask held = *avoided & declared->mask;
    if (held == Allergens::none)
        return QString();
    const QString name =
        database.scalar(QStringLiteral("SELECT Nazwa FROM K_Magazyn WHERE ID=?"), {productId})
            .toString();
    QString text = QStringLiteral("Produkt ") + name.toUpper() +
                   QStringLiteral(" zawiera alergeny, których kuchnia unika:");
    for (const int number : Allergens::numbers(held))
        text += QLatin1Char('\r') + QString::number(number) + QStringLiteral(". ") +
                Allergens::name(number);
    return text + QStringLiteral("\rCzy mimo to dodać go do karmilonu ?");
}

} // namespace MenuAllergens
