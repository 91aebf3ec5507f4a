#include "settings/suppliernips.h"

#include "core/database.h"

namespace SupplierNips {

QString digitsOf(const QString &written)
{
    QString digits;
    for (const QChar c : written) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

std::optional<int> supplierOf(Database &database, const QString &nip, bool *read)
{
    std::optional<QSqlQuery> query = database.select(
        QStringLiteral("SELECT n.IDD FROM K_DostawcyNIP n JOIN K_Dostawcy d ON d.ID = n.IDD "
                       "WHERE n.NIP=? ORDER BY n.ID DESC LIMIT 1"),
        {nip});
    const bool found = query && query->next();
    if (read)
        *read = query && (found || !database.readFailed(*query));
    if (!found)
        return std::nullopt;
    return query->value(0).toInt();
}

std::optional<QString> nipOf(Database &database, int supplierId)
{
    std::optional<QSqlQuery> query = database.select(
        QStringLiteral("SELECT NIP FROM K_DostawcyNIP WHERE IDD=? ORDER BY ID DESC LIMIT 1"),
        {supplierId});
    if (!query)
        return std::nullopt;
    if (query->next())
        return query->value(0).toString();
    if (database.readFailed(*query))
        return std::nullopt;
    return QString();
}

std::optional<Refusal> setNip(Database &database, int supplierId, const QString &typed)
{
    QString written = typed.trimmed();
    if (written.startsWith(QLatin1String("PL"), Qt::CaseInsensitive))
        written = written.mid(2);
    const QString nip = digitsOf(written);
    for (const QChar c : written) {
        if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char(' '))
            return Refusal{QStringLiteral("NIP może zawierać tylko cyfry - Popraw !"), nipField};
    }
    if (!nip.isEmpty() && nip.size() != 10)
        return Refusal{QStringLiteral("NIP musi mieć 10 cyfr - Popraw !"), nipField};
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return failure(QStringLiteral("zapisać NIP dostawcy"), database);
    if (!nip.isEmpty()) {
        bool read = false;
        const std::optional<int> holder = supplierOf(database, nip, &read);
        if (!read)
            return failure(QStringLiteral("zapisać NIP dostawcy"), database);
        if (holder && *holder != supplierId)
            return Refusal{QStringLiteral("Ten NIP ma już inny dostawca - Popraw !"), nipField};
    }
    const bool stored =
        nip.isEmpty()
            ? database.exec(QStringLiteral("DELETE FROM K_DostawcyNIP WHERE IDD=?"), {supplierId})
            : remember(database, nip, supplierId);
    if (!stored || !transaction.commit())
        return failure(QStringLiteral("zapisać NIP dostawcy"), database);
    return std::nullopt;
}

bool remember(Database &database, const QString &nip, int supplierId)
{
    return database.exec(QStringLiteral("DELETE FROM K_DostawcyNIP WHERE NIP=? OR IDD=?"),
                         {nip, supplierId}) &&
           database.exec(QStringLiteral("INSERT INTO K_DostawcyNIP (IDD, NIP) VALUES (?, ?)"),
                         {supplierId, nip});
}

} // namespace SupplierNips
