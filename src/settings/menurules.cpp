#include "settings/menurules.h"

#include "core/database.h"

namespace MenuRules {
namespace {

const QString regulation = QStringLiteral(
    "Rozporządzenie Ministra Zdrowia z dnia 16 lutego 2026 r. (Dz.U. 2026 poz. 197)");
// The paragraph and point of each requirement could not be read from the regulation's text here:
// the description says so rather than name a place that may be wrong.
const QString placeUnchecked =
    QStringLiteral("; paragraf i punkt do sprawdzenia w tekście rozporządzenia.");

bool knownKind(int kind)
{
    return kind >= int(Kind::EveryMeal) && kind <= int(Kind::FriedPerWeekAtMost);
}

} // namespace

QList<Rule> defaults()
{
    using FoodGroups::bit;
    return {
        {Kind::EveryMeal, bit(FoodGroups::Vegetables) | bit(FoodGroups::Fruit), 1,
         QStringLiteral("warzyw lub owoców"),
         QStringLiteral("Warzywa lub owoce w każdym posiłku. ") + regulation + placeUnchecked,
         true},
        {Kind::DaysPerWeekAtLeast, bit(FoodGroups::Fish), 1, QStringLiteral("ryby"),
         QStringLiteral("Ryba co najmniej raz w tygodniu. ") + regulation + placeUnchecked, true},
        {Kind::FriedPerWeekAtMost, FoodGroups::none, 2, QString(),
         QStringLiteral("Potrawy smażone najwyżej dwa razy w tygodniu. ") + regulation +
             placeUnchecked,
         true},
    };
}

std::optional<QList<Rule>> load(Database &database)
{
    std::optional<QSqlQuery> rows = database.select(QStringLiteral(
        "SELECT Rodzaj, Grupy, Liczba, Brak, Opis, Wlaczona FROM K_Zasady ORDER BY ID"));
    if (!rows)
        return std::nullopt;
    QList<Rule> rules;
    bool any = false;
    while (rows->next()) {
        any = true;
        const int kind = rows->value(0).toInt();
        if (!knownKind(kind))
            continue;
        Rule rule;
        rule.kind = Kind(kind);
        rule.groups = FoodGroups::Mask(rows->value(1).toLongLong()) &
                      ((FoodGroups::bit(FoodGroups::count) << 1) - 2);
        rule.count = rows->value(2).toInt();
        rule.missing = rows->value(3).toString();
        rule.description = rows->value(4).toString();
        rule.enabled = rows->value(5).toInt() != 0;
        rules << rule;
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    return any ? rules : defaults();
}

std::optional<Refusal> check(const Rule &rule)
{
    if (!knownKind(int(rule.kind)))
        return Refusal{QStringLiteral("Nieznany rodzaj zasady."), QStringLiteral("Rodzaj")};
    if (rule.kind != Kind::FriedPerWeekAtMost && rule.groups == FoodGroups::none)
        return Refusal{QStringLiteral("Wybierz co najmniej jedną grupę środków spożywczych."),
                       QStringLiteral("Grupy")};
    if (rule.kind != Kind::FriedPerWeekAtMost && rule.missing.trimmed().isEmpty())
        return Refusal{QStringLiteral("Podaj, czego brakuje, gdy zasada nie jest spełniona."),
                       QStringLiteral("Brak")};
    if (rule.missing.size() > 100)
        return Refusal{QStringLiteral("Opis braku może mieć najwyżej 100 znaków."),
                       QStringLiteral("Brak")};
    if (rule.kind == Kind::DaysPerWeekAtLeast && (rule.count < 1 || rule.count > 7))
        return Refusal{QStringLiteral("Liczba dni w tygodniu musi wynosić od 1 do 7."),
                       QStringLiteral("Liczba")};
    if (rule.kind == Kind::FriedPerWeekAtMost && (rule.count < 0 || rule.count > 21))
        return Refusal{QStringLiteral("Liczba posiłków w tygodniu musi wynosić od 0 do 21."),
                       QStringLiteral("Liczba")};
    return std::nullopt;
}

std::optional<Refusal> save(Database &database, const QList<Rule> &rules)
{
    for (const Rule &rule : rules) {
        if (std::optional<Refusal> refusal = check(rule))
            return refusal;
    }
    const QString what = QStringLiteral("zapisać zasad jadłospisu");
    Database::Transaction transaction(database);
    if (!transaction.isActive() || !database.exec(QStringLiteral("DELETE FROM K_Zasady")))
        return failure(what, database);
    for (const Rule &rule : rules) {
        if (!database.exec(QStringLiteral("INSERT INTO K_Zasady (Rodzaj, Grupy, Liczba, Brak, "
                                          "Opis, Wlaczona) VALUES (?, ?, ?, ?, ?, ?)"),
                           {int(rule.kind), qint64(rule.groups), rule.count, rule.missing.trimmed(),
                            rule.description, rule.enabled ? -1 : 0}))
            return failure(what, database);
    }
    if (!transaction.commit())
        return failure(what, database);
    return std::nullopt;
}

} // namespace MenuRules
