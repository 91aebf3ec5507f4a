#include "menus/menuevaluation.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"

#include <QHash>

#include <algorithm>

namespace MenuEvaluation {
namespace {

constexpr double proteinKcal = 4;
constexpr double fatKcal = 9;
constexpr double carbohydrateKcal = 4;

QString one(double value)
{
    return Numbers::format(value, Numbers::Format::Grouped1);
}

QString rangeText(const NutritionNorms::Range &range)
{
    return Numbers::format(range.from, Numbers::Format::Plain1) + QStringLiteral("–") +
           Numbers::format(range.to, Numbers::Format::Plain1) + QStringLiteral(" %");
}

void judgeShare(QStringList &reasons, const QString &nutrient, double share,
                const NutritionNorms::Range &range)
{
    const double printed = Numbers::shown(share, 1);
    if (printed < Numbers::shown(range.from, 1) || printed > Numbers::shown(range.to, 1))
        reasons << QStringLiteral("%1: %2 % energii, norma %3")
                       .arg(nutrient, Numbers::format(share, Numbers::Format::Plain1),
                            rangeText(range));
}

QString mealName(const MealNames &names, std::size_t meal)
{
    return names[meal].value_or(QString());
}

// A kitchen that does not give products their meal puts every line on the first: each served
// meal then holds what the whole day holds, never less than it may.
std::array<FoodGroups::Mask, 3> groupsAsServed(const Day &day, const std::array<bool, 3> &served)
{
    const bool mealsGiven = day.hasLines[1] || day.hasLines[2];
    if (mealsGiven || !(served[1] || served[2]))
        return day.groups;
    const FoodGroups::Mask total = day.groups[0] | day.groups[1] | day.groups[2];
    return {total, total, total};
}

// The served meals of the day that lack every group of a per-meal rule.
QList<std::size_t> mealsLacking(const DayResult &day, const MenuRules::Rule &rule)
{
    QList<std::size_t> meals;
    const auto groups = groupsAsServed(day.day, day.served);
    for (std::size_t meal = 0; meal < 3; ++meal) {
        if (day.served[meal] && !(groups[meal] & rule.groups))
            meals << meal;
    }
    return meals;
}

QString lackingText(const MenuRules::Rule &rule, const MealNames &names, std::size_t meal)
{
    return QStringLiteral("brak %1 w posiłku: %2").arg(rule.missing, mealName(names, meal));
}

bool fried(const QString &dish)
{
    return dish.contains(QStringLiteral("smażon"), Qt::CaseInsensitive);
}

QString weekText(const QDate &monday)
{
    return QStringLiteral("w tygodniu od ") + monday.toString(QStringLiteral("dd.MM.yyyy"));
}

void judgeWeek(RuleResult &result, const QList<const DayResult *> &week, const QDate &monday)
{
    const MenuRules::Rule &rule = result.rule;
    if (rule.kind == MenuRules::Kind::DaysPerWeekAtLeast) {
        int days = 0;
        for (const DayResult *day : week) {
            const auto groups = groupsAsServed(day->day, day->served);
            bool holds = false;
            for (std::size_t meal = 0; meal < 3; ++meal)
                holds = holds || (day->served[meal] && (groups[meal] & rule.groups));
            days += holds;
        }
        if (days == 0)
            result.broken << QStringLiteral("brak %1 %2").arg(rule.missing, weekText(monday));
        else if (days < rule.count)
            result.broken << QStringLiteral("za mało %1 %2: %3 z %4 dni")
                                 .arg(rule.missing, weekText(monday))
                                 .arg(days)
                                 .arg(rule.count);
    } else if (rule.kind == MenuRules::Kind::FriedPerWeekAtMost) {
        int meals = 0;
        for (const DayResult *day : week) {
            for (std::size_t meal = 0; meal < 3; ++meal)
                meals += day->served[meal] && fried(day->day.dishes[meal]);
        }
        if (meals > rule.count)
            result.broken << QStringLiteral("potrawy smażone %1: %2, dozwolone najwyżej %3")
                                 .arg(weekText(monday))
                                 .arg(meals)
                                 .arg(rule.count);
    }
}

} // namespace

std::optional<Shares> shares(double energy, double protein, double fat, double carbohydrates)
{
    if (!(energy > 0))
        return std::nullopt;
    return Shares{protein * proteinKcal / energy * 100, fat * fatKcal / energy * 100,
                  carbohydrates * carbohydrateKcal / energy * 100};
}

std::array<bool, 3> served(const Day &day, const MealNames &names)
{
    std::array<bool, 3> result{};
    for (std::size_t meal = 0; meal < 3; ++meal)
        result[meal] =
            names[meal].has_value() && !names[meal]->isEmpty() &&
            (day.portions[meal] > 0 || !day.dishes[meal].trimmed().isEmpty() || day.hasLines[meal]);
    return result;
}

QString figureText(const Nutrition &nutrition, double value)
{
    return nutrition.stored ? Numbers::format(float(value), Numbers::Format::Grouped1)
                            : Numbers::format(value, Numbers::Format::Grouped1);
}

Nutrition judge(double energy, double protein, double fat, double carbohydrates, double normEnergy,
                const NutritionNorms::Norm &norm, bool stored)
{
    Nutrition result;
    result.known = true;
    result.stored = stored;
    result.energy = energy;
    result.protein = protein;
    result.fat = fat;
    result.carbohydrates = carbohydrates;
    result.normEnergy = normEnergy;
    result.shares = shares(energy, protein, fat, carbohydrates);
    if (normEnergy > 0) {
        const double tolerance = double(norm.tolerance) / 100;
        const double printed =
            stored ? Numbers::shown(float(energy), 1) : Numbers::shown(energy, 1);
        const QString bound = QStringLiteral("%1 kcal, norma %2 kcal ±%3 %")
                                  .arg(figureText(result, energy), one(normEnergy),
                                       Numbers::plainText(norm.tolerance));
        if (printed < Numbers::shown(normEnergy * (1 - tolerance), 1))
            result.reasons << QStringLiteral("energia poniżej normy: ") + bound;
        else if (printed > Numbers::shown(normEnergy * (1 + tolerance), 1))
            result.reasons << QStringLiteral("energia powyżej normy: ") + bound;
    }
    if (result.shares) {
        judgeShare(result.reasons, QStringLiteral("białko"), result.shares->protein, norm.protein);
        judgeShare(result.reasons, QStringLiteral("tłuszcz"), result.shares->fat, norm.fat);
        judgeShare(result.reasons, QStringLiteral("węglowodany"), result.shares->carbohydrates,
                   norm.carbohydrates);
    }
    return result;
}

DayResult evaluateDay(const Day &day, const NutritionNorms::Norm &norm, const MealNames &names,
                      const QList<MenuRules::Rule> &rules)
{
    DayResult result;
    result.day = day;
    result.served = served(day, names);
    const double normEnergy = NutritionNorms::mealsEnergy(norm, result.served);
    if (day.nutrition) {
        const std::array<float, 4> &n = *day.nutrition;
        result.nutrition = judge(n[0], n[1], n[2], n[3], normEnergy, norm, true);
    } else {
        result.nutrition.normEnergy = normEnergy;
        result.nutrition.reasons << QStringLiteral("brak wartości odżywczych jadłospisu");
    }
    for (const MenuRules::Rule &rule : rules) {
        if (!rule.enabled || rule.kind != MenuRules::Kind::EveryMeal)
            continue;
        for (const std::size_t meal : mealsLacking(result, rule))
            result.ruleReasons << lackingText(rule, names, meal);
    }
    return result;
}

PeriodResult evaluatePeriod(const QList<Day> &days, const QDate &from, const QDate &to,
                            const NutritionNorms::Norm &norm, const MealNames &names,
                            const QList<MenuRules::Rule> &rules)
{
    PeriodResult period;
    period.from = from;
    period.to = to;

    QList<DayResult> all;
    for (const Day &day : days)
        all << evaluateDay(day, norm, names, rules);
    std::stable_sort(all.begin(), all.end(), [](const DayResult &a, const DayResult &b) {
        return a.day.date < b.day.date;
    });

    // Sums in double of the stored figures, divided once.
    double energy = 0, protein = 0, fat = 0, carbohydrates = 0, normEnergy = 0;
    for (const DayResult &day : all) {
        if (day.day.date < from || day.day.date > to)
            continue;
        period.days << day;
        if (!day.day.nutrition)
            continue;
        ++period.judgedDays;
        energy += (*day.day.nutrition)[0];
        protein += (*day.day.nutrition)[1];
        fat += (*day.day.nutrition)[2];
        carbohydrates += (*day.day.nutrition)[3];
        normEnergy += day.nutrition.normEnergy;
    }
    if (period.judgedDays > 0) {
        const double n = period.judgedDays;
        period.average =
            judge(energy / n, protein / n, fat / n, carbohydrates / n, normEnergy / n, norm);
    }

    for (const MenuRules::Rule &rule : rules) {
        if (!rule.enabled)
            continue;
        RuleResult result{rule, {}};
        if (rule.kind == MenuRules::Kind::EveryMeal) {
            for (const DayResult &day : period.days) {
                for (const std::size_t meal : mealsLacking(day, rule))
                    result.broken << Dates::toText(day.day.date) + QStringLiteral(": ") +
                                         lackingText(rule, names, meal);
            }
        } else {
            const QDate firstMonday = from.addDays(1 - from.dayOfWeek());
            for (QDate monday = firstMonday; monday <= to; monday = monday.addDays(7)) {
                QList<const DayResult *> week;
                for (const DayResult &day : all) {
                    if (day.day.date >= monday && day.day.date < monday.addDays(7))
                        week << &day;
                }
                if (!week.isEmpty())
                    judgeWeek(result, week, monday);
            }
        }
        period.rules << result;
    }
    return period;
}

std::pair<QDate, QDate> tenDayPeriod(const QDate &day)
{
    const int first = day.day() <= 10 ? 1 : day.day() <= 20 ? 11 : 21;
    const int last = first == 21 ? day.daysInMonth() : first + 9;
    return {QDate(day.year(), day.month(), first), QDate(day.year(), day.month(), last)};
}

std::optional<QList<Day>> load(Database &database, const QDate &from, const QDate &to)
{
    const QVariantList period{Dates::toText(from), Dates::toText(to)};
    std::optional<QSqlQuery> menus = database.select(
        QStringLiteral("SELECT ID, Data, Sniadanie, Obiad, Podwieczorek, IleS, IleO, IleP, IleSP, "
                       "IleOP, IlePP, EE, EB, ET, EW FROM K_Karmilony WHERE Data BETWEEN ? AND ? "
                       "ORDER BY Data, ID"),
        period);
    if (!menus)
        return std::nullopt;
    QList<Day> days;
    QHash<int, qsizetype> byId;
    while (menus->next()) {
        Day day;
        day.menuId = menus->value(0).toInt();
        day.date = Dates::fromText(menus->value(1).toString());
        for (int meal = 0; meal < 3; ++meal) {
            day.dishes[meal] = menus->value(2 + meal).toString();
            day.portions[meal] = menus->value(5 + meal).toInt() + menus->value(8 + meal).toInt();
        }
        if (!menus->value(11).isNull())
            day.nutrition = std::array<float, 4>{
                Numbers::fromStored(menus->value(11)), Numbers::fromStored(menus->value(12)),
                Numbers::fromStored(menus->value(13)), Numbers::fromStored(menus->value(14))};
        byId.insert(day.menuId, days.size());
        days << day;
    }
    if (database.readFailed(*menus))
        return std::nullopt;

    std::optional<QSqlQuery> lines = database.select(
        QStringLiteral("SELECT l.IDK, l.Indeks, g.Grupa FROM K_Karmilon l LEFT JOIN "
                       "K_MagazynGrupy g ON g.IDM = l.IDP WHERE l.Ilosc > 0 AND l.IDK IN "
                       "(SELECT ID FROM K_Karmilony WHERE Data BETWEEN ? AND ?)"),
        period);
    if (!lines)
        return std::nullopt;
    while (lines->next()) {
        const auto found = byId.constFind(lines->value(0).toInt());
        if (found == byId.cend())
            continue;
        Day &day = days[found.value()];
        const QString letter = lines->value(1).toString();
        const std::size_t meal = letter == QLatin1String("B")   ? 1
                                 : letter == QLatin1String("C") ? 2
                                                                : 0;
        day.hasLines[meal] = true;
        const int group = lines->value(2).toInt();
        if (FoodGroups::isGroup(group))
            day.groups[meal] |= FoodGroups::bit(group);
    }
    if (database.readFailed(*lines))
        return std::nullopt;
    return days;
}

std::optional<PeriodResult> evaluate(Database &database, const QDate &from, const QDate &to,
                                     const MealNames &names)
{
    const std::optional<NutritionNorms::Norm> norm = NutritionNorms::load(database);
    const std::optional<QList<MenuRules::Rule>> rules = MenuRules::load(database);
    if (!norm || !rules)
        return std::nullopt;
    const QDate monday = from.addDays(1 - from.dayOfWeek());
    const QDate sunday = to.addDays(7 - to.dayOfWeek());
    const std::optional<QList<Day>> days = load(database, monday, sunday);
    if (!days)
        return std::nullopt;
    return evaluatePeriod(*days, from, to, *norm, names, *rules);
}

} // namespace MenuEvaluation
