#pragma once

#include <QList>
#include <QString>

class Database;
class Prompter;

// The layout of the database: the sixteen tables the program has always had and the tables it
// added since (allergens of products and of foods, the kitchen's further choices, what
// the e-invoice import remembers of sellers and their lines, the food rates, the nutrition norms,
// the food groups of products and the rules a menu is checked against), each with an
// auto-numbered `ID` first and the scratch column `IDTemp` last, and the routine that brings an
// older file up to it. Tables and columns are only ever added, never changed or dropped.
namespace Schema {

struct ColumnDef
{
    QString name;
    QString type; // "int", "smallint", "real", "varchar", "text" or "bit"
    int n = 0;    // width of a varchar, default of a bit
};

struct TableDef
{
    QString name;
    int columnSet = 0;
};

// Tables in the order they are checked and created.
const QList<QString> &tableNames();
// Tables with their column sets in the order their columns are completed.
const QList<TableDef> &columnPhase();
// The set's own columns, without `ID` and `IDTemp`.
const QList<ColumnDef> &columnSet(int set);
// Every column of a table in order, `ID` and `IDTemp` included.
QList<ColumnDef> fullColumns(const QString &table);

// The declared type as it appears in the DDL: "varchar (50)", "bit", ...
QString declaredType(const ColumnDef &column);
QString addColumnSql(const QString &table, const ColumnDef &column);

// `JestTabela`, `JestPole`: names compared ignoring case; any error counts as no.
bool hasTable(Database &database, const QString &table);
bool hasColumn(Database &database, const QString &table, const QString &column);

// Creates missing tables, adds missing columns (each failure reported through
// the prompter), runs the data step for `K_Karmilon.Zamowione` and creates the
// lookup indexes. Runs as one transaction. Returns false when some table, column or
// index could not be made; `firstErrorCode` then gets SQLite's code of the first failure
// ("13": the disk is full).
bool upgrade(Database &database, Prompter &prompter, QString *firstErrorCode = nullptr);

inline const QString upgradeFailedText =
    QStringLiteral("Nie mogę aktualizować zestawu danych - Program może działać niestabilnie!");
inline const QString reopenFailedText =
    QStringLiteral("Problem aktualizacji zestawu danych 'POLE' - Przerywam!");

} // namespace Schema
