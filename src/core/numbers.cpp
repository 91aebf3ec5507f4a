#include "core/numbers.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace Numbers {
namespace {

double powerOfTen(int places)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    return places >= 0 && places < 10 ? powers[places] : std::pow(10.0, places);
}

// Above this magnitude the scaled integers no longer fit a 64-bit integer exactly.
constexpr double maxScaledMagnitude = 9.0e15;

template <typename Real> bool roundTripsTo(double decimal, Real value)
{
    return static_cast<Real>(decimal) == value;
}

// The value as a whole number of 10^-places units, rounded halves away from
// zero; the sign is returned apart so that "-0,00" never appears.
template <typename Real>
std::optional<long long> scaledForDisplay(Real value, int places, bool &negative)
{
    const double exact = static_cast<double>(value);
    negative = exact < 0;
    const double magnitude = std::fabs(exact);
    const double finerScale = powerOfTen(places + 1);
    if (magnitude * finerScale >= maxScaledMagnitude)
        return std::nullopt;

    // Snap to one more decimal when that decimal is what the binary value stands for.
    const double finer = std::nearbyint(magnitude * finerScale);
    if (roundTripsTo<Real>(finer / finerScale, static_cast<Real>(magnitude))) {
        const auto digits = static_cast<long long>(finer);
        return digits / 10 + (digits % 10 >= 5 ? 1 : 0);
    }
    return static_cast<long long>(std::llround(magnitude * powerOfTen(places)));
}

QString groupThousands(const QString &digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(' ');
        grouped += digits.at(i);
    }
    return grouped;
}

template <typename Real> QString formatWith(Real value, Format pattern)
{
    if (!std::isfinite(static_cast<double>(value)))
        return QString();
    const int places = pattern == Format::Grouped5                                  ? 5
                       : (pattern == Format::Grouped2 || pattern == Format::Plain2) ? 2
                       : (pattern == Format::Plain0 || pattern == Format::Grouped0) ? 0
                                                                                    : 1;
    const bool grouped = pattern == Format::Grouped2 || pattern == Format::Grouped1 ||
                         pattern == Format::Grouped5 || pattern == Format::Grouped0;

    bool negative = false;
    const std::optional<long long> scaled = scaledForDisplay(value, places, negative);
    QString integerPart;
    QString fraction;
    if (scaled) {
        const long long unit = static_cast<long long>(powerOfTen(places));
        integerPart = QString::number(*scaled / unit);
        fraction = QString::number(*scaled % unit).rightJustified(places, QLatin1Char('0'));
        negative = negative && *scaled != 0;
    } else {
        const QString plain = QString::number(std::fabs(static_cast<double>(value)), 'f', places);
        integerPart = plain.section(QLatin1Char('.'), 0, 0);
        fraction = plain.section(QLatin1Char('.'), 1, 1);
    }
    if (grouped)
        integerPart = groupThousands(integerPart);
    const QString sign = negative ? QStringLiteral("-") : QString();
    return places == 0 ? sign + integerPart : sign + integerPart + QLatin1Char(',') + fraction;
}

} // namespace

float roundTo(float value, int places)
{
    // Every float at or above 2^23 is already whole; the scaled product of
    // smaller ones with 10^places (places <= 7) is exact in double precision,
    // so nearbyint sees the true tie and sends it to the even neighbour.
    if (!std::isfinite(value) || std::fabs(value) >= 8388608.0f || places > 7)
        return value;
    const double scale = powerOfTen(places);
    const double whole = std::nearbyint(static_cast<double>(value) * scale);
    return static_cast<float>(whole / scale);
}

float r3(float value)
{
    return roundTo(value, 3);
}

float r5(float value)
{
    return roundTo(value, 5);
}

float roundHalfAway(float value)
{
    return std::round(value);
}

QString format(double value, Format pattern)
{
    return formatWith(value, pattern);
}

QString format(float value, Format pattern)
{
    return formatWith(value, pattern);
}

namespace {

template <typename Real> double shownWith(Real value, int places)
{
    bool negative = false;
    const std::optional<long long> scaled = scaledForDisplay(value, places, negative);
    if (!scaled)
        return static_cast<double>(value);
    const double magnitude = static_cast<double>(*scaled) / powerOfTen(places);
    return negative ? -magnitude : magnitude;
}

} // namespace

double shown(double value, int places)
{
    return shownWith(value, places);
}

double shown(float value, int places)
{
    return shownWith(value, places);
}

QString money(float value)
{
    return formatWith(value, Format::Grouped2);
}

QString money(double value)
{
    return formatWith(value, Format::Grouped2);
}

namespace {

template <typename Real> long long groszyOf(Real value)
{
    bool negative = false;
    const std::optional<long long> scaled = scaledForDisplay(value, 2, negative);
    if (!scaled)
        return std::llround(static_cast<double>(value) * 100);
    return negative ? -*scaled : *scaled;
}

} // namespace

long long groszy(double value)
{
    return groszyOf(value);
}

long long groszy(float value)
{
    return groszyOf(value);
}

namespace {

// The shortest decimal that reads back as the float, as digits x 10^exponent.
bool shortestDecimal(float value, long long &digits, int &exponent)
{
    char text[48];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (error != std::errc())
        return false;
    const std::string_view written(text, end - text);
    const std::size_t e = written.find('e');
    if (e == std::string_view::npos)
        return false;
    digits = 0;
    int fractionDigits = 0;
    bool afterPoint = false;
    bool negative = false;
    for (const char c : written.substr(0, e)) {
        if (c == '-')
            negative = true;
        else if (c == '.')
            afterPoint = true;
        else {
            digits = digits * 10 + (c - '0');
            fractionDigits += afterPoint ? 1 : 0;
        }
    }
    if (negative)
        digits = -digits;
    exponent = std::atoi(std::string(written.substr(e + 1)).c_str()) - fractionDigits;
    return true;
}

} // namespace

long long productGroszy(float quantity, float price)
{
    long long q = 0;
    long long p = 0;
    int qExponent = 0;
    int pExponent = 0;
    const auto inDouble = [&] {
        return groszy(static_cast<double>(quantity) * static_cast<double>(price));
    };
    if (!std::isfinite(quantity) || !std::isfinite(price) ||
        !shortestDecimal(quantity, q, qExponent) || !shortestDecimal(price, p, pExponent))
        return inDouble();
    long long product = q * p; // at most 9 + 9 digits
    int shift = qExponent + pExponent + 2;
    if (shift < -18)
        return 0;
    for (; shift > 0; --shift) {
        if (std::llabs(product) > std::numeric_limits<long long>::max() / 10)
            return inDouble();
        product *= 10;
    }
    if (shift < 0) {
        long long divisor = 1;
        for (; shift < 0; ++shift)
            divisor *= 10;
        const long long whole = product / divisor;
        const long long rest = std::llabs(product % divisor);
        // Halves away from zero, as every figure on paper.
        product = whole + (rest >= divisor - rest ? (product < 0 ? -1 : 1) : 0);
    }
    return product;
}

double fromGroszy(long long groszy)
{
    return static_cast<double>(groszy) / 100;
}

QString plainText(float value)
{
    char digits[64];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    if (error != std::errc())
        return QString();
    return QString::fromLatin1(digits, end - digits).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString entryText(float value)
{
    QString text = plainText(value);
    if (text.isEmpty())
        return text;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return text + QStringLiteral(",00");
    const qsizetype decimals = text.size() - comma - 1;
    return decimals < 2 ? text + QString(2 - decimals, QLatin1Char('0')) : text;
}

std::optional<QString> canonicalText(const QString &text)
{
    // The whole part is plain digits, or grouped by threes with a blank as the program shows
    // it ("150 000,50"), so that a figure copied from any field or list reads back.
    static const QRegularExpression plainDecimal(QStringLiteral(
        "^\\s*([+-]?)(\\d*|\\d{1,3}(?:[ \\x{00A0}\\x{202F}]\\d{3})+)(?:[.,](\\d*))?\\s*$"));
    static const QRegularExpression groupBlank(QStringLiteral("[ \\x{00A0}\\x{202F}]"));
    const QRegularExpressionMatch match = plainDecimal.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2).remove(groupBlank);
    const QString fraction = match.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // from_chars rejects a leading '+'.
    const QString sign = match.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    return sign + (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') +
           (fraction.isEmpty() ? QStringLiteral("0") : fraction);
}

std::optional<float> parse(const QString &text)
{
    const std::optional<QString> decimal = canonicalText(text);
    if (!decimal)
        return std::nullopt;
    const QByteArray canonical = decimal->toLatin1();
    float result = 0;
    const auto [end, error] =
        std::from_chars(canonical.constData(), canonical.constData() + canonical.size(), result);
    if (error != std::errc() || end != canonical.constData() + canonical.size() ||
        !std::isfinite(result))
        return std::nullopt;
    return result;
}

bool isNumber(const QString &text)
{
    return parse(text).has_value();
}

float fromStored(const QVariant &value)
{
    return static_cast<float>(value.toDouble());
}

QVariant toStored(float value)
{
    return QVariant(static_cast<double>(value));
}

std::optional<float> fromStoredOrNull(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return fromStored(value);
}

} // namespace Numbers
