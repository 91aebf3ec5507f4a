#include "warehouse/productgroups.h"

#include "core/database.h"

namespace ProductGroups {

std::optional<FoodGroups::Mask> of(Database &database, int productId)
{
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT Grupa FROM K_MagazynGrupy WHERE IDM = ?"), {productId});
    if (!rows)
        return std::nullopt;
    FoodGroups::Mask mask = FoodGroups::none;
    while (rows->next()) {
        const int group = rows->value(0).toInt();
        if (FoodGroups::isGroup(group))
            mask |= FoodGroups::bit(group);
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    return mask;
}

std::optional<QHash<int, FoodGroups::Mask>> ofAll(Database &database)
{
    std::optional<QSqlQuery> rows =
        database.select(QStringLiteral("SELECT IDM, Grupa FROM K_MagazynGrupy"));
    if (!rows)
        return std::nullopt;
    QHash<int, FoodGroups::Mask> groups;
    while (rows->next()) {
        const int group = rows->value(1).toInt();
        if (FoodGroups::isGroup(group))
            groups[rows->value(0).toInt()] |= FoodGroups::bit(group);
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    return groups;
}

bool write(Database &database, int productId, FoodGroups::Mask groups)
{
    Database::Transaction transaction(database);
    if (!transaction.isActive() || !removeOf(database, productId))
        return false;
    for (const int group : FoodGroups::numbers(groups)) {
        if (!database.exec(QStringLiteral("INSERT INTO K_MagazynGrupy (IDM, Grupa) VALUES (?, ?)"),
                           {productId, group}))
            return false;
    }
    return transaction.commit();
}

bool removeOf(Database &database, int productId)
{
    return database.exec(QStringLiteral("DELETE FROM K_MagazynGrupy WHERE IDM=?"), {productId});
}

} // namespace ProductGroups
