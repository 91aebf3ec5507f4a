#pragma once

#include <QDate>
#include <QString>

class Database;
class DatabaseFile;
class Prompter;

// What happens from the start of the program until the main window loads: the
// layout upgrade with the file opened exclusively, the shared open for the rest
// of the run, the settings record and the repairs of stored figures.
class Startup
{
public:
    Startup(Database &database, DatabaseFile &file, Prompter &prompter, const QDate &today);

    // The whole sequence. False when the program cannot go on; the user has then
    // been told why.
    bool run();

    // `AktualizujStrukture`: exclusive open, upgrade, shared reopen. False only
    // when the program must end.
    bool upgradeStructure();

    // Whether the mouse-wheel paging of the grids is wanted (no `Karmilon.frm`).
    static bool wheelWanted(const QString &folder);

private:
    bool openShared();

    Database &m_database;
    DatabaseFile &m_file;
    Prompter &m_prompter;
    QDate m_today;
};
