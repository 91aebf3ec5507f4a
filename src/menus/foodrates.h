#pragma once

#include "core/listlayout.h"
#include "core/refusal.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class Database;
class Prompter;

// The food rate ("stawka żywieniowa"), one row of `K_Stawki` per change: what parents pay per
// child and day from `OdDnia` on (`Stawka`, in zł), split between the three meals in per cent
// (`UdzialS`, `UdzialO`, `UdzialP`). The rate of a day is the one with the latest start on or
// before it. The kitchen should spend what the rate brings in, so the planning windows and the
// settlement compare it with the cost per portion.
namespace FoodRates {

inline const QString table = QStringLiteral("K_Stawki");

struct Rate
{
    int id = 0;
    QDate from;
    float rate = 0;
    std::array<float, 3> shares{}; // per cent of the day's rate, meal by meal
};

// The fields of the settings page as typed.
struct Entry
{
    QString from;
    QString rate;
    std::array<QString, 3> shares;
};

inline const QString fromField = QStringLiteral("rateFromField");
inline const QString rateField = QStringLiteral("rateField");
inline const std::array<QString, 3> shareFields = {
    QStringLiteral("shareField1"), QStringLiteral("shareField2"), QStringLiteral("shareField3")};

inline constexpr float maxRate = 1000;

inline const QString badDateRefusal =
    QStringLiteral("Data początku stawki musi mieć postać rrrr-mm-dd - Popraw !");
inline const QString notANumberRefusal =
    QStringLiteral("Stawka musi być liczbą (zł za dzień) - Popraw !");
inline const QString notAboveZeroRefusal =
    QStringLiteral("Stawka musi być większa od zera - Popraw !");
inline const QString tooLargeRefusal =
    QStringLiteral("Stawka nie może przekraczać 1 000,00 zł - Popraw !");
inline const QString badShareRefusal =
    QStringLiteral("Udział posiłku musi być liczbą od 0 do 100 - Popraw !");
inline const QString sharesSumRefusal =
    QStringLiteral("Udziały włączonych posiłków muszą dawać razem 100 % - Popraw !");
inline const QString sameDayRefusal = QStringLiteral("Stawka od tego dnia już istnieje - Popraw !");
inline const QString deleteQuestion = QStringLiteral("Czy usunąć wskazaną stawkę ?");
// Asked before a write that changes the rate of a day of a month already closed.
QString settledMonthsQuestion(const QDate &firstChangedDay);

// What a failed read of the rates did not do, for failureMessage().
inline const QString readWhat = QStringLiteral("odczytać stawek żywieniowych");

// Lp, start, rate, the three shares headed by the meals' names.
ListLayout<Rate> layout(const std::array<QString, 3> &mealNames);
// The fields as editing shows them, every stored digit kept.
Entry entryOf(const Rate &rate);

// Every rate by its start, oldest first; no value when the read failed. A file from before the
// rates (read without the upgrade, as the command line does) has none.
std::optional<QList<Rate>> list(Database &database);
// The rate in force on `day` among `rates` (ordered by start); none before the first start.
std::optional<Rate> rateOn(const QList<Rate> &rates, const QDate &day);

// The day's rate of each meal in zł: the rate split by the shares of the meals switched on. A
// meal switched off after the rate was set hands its share to the others in proportion, so the
// meals served always carry the whole rate; with no share left on them it is split evenly.
std::array<double, 3> mealRates(const Rate &rate, const std::array<bool, 3> &mealsOn);

// The rate in force over a month's days, each day weighing alike: how many different amounts
// they had (0: none had a rate) and their average to the grosz, over the days with a rate.
struct MonthRate
{
    int amounts = 0;
    double average = 0;
};
MonthRate rateOver(const QList<Rate> &rates, const QList<QDate> &days);

// The meals switched on (a named meal in the settings record); none when the read failed.
std::optional<std::array<bool, 3>> mealsOn(Database &database);

// Adds a rate or changes the one of `editedId` from the typed fields. Shares of meals switched
// off are stored as 0. A write that changes the rate of a closed menu in a month before the
// month of `today` asks first; "NIE" writes nothing and gives an empty refusal.
std::optional<Refusal> save(Database &database, Prompter &prompter, const Entry &entry,
                            const std::array<bool, 3> &mealsOn, std::optional<int> editedId,
                            const QDate &today);
// Deletes the rate; one that changes a closed menu of an earlier month asks first, and "NIE"
// deletes nothing and gives an empty refusal.
std::optional<Refusal> remove(Database &database, Prompter &prompter, int id, const QDate &today);

// How a cost per portion stands against the rate, for the planning windows.
enum class Standing
{
    Within, // the difference within the lower threshold of the rate
    Beyond, // beyond it, within the upper one
    Far,    // beyond the upper one
};
struct Thresholds
{
    float near = 5; // per cent
    float far = 15; // per cent
};
inline const QString nearThresholdKey = QStringLiteral("stawka_prog_blisko");
inline const QString farThresholdKey = QStringLiteral("stawka_prog_daleko");
inline const QString thresholdsRefusal =
    QStringLiteral("Progi muszą być liczbami od 0 do 100, pierwszy nie większy od drugiego - "
                   "Popraw !");
// The thresholds kept in the kitchen's options, 5 and 15 when never set; none when the read failed.
std::optional<Thresholds> thresholds(Database &database);
std::optional<Refusal> setThresholds(Database &database, const QString &near, const QString &far);

// The rate of one day against the costs per portion of its meals.
struct Comparison
{
    std::optional<Rate> rate;         // none: "brak stawki"
    std::array<double, 3> mealRate{}; // zł per child, meal by meal, to the grosz
    // The rate itself: what the parents pay, even where its split rounds to a grosz less.
    double dayRate = 0;
    double dayCost = 0;    // the costs per portion added up as shown
    double difference = 0; // dayRate - dayCost, as shown
    Standing standing = Standing::Within;
};
// Costs per portion of the meals switched on, each as shown to the grosz, are set against the
// rate of `day`, so that the shown difference is the difference of the shown figures.
Comparison compare(const QList<Rate> &rates, const QDate &day, const std::array<bool, 3> &mealsOn,
                   const std::array<double, 3> &portionCosts, const Thresholds &thresholds);

} // namespace FoodRates
