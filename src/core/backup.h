#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// Automatic copies of the database in the `Archiwum` folder beside it: one a day at
// the first start and one before every operation that cannot be undone. Each copy is
// a consistent snapshot taken through the open connection, checked with SQLite's
// quick_check before it gets its name, so that every copy found by name is a good one.
namespace Backup {

struct Result
{
    bool ok = false;
    QString path;   // the copy written
    QString reason; // why it failed, for the user
};

struct Check
{
    bool ok = false;
    QString findings; // what quick_check or the open reported when not ok
};

// The copies are switched on unless the program's settings say otherwise.
void setEnabled(bool enabled);
bool isEnabled();

QString archiveFolder(const QString &dataFolder);
// `Karmilon_2026-12-13_0815.mdb`; a second copy in the same minute adds the seconds.
QString fileName(const QDateTime &when, bool withSeconds = false);
// When a copy was written, read back from its name; nothing for any other file.
std::optional<QDateTime> timeOf(const QString &fileName);

// Of the copies named in `names`, those the rule no longer keeps: the newest copy
// of each of the last 14 days that have one and the first copy of each of the 12
// calendar months up to `now` are kept. Files named otherwise are never given.
QStringList toRemove(const QStringList &names, const QDateTime &now);

// The newest copy in the archive of `dataFolder`, or an empty text.
QString newest(const QString &dataFolder);
// The newest copy in the archive of `dataFolder` that passes quick_check, with the
// newer ones that do not (newest first). A copy found by its name alone may have been
// damaged on the disk since it was written.
struct GoodCopy
{
    QString path; // empty when no copy passes
    QStringList damaged;
};
GoodCopy newestGood(const QString &dataFolder);
// Whether a copy at `path` can stand in for the database: an SQLite file that passes
// quick_check.
bool isUsableCopy(const QString &path);
// Whether no copy has been written on the day of `now`.
bool dueToday(const QString &dataFolder, const QDateTime &now);

// SQLite's quick_check of the file at `path` through a connection of its own,
// opened read-only; safe to run in another thread.
Check quickCheck(const QString &path);

// Writes a verified copy of the open database into the archive and removes the
// copies the rule no longer keeps. Must not run inside a transaction.
Result write(Database &database, const QDateTime &now);
// The same through a connection of its own to the file at `databasePath`; safe to run
// in another thread, so that the window's thread never waits for the copy. What the
// window's connection has not committed is not in the copy.
Result write(const QString &databasePath, const QDateTime &now);
// The copy taken before an operation that cannot be undone; writes nothing when
// the copies are switched off.
Result beforeIrreversible(Database &database, const QDateTime &now);

// What the user is told when the database file is damaged: that it is left as it
// is and where the newest good copy lies.
QString damagedText(const QString &databasePath);

} // namespace Backup
