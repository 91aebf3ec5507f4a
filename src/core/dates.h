#pragma once

#include <QDate>
#include <QString>

// Dates live in the database as "yyyy-mm-dd" texts, so that ranges compare as text.
namespace Dates {

QString toText(const QDate &date);
// Strict "yyyy-mm-dd"; an invalid QDate otherwise.
QDate fromText(const QString &text);
// A date typed by the user: year-month-day with one or two digits for month and
// day ("2024-2-5"), blanks around it allowed; an invalid QDate otherwise.
QDate parseTyped(const QString &text);

} // namespace Dates
