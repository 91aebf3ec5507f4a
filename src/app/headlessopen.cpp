#include "app/headlessopen.h"

#include "app/consoleprompter.h"
#include "app/startup.h"
#include "core/backup.h"
#include "core/database.h"
#include "core/databasefile.h"
#include "core/singleinstance.h"

#include <QDir>

namespace HeadlessOpen {
namespace {

QString forTerminal(QString message)
{
    return message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Lets SQLite roll back what a killed program left half-written: the first read on a
// read-write connection finds the hot journal and restores the file from it. A file
// too damaged to open is left to the check that follows.
void rollBackInterrupted(const QString &path)
{
    Database database;
    database.open(path, Database::Mode::Shared);
}

} // namespace

Outcome open(const Request &request, Database &database, SingleInstance &instance, QTextStream &err)
{
    DatabaseFile file(request.folder);
    // Without a window nobody can answer the restore question; creating an empty
    // database here would hide the copy from the next start of the program.
    if (findFileIgnoringCase(request.folder, DatabaseFile::databaseName).isEmpty()) {
        QString copy = findFileIgnoringCase(request.folder, DatabaseFile::copyName);
        if (copy.isEmpty())
            copy = Backup::newest(request.folder);
        if (!copy.isEmpty()) {
            err << "Brak bazy danych " << QDir::toNativeSeparators(file.databasePath())
                << ", jest jednak jej kopia " << QDir::toNativeSeparators(copy)
                << ".\nNiczego nie utworzono. Uruchom program, aby odtworzyć bazę z kopii.\n";
            return Outcome::CannotOpen;
        }
        if (!request.createMissing) {
            err << "Brak bazy danych " << QDir::toNativeSeparators(file.databasePath())
                << ".\nNiczego nie utworzono.\n";
            return Outcome::CannotOpen;
        }
    }

    if (!instance.tryLock()) {
        if (instance.heldByAnotherCopy())
            err << "Program Karmilon pracuje na tym folderze danych ("
                << QDir::toNativeSeparators(request.folder) << "). Zamknij go przed "
                << request.beforeWhat << ".\n";
        else
            err << forTerminal(instance.lockProblem()) << '\n';
        return Outcome::CannotOpen;
    }

    // A damaged file is judged before the start-up's repairs could write into it,
    // and no figures are read from it: they would be made up.
    const QString existing = findFileIgnoringCase(request.folder, DatabaseFile::databaseName);
    if (!existing.isEmpty() && DatabaseFile::inspect(existing) == DatabaseFile::Kind::Sqlite) {
        // A transaction cut short by a crash leaves its journal beside the file, and only a
        // connection that may write can roll it back: open it as the start does first, or
        // the read-only check below would call a sound file damaged.
        rollBackInterrupted(existing);
        const Backup::Check check = Backup::quickCheck(existing);
        if (!check.ok) {
            err << forTerminal(Backup::damagedText(existing)) << '\n';
            return Outcome::Damaged;
        }
    }

    ConsolePrompter prompter(err);
    if (!Startup(database, file, prompter, request.today).run() || !database.isOpen()) {
        err << "Nie można otworzyć bazy danych.\n";
        return Outcome::CannotOpen;
    }
    return Outcome::Opened;
}

} // namespace HeadlessOpen
