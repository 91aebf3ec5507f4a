#include "warehouse/stockcorrection.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/stockledger.h"

namespace StockCorrection {

std::optional<Refusal> save(Database &database, int productId, const QString &quantityChange,
                            const QString &valueChange, const QString &reason, const QDate &today)
{
    const std::optional<float> dq = Numbers::parse(quantityChange);
    if (!dq)
        return Refusal{QStringLiteral("Pole STAN magazynu zmień o, nie jest liczba - Popraw!"),
                       quantityField};
    if (!FieldBounds::fits(quantityChange, FieldBounds::correctionQuantity))
        return Refusal{QStringLiteral("Pole STAN magazynu zmień o, musi wynosić ") +
                           FieldBounds::rangeText(FieldBounds::correctionQuantity) +
                           QStringLiteral(" - Popraw!"),
                       quantityField};
    const std::optional<float> dv = Numbers::parse(valueChange);
    if (!dv)
        return Refusal{QStringLiteral("Pole WARTOŚĆ magazynu zmień o, nie jest liczba - Popraw!"),
                       valueField};
    if (!FieldBounds::fits(valueChange, FieldBounds::correctionValue))
        return Refusal{QStringLiteral("Pole WARTOŚĆ magazynu zmień o, musi wynosić ") +
                           FieldBounds::rangeText(FieldBounds::correctionValue) +
                           QStringLiteral(" - Popraw!"),
                       valueField};
    if (reason.isEmpty())
        return Refusal{QStringLiteral("Pole PRZYCZYNA nie może być puste - Popraw!"), reasonField};
    // Blanks say nothing about why the stock changed, and the card would show nothing.
    if (reason.trimmed().isEmpty())
        return Refusal{
            QStringLiteral("Pole PRZYCZYNA musi zawierać opis, nie same odstępy - Popraw!"),
            reasonField};

    const StockLedger::Movement correction{productId,
                                           0,
                                           QVariant(),
                                           QStringLiteral("Korekta"),
                                           Dates::toText(today),
                                           *dq,
                                           *dv,
                                           StockLedger::correction,
                                           reason,
                                           QVariant()};
    if (!StockLedger::record(database, correction))
        return failure(QStringLiteral("zapisać korekty"), database);
    return std::nullopt;
}

} // namespace StockCorrection
