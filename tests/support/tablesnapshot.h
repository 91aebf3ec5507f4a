#pragma once

#include <QString>

class Database;

// Every column of every row of the table in ID order, one line a row, cells joined by '|' and
// Null written as NULL: to see that nothing was touched.
QString tableText(Database &db, const QString &table);

// Every table (by name) as tableText gives it: the whole file's content, to compare before and
// after an operation that must leave no trace.
QString databaseText(Database &db);
