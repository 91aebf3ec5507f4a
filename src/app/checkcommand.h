#pragma once

#include <QDate>
#include <QString>
#include <QTextStream>

// `karmilon check`: opens the database as the program's start does (create,
// upgrade, settings record, repairs) without any window, then reports the tables
// with their row counts, SQLite's integrity check and every product whose totals
// disagree with its stock ledger.
namespace CheckCommand {

enum ExitCode
{
    Consistent = 0,
    Inconsistent = 1,
    CannotOpen = 2
};

int run(const QString &folder, const QDate &today, QTextStream &out, QTextStream &err);

} // namespace CheckCommand
