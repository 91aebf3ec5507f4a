#include "core/refusal.h"

#include "core/database.h"

QString failureMessage(const QString &what, const Database &database)
{
    return QStringLiteral("Nie udało się ") + what + QStringLiteral(" - Przerywam !\r") +
           database.lastError();
}

Refusal failure(const QString &what, const Database &database, const QString &field)
{
    return Refusal{failureMessage(what, database), field};
}
