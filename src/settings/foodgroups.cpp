#include "settings/foodgroups.h"

#include "core/database.h"

#include <QStringList>

#include <array>

namespace FoodGroups {

QList<int> numbers(Mask mask)
{
    QList<int> result;
    for (int number = 1; number <= count; ++number) {
        if (mask & bit(number))
            result << number;
    }
    return result;
}

QString name(int number)
{
    static const std::array<QString, count> names{QStringLiteral("warzywa"),
                                                  QStringLiteral("owoce"),
                                                  QStringLiteral("mleko i produkty mleczne"),
                                                  QStringLiteral("mięso i przetwory mięsne"),
                                                  QStringLiteral("ryby i przetwory rybne"),
                                                  QStringLiteral("jaja"),
                                                  QStringLiteral("nasiona roślin strączkowych"),
                                                  QStringLiteral("produkty zbożowe"),
                                                  QStringLiteral("produkty zbożowe pełnoziarniste"),
                                                  QStringLiteral("ziemniaki"),
                                                  QStringLiteral("tłuszcze"),
                                                  QStringLiteral("słodycze i cukier"),
                                                  QStringLiteral("orzechy i nasiona")};
    return isGroup(number) ? names.at(static_cast<std::size_t>(number - 1)) : QString();
}

QHash<QString, Mask> parse(const QString &text)
{
    QHash<QString, Mask> suggestions;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 2 || parts.at(0).trimmed().isEmpty())
            continue;
        Mask mask = none;
        bool valid = true;
        for (const QString &item : parts.at(1).split(QLatin1Char(','))) {
            bool isNumber = false;
            const int number = item.trimmed().toInt(&isNumber);
            if (isNumber && number == 0)
                continue;
            if (!isNumber || !isGroup(number)) {
                valid = false;
                break;
            }
            mask |= bit(number);
        }
        if (valid)
            suggestions.insert(parts.at(0).trimmed(), mask);
    }
    return suggestions;
}

const QHash<QString, Mask> &builtIn()
{
    static const QHash<QString, Mask> suggestions = parse(QString::fromUtf8(
#include "foodgroupsuggestions.inc"
        ));
    return suggestions;
}

std::optional<Suggestion> forFood(Database &database, int foodId)
{
    std::optional<QSqlQuery> rows =
        database.select(QStringLiteral("SELECT Nazwa FROM K_WartoscEnerg WHERE ID = ?"), {foodId});
    if (!rows)
        return std::nullopt;
    Suggestion suggestion;
    if (rows->next()) {
        const auto found = builtIn().constFind(rows->value(0).toString());
        if (found != builtIn().cend()) {
            suggestion.found = true;
            suggestion.mask = found.value();
        }
    } else if (database.readFailed(*rows)) {
        return std::nullopt;
    }
    return suggestion;
}

} // namespace FoodGroups
