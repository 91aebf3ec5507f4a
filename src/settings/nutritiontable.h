#pragma once

#include "core/listlayout.h"
#include "core/refusal.h"

#include <QString>

#include <optional>

class Database;
class Prompter;

// `K_WartoscEnerg`: foods with energy, protein, fat and carbohydrates per
// 100 g or 100 ml, edited on the "Dietetyczność" sub-tab.
namespace NutritionTable {

// One food as stored: energy (kcal), protein, fat and carbohydrates (g) per 100 g or 100 ml;
// a Null figure stays empty.
struct Food
{
    int id = 0;
    QString name;
    std::optional<float> energy, protein, fat, carbohydrates;
};

// The five entry fields as typed, and their object names on the sub-tab.
struct Entry
{
    QString name, energy, protein, fat, carbohydrates;
};
inline const QString nameField = QStringLiteral("foodNameField");
inline const QString energyField = QStringLiteral("energyField");
inline const QString proteinField = QStringLiteral("proteinField");
inline const QString fatField = QStringLiteral("fatField");
inline const QString carbohydratesField = QStringLiteral("carbohydratesField");

inline constexpr int nameLength = 50;
inline const QString duplicateRefusal =
    QStringLiteral("Produkt istnieje, wprowadź inną nazwę - Przerywam !");
inline const QString deleteQuestion = QStringLiteral("Czy usunąć wskazany produkt ?");
inline const QString fileName = QStringLiteral("EBTW.psql");
// What a failed read of the table did not do, for failureMessage().
inline const QString readWhat = QStringLiteral("odczytać tabeli wartości odżywczych");

// Lp, name, E, B, T, W as "0.0".
ListLayout<Food> layout();
// Every food in Polish name order; no value when the read failed.
std::optional<QList<Food>> list(Database &database);
// The food as the entry fields show it for editing.
Entry entryOf(const Food &food);
std::optional<Entry> entryOf(Database &database, int id);

// Checks the fields in screen order, then the name; adds a row or, with
// `editedId`, rewrites that one.
std::optional<Refusal> save(Database &database, const Entry &entry, std::optional<int> editedId);
bool remove(Database &database, int id);

struct ImportResult
{
    int imported = 0;
    int failed = 0;
};
// `CzytajEBTW`: one food per line, each an INSERT into `K_WartoscEnerg`. Every
// line is checked to be exactly that and its values are bound, so a line can
// never do anything but add a food; a line that fails is reported with its
// number and skipped, leaving nothing half-done.
ImportResult importFile(Database &database, const QString &path, Prompter &prompter);
// Imports the file from the first of `folders` that holds it, when the table is empty, and
// writes the built-in allergen suggestions when they are missing; no value when the table could
// not be read.
std::optional<ImportResult> importIfEmpty(Database &database, const QStringList &folders,
                                          Prompter &prompter);

} // namespace NutritionTable
