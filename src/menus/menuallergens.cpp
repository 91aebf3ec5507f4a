#include "menus/menuallergens.h"

#include "core/database.h"
#include "core/polishorder.h"
#include "settings/kitchenoptions.h"
#include "warehouse/productallergens.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace MenuAllergens {
namespace {

// Each line of the menus asked for, with its product's name and every allergen row: a line whose
// product has no row comes with a Null allergen, a line whose product is gone with a Null name.
const QString linesSql =
    QStringLiteral("SELECT l.IDK, l.Indeks, l.IDP, m.Nazwa, a.Alergen, m.ID FROM K_Karmilon l "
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

struct Collected
{
    // The product's rows are read one by one; its verdict is taken when its lines end.
    QHash<int, QHash<int, ProductAllergens::Declared>> declared; // menu -> product -> rows
    QHash<int, QHash<int, int>> mealsOfProduct;                  // menu -> product -> meal bits
    QHash<int, QString> names;
};

std::optional<QHash<int, Day>> collect(Database &database, const QString &where,
                                       const QVariantList &params)
{
    std::optional<QSqlQuery> rows = database.select(linesSql + where, params);
    if (!rows)
        return std::nullopt;
    Collected seen;
    while (rows->next()) {
        const int menuId = rows->value(0).toInt();
        const int meal = mealOf(rows->value(1).toString());
        const int productId = rows->value(2).toInt();
        seen.mealsOfProduct[menuId][productId] |= 1 << meal;
        ProductAllergens::Declared &declared = seen.declared[menuId][productId];
        if (rows->value(5).isNull()) {
            seen.names[productId] = QStringLiteral("produkt usunięty (ID %1)").arg(productId);
            declared.damaged = true;
            continue;
        }
        seen.names[productId] = rows->value(3).toString();
        const QVariant allergen = rows->value(4);
        if (allergen.isNull())
            continue;
        bool isNumber = false;
        const int number = allergen.toInt(&isNumber);
        declared.checked = true;
        if (isNumber && Allergens::isAllergen(number))
            declared.mask |= Allergens::bit(number);
        else if (!isNumber || number != 0)
            declared.damaged = true;
    }
    if (rows->lastError().isValid())
        return std::nullopt;

    QHash<int, Day> days;
    for (auto menu = seen.mealsOfProduct.cbegin(); menu != seen.mealsOfProduct.cend(); ++menu) {
        Day &day = days[menu.key()];
        for (auto product = menu->cbegin(); product != menu->cend(); ++product) {
            const ProductAllergens::Declared &declared =
                seen.declared.value(menu.key()).value(product.key());
            for (int m = 0; m < 3; ++m) {
                if (!(product.value() & (1 << m)))
                    continue;
                day[m].used = true;
                day[m].mask |= declared.mask;
                if (!declared.known())
                    day[m].unchecked << seen.names.value(product.key());
            }
        }
        for (Meal &meal : day) {
            std::sort(meal.unchecked.begin(), meal.unchecked.end(), PolishOrder::less);
            meal.unchecked.erase(std::unique(meal.unchecked.begin(), meal.unchecked.end()),
                                 meal.unchecked.end());
        }
    }
    return days;
}

} // namespace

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
