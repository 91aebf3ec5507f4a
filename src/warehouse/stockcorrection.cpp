#include "warehouse/stockcorrection.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/stockledger.h"

namespace StockCorrection {
namespace {

// Why a typed change cannot be stored, or nothing; `what` names the field as its other
// messages do.
std::optional<Refusal> unkept(const QString &typed, float change, const FieldBounds::Bound &bound,
                              const QString &what, const QString &field)
{
    if (!FieldBounds::withinBound(change, bound))
        return Refusal{QStringLiteral("Pole ") + what +
                           QStringLiteral(" magazynu zmień o, musi wynosić ") +
                           FieldBounds::rangeText(bound) + QStringLiteral(" - Popraw!"),
                       field};
    if (!FieldBounds::fits(typed, bound))
        return Refusal{
            QStringLiteral("Pole ") + what +
                QStringLiteral(" magazynu zmień o, przy tej wielkości nie może mieć tylu "
                               "cyfr po przecinku - Popraw!"),
            field};
    return std::nullopt;
}

} // namespace

StockLedger::Movement movement(int productId, float quantityChange, float valueChange,
                               const QString &reason, const QDate &day)
{
    return {productId,       0,           QVariant(), QStringLiteral("Korekta"),
            Dates::toText(day), quantityChange, valueChange, StockLedger::correction,
            reason,          QVariant()};
}

std::optional<Refusal> save(Database &database, int productId, const QString &quantityChange,
                            const QString &valueChange, const QString &reason, const QDate &today)
{
    const std::optional<float> dq = Numbers::parse(quantityChange);
    if (!dq)
        return Refusal{QStringLiteral("Pole STAN magazynu zmień o, nie jest liczba - Popraw!"),
                       quantityField};
    if (std::optional<Refusal> refusal =
            unkept(quantityChange, *dq, FieldBounds::correctionQuantity, QStringLiteral("STAN"),
                   quantityField))
        return refusal;
    const std::optional<float> dv = Numbers::parse(valueChange);
    if (!dv)
        return Refusal{QStringLiteral("Pole WARTOŚĆ magazynu zmień o, nie jest liczba - Popraw!"),
                       valueField};
    if (std::optional<Refusal> refusal = unkept(valueChange, *dv, FieldBounds::correctionValue,
                                                QStringLiteral("WARTOŚĆ"), valueField))
        return refusal;
    if (reason.isEmpty())
        return Refusal{QStringLiteral("Pole PRZYCZYNA nie może być puste - Popraw!"), reasonField};
    // Blanks say nothing about why the stock changed, and the card would show nothing.
    if (reason.trimmed().isEmpty())
        return Refusal{
            QStringLiteral("Pole PRZYCZYNA musi zawierać opis, nie same odstępy - Popraw!"),
            reasonField};

    if (!StockLedger::record(database, movement(productId, *dq, *dv, reason, today)))
        return failure(QStringLiteral("zapisać korekty"), database);
    return std::nullopt;
}

} // namespace StockCorrection
