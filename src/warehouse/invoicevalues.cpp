#include "warehouse/invoicevalues.h"

#include "core/numbers.h"

#include <cstdlib>

namespace InvoiceValues {
namespace {

using EInvoice::Fixed;
using EInvoice::Wide;
using EInvoice::fixedOne;

// numerator / denominator to a whole number, halves away from zero.
long long roundedQuotient(Wide numerator, Wide denominator)
{
    const bool negative = (numerator < 0) != (denominator < 0);
    const Wide n = numerator < 0 ? -numerator : numerator;
    const Wide d = denominator < 0 ? -denominator : denominator;
    const Wide whole = (2 * n + d) / (2 * d);
    return static_cast<long long>(negative ? -whole : whole);
}

constexpr long long groszyInFixed = fixedOne / 100;

QString refusal(int line, const QString &text)
{
    return QStringLiteral("Pozycja ") + QString::number(line) + QStringLiteral(" faktury ") + text +
           QStringLiteral(" - Przerywam !");
}

} // namespace

std::optional<long long> grossGroszy(const EInvoice::Line &line)
{
    if (line.grossValue)
        return roundedQuotient(*line.grossValue, groszyInFixed);
    const std::optional<int> rate = EInvoice::ratePercent(line.rate);
    if (line.netValue) {
        if (!rate)
            return std::nullopt;
        return roundedQuotient(Wide(*line.netValue) * (100 + *rate), groszyInFixed * 100);
    }
    if (!line.quantity)
        return std::nullopt;
    if (line.grossPrice)
        return roundedQuotient(Wide(*line.quantity) * *line.grossPrice,
                               Wide(fixedOne) * groszyInFixed);
    if (line.netPrice && rate)
        return roundedQuotient(Wide(*line.quantity) * *line.netPrice * (100 + *rate),
                               Wide(fixedOne) * groszyInFixed * 100);
    return std::nullopt;
}

std::variant<QString, QList<Value>> lineValues(const EInvoice::Invoice &invoice)
{
    QList<Value> values;
    long long sum = 0;
    int largest = -1;
    for (const EInvoice::Line &line : invoice.lines) {
        if (!line.quantity || *line.quantity <= 0)
            return refusal(line.number,
                           QStringLiteral("(") + line.name.left(50) +
                               QStringLiteral(") ma ilość równą zeru lub ujemną; taką fakturę "
                                              "wprowadź ręcznie"));
        const std::optional<long long> groszy = grossGroszy(line);
        if (!groszy)
            return refusal(line.number, QStringLiteral("(") + line.name.left(50) +
                                            QStringLiteral(") podaje wartość netto bez stawki VAT "
                                                           "(P_12)"));
        if (*groszy < 0)
            return refusal(line.number,
                           QStringLiteral("(") + line.name.left(50) +
                               QStringLiteral(") ma wartość ujemną (rabat, zwrot?); taką fakturę "
                                              "wprowadź ręcznie"));
        values << Value{*groszy, 0, QString()};
        sum += *groszy;
        if (largest < 0 || *groszy > values.at(largest).groszy)
            largest = int(values.size()) - 1;
    }
    const long long total = roundedQuotient(invoice.total, groszyInFixed);
    const long long difference = total - sum;
    if (difference == 0)
        return values;
    // Rounding each line's VAT against rounding each rate's sum parts by at most a grosz a line;
    // more than that is a line or a discount this program does not see.
    if (std::llabs(difference) > values.size() || values[largest].groszy + difference < 0)
        return QStringLiteral("Suma wartości brutto pozycji (") +
               Numbers::format(Numbers::fromGroszy(sum), Numbers::Format::Grouped2) +
               QStringLiteral(" zł) różni się od kwoty należności faktury P_15 (") +
               Numbers::format(Numbers::fromGroszy(total), Numbers::Format::Grouped2) +
               QStringLiteral(" zł) o więcej niż zaokrąglenia pozycji - Przerywam !");
    Value &adjusted = values[largest];
    adjusted.groszy += difference;
    adjusted.adjustment = difference;
    adjusted.remark = QStringLiteral("Wartość poprawiona o ") +
                      Numbers::format(Numbers::fromGroszy(difference), Numbers::Format::Plain2) +
                      QStringLiteral(" zł do kwoty faktury (P_15)");
    return values;
}

QString fixedText(EInvoice::Fixed figure)
{
    const bool negative = figure < 0;
    const unsigned long long magnitude = negative ? 0ULL - figure : figure;
    QString text = QString::number(magnitude / fixedOne);
    QString decimals = QStringLiteral("%1").arg(magnitude % fixedOne, 8, 10, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (!decimals.isEmpty())
        text += QLatin1Char(',') + decimals;
    return negative ? QLatin1Char('-') + text : text;
}

QString groszyText(long long groszy)
{
    return Numbers::format(Numbers::fromGroszy(groszy), Numbers::Format::Plain2);
}

} // namespace InvoiceValues
