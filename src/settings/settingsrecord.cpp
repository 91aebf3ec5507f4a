#include "settings/settingsrecord.h"

#include "core/database.h"
#include "core/dates.h"

namespace SettingsRecord {

bool InicjujUstawienia(Database &database, const QDate &today)
{
    const QString todayText = Dates::toText(today);
    const QVariant firstId =
        database.scalar(QStringLiteral("SELECT ID FROM K_Ustawienia ORDER BY ID LIMIT 1"));
    if (!firstId.isValid()) {
        return database.exec(
            QStringLiteral(
                "INSERT INTO K_Ustawienia (CzyPlanowanie, PdoP, NumerRaportu, LastDataM, "
                "P1, P2, P3) VALUES (0, 0, 0, ?, ?, ?, ?)"),
            {todayText, newMealNames[0], newMealNames[1], newMealNames[2]});
    }
    return database.exec(
        QStringLiteral(
            "UPDATE K_Ustawienia SET CzyPlanowanie=COALESCE(CzyPlanowanie, 0), PdoP=COALESCE(PdoP, "
            "0), "
            "NumerRaportu=COALESCE(NumerRaportu, 0), LastDataM=COALESCE(LastDataM, ?), "
            "P1=COALESCE(P1, ?), P2=COALESCE(P2, ?), P3=COALESCE(P3, ?) "
            "WHERE ID=? AND (CzyPlanowanie IS NULL OR PdoP IS NULL OR NumerRaportu IS NULL OR "
            "LastDataM IS NULL OR P1 IS NULL OR P2 IS NULL OR P3 IS NULL)"),
        {todayText, startMealNames[0], startMealNames[1], startMealNames[2], firstId});
}

} // namespace SettingsRecord
