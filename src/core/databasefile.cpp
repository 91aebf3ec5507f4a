/*
 * Finds the database file and its restore copy in one folder, whatever the letter case, and
 * classifies files by their first bytes. openDatabase() is the entry point. When the database is
 * missing, or empty while a copy exists, it offers a restore through the Prompter and builds a new
 * database if none results; it then refuses foreign files and opens the rest through Database. A
 * new database is made under a hidden temporary name, given its layout by Schema::upgrade,
 * flushed, and only then moved into place. Each failure leaves a user message in m_lastProblem,
 * and archiveDatabases() copies the folder's .mdb files aside and reopens through the same path.
 */
#include "core/databasefile.h"

#include "core/backup.h"
#include "core/database.h"
#include "core/durablefile.h"
#include "core/prompter.h"
#include "core/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

// An exact match is tried first; otherwise the first entry whose name equals name without regard
// to case wins, whether file or folder, hidden ones included. Empty text when nothing matches or
// the folder is missing.
QString findFileIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                              QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

// A match that is a folder gives 0. E.g. for .../data.DB with data.db on disk, the result is 7,
// the length of the name as spelt on disk.
int fileNameLength(const QString &path)
{
    const QFileInfo info(path);
    const QString found = findFileIgnoringCase(info.absolutePath(), info.fileName());
    if (found.isEmpty() || !QFileInfo(found).isFile())
        return 0;
    return static_cast<int>(QFileInfo(found).fileName().size());
}

DatabaseFile::DatabaseFile(const QString &folder) : m_folder(folder) {}

// Keeps the spelling found on disk, so the existing file is opened rather than a second one beside
// it; the fixed name is used only when none exists.
QString DatabaseFile::databasePath() const
{
    const QString found = findFileIgnoringCase(m_folder, databaseName);
    return found.isEmpty() ? QDir(m_folder).filePath(databaseName) : found;
}

QString DatabaseFile::copyPath() const
{
    const QString found = findFileIgnoringCase(m_folder, copyName);
    return found.isEmpty() ? QDir(m_folder).filePath(copyName) : found;
}

// A folder at the path counts as NotSqlite, a file that cannot be opened for reading as
// Unreadable, and a zero-length one as Empty.
DatabaseFile::Kind DatabaseFile::inspect(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Kind::Missing;
    if (!info.isFile())
        return Kind::NotSqlite;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Kind::Unreadable;
    // Up to 32 bytes are read: enough for the 16-byte SQLite signature with its trailing zero
    // byte, and for the Jet and ACE signatures, which start at offset 4.
    const QByteArray header = file.read(32);
    if (header.isEmpty())
        return Kind::Empty;
    if (header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return Kind::Sqlite;
    if (header.mid(4).startsWith("Standard Jet DB") || header.mid(4).startsWith("Standard ACE DB"))
        return Kind::AccessJet;
    return Kind::NotSqlite;
}

QString DatabaseFile::describe(Kind kind)
{
    switch (kind) {
    case Kind::Missing:
        return QStringLiteral("plik nie istnieje");
    case Kind::Empty:
        return QStringLiteral("pusty plik");
    case Kind::Sqlite:
        return QStringLiteral("baza danych SQLite");
    case Kind::AccessJet:
        return QStringLiteral("plik jest bazą programu Microsoft Access (Jet), a nie bazą SQLite");
    case Kind::NotSqlite:
        return QStringLiteral("plik nie jest bazą danych SQLite");
    case Kind::Unreadable:
        return QStringLiteral("nie można odczytać pliku");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

DatabaseFile::Restore DatabaseFile::restoreFromCopy(Prompter &prompter)
{
    // Each copy is judged by its contents, not by its name or header: a copy damaged on
    // the disk would put a damaged database in place of a missing one.
    QStringList damaged;
    QString copy;
    QString question;
    // The restore copy beside the database is tried before the archive; when it is unusable, it is
    // listed as damaged and the archive is searched.
    const QString oldCopy = findFileIgnoringCase(m_folder, copyName);
    if (!oldCopy.isEmpty()) {
        if (Backup::isUsableCopy(oldCopy)) {
            copy = oldCopy;
            question = restoreQuestion;
        } else {
            damaged << oldCopy;
        }
    }
    if (copy.isEmpty()) {
        // Damaged archive copies are added after the old copy, so the question for the good copy
        // lists every copy that was passed over.
        const Backup::GoodCopy archived = Backup::newestGood(m_folder);
        damaged += archived.damaged;
        if (!archived.path.isEmpty()) {
            copy = archived.path;
            question = backupRestoreQuestion(copy, damaged);
        }
    }
    if (copy.isEmpty()) {
        // With no copy at all, nothing is offered and the caller goes on to create a new database.
        if (damaged.isEmpty())
            return Restore::NotOffered;
        // An empty database under the main name would hide the copies from every later
        // start: it is made only when the user says so.
        if (prompter.ask(noGoodCopyQuestion(damaged), MessageKind::Error, Alignment::Left))
            return Restore::Declined;
        // A no here is the only way out that ends the program without creating anything; a yes
        // returned Declined above, which leads the caller to create the empty database.
        m_lastProblem = QStringLiteral("Niczego nie utworzono, kopie pozostają nietknięte.\r"
                                       "Program kończy działanie.");
        return Restore::Failed;
    }
    // Left alignment is used when a list of damaged paths is shown, centred text otherwise.
    // Declining lets the caller create an empty database.
    if (!prompter.ask(question, MessageKind::Error,
                      damaged.isEmpty() ? Alignment::Center : Alignment::Left))
        return Restore::Declined;
    // The restore writes over a file that already has the name in any letter case, e.g. an empty
    // one, instead of adding a second spelling beside it.
    const QString existing = findFileIgnoringCase(m_folder, databaseName);
    const QString target = existing.isEmpty() ? QDir(m_folder).filePath(databaseName) : existing;
    QString reason;
    if (DurableFile::copy(copy, target, &reason))
        return Restore::Restored;
    // Nothing takes the database's name, so the next start offers the copy again.
    m_lastProblem = QStringLiteral("Nie udało się odtworzyć bazy danych z kopii:\r") +
                    QDir::toNativeSeparators(copy) + QStringLiteral("\rPowód: ") + reason +
                    QStringLiteral(".\r\rNiczego nie utworzono, kopia pozostaje nietknięta.\r"
                                   "Przy następnym uruchomieniu program ponownie zaproponuje\r"
                                   "odtworzenie bazy z kopii.\rProgram kończy działanie.");
    return Restore::Failed;
}

namespace {

// Each path goes on its own line in the platform's separators, with \r breaking lines as in the
// program's other messages.
QString damagedList(const QStringList &damaged)
{
    QString text;
    for (const QString &path : damaged)
        text += QStringLiteral("\r") + QDir::toNativeSeparators(path);
    return text;
}

// SQLite's words for a full disk mean nothing to a cook.
QString creationReason(const QString &code, const QString &error)
{
    // Code 13 is the one createDatabase() sets for a full disk, so the user gets the system's
    // wording for ENOSPC in place of SQLite's.
    if (code == QLatin1String("13"))
        return DurableFile::reasonText(ENOSPC);
    return error;
}

// Keeps what the layout's creation reports instead of showing it: a new database that
// cannot be made complete is removed, and the user hears one reason.
class CollectingPrompter : public Prompter
{
public:
    void notify(const QString &text, int, Alignment, const QString &) override
    {
        if (first.isEmpty())
            first = text;
    }
    // Any question asked during creation is answered no, so nothing waits on the user midway.
    bool ask(const QString &, int, Alignment, const QString &) override { return false; }
    QString first;
};

// A rollback journal lies beside the file with the -journal suffix, so what an interrupted
// creation left is removed together.
void removeWithJournal(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

QString DatabaseFile::backupRestoreQuestion(const QString &copy)
{
    return QStringLiteral("NIE znaleziono GŁÓWNEJ BAZY programu KARMILON.\r"
                          "Najnowsza kopia bazy w folderze Archiwum:\r") +
           QDir::toNativeSeparators(copy) +
           QStringLiteral("\r\rCzy uczynić z kopii bazy bazę GŁÓWNĄ ?\r\r"
                          "TAK - kopia bazy = baza główna\r"
                          "NIE - utwórz pustą bazę główną");
}

QString DatabaseFile::backupRestoreQuestion(const QString &copy, const QStringList &damaged)
{
    // Without damaged copies the shorter question is used; otherwise the damaged paths are listed
    // before the good copy's path.
    if (damaged.isEmpty())
        return backupRestoreQuestion(copy);
    return QStringLiteral("NIE znaleziono GŁÓWNEJ BAZY programu KARMILON.\r"
                          "Nowsze kopie bazy są USZKODZONE i zostają pominięte:") +
           damagedList(damaged) + QStringLiteral("\r\rNajnowsza dobra kopia bazy:\r") +
           QDir::toNativeSeparators(copy) +
           QStringLiteral("\r\rCzy uczynić z kopii bazy bazę GŁÓWNĄ ?\r\r"
                          "TAK - kopia bazy = baza główna\r"
                          "NIE - utwórz pustą bazę główną");
}

QString DatabaseFile::noGoodCopyQuestion(const QStringList &damaged)
{
    return QStringLiteral("NIE znaleziono GŁÓWNEJ BAZY programu KARMILON.\r"
                          "Wszystkie kopie bazy są USZKODZONE:") +
           damagedList(damaged) +
           QStringLiteral("\r\rCzy utworzyć pustą bazę główną ?\r\r"
                          "TAK - utwórz pustą bazę główną\r"
                          "NIE - zakończ program, niczego nie tworząc");
}

bool DatabaseFile::createDatabase()
{
    // The new file is built complete under a name no start looks for, and only then
    // takes the database's name: a full disk or a crash midway leaves no half-made
    // database that the next start would take for the kitchen's.
    const QString target = QDir(m_folder).filePath(databaseName);
    // The partial file's name starts with a dot and ends in .new, so the case-insensitive search
    // for the database name never matches it.
    const QString partial =
        QDir(m_folder).filePath(QStringLiteral(".") + databaseName + QStringLiteral(".new"));
    // A leftover from an earlier interrupted attempt is removed first, since createEmptyFile
    // refuses a path that exists.
    removeWithJournal(partial);
    QString code;
    QString error;
    bool ok = Database::createEmptyFile(partial, &error);
    // createEmptyFile reports only text, so a message that mentions full is given the full-disk
    // code for creationReason().
    if (!ok && error.contains(QLatin1String("full"), Qt::CaseInsensitive))
        code = QStringLiteral("13");
    if (ok) {
        Database fresh;
        // Exclusive mode keeps every other connection out while the layout is made.
        ok = fresh.open(partial, Database::Mode::Exclusive);
        if (ok) {
            if (m_newDatabaseHook)
                m_newDatabaseHook(fresh);
            CollectingPrompter collected;
            // The upgrade must succeed and report nothing: any notification counts as failure, and
            // its text becomes the one reason shown.
            ok = Schema::upgrade(fresh, collected, &code) && collected.first.isEmpty();
            if (!ok)
                error = collected.first.isEmpty() ? fresh.lastError() : collected.first;
        } else {
            error = fresh.lastError();
            code = fresh.lastErrorCode();
        }
        // The connection is closed before the flush and move, so none holds the file when it takes
        // the database's name.
        fresh.close();
    }
    // The contents reach the disk before the rename, so a crash after the move cannot leave a
    // named but incomplete file.
    if (ok)
        ok = DurableFile::syncFile(partial, &error) &&
             DurableFile::moveIntoPlace(partial, target, &error);
    if (ok)
        return true;
    // Any failure along the way removes the partial file and its journal, so nothing half-made
    // stays in the folder.
    removeWithJournal(partial);
    m_lastProblem = QStringLiteral("Nie mogę utworzyć bazy danych:\r") +
                    QDir::toNativeSeparators(target) + QStringLiteral("\rPowód: ") +
                    creationReason(code, error) +
                    QStringLiteral(".\r\rNiczego nie utworzono. Program kończy działanie.");
    return false;
}

DatabaseFile::OpenResult DatabaseFile::openDatabase(Database &database, bool exclusive,
                                                    Prompter &prompter)
{
    database.close();
    m_lastProblem.clear();

    // A database file left empty (a full disk, a failed copy) holds nothing to lose:
    // a copy is offered for it as for a missing one.
    const QString existing = findFileIgnoringCase(m_folder, databaseName);
    // An empty file with no copy and no archived copy falls through and is opened as it is, since
    // SQLite treats it as a new database.
    if (existing.isEmpty() ||
        (inspect(existing) == Kind::Empty && (!findFileIgnoringCase(m_folder, copyName).isEmpty() ||
                                              !Backup::newest(m_folder).isEmpty()))) {
        // Declined and NotOffered both continue. A database is created only if the name is still
        // absent after the restore step, so an empty file that was not replaced is kept.
        if (restoreFromCopy(prompter) == Restore::Failed)
            return OpenResult::RestoreFailed;
        if (findFileIgnoringCase(m_folder, databaseName).isEmpty() && !createDatabase())
            return OpenResult::CreateFailed;
    }

    const QString path = databasePath();
    const Kind kind = inspect(path);
    // Content that is not SQLite, such as a Jet file, is never opened or changed.
    if (kind != Kind::Sqlite && kind != Kind::Empty) {
        m_lastProblem = QStringLiteral("Plik bazy danych nie może być użyty:\r") +
                        QDir::toNativeSeparators(path) + QStringLiteral("\r") + describe(kind) +
                        QStringLiteral(".\r\rPlik pozostaje nietknięty. Program kończy działanie.");
        return OpenResult::Foreign;
    }
    if (!database.open(path, exclusive ? Database::Mode::Exclusive : Database::Mode::Shared)) {
        // For a damaged file, Database has already replaced the message with its damage text
        // naming the copies, so only the closing line is added.
        if (database.isDamaged()) {
            m_lastProblem = database.lastError() + QStringLiteral("\rProgram kończy działanie.");
            return OpenResult::Failed;
        }
        m_lastProblem = QStringLiteral("Nie mogę otworzyć bazy danych:\r") +
                        QDir::toNativeSeparators(path) + QStringLiteral("\r") +
                        database.lastError();
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

void DatabaseFile::archiveDatabases(Database &database, Prompter &prompter)
{
    QDir folder(m_folder);
    // mkpath does nothing when the folder already exists.
    folder.mkpath(archiveFolderName);
    const QDir archive(folder.filePath(archiveFolderName));
    // The connection is closed before copying, so the database file is copied with no connection
    // of this object on it.
    database.close();

    int copied = 0;
    QStringList failed;
    QString reason;
    const QStringList files =
        folder.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : files) {
        // reason is overwritten by each failed copy, so the message gives the last one.
        if (DurableFile::copy(folder.filePath(name), archive.filePath(name), &reason))
            ++copied;
        else
            failed << name;
    }

    // Reopening goes through openDatabase, so a database missing by now is offered for restore or
    // created, as at start.
    const bool reopened = openDatabase(database, false, prompter) == OpenResult::Opened;

    QString text = QStringLiteral("Liczba baz przeniesionych do archiwum ") +
                   QString::number(copied) + QLatin1Char('.');
    if (!failed.isEmpty())
        text += QStringLiteral("\rNie udało się skopiować: ") + failed.join(QStringLiteral(", ")) +
                QStringLiteral(" (") + reason + QStringLiteral(").");
    if (!reopened)
        text += QStringLiteral("\r\r") + m_lastProblem;
    // The message is Information only when every copy succeeded and the database is open again;
    // otherwise it is an error.
    prompter.notify(text,
                    failed.isEmpty() && reopened ? MessageKind::Information : MessageKind::Error,
                    Alignment::Center, QStringLiteral("Info"));
}
