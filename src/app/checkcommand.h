#pragma once

#include <QDate>
#include <QString>
#include <QTextStream>

// `karmilon check`: opens the database as the program's start does (create,
// upgrade, settings record, repairs) without any window, then reports the tables
// with their row counts, SQLite's integrity check, every product whose totals
// disagree with its stock ledger and the rows whose product or menu is gone. A
// damaged file is reported as such before anything is read from or written to it.
namespace CheckCommand {

enum ExitCode
{
    Consistent = 0,
    Inconsistent = 1,
    CannotOpen = 2,
    // SQLite found the file damaged: nothing is read from it, nothing written.
    Damaged = 2
};

int run(const QString &folder, const QDate &today, QTextStream &out, QTextStream &err);

} // namespace CheckCommand
