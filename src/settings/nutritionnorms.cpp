#include "settings/nutritionnorms.h"

#include "core/database.h"
#include "core/numbers.h"

#include <cmath>

namespace NutritionNorms {
namespace {

constexpr float maxEnergy = 5000;
constexpr float maxTolerance = 50;

bool finite(float value)
{
    return std::isfinite(value);
}

std::optional<Refusal> rangeRefusal(const Range &range, const QString &nutrient,
                                    const QString &field)
{
    if (!finite(range.from) || !finite(range.to) || range.from < 0 || range.to > 100 ||
        range.from > range.to)
        return Refusal{QStringLiteral("Udział %1 w energii musi mieścić się między 0 a 100 %, "
                                      "a początek zakresu nie może być wyższy niż jego koniec.")
                           .arg(nutrient),
                       field};
    return std::nullopt;
}

} // namespace

Norm defaults()
{
    Norm norm;
    norm.group = QStringLiteral("dzieci 3–6 lat");
    norm.energy = 1400;
    norm.mealShares = {25, 35, 15};
    norm.protein = {10, 20};
    norm.fat = {20, 35};
    norm.carbohydrates = {45, 65};
    norm.tolerance = 10;
    return norm;
}

std::optional<Norm> load(Database &database)
{
    std::optional<QSqlQuery> rows = database.select(QStringLiteral(
        "SELECT Grupa, Energia, UdzialS, UdzialO, UdzialP, BialkoOd, BialkoDo, TluszczOd, "
        "TluszczDo, WeglowodanyOd, WeglowodanyDo, Tolerancja FROM K_Normy ORDER BY ID LIMIT 1"));
    if (!rows)
        return std::nullopt;
    if (!rows->next()) {
        if (database.readFailed(*rows))
            return std::nullopt;
        return defaults();
    }
    // A Null figure (a row written by hand) falls back to its default rather than to 0.
    const Norm fallback = defaults();
    const auto figure = [&](int column, float otherwise) {
        const QVariant value = rows->value(column);
        return value.isNull() ? otherwise : Numbers::fromStored(value);
    };
    Norm norm;
    norm.group = rows->value(0).isNull() ? fallback.group : rows->value(0).toString();
    norm.energy = figure(1, fallback.energy);
    for (int meal = 0; meal < 3; ++meal)
        norm.mealShares[meal] = figure(2 + meal, fallback.mealShares[meal]);
    norm.protein = {figure(5, fallback.protein.from), figure(6, fallback.protein.to)};
    norm.fat = {figure(7, fallback.fat.from), figure(8, fallback.fat.to)};
    norm.carbohydrates = {figure(9, fallback.carbohydrates.from),
                          figure(10, fallback.carbohydrates.to)};
    norm.tolerance = figure(11, fallback.tolerance);
    return norm;
}

std::optional<Refusal> check(const Norm &norm)
{
    if (norm.group.trimmed().isEmpty())
        return Refusal{QStringLiteral("Podaj grupę wiekową, dla której jest norma."),
                       QStringLiteral("Grupa")};
    if (norm.group.size() > 50)
        return Refusal{QStringLiteral("Nazwa grupy wiekowej może mieć najwyżej 50 znaków."),
                       QStringLiteral("Grupa")};
    if (!finite(norm.energy) || norm.energy <= 0 || norm.energy > maxEnergy)
        return Refusal{
            QStringLiteral("Energia dzienna musi być większa od 0 i nie większa niż 5 000 kcal."),
            QStringLiteral("Energia")};
    static const std::array<QString, 3> shareFields{
        QStringLiteral("UdzialS"), QStringLiteral("UdzialO"), QStringLiteral("UdzialP")};
    double total = 0;
    for (std::size_t meal = 0; meal < 3; ++meal) {
        const float share = norm.mealShares[meal];
        if (!finite(share) || share < 0 || share > 100)
            return Refusal{
                QStringLiteral("Udział posiłku w energii dnia musi wynosić od 0 do 100 %."),
                shareFields[meal]};
        total += share;
    }
    if (total > 100)
        return Refusal{
            QStringLiteral("Posiłki w przedszkolu nie mogą dawać więcej niż 100 % energii dnia."),
            shareFields[0]};
    if (auto refusal =
            rangeRefusal(norm.protein, QStringLiteral("białka"), QStringLiteral("BialkoOd")))
        return refusal;
    if (auto refusal =
            rangeRefusal(norm.fat, QStringLiteral("tłuszczu"), QStringLiteral("TluszczOd")))
        return refusal;
    if (auto refusal = rangeRefusal(norm.carbohydrates, QStringLiteral("węglowodanów"),
                                    QStringLiteral("WeglowodanyOd")))
        return refusal;
    if (!finite(norm.tolerance) || norm.tolerance < 0 || norm.tolerance > maxTolerance)
        return Refusal{QStringLiteral("Tolerancja średniej energii musi wynosić od 0 do 50 %."),
                       QStringLiteral("Tolerancja")};
    return std::nullopt;
}

std::optional<Refusal> save(Database &database, const Norm &norm)
{
    if (std::optional<Refusal> refusal = check(norm))
        return refusal;
    const QString what = QStringLiteral("zapisać normy żywienia");
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return failure(what, database);
    const bool written =
        database.exec(QStringLiteral("DELETE FROM K_Normy")) &&
        database.exec(QStringLiteral(
                          "INSERT INTO K_Normy (Grupa, Energia, UdzialS, UdzialO, UdzialP, "
                          "BialkoOd, BialkoDo, TluszczOd, TluszczDo, WeglowodanyOd, "
                          "WeglowodanyDo, Tolerancja) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {norm.group.trimmed(), Numbers::toStored(norm.energy),
                       Numbers::toStored(norm.mealShares[0]), Numbers::toStored(norm.mealShares[1]),
                       Numbers::toStored(norm.mealShares[2]), Numbers::toStored(norm.protein.from),
                       Numbers::toStored(norm.protein.to), Numbers::toStored(norm.fat.from),
                       Numbers::toStored(norm.fat.to), Numbers::toStored(norm.carbohydrates.from),
                       Numbers::toStored(norm.carbohydrates.to),
                       Numbers::toStored(norm.tolerance)});
    if (!written || !transaction.commit())
        return failure(what, database);
    return std::nullopt;
}

double mealsEnergy(const Norm &norm, const std::array<bool, 3> &served)
{
    double share = 0;
    for (std::size_t meal = 0; meal < 3; ++meal) {
        if (served[meal])
            share += double(norm.mealShares[meal]);
    }
    return double(norm.energy) * share / 100.0;
}

} // namespace NutritionNorms
