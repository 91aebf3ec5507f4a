#include "reports/mealsettings.h"

#include "core/database.h"
#include "core/refusal.h"

std::optional<MealSettings> MealSettings::load(Database &database, QString &error)
{
    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT P1, P2, P3, PdoP FROM K_Ustawienia ORDER BY ID LIMIT 1"));
    if (!row) {
        error = failureMessage(QStringLiteral("odczytać ustawień"), database);
        return std::nullopt;
    }
    MealSettings settings;
    if (row->next()) {
        for (int meal = 0; meal < 3; ++meal)
            settings.names[meal] = row->value(meal).toString();
        settings.perMealCosts = row->value(3).toInt() == 1;
    } else if (database.readFailed(*row)) {
        error = failureMessage(QStringLiteral("odczytać ustawień"), database);
        return std::nullopt;
    }
    return settings;
}
