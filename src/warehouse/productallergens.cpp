#include "warehouse/productallergens.h"

#include "core/database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ProductAllergens {

void take(Declared &declared, const QVariant &value)
{
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    declared.checked = true;
    if (isNumber && number == 0)
        return;
    if (isNumber && Allergens::isAllergen(number))
        declared.mask |= Allergens::bit(number);
    else
        declared.damaged = true;
}

Declared checkedWith(Allergens::Mask mask)
{
    return Declared{true, static_cast<Allergens::Mask>(mask & Allergens::every), false};
}

std::optional<Declared> of(Database &database, int productId)
{
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT Alergen FROM K_MagazynAlergeny WHERE IDM=?"), {productId});
    if (!rows)
        return std::nullopt;
    Declared declared;
    while (rows->next())
        take(declared, rows->value(0));
    if (database.readFailed(*rows))
        return std::nullopt;
    return declared;
}

std::optional<QHash<int, Declared>> ofAll(Database &database)
{
    std::optional<QSqlQuery> rows =
        database.select(QStringLiteral("SELECT IDM, Alergen FROM K_MagazynAlergeny"));
    if (!rows)
        return std::nullopt;
    QHash<int, Declared> all;
    while (rows->next())
        take(all[rows->value(0).toInt()], rows->value(1));
    if (database.readFailed(*rows))
        return std::nullopt;
    return all;
}

bool write(Database &database, int productId, const Declared &declared)
{
    Database::Transaction transaction(database);
    if (!transaction.isActive() || !removeOf(database, productId))
        return false;
    if (declared.checked) {
        const QList<int> numbers = Allergens::numbers(declared.mask);
        const QList<int> rows = numbers.isEmpty() ? QList<int>{0} : numbers;
        for (const int number : rows) {
            if (!database.exec(
                    QStringLiteral("INSERT INTO K_MagazynAlergeny (IDM, Alergen) VALUES (?, ?)"),
                    {productId, number}))
                return false;
        }
    }
    return transaction.commit();
}

bool removeOf(Database &database, int productId)
{
    return database.exec(QStringLiteral("DELETE FROM K_MagazynAlergeny WHERE IDM=?"), {productId});
}

} // namespace ProductAllergens
