#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Database;
class Prompter;

// The database file in the data folder and its companions: the copy offered for
// restore and the archive folder. File names are matched without regard to case,
// as the program has always spelt them in more than one way.
class DatabaseFile
{
public:
    enum class Kind
    {
        Missing,
        Empty,
        Sqlite,
        AccessJet,
        NotSqlite,
        Unreadable
    };
    enum class OpenResult
    {
        Opened,
        Failed,
        Foreign,
        RestoreFailed,
        CreateFailed // a new database could not be made whole; nothing was left behind
    };

    static inline const QString databaseName = QStringLiteral("Karmilon.mdb");
    static inline const QString copyName = QStringLiteral("KopiaKarmilon.MDB");
    static inline const QString archiveFolderName = QStringLiteral("Archiwum");

    explicit DatabaseFile(const QString &folder);

    QString folder() const { return m_folder; }
    // Path of the database as found on disk (any letter case), or the canonical
    // path where a new one is created.
    QString databasePath() const;
    QString copyPath() const;

    // What lies at a path, judged by the file header only.
    static Kind inspect(const QString &path);
    static QString describe(Kind kind);

    // `OtworzBaze`: restores the copy (asking first) or creates an empty file when
    // the database is missing, then opens it. A file that is not an SQLite
    // database is left exactly as it is and gives Foreign. A restore that fails
    // creates nothing and gives RestoreFailed, so that the next start asks again.
    OpenResult openDatabase(Database &database, bool exclusive, Prompter &prompter);
    // The message shown to the user when openDatabase gives anything but Opened.
    QString lastProblem() const { return m_lastProblem; }

    // `ArchiwizujBazy`: copies every *.mdb file of the folder into Archiwum (each
    // flushed to disk under a temporary name before it gets its own),
    // reopens the database shared and reports how many were copied.
    void archiveDatabases(Database &database, Prompter &prompter);

    static inline const QString restoreQuestion =
        QStringLiteral("Znaleziono KOPIĘ bazy danych programu KARMILON.\r"
                       "NIE znaleziono jednak GŁÓWNEJ BAZY programu.\r\r"
                       "Czy uczynić z kopii bazy bazę GŁÓWNĄ ?\r\r"
                       "TAK - kopia bazy = baza główna\r"
                       "NIE - utwórz pustą bazę główną");

    // Asked when the database is missing and only an automatic copy is there.
    static QString backupRestoreQuestion(const QString &copy);
    // The same when newer copies were found damaged and are passed over.
    static QString backupRestoreQuestion(const QString &copy, const QStringList &damaged);
    // Asked when the database is missing and every copy there is is damaged.
    static QString noGoodCopyQuestion(const QStringList &damaged);

    // Runs on a new database before its tables are made. Tests use it to fill the disk.
    void setNewDatabaseHook(std::function<void(Database &)> hook)
    {
        m_newDatabaseHook = std::move(hook);
    }

private:
    enum class Restore
    {
        NotOffered,
        Declined,
        Restored,
        Failed
    };
    Restore restoreFromCopy(Prompter &prompter);
    // A new database with the program's full layout, or nothing at all.
    bool createDatabase();

    QString m_folder;
    QString m_lastProblem;
    std::function<void(Database &)> m_newDatabaseHook;
};

// `JestPlik`: the length of the file name found at the path (letter case ignored
// in the name), 0 when there is none.
int fileNameLength(const QString &path);
// The path of the file `name` in `folder` as it is spelt on disk, or an empty text.
QString findFileIgnoringCase(const QString &folder, const QString &name);
