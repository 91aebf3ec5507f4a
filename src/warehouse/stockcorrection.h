#pragma once

#include "core/refusal.h"
#include "warehouse/stockledger.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;

// `KorektaM`: a change of one product's quantity and/or value by hand, with a
// reason, written as a correction row "K" to the ledger.
namespace StockCorrection {

inline const QString quantityField = QStringLiteral("quantityChangeField");
inline const QString valueField = QStringLiteral("valueChangeField");
inline const QString reasonField = QStringLiteral("reasonField");

// The ledger row of a correction by these changes, as both the dialog and the stocktaking write it.
StockLedger::Movement movement(int productId, float quantityChange, float valueChange,
                               const QString &reason, const QDate &day);

std::optional<Refusal> save(Database &database, int productId, const QString &quantityChange,
                            const QString &valueChange, const QString &reason, const QDate &today);

} // namespace StockCorrection
