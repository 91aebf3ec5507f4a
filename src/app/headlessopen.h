#pragma once

#include <QDate>
#include <QString>
#include <QTextStream>

class Database;
class SingleInstance;

// How a command without windows opens the database of a data folder as the program's start does
// (create when allowed, upgrade, settings record, repairs), after making sure that no running copy
// works on the folder, that a copy is not hidden by a new empty database, and that a damaged
// file is neither read nor written.
namespace HeadlessOpen {

enum class Outcome
{
    Opened,
    CannotOpen,
    Damaged
};

struct Request
{
    QString folder;
    QDate today;
    // What the running copy must be closed for: "sprawdzeniem bazy".
    QString beforeWhat;
    // Whether a folder without a database gets a new one.
    bool createMissing = true;
};

// `instance` holds the folder's lock for as long as the database is used.
Outcome open(const Request &request, Database &database, SingleInstance &instance,
             QTextStream &err);

} // namespace HeadlessOpen
