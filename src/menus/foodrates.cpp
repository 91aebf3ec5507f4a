#include "menus/foodrates.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "settings/kitchenoptions.h"

#include <QSqlQuery>

#include <cmath>
#include <cstdlib>

namespace FoodRates {
namespace {

bool sameRate(const std::optional<Rate> &a, const std::optional<Rate> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->rate == b->rate && a->shares == b->shares);
}

void sortByStart(QList<Rate> &rates)
{
    std::stable_sort(rates.begin(), rates.end(),
                     [](const Rate &a, const Rate &b) { return a.from < b.from; });
}

// The first day of a closed menu in a month before `today`'s whose rate differs between the two
// lists; an invalid date when none does, none when the menus could not be read.
std::optional<QDate> firstSettledChange(Database &database, const QList<Rate> &before,
                                        const QList<Rate> &after, const QDate &today)
{
    const QDate monthStart(today.year(), today.month(), 1);
    std::optional<QSqlQuery> days =
        database.select(QStringLiteral("SELECT DISTINCT Data FROM K_Karmilony "
                                       "WHERE CzyEdit=0 AND Data<? ORDER BY Data"),
                        {Dates::toText(monthStart)});
    if (!days)
        return std::nullopt;
    while (days->next()) {
        const QDate day = Dates::fromText(days->value(0).toString());
        if (day.isValid() && !sameRate(rateOn(before, day), rateOn(after, day)))
            return day;
    }
    if (database.readFailed(*days))
        return std::nullopt;
    return QDate();
}

// Asks before a write that changes a settled month; true when it may go on.
std::optional<bool> mayChange(Database &database, Prompter &prompter, const QList<Rate> &before,
                              const QList<Rate> &after, const QDate &today,
                              const QString &otherwiseAsk)
{
    const std::optional<QDate> changed = firstSettledChange(database, before, after, today);
    if (!changed)
        return std::nullopt;
    if (changed->isValid())
        return prompter.ask(settledMonthsQuestion(*changed), MessageKind::Question);
    return otherwiseAsk.isEmpty() || prompter.ask(otherwiseAsk, MessageKind::Question);
}

std::optional<float> percent(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0f;
    const std::optional<float> value = Numbers::parse(text);
    if (!value || *value < 0 || *value > 100)
        return std::nullopt;
    return Numbers::roundTo(*value, 2);
}

} // namespace

QString settledMonthsQuestion(const QDate &firstChangedDay)
{
    return QStringLiteral("Zmiana stawki zmieni rozliczenie zamkniętych już miesięcy "
                          "(pierwszy zmieniony dzień: %1).\rCzy na pewno zapisać zmianę ?")
        .arg(Dates::toText(firstChangedDay));
}

ListLayout<Rate> layout(const std::array<QString, 3> &mealNames)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    ListLayout<Rate> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, right, {}},
        {QStringLiteral("Od dnia"), 1400, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Rate &r) { return Dates::toText(r.from); }},
        {QStringLiteral("Stawka [zł]"), 1300, right,
         [](const Rate &r) { return Numbers::format(r.rate, Numbers::Format::Grouped2); }},
    };
    for (int meal = 0; meal < 3; ++meal)
        layout.columns << ListColumn<Rate>{
            mealNames[meal] + QStringLiteral(" [%]"), 1700, right, [meal](const Rate &r) {
                return Numbers::format(r.shares[meal], Numbers::Format::Plain2);
            }};
    layout.key = [](const Rate &r) { return r.id; };
    return layout;
}

Entry entryOf(const Rate &rate)
{
    Entry entry{Dates::toText(rate.from), Numbers::entryText(rate.rate), {}};
    for (int meal = 0; meal < 3; ++meal)
        entry.shares[meal] = Numbers::entryText(rate.shares[meal]);
    return entry;
}

std::optional<QList<Rate>> list(Database &database)
{
    std::optional<QSqlQuery> rows = database.select(QStringLiteral(
        "SELECT ID, OdDnia, Stawka, UdzialS, UdzialO, UdzialP FROM K_Stawki ORDER BY OdDnia, ID"));
    if (!rows) {
        const QVariant tables = database.scalar(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name=?"), {table});
        if (tables.isValid() && tables.toInt() == 0)
            return QList<Rate>();
        return std::nullopt;
    }
    QList<Rate> rates;
    while (rows->next()) {
        Rate rate;
        rate.id = rows->value(0).toInt();
        rate.from = Dates::fromText(rows->value(1).toString());
        rate.rate = Numbers::fromStored(rows->value(2));
        for (int meal = 0; meal < 3; ++meal)
            rate.shares[meal] = Numbers::fromStored(rows->value(3 + meal));
        // A start that is no date governs no day.
        if (rate.from.isValid())
            rates << rate;
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    return rates;
}

std::optional<Rate> rateOn(const QList<Rate> &rates, const QDate &day)
{
    std::optional<Rate> found;
    for (const Rate &rate : rates) {
        if (rate.from > day)
            break;
        found = rate;
    }
    return found;
}

std::array<double, 3> mealRates(const Rate &rate, const std::array<bool, 3> &mealsOn)
{
    std::array<double, 3> result{};
    double shares = 0;
    int served = 0;
    for (int meal = 0; meal < 3; ++meal) {
        if (mealsOn[meal]) {
            shares += double(rate.shares[meal]);
            ++served;
        }
    }
    for (int meal = 0; meal < 3; ++meal) {
        if (!mealsOn[meal])
            continue;
        result[meal] = shares > 0 ? double(rate.rate) * double(rate.shares[meal]) / shares
                                  : double(rate.rate) / served;
    }
    return result;
}

MonthRate rateOver(const QList<Rate> &rates, const QList<QDate> &days)
{
    MonthRate result;
    QList<float> amounts;
    long long sum = 0;
    int counted = 0;
    for (const QDate &day : days) {
        const std::optional<Rate> rate = rateOn(rates, day);
        if (!rate)
            continue;
        if (!amounts.contains(rate->rate))
            amounts << rate->rate;
        sum += Numbers::groszy(rate->rate);
        ++counted;
    }
    result.amounts = int(amounts.size());
    if (counted > 0)
        result.average = Numbers::fromGroszy(std::llround(double(sum) / counted));
    return result;
}

std::optional<std::array<bool, 3>> mealsOn(Database &database)
{
    std::optional<QSqlQuery> row =
        database.select(QStringLiteral("SELECT P1, P2, P3 FROM K_Ustawienia ORDER BY ID LIMIT 1"));
    if (!row)
        return std::nullopt;
    std::array<bool, 3> on{};
    if (row->next()) {
        for (int meal = 0; meal < 3; ++meal)
            on[meal] = !row->value(meal).toString().isEmpty();
    } else if (database.readFailed(*row)) {
        return std::nullopt;
    }
    return on;
}

std::optional<Refusal> save(Database &database, Prompter &prompter, const Entry &entry,
                            const std::array<bool, 3> &mealsOn, std::optional<int> editedId,
                            const QDate &today)
{
    Rate rate;
    rate.from = Dates::parseTyped(entry.from);
    if (!rate.from.isValid())
        return Refusal{badDateRefusal, fromField};
    const std::optional<float> typed = Numbers::parse(entry.rate);
    if (!typed)
        return Refusal{notANumberRefusal, rateField};
    rate.rate = Numbers::roundTo(*typed, 2);
    if (rate.rate <= 0)
        return Refusal{notAboveZeroRefusal, rateField};
    if (rate.rate > maxRate)
        return Refusal{tooLargeRefusal, rateField};
    long long hundredths = 0;
    for (int meal = 0; meal < 3; ++meal) {
        if (!mealsOn[meal])
            continue;
        const std::optional<float> share = percent(entry.shares[meal]);
        if (!share)
            return Refusal{badShareRefusal, shareFields[meal]};
        rate.shares[meal] = *share;
        hundredths += std::llround(double(*share) * 100);
    }
    if (hundredths != 10000) {
        const int first = mealsOn[0] ? 0 : (mealsOn[1] ? 1 : 2);
        return Refusal{sharesSumRefusal, shareFields[first]};
    }

    const std::optional<QList<Rate>> before = list(database);
    if (!before)
        return failure(readWhat, database);
    QList<Rate> after;
    for (const Rate &other : *before) {
        if (editedId && other.id == *editedId)
            continue;
        if (other.from == rate.from)
            return Refusal{sameDayRefusal, fromField};
        after << other;
    }
    after << rate;
    sortByStart(after);
    const std::optional<bool> goOn = mayChange(database, prompter, *before, after, today, {});
    if (!goOn)
        return failure(QStringLiteral("odczytać zamkniętych karmilonów"), database);
    if (!*goOn)
        return Refusal{};

    QVariantList values{Dates::toText(rate.from), Numbers::toStored(rate.rate)};
    for (const float share : rate.shares)
        values << Numbers::toStored(share);
    bool written = false;
    if (editedId) {
        values << *editedId;
        written = database.exec(QStringLiteral("UPDATE K_Stawki SET OdDnia=?, Stawka=?, "
                                               "UdzialS=?, UdzialO=?, UdzialP=? WHERE ID=?"),
                                values);
    } else {
        written = database.exec(QStringLiteral("INSERT INTO K_Stawki (OdDnia, Stawka, UdzialS, "
                                               "UdzialO, UdzialP) VALUES (?, ?, ?, ?, ?)"),
                                values);
    }
    if (!written)
        return failure(QStringLiteral("zapisać stawki"), database);
    return std::nullopt;
}

std::optional<Refusal> remove(Database &database, Prompter &prompter, int id, const QDate &today)
{
    const std::optional<QList<Rate>> before = list(database);
    if (!before)
        return failure(readWhat, database);
    QList<Rate> after = *before;
    after.removeIf([id](const Rate &rate) { return rate.id == id; });
    const std::optional<bool> goOn = mayChange(database, prompter, *before, after, today, {});
    if (!goOn)
        return failure(QStringLiteral("odczytać zamkniętych karmilonów"), database);
    if (!*goOn)
        return Refusal{};
    if (!database.exec(QStringLiteral("DELETE FROM K_Stawki WHERE ID=?"), {id}))
        return failure(QStringLiteral("usunąć stawki"), database);
    return std::nullopt;
}

std::optional<Thresholds> thresholds(Database &database)
{
    Thresholds result;
    const std::pair<const QString &, float &> kept[] = {{nearThresholdKey, result.near},
                                                        {farThresholdKey, result.far}};
    for (const auto &[key, figure] : kept) {
        const std::optional<QString> text = KitchenOptions::value(database, key);
        if (!text)
            return std::nullopt;
        if (const std::optional<float> value = Numbers::parse(*text))
            figure = *value;
    }
    return result;
}

std::optional<Refusal> setThresholds(Database &database, const QString &near, const QString &far)
{
    const std::optional<float> nearValue = Numbers::parse(near);
    const std::optional<float> farValue = Numbers::parse(far);
    if (!nearValue || !farValue || *nearValue < 0 || *farValue > 100 || *nearValue > *farValue)
        return Refusal{thresholdsRefusal, QStringLiteral("nearThresholdField")};
    Database::Transaction transaction(database);
    if (!transaction.isActive() ||
        !KitchenOptions::setValue(database, nearThresholdKey,
                                  Numbers::plainText(Numbers::roundTo(*nearValue, 2))) ||
        !KitchenOptions::setValue(database, farThresholdKey,
                                  Numbers::plainText(Numbers::roundTo(*farValue, 2))) ||
        !transaction.commit())
        return failure(QStringLiteral("zapisać progów stawki"), database);
    return std::nullopt;
}

Comparison compare(const QList<Rate> &rates, const QDate &day, const std::array<bool, 3> &mealsOn,
                   const std::array<double, 3> &portionCosts, const Thresholds &thresholds)
{
    Comparison result;
    long long cost = 0;
    for (int meal = 0; meal < 3; ++meal) {
        if (mealsOn[meal])
            cost += Numbers::groszy(portionCosts[meal]);
    }
    result.dayCost = Numbers::fromGroszy(cost);
    result.rate = rateOn(rates, day);
    if (!result.rate)
        return result;
    const std::array<double, 3> split = mealRates(*result.rate, mealsOn);
    for (int meal = 0; meal < 3; ++meal)
        result.mealRate[meal] = Numbers::fromGroszy(Numbers::groszy(split[meal]));
    const long long rate = Numbers::groszy(result.rate->rate);
    result.dayRate = Numbers::fromGroszy(rate);
    const long long difference = rate - cost;
    result.difference = Numbers::fromGroszy(difference);
    const double share = rate > 0 ? 100.0 * double(std::llabs(difference)) / double(rate) : 0;
    result.standing = share <= double(thresholds.near)  ? Standing::Within
                      : share <= double(thresholds.far) ? Standing::Beyond
                                                        : Standing::Far;
    return result;
}

} // namespace FoodRates
