#pragma once

#include <QDate>
#include <QString>

class Database;
class Prompter;

// Builds the database of a kitchen that has worked for years, in planning mode, through the
// program's own operations: the default nutrition table, suppliers, products with their
// nutrition patterns, factors and issuing steps, a menu for every working day planned by the
// menu composer, issued from the store cheapest stock first, its figures stored by the
// nutrition and cost module and closed through the register with its report number, every
// 25th day's meals kept as templates, the deliveries and corrections of the store, and the
// warehouse value recorded at the start of every month. Every product agrees with its ledger.
namespace BenchDatabase {

struct Size
{
    int products = 600;
    int suppliers = 40;
    int days = 2500; // menus
    int linesPerMenu = 30;
    // The month cooked every day, weekends too (a summer duty): its summary holds 31 menus.
    QDate fullMonth = QDate(2026, 10, 1);
    // Its last day is a feast of `longMenuLines` lines: the daily report's two pages.
    int longMenuLines = 60;
    // The newest menus stay planned: open, not issued.
    int openMenus = 3;
};

// Fills an empty, laid-out database. `nutritionFile` is the default nutrition table
// (EBTW.psql). Returns false when a step failed; `error` then says which.
bool build(Database &database, const Size &size, unsigned seed, const QString &nutritionFile,
           Prompter &prompter, QString &error);

} // namespace BenchDatabase
