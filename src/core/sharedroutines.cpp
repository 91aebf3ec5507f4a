#include "core/sharedroutines.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"

#include <cmath>

namespace {

QString withCondition(const QString &sql, const QString &condition)
{
    return condition.isEmpty() ? sql : sql + QStringLiteral(" WHERE ") + condition;
}

} // namespace

namespace SharedRoutines {

int countRows(Database &database, const QString &table, const QString &condition,
              const QVariantList &params, bool *ok)
{
    const QVariant count = database.scalar(
        withCondition(QStringLiteral("SELECT COUNT(ID) FROM ") + table, condition), params);
    if (ok)
        *ok = count.isValid();
    return count.toInt();
}

double sumOfField(Database &database, const QString &field, const QString &table,
                  const QString &condition, const QVariantList &params)
{
    return database
        .scalar(
            withCondition(QStringLiteral("SELECT SUM(") + field + QStringLiteral(") FROM ") + table,
                          condition),
            params)
        .toDouble();
}

bool deleteRows(Database &database, const QString &table, const QString &condition,
                const QVariantList &params)
{
    if (condition.trimmed().isEmpty())
        return false;
    return database.exec(
        QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + condition, params);
}

QString commaToPoint(const QString &text)
{
    QString result = text;
    const qsizetype comma = result.indexOf(QLatin1Char(','));
    if (comma >= 0)
        result[comma] = QLatin1Char('.');
    return result;
}

QString tidyCommas(const QString &text)
{
    qsizetype length = text.size();
    while (length > 0 && text.at(length - 1).isSpace())
        --length;
    if (text.trimmed().isEmpty())
        return QString();

    QString result;
    result.reserve(length + 8);
    result += text.at(0);
    for (qsizetype i = 1; i < length; ++i) {
        const QChar previous = text.at(i - 1);
        const QChar current = text.at(i);
        if (previous == QLatin1Char(',') && current == QLatin1Char(' '))
            continue;
        if (current == QLatin1Char(','))
            result += QStringLiteral(", ");
        else
            result += current;
    }
    return result;
}

int lastDayOfMonth(const QDate &date)
{
    return date.daysInMonth();
}

int weekNumber(const QString &dateText, const QDate &today)
{
    const QDate date = Dates::fromText(dateText);
    if (!date.isValid())
        return 0;
    const qint64 days = QDate(today.year(), 1, 1).daysTo(date);
    // Whole weeks rounded down, also for dates before 1 January.
    const qint64 weeks = days >= 0 ? days / 7 : -((-days + 6) / 7);
    return static_cast<int>(1 + weeks);
}

QString monthName(int month, const QDate &today)
{
    static const QStringList names{
        QStringLiteral("Styczeń"),     QStringLiteral("Luty"),     QStringLiteral("Marzec"),
        QStringLiteral("Kwiecień"),    QStringLiteral("Maj"),      QStringLiteral("Czerwiec"),
        QStringLiteral("Lipiec"),      QStringLiteral("Sierpień"), QStringLiteral("Wrzesień"),
        QStringLiteral("Październik"), QStringLiteral("Listopad"), QStringLiteral("Grudzień")};
    const int number = month == 0 ? today.month() : month;
    return number >= 1 && number <= 12 ? names.at(number - 1) : QString();
}

QString dayName(int day)
{
    static const QStringList names{QStringLiteral("Poniedziałek"), QStringLiteral("Wtorek"),
                                   QStringLiteral("Środa"),        QStringLiteral("Czwartek"),
                                   QStringLiteral("Piątek"),       QStringLiteral("Sobota"),
                                   QStringLiteral("Niedziela")};
    return day >= 1 && day <= 7 ? names.at(day - 1) : QString();
}

QString countForm(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const qint64 whole = n < 0 ? -n : n;
    if (whole == 1)
        return one;
    const qint64 units = whole % 10;
    const qint64 tens = whole % 100;
    return units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few : many;
}

QString counted(qint64 n, const QString &one, const QString &few, const QString &many)
{
    return QString::number(n) + QLatin1Char(' ') + countForm(n, one, few, many);
}

float roundQuantity(float quantity, int mode)
{
    // Modes 1..6 count whole steps, halves away from zero; 0 and 7 round
    // decimals with ties to even like every stored figure.
    static constexpr float stepsPerUnit[] = {0, 2, 4, 5, 10, 20, 50, 0};
    switch (mode) {
    case 0:
        return Numbers::roundTo(quantity, 0);
    case 7:
        return Numbers::roundTo(quantity, 2);
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return Numbers::roundHalfAway(quantity * stepsPerUnit[mode]) / stepsPerUnit[mode];
    default:
        return 0.0f;
    }
}

float roundingStep(int mode)
{
    static constexpr float steps[] = {1.0f, 0.5f, 0.25f, 0.2f, 0.1f, 0.05f, 0.02f, 0.01f};
    return mode >= 0 && mode <= 7 ? steps[mode] : 0.0f;
}

const QStringList &roundingModeTexts()
{
    static const QStringList texts{
        QStringLiteral("pełne jednostki"), QStringLiteral("0.50 jednostki"),
        QStringLiteral("0.25 jednostki"),  QStringLiteral("0.20 jednostki "),
        QStringLiteral("0.10 jednostki"),  QStringLiteral("0.05 jednostki"),
        QStringLiteral("0.02 jednostki"),  QStringLiteral("0.01 jednostki")};
    return texts;
}

} // namespace SharedRoutines
