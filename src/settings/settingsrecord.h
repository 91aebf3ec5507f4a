#pragma once

#include <QDate>
#include <QString>

class Database;

// The single row of `K_Ustawienia`: meal names, working modes, the report counter.
namespace SettingsRecord {

inline const QString newMealNames[3] = {QStringLiteral("Śniadanie"), QStringLiteral("Obiad"),
                                        QStringLiteral("Podwieczorek")};
// Put into a name that is Null when the program starts.
inline const QString startMealNames[3] = {QStringLiteral("Posiłek I"), QStringLiteral("Posiłek II"),
                                          QStringLiteral("Posiłek III")};

// `InicjujUstawienia`: creates the record on a new database, or fills the Null
// fields of the first one. Returns false when the record could not be written.
bool InicjujUstawienia(Database &database, const QDate &today);

} // namespace SettingsRecord
