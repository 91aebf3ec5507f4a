#include "core/databasefile.h"

#include "core/database.h"
#include "core/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Copies through a temporary file so that an interrupted copy never leaves a
// half-written file under the target's name.
bool copyReplacing(const QString &source, const QString &target)
{
    const QString partial = target + QStringLiteral(".part");
    const QString previous = target + QStringLiteral(".old");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    // The replaced file steps aside until the new one is in its place.
    QFile::remove(previous);
    const bool hadTarget = QFileInfo::exists(target);
    if (hadTarget && !QFile::rename(target, previous)) {
        QFile::remove(partial);
        return false;
    }
    if (!QFile::rename(partial, target)) {
        if (hadTarget)
            QFile::rename(previous, target);
        QFile::remove(partial);
        return false;
    }
    QFile::remove(previous);
    return true;
}

} // namespace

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

int fileNameLength(const QString &path)
{
    const QFileInfo info(path);
    const QString found = findFileIgnoringCase(info.absolutePath(), info.fileName());
    if (found.isEmpty() || !QFileInfo(found).isFile())
        return 0;
    return static_cast<int>(QFileInfo(found).fileName().size());
}

DatabaseFile::DatabaseFile(const QString &folder) : m_folder(folder) {}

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
    return QString();
}

bool DatabaseFile::restoreFromCopy(Prompter &prompter)
{
    const QString copy = findFileIgnoringCase(m_folder, copyName);
    if (copy.isEmpty())
        return false;
    const Kind copyKind = inspect(copy);
    if (copyKind != Kind::Sqlite) {
        prompter.notify(
            QStringLiteral("Kopii bazy danych nie można użyć:\r") + QDir::toNativeSeparators(copy) +
                QStringLiteral("\r") + describe(copyKind) +
                QStringLiteral(".\r\rKopia zostaje nietknięta; tworzę pustą bazę główną."),
            MessageKind::Warning, Alignment::Left);
        return false;
    }
    if (!prompter.ask(restoreQuestion, MessageKind::Error, Alignment::Center))
        return false;
    // The copy file stays where it is; a failed copy leaves an empty database to be created.
    const QString existing = findFileIgnoringCase(m_folder, databaseName);
    return copyReplacing(copy,
                         existing.isEmpty() ? QDir(m_folder).filePath(databaseName) : existing);
}

DatabaseFile::OpenResult DatabaseFile::openDatabase(Database &database, bool exclusive,
                                                    Prompter &prompter)
{
    database.close();
    m_lastProblem.clear();

    // A database file left empty (a full disk, a failed copy) holds nothing to lose:
    // the copy is offered for it as for a missing one.
    const QString existing = findFileIgnoringCase(m_folder, databaseName);
    if (existing.isEmpty() ||
        (inspect(existing) == Kind::Empty && !findFileIgnoringCase(m_folder, copyName).isEmpty())) {
        restoreFromCopy(prompter);
        if (findFileIgnoringCase(m_folder, databaseName).isEmpty()) {
            QString error;
            if (!Database::createEmptyFile(QDir(m_folder).filePath(databaseName), &error)) {
                m_lastProblem = QStringLiteral("Nie mogę utworzyć bazy danych:\r") +
                                QDir::toNativeSeparators(databasePath()) + QStringLiteral("\r") +
                                error;
                return OpenResult::Failed;
            }
        }
    }

    const QString path = databasePath();
    const Kind kind = inspect(path);
    if (kind != Kind::Sqlite && kind != Kind::Empty) {
        m_lastProblem = QStringLiteral("Plik bazy danych nie może być użyty:\r") +
                        QDir::toNativeSeparators(path) + QStringLiteral("\r") + describe(kind) +
                        QStringLiteral(".\r\rPlik pozostaje nietknięty. Program kończy działanie.");
        return OpenResult::Foreign;
    }
    if (!database.open(path, exclusive ? Database::Mode::Exclusive : Database::Mode::Shared)) {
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
    folder.mkpath(archiveFolderName);
    const QDir archive(folder.filePath(archiveFolderName));
    database.close();

    int copied = 0;
    QStringList failed;
    const QStringList files =
        folder.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : files) {
        if (copyReplacing(folder.filePath(name), archive.filePath(name)))
            ++copied;
        else
            failed << name;
    }

    const bool reopened = openDatabase(database, false, prompter) == OpenResult::Opened;

    QString text = QStringLiteral("Liczba baz przeniesionych do archiwum ") +
                   QString::number(copied) + QLatin1Char('.');
    if (!failed.isEmpty())
        text += QStringLiteral("\rNie udało się skopiować: ") + failed.join(QStringLiteral(", ")) +
                QLatin1Char('.');
    if (!reopened)
        text += QStringLiteral("\r\r") + m_lastProblem;
    prompter.notify(text,
                    failed.isEmpty() && reopened ? MessageKind::Information : MessageKind::Error,
                    Alignment::Center, QStringLiteral("Info"));
}
