#include "settings/foodallergens.h"

#include "core/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace FoodAllergens {

QHash<QString, Allergens::Mask> parse(const QString &text)
{
    QHash<QString, Allergens::Mask> suggestions;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 2 || parts.at(0).trimmed().isEmpty())
            continue;
        Allergens::Mask mask = Allergens::none;
        bool valid = true;
        for (const QString &item : parts.at(1).split(QLatin1Char(','))) {
            bool isNumber = false;
            const int number = item.trimmed().toInt(&isNumber);
            if (isNumber && number == 0)
                continue;
            if (!isNumber || !Allergens::isAllergen(number)) {
                valid = false;
                break;
            }
            mask |= Allergens::bit(number);
        }
        if (valid)
            suggestions.insert(parts.at(0).trimmed(), mask);
    }
    return suggestions;
}

const QHash<QString, Allergens::Mask> &builtIn()
{
    static const QHash<QString, Allergens::Mask> suggestions = parse(QString::fromUtf8(
#include "foodallergensuggestions.inc"
        ));
    return suggestions;
}

bool fillIfEmpty(Database &database)
{
    const QVariant count =
        database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscEnergAlergeny"));
    if (!count.isValid())
        return false;
    if (count.toInt() > 0)
        return true;
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return false;
    QSqlQuery insert = database.prepare(
        QStringLiteral("INSERT INTO K_WartoscEnergAlergeny (Nazwa, Alergen) VALUES (?, ?)"));
    for (auto food = builtIn().cbegin(); food != builtIn().cend(); ++food) {
        const QList<int> numbers = Allergens::numbers(food.value());
        for (const int number : numbers.isEmpty() ? QList<int>{0} : numbers) {
            if (!database.execPrepared(insert, {food.key(), number}))
                return false;
        }
    }
    return transaction.commit();
}

std::optional<Suggestion> forFood(Database &database, int foodId)
{
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT a.Alergen FROM K_WartoscEnergAlergeny a JOIN K_WartoscEnerg f ON "
                       "f.Nazwa = a.Nazwa WHERE f.ID = ?"),
        {foodId});
    if (!rows)
        return std::nullopt;
    Suggestion suggestion;
    while (rows->next()) {
        suggestion.found = true;
        suggestion.mask |= Allergens::bit(rows->value(0).toInt());
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    return suggestion;
}

} // namespace FoodAllergens
