#pragma once

#include "core/refusal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class Database;
class Prompter;

// The value of the warehouse at the start of each month, kept in the register
// `K_WartoscMagazyn` for the monthly summary, and the two repairs of the stock figures: the
// products' totals taken again from their ledger, and the ledger cut down to one carried-over
// row per product.
namespace WarehouseValue {

inline const QString emptyRegisterQuestion =
    QStringLiteral("Miesięczny rejestr wartości magazynowych jest pusty.\r\r"
                   "Jeżeli wprowadzono już stany początkowe,\r"
                   "można zapisać wartość początkową magazynu.\r\r"
                   "Czy zapisać stan początkowy TERAZ ?");
inline const QString newMonthQuestion =
    QStringLiteral("Brak zapisu stanu początkowego magazynu w aktualnym miesiącu.\r\r"
                   "Jeżeli uzupełniono już stan magazynu na koniec poprzedniego miesiąca,\r"
                   "można zapisać wartość początkową magazynu w aktualnym miesiącu.\r\r"
                   "Czy zapisać stan początkowy magazynu na aktualny miesiąc TERAZ ?");
inline const QString monthRecordedNotice =
    QStringLiteral("Wykonano zapis stanu początkowego magazynu na aktualny miesiąc.\r\r"
                   "Do momentu zamknięcia programu (lub zmiany stanu magazynu),\r"
                   "masz możliwość wyczyszczenia kartotek magazynowych (zakładka USTAWIENIA). ");
inline const QString unissuedMenusNotice =
    QStringLiteral("Znalazłem niewydane karmilony w poprzednich miesiącach.\r"
                   "Aby wykonać zapis stanu początkowego magazynu w aktualnym miesiącu,\r"
                   "należy wydać wszystkie zaplanowane do tej pory karmilony.\r\r"
                   "Wydaj zaplanowane karmilony i uruchom program ponownie!");

inline const QString emptyRegisterRefusal =
    QStringLiteral("Brak zapisów wartości magazynowych - Przerywam!");
inline const QString changeQuestion =
    QStringLiteral("Wartość magazynu powinna wynikać z ruchów magazynowych (dostawy i pobory).\r\r"
                   "Zmiana wartości magazynu w żaden sposób nie wpłynie na poprawność\r"
                   "działania programu, może jednak zafałszować stan rzeczywisty.\r\r"
                   "Czy na pewno chcesz zmienić wartość magazynu ?");
inline const QString notNumberRefusal =
    QStringLiteral("Wartość magazynu nie jest liczba - Popraw!");
inline const QString invalidDateRefusal = QStringLiteral("Niepoprawna data - Popraw!");

inline const QString recomputeQuestion =
    QStringLiteral("Operacja zmieni stany magazynowe zgodnie z ruchami magazynowymi!\r"
                   "Czy kontynuować?");
inline const QString recomputeSecondQuestion =
    QStringLiteral("Operacja zmiany stanów magazynowych jest nieodwracalna!\rCzy kontynuować?");
inline const QString recomputedNotice = QStringLiteral("Zakończono zmianę stanów magazynowych.");

inline const QString clearQuestion = QStringLiteral(
    "Program usunie wszystkie przyjęcia i wydania magazynowe i zastąpi je aktualnymi stanami "
    "magazynowymi .\r\rCzy kontynuować ?");
inline const QString clearSecondQuestion =
    QStringLiteral("Działanie opcji jest nieodwracalne!\rCzy kontynuować ?");
inline const QString clearedNotice =
    QStringLiteral("Zakończono oczyszczanie kartotek magazynowych.");

// Object names of the fields of the change dialog, for the focus after a refusal.
inline const QString valueField = QStringLiteral("valueField");
inline const QString dateField = QStringLiteral("dateField");

// `WartoscMagazynu`: the value of the whole warehouse, the sum of the products' values rounded
// to 2 decimals (0 without products); nothing when it could not be read.
std::optional<float> total(Database &database);

// How the start of a month went.
enum class MonthStart
{
    Nothing,       // no question, a question answered no, or nothing to value
    FirstRecorded, // the register's first row
    MonthRecorded, // the opening value of a new month: the stock cards may be cleared now
    UnissuedMenus, // menus of an earlier month are still open: nothing recorded
    Failed,
};
struct MonthStartResult
{
    MonthStart outcome = MonthStart::Nothing;
    QString failure; // the message when Failed
};

// `SprawdzStanM`: at start-up, the warehouse's opening value of the month, recorded in the
// register with `LastDataM` when the user agrees and no menu of an earlier month (by year and
// month) is still unissued. The questions come through the prompter; the notices that follow
// each outcome are the caller's, since the window changes its tab before one of them.
MonthStartResult checkMonthStart(Database &database, Prompter &prompter, const QDate &today);

// The latest row of the register.
struct Opening
{
    int id = 0;
    QString date; // as stored
    float value = 0;
};
// `emptyRegisterRefusal` when the register has no row.
std::variant<Refusal, Opening> latestOpening(Database &database);
// `ZmienWM`'s save: the value (a number, kept to 3 decimals) and the date (a valid day) of the
// register row. Neither the products nor `LastDataM` change.
std::optional<Refusal> changeOpening(Database &database, int openingId, const QString &value,
                                     const QString &date);

// Told how far a long run has come; false cancels it, and then nothing of it stays.
using Progress = std::function<bool(qint64 done, qint64 total)>;

enum class Run
{
    Done,
    Cancelled,
    Failed
};
struct RunResult
{
    Run outcome = Run::Failed;
    QString failure;         // the message when Failed
    int changedProducts = 0; // products whose stock or value changed
    int carriedOverRows = 0; // rows the ledger holds after clearing
};

// Both questions of "&Przelicz wartość magazynu"; true when both were answered yes.
bool confirmRecompute(Prompter &prompter);
// "&Przelicz wartość magazynu": every product takes the totals its ledger replays to
// (LedgerConsistency::replay, the replay `check` compares with, so that the zero rule holds
// as it held for each movement); a product without movements takes 0 and 0. One transaction.
RunResult recompute(Database &database, const Progress &progress = {});

// What "&Oczyść kartoteki magazynowe" asks before it starts: nothing happens without a menu;
// both questions, with a verified copy of the database written between them and named in the
// second, which is not asked when the copy fails (the user is told why). True to go on.
bool confirmClearing(Database &database, Prompter &prompter, const QDateTime &now);
// "&Oczyść kartoteki magazynowe": the products' totals taken from their ledger as in
// recompute(), then every movement replaced by one carried-over row "R" per product, dated
// `today`: its stock at round5(value / stock) (0 for no stock), holding the exact value in
// `Wartosc`, so that the ledger replays to each product's totals. One transaction.
RunResult clearCards(Database &database, const QDate &today, const Progress &progress = {});

} // namespace WarehouseValue
