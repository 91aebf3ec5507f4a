/*
 * Tests the backup copies written into an archive folder beside the database. It covers how a
 * copy's file name encodes its time and is read back, which older copies the retention rule
 * removes, and when a copy is refused. It also covers how a damaged database or a failed write is
 * reported in the user's language. Name and retention rules are checked on plain lists of names
 * against one fixed reference time. Writing, checking and damage are checked on real TestDatabase
 * folders. DurableFile is tested alongside: its copy must leave nothing behind on failure, and it
 * turns errno values into Polish reasons.
 */
#include "core/backup.h"
#include "core/database.h"
#include "core/durablefile.h"
#include "damagedfile.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {

// The fixed "today" used by every rule below. Its seconds are zero, and its file name is the short
// form with hours and minutes only.
const QDateTime now(QDate(2026, 12, 13), QTime(8, 15));

// Turns an ISO date-time text into the file name Backup gives that moment, so data rows can list
// copies briefly.
QString name(const char *when)
{
    return Backup::fileName(QDateTime::fromString(QString::fromLatin1(when), Qt::ISODate));
}

// Creates an empty file, since only the name matters to the retention rule.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void retention_data();
    void retention();
    void copyIsVerifiedAndNamedByTime();
    void oldCopiesGoWhenANewOneIsWritten();
    void noCopyInsideATransactionOrWhenSwitchedOff();
    void damageIsFoundAndToldInPolish();
    void failedCopyLeavesNothing();
    void reasonsInTheUsersWords_data();
    void reasonsInTheUsersWords();
    void fullDiskIsNamed();
};

void TestBackup::names_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QDateTime>("when");
    QTest::newRow("minute") << "Karmilon_2026-12-13_0815.mdb" << now;
    QTest::newRow("second") << "Karmilon_2026-12-13_081507.mdb"
                            << QDateTime(QDate(2026, 12, 13), QTime(8, 15, 7));
    // Reading the time ignores letter case in the whole name.
    QTest::newRow("letter case") << "KARMILON_2026-12-13_0815.MDB" << now;
    // The database file itself, a name without a time, an impossible day and a hidden unfinished
    // copy all read back as no time, so retention never counts them as copies.
    QTest::newRow("the database") << "Karmilon.mdb" << QDateTime();
    QTest::newRow("archived by hand") << "Karmilon_stara.mdb" << QDateTime();
    QTest::newRow("no such day") << "Karmilon_2026-02-30_0815.mdb" << QDateTime();
    QTest::newRow("unfinished copy") << ".Karmilon_2026-12-13_0815.mdb.part" << QDateTime();
}

void TestBackup::names()
{
    QFETCH(QString, file);
    QFETCH(QDateTime, when);
    // When timeOf finds a time, it must equal the expected one exactly, seconds included.
    const std::optional<QDateTime> read = Backup::timeOf(file);
    QCOMPARE(read.has_value(), when.isValid());
    if (read)
        QCOMPARE(*read, when);
    QCOMPARE(Backup::fileName(now), QStringLiteral("Karmilon_2026-12-13_0815.mdb"));
}

void TestBackup::retention_data()
{
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QStringList>("removed");

    QStringList fortnight;
    for (int day = 1; day <= 13; ++day)
        fortnight << Backup::fileName(QDateTime(QDate(2026, 12, day), QTime(7, 30)));
    // Thirteen daily copies, the last one a day before the reference time, all fall inside the
    // kept days.
    QTest::newRow("thirteen days: all kept") << fortnight << QStringList{};

    QStringList sixteen;
    for (int day = 28; day <= 30; ++day)
        sixteen << Backup::fileName(QDateTime(QDate(2026, 11, day), QTime(7, 30)));
    sixteen += fortnight;
    // 28 November is the first of its month and stays; 30 November is the 14th day.
    QTest::newRow("sixteen days") << sixteen << QStringList{name("2026-11-29T07:30")};

    // On a single day, the newest copy stays as that day's copy and the earliest stays as the
    // first copy of its month, so only the one between them goes.
    QTest::newRow("the newest of a day stays")
        << QStringList{name("2026-12-12T07:30"), name("2026-12-12T11:00"), name("2026-12-12T15:45")}
        << QStringList{name("2026-12-12T11:00")};

    // 14 days: 1 to 13 December and 30 November; then the first copy of each month
    // from January 2026 to December 2026.
    QStringList months = fortnight;
    months << name("2026-11-30T07:30") << name("2026-11-10T07:30") << name("2026-11-02T07:30")
           << name("2026-06-20T07:30") << name("2026-06-03T07:30") << name("2026-01-02T07:30")
           << name("2025-12-31T07:30") << name("2025-12-02T07:30");
    // Both copies from the month a year before the reference month go, its first copy included. In
    // two other months the later copies go while each month's first copy stays.
    QStringList monthsRemoved{name("2026-11-10T07:30"), name("2026-06-20T07:30"),
                              name("2025-12-31T07:30"), name("2025-12-02T07:30")};
    // toRemove's order is not part of the rule, so both lists are sorted before comparing.
    std::sort(monthsRemoved.begin(), monthsRemoved.end());
    QTest::newRow("first of each month") << months << monthsRemoved;

    QTest::newRow("other files are never removed")
        << QStringList{QStringLiteral("Karmilon.mdb"), QStringLiteral("Karmilon_2019-01-01.mdb"),
                       QStringLiteral("notatki.txt")}
        << QStringList{};
}

void TestBackup::retention()
{
    QFETCH(QStringList, copies);
    QFETCH(QStringList, removed);
    QStringList got = Backup::toRemove(copies, now);
    std::sort(got.begin(), got.end());
    QCOMPARE(got, removed);
}

void TestBackup::copyIsVerifiedAndNamedByTime()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(fixture.db().exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Stan) VALUES (?, ?)"),
                              {QStringLiteral("Masło"), 2.5}));
    // With no archive yet, a copy is due and there is no newest copy.
    QVERIFY(Backup::dueToday(fixture.folder(), now));
    QVERIFY(Backup::newest(fixture.folder()).isEmpty());

    const Backup::Result first = Backup::write(fixture.db(), now);
    QVERIFY2(first.ok, qPrintable(first.reason));
    const QString archive = QDir(fixture.folder()).filePath(QStringLiteral("Archiwum"));
    QCOMPARE(first.path, QDir(archive).filePath(QStringLiteral("Karmilon_2026-12-13_0815.mdb")));
    // A copy written today makes the next one due only on the following day.
    QVERIFY(!Backup::dueToday(fixture.folder(), now));
    QVERIFY(Backup::dueToday(fixture.folder(), now.addDays(1)));

    // A second copy twenty seconds later, in the same minute, carries the seconds in its name, so
    // the first is not overwritten.
    const Backup::Result second = Backup::write(fixture.db(), now.addSecs(20));
    QVERIFY(second.ok);
    QCOMPARE(QFileInfo(second.path).fileName(), QStringLiteral("Karmilon_2026-12-13_081520.mdb"));
    QCOMPARE(Backup::newest(fixture.folder()), second.path);
    // Hidden files are listed too, so a leftover hidden part file from either write would show up
    // here.
    QCOMPARE(QDir(archive).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Karmilon_2026-12-13_0815.mdb", "Karmilon_2026-12-13_081520.mdb"}));

    QVERIFY(Backup::quickCheck(first.path).ok);
    Database copy;
    // The copy opens as a database in its own right and holds the row written before it.
    QVERIFY(copy.open(first.path, Database::Mode::Shared));
    QCOMPARE(copy.scalar(QStringLiteral("SELECT Nazwa FROM K_Magazyn")).toString(),
             QStringLiteral("Masło"));
}

void TestBackup::oldCopiesGoWhenANewOneIsWritten()
{
    TestDatabase fixture;
    // The folder is created here so that old copies can be placed in it before the first write.
    const QDir archive(Backup::archiveFolder(fixture.folder()));
    QVERIFY(QDir().mkpath(archive.path()));
    // A copy on each day from 16 November to 12 December.
    for (QDate day(2026, 11, 16); day < now.date(); day = day.addDays(1))
        touch(archive.filePath(Backup::fileName(QDateTime(day, QTime(7, 0)))));
    touch(archive.filePath(QStringLiteral("Karmilon.mdb")));
    // Writing a new copy also applies the retention rule to the copies already in the folder.
    QVERIFY(Backup::write(fixture.db(), now).ok);
    // Today and the 13 days before that have a copy, and the first of November.
    QCOMPARE(archive.entryList({QStringLiteral("Karmilon_*")}, QDir::Files).size(), 15);
    // The earliest old copy is the first of its month and survives, the days after it up to the
    // kept window go, and the file that is not a dated copy is left alone.
    QVERIFY(QFile::exists(archive.filePath(name("2026-11-16T07:00"))));
    QVERIFY(!QFile::exists(archive.filePath(name("2026-11-17T07:00"))));
    QVERIFY(!QFile::exists(archive.filePath(name("2026-11-29T07:00"))));
    QVERIFY(QFile::exists(archive.filePath(name("2026-11-30T07:00"))));
    QVERIFY(QFile::exists(archive.filePath(QStringLiteral("Karmilon.mdb"))));
}

void TestBackup::noCopyInsideATransactionOrWhenSwitchedOff()
{
    TestDatabase fixture;
    {
        Database::Transaction transaction(fixture.db());
        // A copy is refused while a transaction is open. The transaction then rolls back at the
        // block's end.
        QVERIFY(!Backup::write(fixture.db(), now).ok);
    }
    Backup::setEnabled(false);
    const Backup::Result off = Backup::beforeIrreversible(fixture.db(), now);
    // The switch is global, so it is turned back on before any check can end the test early and
    // leave the following tests without backups.
    Backup::setEnabled(true);
    QVERIFY(off.ok);
    QVERIFY(off.path.isEmpty());
    // When switched off, beforeIrreversible reports success without writing anything, not even the
    // archive folder. When switched back on, it does write a copy.
    QVERIFY(!QFileInfo::exists(Backup::archiveFolder(fixture.folder())));
    QVERIFY(Backup::beforeIrreversible(fixture.db(), now).ok);
    QVERIFY(!Backup::newest(fixture.folder()).isEmpty());
}

void TestBackup::damageIsFoundAndToldInPolish()
{
    TestDatabase fixture;
    for (int i = 0; i < 300; ++i)
        QVERIFY(fixture.db().exec(
            QStringLiteral("INSERT INTO K_Przyjmie (IDP, Indeks, Ilosc, Cena, Dokument) "
                           "VALUES (1, 'P', ?, 1, ?)"),
            {i, QString(40, QLatin1Char('x'))}));
    // The good copy is taken before the damage, so it is the one the message must point the user
    // to.
    const Backup::Result good = Backup::write(fixture.db(), now);
    QVERIFY(good.ok);
    // The fixture's connection is closed so the file can be checked and then damaged without being
    // held open.
    fixture.db().close();
    QVERIFY(Backup::quickCheck(fixture.path()).ok);
    QVERIFY(damageTable(fixture.path(), QStringLiteral("K_Przyjmie")));

    const Backup::Check check = Backup::quickCheck(fixture.path());
    QVERIFY(!check.ok);
    QVERIFY(!check.findings.isEmpty());

    Database db;
    QVERIFY(db.open(fixture.path(), Database::Mode::Shared));
    // A damaged page may make the query fail or yield a null sum. Either is accepted, as long as
    // the connection then knows it is damaged.
    QVERIFY(!db.select(QStringLiteral("SELECT SUM(Ilosc) FROM K_Przyjmie")).has_value() ||
            db.scalar(QStringLiteral("SELECT SUM(Ilosc) FROM K_Przyjmie")).isNull());
    QVERIFY(db.isDamaged());
    const QString message = db.lastError();
    // The message must not carry the engine's raw wording. It must say in Polish that the file is
    // damaged and remains untouched, and it must name the newest good copy in the platform's path
    // form.
    QVERIFY2(!message.contains(QStringLiteral("malformed")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("jest uszkodzony")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("pozostaje nietknięty")));
    QVERIFY(message.contains(QDir::toNativeSeparators(good.path)));
    // A damaged file is never copied: the good copy stays the newest.
    QVERIFY(!Backup::write(db, now.addDays(1)).ok);
    QCOMPARE(Backup::newest(fixture.folder()), good.path);
}

void TestBackup::failedCopyLeavesNothing()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("zrodlo.mdb"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The source is 256 KiB, four times the 64 KiB file size limit set below.
        file.write(QByteArray(256 * 1024, 'k'));
    }
    const QString target = dir.filePath(QStringLiteral("Karmilon.mdb"));
    // A file size limit stands in for a disk too small for the copy.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString reason;
    const bool copied = DurableFile::copy(source, target, &reason);
    // The old limit is restored before any check, so a failing check cannot leave later writes
    // capped.
    setrlimit(RLIMIT_FSIZE, &previous);
    QVERIFY(!copied);
    QCOMPARE(reason, DurableFile::reasonText(EFBIG));
    // Only the source remains: neither the target nor any hidden temporary file from the failed
    // copy is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("zrodlo.mdb")});

    // With the limit lifted, the same copy succeeds in full, so the earlier failure came from the
    // limit alone.
    QVERIFY(DurableFile::copy(source, target, &reason));
    QCOMPARE(QFileInfo(target).size(), 256 * 1024);
}

void TestBackup::reasonsInTheUsersWords_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("full disk") << ENOSPC << "brak miejsca na dysku";
    QTest::newRow("read-only disk") << EROFS << "dysk jest tylko do odczytu";
    QTest::newRow("no rights") << EACCES << "brak uprawnień do zapisu";
    QTest::newRow("file too large") << EFBIG << "plik przekracza dozwoloną wielkość";
}

void TestBackup::reasonsInTheUsersWords()
{
    QFETCH(int, error);
    QFETCH(QString, text);
    QCOMPARE(DurableFile::reasonText(error), text);
}

void TestBackup::fullDiskIsNamed()
{
    // The test needs the /dev/full device and is skipped on systems that lack it.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    QTemporaryDir dir;
    // The probe written to a full device fails as on a full disk.
    QVERIFY(
        QFile::link(QStringLiteral("/dev/full"), dir.filePath(QStringLiteral(".karmilon-probe"))));
    QString reason;
    QVERIFY(!DurableFile::canWriteIn(dir.path(), &reason));
    QCOMPARE(reason, QStringLiteral("brak miejsca na dysku"));
    // The second call succeeds, so the first call removed the link it failed on rather than
    // leaving it in the way.
    QVERIFY(DurableFile::canWriteIn(dir.path(), &reason));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
