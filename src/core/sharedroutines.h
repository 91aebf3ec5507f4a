#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// Small routines every screen and report uses. The SQL one-liners take their
// condition with `?` placeholders and the values apart, so that a typed name or
// number can never change what a statement does; table and field names are
// the program's own.

namespace SharedRoutines {

// `IleRekordow`: number of rows of `table` meeting the condition (all rows when it is empty).
// On an SQL error gives 0 and sets *ok to false.
int countRows(Database &database, const QString &table, const QString &condition = QString(),
              const QVariantList &params = {}, bool *ok = nullptr);
// `SumaPola`: sum of `field` over the rows meeting the condition; 0 when there are none.
double sumOfField(Database &database, const QString &field, const QString &table,
                  const QString &condition = QString(), const QVariantList &params = {});
// `UsunRekordy`: deletes the rows meeting the condition, which must not be empty.
bool deleteRows(Database &database, const QString &table, const QString &condition,
                const QVariantList &params = {});

// `PrzecinekNaKropke`: replaces the first comma by a point ("12,5" -> "12.5", "1,2,3" -> "1.2,3").
QString commaToPoint(const QString &text);
// `PoprawPrzecinki`: tidies the commas of a dish description: every comma is followed by exactly
// one blank of its own ("ziemniaki,surówka" -> "ziemniaki, surówka"); trailing blanks go, an empty
// or all-blank text gives "".
QString tidyCommas(const QString &text);

// `Wieksza`: the larger of the two; `a` when they are equal.
template <typename T> T larger(T a, T b)
{
    return b > a ? b : a;
}

// `OstatniDzienMiesiaca`.
int lastDayOfMonth(const QDate &date);
// `NumerTygodnia`: 1 + whole weeks from 1 January of today's year to the date; 0 for a text that
// is not a date.
int weekNumber(const QString &dateText, const QDate &today);
// `NazwaMiesiaca`: 1..12 give the Polish month name, other numbers "". 0 stands for the current
// month.
QString monthName(int month, const QDate &today);
// `NazwaDnia`: 1 (Monday) .. 7 give the Polish weekday name, other numbers "".
QString dayName(int day);

// The form a Polish noun takes after the count `n`: `one` after 1; `few` after 2-4, 22-24,
// 32-34, ... but not 12-14; `many` after 0, 5-21, 25-31, ... (produkt, produkty, produktów).
// After a genitive ("stan 1 produktu", "2 produktów") pass the genitive forms.
QString countForm(qint64 n, const QString &one, const QString &few, const QString &many);
// The count and its noun, as every message that spells out a count writes it: "1 produkt",
// "3 produkty", "12 produktów".
QString counted(qint64 n, const QString &one, const QString &few, const QString &many);

// `ZaokraglijIlosc`, `KrokZaokraglenia`: rounding of issued quantities by a product's rounding mode
// 0..7.
float roundQuantity(float quantity, int mode);
float roundingStep(int mode);
// The list texts of the modes, in mode order.
const QStringList &roundingModeTexts();

} // namespace SharedRoutines
