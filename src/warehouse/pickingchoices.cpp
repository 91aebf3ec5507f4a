#include "warehouse/pickingchoices.h"

#include "core/database.h"
#include "core/polishorder.h"

#include <algorithm>

namespace PickingChoices {
namespace {

std::optional<QList<Choice>> named(Database &database, const QString &sql)
{
    std::optional<QSqlQuery> rows = database.select(sql);
    if (!rows)
        return std::nullopt;
    QList<Choice> choices;
    while (rows->next()) {
        Choice choice{rows->value(0).toInt(), rows->value(1).toString()};
        if (!choice.name.isEmpty())
            choices << choice;
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    std::stable_sort(choices.begin(), choices.end(), [](const Choice &a, const Choice &b) {
        return PolishOrder::less(a.name, b.name);
    });
    return choices;
}

} // namespace

std::optional<QList<Choice>> patterns(Database &database)
{
    return named(database, QStringLiteral("SELECT ID, Nazwa FROM K_WartoscEnerg"));
}

std::optional<QList<Choice>> suppliers(Database &database)
{
    return named(database, QStringLiteral("SELECT ID, Nazwa FROM K_Dostawcy"));
}

} // namespace PickingChoices
