#pragma once

#include <QList>
#include <QString>

#include <optional>

class Database;

// What the warehouse dialogs' pick-only lists offer: a name to choose and the key it stands for.
namespace PickingChoices {

struct Choice
{
    int id = 0;
    QString name;
};

// Nutrition patterns (`K_WartoscEnerg`) and suppliers (`K_Dostawcy`) that have a name, in
// Polish name order; nothing when the table could not be read.
std::optional<QList<Choice>> patterns(Database &database);
std::optional<QList<Choice>> suppliers(Database &database);

} // namespace PickingChoices
