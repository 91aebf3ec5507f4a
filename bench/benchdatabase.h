#pragma once

#include <QString>

class Database;

// Builds the database of a kitchen that has worked for years: products,
// suppliers, a menu with its product lines for every working day, and the
// deliveries, issues and corrections of the store, all written through the
// program's own stock operations so that every product agrees with its ledger.
namespace BenchDatabase {

struct Size
{
    int products = 600;
    int suppliers = 40;
    int days = 2500;
    int linesPerMenu = 30;
};

// Fills an empty, laid-out database. Returns false when a step failed.
bool build(Database &database, const Size &size, unsigned seed);

} // namespace BenchDatabase
