#include "warehouse/fieldbounds.h"

#include "core/numbers.h"

#include <cmath>

namespace FieldBounds {

bool withinBound(double figure, const Bound &bound)
{
    return std::abs(figure) < bound.below;
}

bool fits(const QString &typed, const Bound &bound)
{
    // The text as a double holds every digit a person types; the float is what gets stored.
    const QString text = Numbers::canonicalText(typed).value_or(QString());
    bool read = false;
    const double exact = text.toDouble(&read);
    if (!read || !withinBound(exact, bound))
        return false;
    // Only the decimals typed need keeping: 2 000,12 is a price in grosze, kept, though its
    // fifth decimal would not be.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    qsizetype typedDecimals = 0;
    if (point >= 0) {
        QStringView decimals = QStringView(text).mid(point + 1);
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        typedDecimals = decimals.size();
    }
    const int decimals = static_cast<int>(std::min<qsizetype>(typedDecimals, bound.decimals));
    const double kept = static_cast<double>(static_cast<float>(exact));
    return std::abs(kept - exact) < 0.5 * std::pow(10.0, -decimals);
}

QString keptText(const QString &typed, int width)
{
    if (typed.size() <= width)
        return typed;
    QString kept = typed.left(width);
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept;
}

QString limitText(const Bound &bound)
{
    return Numbers::format(bound.below, Numbers::Format::Grouped0);
}

Refusal tooLarge(const char *what, const Bound &bound, const QString &field)
{
    return Refusal{QString::fromUtf8(what) + QStringLiteral(" musi być mniejsza od ") +
                       limitText(bound) + QStringLiteral(" - Popraw !"),
                   field};
}

QString rangeText(const Bound &bound)
{
    return QStringLiteral("między ") + Numbers::format(-bound.below, Numbers::Format::Grouped0) +
           QStringLiteral(" a ") + limitText(bound);
}

QString widestText(const Bound &bound)
{
    // Below 10 000 four whole digits, below 16 000 five (of which nines are the widest).
    const QString whole(static_cast<int>(std::floor(std::log10(bound.below - 1))) + 1,
                        QLatin1Char('9'));
    return (bound.negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') +
           QString(bound.decimals, QLatin1Char('9'));
}

} // namespace FieldBounds
