#include "core/backup.h"

#include "core/database.h"
#include "core/databasefile.h"
#include "core/durablefile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace Backup {
namespace {

std::atomic<bool> enabledFlag{true};
QAtomicInt checkCounter;

constexpr int dailyKept = 14;
constexpr int monthsKept = 12;

const QRegularExpression &namePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^Karmilon_(\\d{4}-\\d{2}-\\d{2})_(\\d{4}|\\d{6})\\.mdb$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

struct Copy
{
    QString name;
    QDateTime when;
};

QList<Copy> copiesIn(const QStringList &names)
{
    QList<Copy> copies;
    for (const QString &name : names) {
        if (const std::optional<QDateTime> when = timeOf(name))
            copies.append({name, *when});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy &a, const Copy &b) {
        return a.when != b.when ? a.when < b.when : a.name < b.name;
    });
    return copies;
}

QStringList archivedNames(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("Karmilon_*.mdb")}, QDir::Files);
}

// SQLite's own words for a full or damaged disk mean nothing to a cook.
QString sqliteReason(const Database &database)
{
    const QString code = database.lastErrorCode();
    if (code == QLatin1String("13"))
        return DurableFile::reasonText(ENOSPC);
    if (code == QLatin1String("11") || code == QLatin1String("26"))
        return QStringLiteral("plik bazy danych jest uszkodzony");
    return database.lastError();
}

} // namespace

void setEnabled(bool enabled)
{
    enabledFlag = enabled;
}

bool isEnabled()
{
    return enabledFlag;
}

QString archiveFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(DatabaseFile::archiveFolderName);
}

QString fileName(const QDateTime &when, bool withSeconds)
{
    return QStringLiteral("Karmilon_") +
           when.toString(withSeconds ? QStringLiteral("yyyy-MM-dd_HHmmss")
                                     : QStringLiteral("yyyy-MM-dd_HHmm")) +
           QStringLiteral(".mdb");
}

std::optional<QDateTime> timeOf(const QString &name)
{
    const QRegularExpressionMatch match = namePattern().match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
    const QString clock = match.captured(2);
    const QTime time = QTime::fromString(clock, clock.size() == 4 ? QStringLiteral("HHmm")
                                                                  : QStringLiteral("HHmmss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QStringList toRemove(const QStringList &names, const QDateTime &now)
{
    const QList<Copy> copies = copiesIn(names);
    QSet<QString> kept;

    // The newest copy of each day, for the most recent days that have one.
    QMap<QDate, QString> newestOfDay;
    for (const Copy &copy : copies)
        newestOfDay[copy.when.date()] = copy.name;
    const QStringList dailies = newestOfDay.values();
    for (qsizetype i = dailies.size() - 1; i >= 0 && i >= dailies.size() - dailyKept; --i)
        kept.insert(dailies.at(i));

    // The first copy of each of the last months, the month of `now` included.
    const QDate thisMonth(now.date().year(), now.date().month(), 1);
    const QDate firstMonth = thisMonth.addMonths(-(monthsKept - 1));
    QMap<QDate, QString> firstOfMonth;
    for (const Copy &copy : copies) {
        const QDate month(copy.when.date().year(), copy.when.date().month(), 1);
        if (month >= firstMonth && month <= thisMonth && !firstOfMonth.contains(month))
            firstOfMonth.insert(month, copy.name);
    }
    for (const QString &name : std::as_const(firstOfMonth))
        kept.insert(name);

    QStringList removed;
    for (const Copy &copy : copies) {
        if (!kept.contains(copy.name))
            removed << copy.name;
    }
    return removed;
}

QString newest(const QString &dataFolder)
{
    const QString folder = archiveFolder(dataFolder);
    const QList<Copy> copies = copiesIn(archivedNames(folder));
    return copies.isEmpty() ? QString() : QDir(folder).filePath(copies.last().name);
}

bool isUsableCopy(const QString &path)
{
    return DatabaseFile::inspect(path) == DatabaseFile::Kind::Sqlite && quickCheck(path).ok;
}

GoodCopy newestGood(const QString &dataFolder)
{
    const QString folder = archiveFolder(dataFolder);
    const QList<Copy> copies = copiesIn(archivedNames(folder));
    GoodCopy result;
    for (auto copy = copies.crbegin(); copy != copies.crend(); ++copy) {
        const QString path = QDir(folder).filePath(copy->name);
        if (isUsableCopy(path)) {
            result.path = path;
            break;
        }
        result.damaged << path;
    }
    return result;
}

bool dueToday(const QString &dataFolder, const QDateTime &now)
{
    const QList<Copy> copies = copiesIn(archivedNames(archiveFolder(dataFolder)));
    return std::none_of(copies.begin(), copies.end(),
                        [&](const Copy &copy) { return copy.when.date() == now.date(); });
}

Check quickCheck(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {false, QStringLiteral("plik nie istnieje")};
    Check result;
    const QString name =
        QStringLiteral("karmilon-check-%1").arg(checkCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            result.findings = db.lastError().text();
        } else {
            QSqlQuery query(db);
            QStringList findings;
            if (query.exec(QStringLiteral("PRAGMA quick_check"))) {
                while (query.next())
                    findings << query.value(0).toString();
            }
            // A damaged page can stop the check itself midway.
            if (query.lastError().type() != QSqlError::NoError)
                findings << query.lastError().text();
            result.ok = findings == QStringList{QStringLiteral("ok")};
            if (!result.ok)
                result.findings = findings.join(QStringLiteral("; "));
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

namespace {

Result writeThrough(Database &database, const QDateTime &now)
{
    Result result;
    const QString folder = archiveFolder(QFileInfo(database.path()).absolutePath());
    if (!QDir().mkpath(folder)) {
        QString why;
        DurableFile::canWriteIn(QFileInfo(folder).absolutePath(), &why);
        result.reason = QStringLiteral("nie można utworzyć folderu ") +
                        QDir::toNativeSeparators(folder) +
                        (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return result;
    }
    QString target = QDir(folder).filePath(fileName(now));
    if (QFileInfo::exists(target))
        target = QDir(folder).filePath(fileName(now, true));
    if (QFileInfo::exists(target)) {
        // A copy of this very second exists already.
        result.ok = true;
        result.path = target;
        return result;
    }

    // The temporary name does not match the copies' pattern: a copy cut short by a
    // crash is never taken for a good one.
    const QString partial = QDir(folder).filePath(
        QStringLiteral(".") + QFileInfo(target).fileName() + QStringLiteral(".part"));
    QFile::remove(partial);
    const auto fail = [&](const QString &why) {
        QFile::remove(partial);
        result.reason = why;
        return result;
    };
    if (!database.exec(QStringLiteral("VACUUM INTO ?"), {partial}))
        return fail(sqliteReason(database));
    QString why;
    if (!DurableFile::syncFile(partial, &why))
        return fail(why);
    const Check check = quickCheck(partial);
    if (!check.ok)
        return fail(QStringLiteral("kopia nie przeszła kontroli: ") + check.findings);
    if (!DurableFile::moveIntoPlace(partial, target, &why))
        return fail(why);

    for (const QString &old : toRemove(archivedNames(folder), now))
        QFile::remove(QDir(folder).filePath(old));
    result.ok = true;
    result.path = target;
    return result;
}

} // namespace

Result write(Database &database, const QDateTime &now)
{
    if (!database.isOpen() || database.transactionDepth() > 0)
        return {false, QString(), QStringLiteral("baza danych jest w trakcie zapisu")};
    return writeThrough(database, now);
}

Result write(const QString &databasePath, const QDateTime &now)
{
    Database own;
    if (!own.open(databasePath, Database::Mode::Shared))
        return {false, QString(), sqliteReason(own)};
    return writeThrough(own, now);
}

Result beforeIrreversible(Database &database, const QDateTime &now)
{
    if (!isEnabled())
        return {true, QString(), QString()};
    return write(database, now);
}

QString damagedText(const QString &databasePath)
{
    const QString dataFolder = QFileInfo(databasePath).absolutePath();
    const GoodCopy good = newestGood(dataFolder);
    const QString copy = good.path;
    QString text = QStringLiteral("Plik bazy danych jest uszkodzony:\r") +
                   QDir::toNativeSeparators(databasePath) +
                   QStringLiteral("\r\rPlik pozostaje nietknięty.\r");
    if (copy.isEmpty()) {
        text += QStringLiteral("W folderze ") +
                QDir::toNativeSeparators(archiveFolder(dataFolder)) +
                (good.damaged.isEmpty() ? QStringLiteral(" nie ma kopii bazy.")
                                        : QStringLiteral(" nie ma dobrej kopii bazy - "
                                                         "wszystkie kopie są uszkodzone."));
    } else {
        const std::optional<QDateTime> when = timeOf(QFileInfo(copy).fileName());
        text += QStringLiteral("Najnowsza dobra kopia bazy") +
                (when ? QStringLiteral(" (z ") +
                            when->toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QLatin1Char(')')
                      : QString()) +
                QStringLiteral(":\r") + QDir::toNativeSeparators(copy) +
                QStringLiteral("\rKopie są w folderze ") +
                QDir::toNativeSeparators(archiveFolder(dataFolder)) + QLatin1Char('.');
    }
    return text;
}

} // namespace Backup
