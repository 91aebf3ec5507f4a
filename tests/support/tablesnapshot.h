#pragma once

#include <QString>

class Database;

// Every column of every row of the table in ID order, one line a row, cells joined by '|' and
// Null written as NULL: to see that nothing was touched.
QString tableText(Database &db, const QString &table);
