#include "settings/kitchenoptions.h"

#include "core/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace KitchenOptions {

std::optional<QString> value(Database &database, const QString &key)
{
    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT Wartosc FROM K_Opcje WHERE Klucz=? ORDER BY ID DESC LIMIT 1"),
        {key});
    if (!row)
        return std::nullopt;
    if (row->next())
        return row->value(0).toString();
    if (database.readFailed(*row))
        return std::nullopt;
    return QString();
}

bool setValue(Database &database, const QString &key, const QString &value)
{
    Database::Transaction transaction(database);
    return transaction.isActive() &&
           database.exec(QStringLiteral("DELETE FROM K_Opcje WHERE Klucz=?"), {key}) &&
           database.exec(QStringLiteral("INSERT INTO K_Opcje (Klucz, Wartosc) VALUES (?, ?)"),
                         {key, value}) &&
           transaction.commit();
}

std::optional<Allergens::Mask> avoidedAllergens(Database &database)
{
    const std::optional<QString> text = value(database, avoidedAllergensKey);
    if (!text)
        return std::nullopt;
    Allergens::Mask mask = Allergens::none;
    for (const QString &item : text->split(QLatin1Char(','), Qt::SkipEmptyParts))
        mask |= Allergens::bit(item.trimmed().toInt());
    return mask;
}

bool setAvoidedAllergens(Database &database, Allergens::Mask mask)
{
    return setValue(database, avoidedAllergensKey,
                    Allergens::numbersText(mask).remove(QLatin1Char(' ')));
}

} // namespace KitchenOptions
