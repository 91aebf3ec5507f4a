#include "app/startup.h"
#include "core/backup.h"
#include "core/database.h"
#include "core/databasefile.h"
#include "core/datafolder.h"
#include "core/datarepairs.h"
#include "core/schema.h"
#include "damagedfile.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const QDate today(2026, 3, 15);

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A complete database file at `path` with one supplier named `supplier`.
void makeDatabase(const QString &path, const QString &supplier)
{
    QVERIFY(Database::createEmptyFile(path));
    Database db;
    QVERIFY(db.open(path, Database::Mode::Shared));
    ScriptedPrompter prompter;
    QVERIFY(Schema::upgrade(db, prompter));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"), {supplier}));
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void firstStartInEmptyFolder();
    void restoreFromCopy_data();
    void restoreFromCopy();
    void failedRestoreCreatesNothingAndAsksAgain();
    void newestAutomaticCopyOfferedForAMissingDatabase();
    void copyThatIsNotSqliteIsNotOffered_data();
    void copyThatIsNotSqliteIsNotOffered();
    void damagedNewestCopyPassedOverForAnOlderGoodOne_data();
    void damagedNewestCopyPassedOverForAnOlderGoodOne();
    void fullDiskLeavesNoHalfMadeDatabase_data();
    void fullDiskLeavesNoHalfMadeDatabase();
    void emptyDatabaseFileGivesWayToTheCopy_data();
    void emptyDatabaseFileGivesWayToTheCopy();
    void foreignDatabaseFileIsLeftAlone_data();
    void foreignDatabaseFileIsLeftAlone();
    void databaseFoundWhateverItsLetterCase();
    void upgradeGoesOnWhenExclusiveOpenFails();
    void repairsFixStoredFigures();
    void repairsClearOnlyCrumbs_data();
    void repairsClearOnlyCrumbs();
    void repairsWriteOnlyChangedRows();
    void priceMigrationRunsOnce();
    void archiveCopiesEveryDatabaseFile();
    void fileTestIgnoresLetterCase();
    void wheelMarker();
    void dataFolderRule();
    void installedFilesFoundBesideTheProgram();
};

void TestStartup::firstStartInEmptyFolder()
{
    QTemporaryDir dir;
    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter prompter;
    QVERIFY(Startup(db, file, prompter, today).run());
    QVERIFY(prompter.messages().isEmpty());
    QVERIFY(db.isOpen());
    QCOMPARE(db.mode(), Database::Mode::Shared);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Karmilon.mdb"))));
    QCOMPARE(db.tables().size(), Schema::tableNames().size());
    std::optional<QSqlQuery> settings = db.select(
        QStringLiteral("SELECT P1, P2, P3, CzyPlanowanie, PdoP, NumerRaportu, LastDataM, IDTemp "
                       "FROM K_Ustawienia"));
    QVERIFY(settings && settings->next());
    QCOMPARE(settings->value(0).toString(), QStringLiteral("Śniadanie"));
    QCOMPARE(settings->value(1).toString(), QStringLiteral("Obiad"));
    QCOMPARE(settings->value(2).toString(), QStringLiteral("Podwieczorek"));
    QCOMPARE(settings->value(3).toInt(), 0);
    QCOMPARE(settings->value(4).toInt(), 0);
    QCOMPARE(settings->value(5).toInt(), 0);
    QCOMPARE(settings->value(6).toString(), QStringLiteral("2026-03-15"));
    QVERIFY(settings->value(7).isNull());
    QVERIFY(!settings->next());
}

void TestStartup::restoreFromCopy_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("TAK makes the copy the database") << true;
    QTest::newRow("NIE creates an empty database") << false;
}

void TestStartup::restoreFromCopy()
{
    QFETCH(bool, answer);
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("KopiaKarmilon.MDB"));
    makeDatabase(copy, QStringLiteral("Hurtownia 'Smak'"));
    const QByteArray copyBytes = readFile(copy);

    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter prompter;
    prompter.answer(answer);
    QVERIFY(Startup(db, file, prompter, today).run());

    QCOMPARE(prompter.messages().size(), 1);
    const ScriptedPrompter::Message question = prompter.messages().first();
    QVERIFY(question.question);
    QCOMPARE(question.text, QStringLiteral("Znaleziono KOPIĘ bazy danych programu KARMILON.\r"
                                           "NIE znaleziono jednak GŁÓWNEJ BAZY programu.\r\r"
                                           "Czy uczynić z kopii bazy bazę GŁÓWNĄ ?\r\r"
                                           "TAK - kopia bazy = baza główna\r"
                                           "NIE - utwórz pustą bazę główną"));
    QCOMPARE(question.kind, 16);
    QCOMPARE(question.alignment, Alignment::Center);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Dostawcy WHERE Nazwa=?"),
                       {"Hurtownia 'Smak'"})
                 .toInt(),
             answer ? 1 : 0);
    QCOMPARE(readFile(copy), copyBytes);
}

void TestStartup::failedRestoreCreatesNothingAndAsksAgain()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("KopiaKarmilon.MDB"));
    makeDatabase(copy, QStringLiteral("Hurtownia 'Smak'"));
    {
        Database db;
        QVERIFY(db.open(copy, Database::Mode::Shared));
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE Wypelnienie (x)")));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Wypelnienie VALUES (zeroblob(200000))")));
    }
    const QByteArray copyBytes = readFile(copy);

    // A file size limit stands in for a disk too small for the copy.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool started = true;
    ScriptedPrompter prompter;
    {
        Database db;
        DatabaseFile file(dir.path());
        prompter.answer(true);
        started = Startup(db, file, prompter, today).run();
    }
    setrlimit(RLIMIT_FSIZE, &previous);

    QVERIFY(!started);
    QCOMPARE(prompter.messages().size(), 2);
    const QString message = prompter.messages().last().text;
    QVERIFY2(message.startsWith(QStringLiteral("Nie udało się odtworzyć bazy danych z kopii:\r") +
                                QDir::toNativeSeparators(copy)),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Powód: plik przekracza dozwoloną wielkość.")),
             qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("Niczego nie utworzono")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("KopiaKarmilon.MDB")});
    QCOMPARE(readFile(copy), copyBytes);

    // The next start offers the copy again.
    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter next;
    next.answer(true);
    QVERIFY(Startup(db, file, next, today).run());
    QCOMPARE(next.messages().size(), 1);
    QCOMPARE(next.messages().first().text, DatabaseFile::restoreQuestion);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Nazwa FROM K_Dostawcy")).toString(),
             QStringLiteral("Hurtownia 'Smak'"));
}

void TestStartup::newestAutomaticCopyOfferedForAMissingDatabase()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Archiwum")));
    const QString older = dir.filePath(QStringLiteral("Archiwum/Karmilon_2026-03-13_0800.mdb"));
    const QString newer = dir.filePath(QStringLiteral("Archiwum/Karmilon_2026-03-14_0800.mdb"));
    makeDatabase(older, QStringLiteral("Starsza"));
    makeDatabase(newer, QStringLiteral("Nowsza"));

    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter prompter;
    prompter.answer(true);
    QVERIFY(Startup(db, file, prompter, today).run());
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY(prompter.messages().first().question);
    QCOMPARE(prompter.messages().first().text, DatabaseFile::backupRestoreQuestion(newer));
    QVERIFY(prompter.messages().first().text.contains(QDir::toNativeSeparators(newer)));
    QCOMPARE(db.scalar(QStringLiteral("SELECT Nazwa FROM K_Dostawcy")).toString(),
             QStringLiteral("Nowsza"));
    QVERIFY(QFile::exists(newer));
}

void TestStartup::copyThatIsNotSqliteIsNotOffered_data()
{
    QTest::addColumn<bool>("createEmpty");
    QTest::newRow("TAK - empty database") << true;
    QTest::newRow("NIE - nothing created") << false;
}

// A copy that cannot be used is not offered, and no empty database takes the main name
// without the user saying so: it would hide the copy from every later start.
void TestStartup::copyThatIsNotSqliteIsNotOffered()
{
    QFETCH(bool, createEmpty);
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("KopiaKarmilon.MDB"));
    const QByteArray jet =
        QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, '\x07');
    writeFile(copy, jet);

    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter prompter;
    prompter.answer(createEmpty);
    QCOMPARE(Startup(db, file, prompter, today).run(), createEmpty);
    QVERIFY(!prompter.messages().isEmpty());
    QVERIFY(prompter.messages().first().question);
    QCOMPARE(prompter.messages().first().text, DatabaseFile::noGoodCopyQuestion({copy}));
    QCOMPARE(readFile(copy), jet);
    if (createEmpty) {
        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(db.tables().size(), Schema::tableNames().size());
    } else {
        QCOMPARE(prompter.messages().size(), 2);
        QVERIFY(prompter.messages().last().text.contains(QStringLiteral("Niczego nie utworzono")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Karmilon.mdb"))));
    }
}

void TestStartup::damagedNewestCopyPassedOverForAnOlderGoodOne_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("random bytes") << "random";
    QTest::newRow("SQLite header, damaged table") << "table";
    QTest::newRow("cut short") << "cut";
}

void TestStartup::damagedNewestCopyPassedOverForAnOlderGoodOne()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Archiwum")));
    const QString older = dir.filePath(QStringLiteral("Archiwum/Karmilon_2026-03-13_0800.mdb"));
    const QString newer = dir.filePath(QStringLiteral("Archiwum/Karmilon_2026-03-14_0800.mdb"));
    makeDatabase(older, QStringLiteral("Starsza"));
    if (damage == QLatin1String("random")) {
        QByteArray noise(64 * 1024, '\0');
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        writeFile(newer, noise);
    } else {
        makeDatabase(newer, QStringLiteral("Nowsza"));
        {
            Database db;
            QVERIFY(db.open(newer, Database::Mode::Shared));
            for (int i = 0; i < 200; ++i)
                QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"),
                                {QStringLiteral("Dostawca %1").arg(i)}));
        }
        if (damage == QLatin1String("table")) {
            QVERIFY(damageTable(newer, QStringLiteral("K_Dostawcy")));
        } else {
            QFile file(newer);
            QVERIFY(file.resize(file.size() / 2));
        }
    }
    const QByteArray damagedBytes = readFile(newer);

    QCOMPARE(Backup::newestGood(dir.path()).path, older);
    QCOMPARE(Backup::newestGood(dir.path()).damaged, QStringList{newer});

    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter prompter;
    prompter.answer(true);
    QVERIFY(Startup(db, file, prompter, today).run());
    QCOMPARE(prompter.messages().size(), 1);
    const QString question = prompter.messages().first().text;
    QCOMPARE(question, DatabaseFile::backupRestoreQuestion(older, {newer}));
    QVERIFY(question.contains(QStringLiteral("USZKODZONE")));
    QVERIFY(question.indexOf(QDir::toNativeSeparators(newer)) <
            question.indexOf(QDir::toNativeSeparators(older)));
    QCOMPARE(db.scalar(QStringLiteral("SELECT Nazwa FROM K_Dostawcy")).toString(),
             QStringLiteral("Starsza"));
    QCOMPARE(readFile(newer), damagedBytes);
    // Should the main file be found damaged later, the good copy is the one named.
    const QString damagedText = Backup::damagedText(db.path());
    QVERIFY(damagedText.contains(QDir::toNativeSeparators(older)));
    QVERIFY(!damagedText.contains(QDir::toNativeSeparators(newer)));
}

// The new database is made complete under another name: a disk that fills up midway leaves
// nothing behind, and the user hears that the disk is full.
void TestStartup::fullDiskLeavesNoHalfMadeDatabase_data()
{
    // How many pages the disk has room for: the tables, their columns or the indexes are cut.
    QTest::addColumn<int>("pages");
    for (const int pages : {2, 4, 12, 24})
        QTest::addRow("room for %d pages", pages) << pages;
}

void TestStartup::fullDiskLeavesNoHalfMadeDatabase()
{
    QFETCH(int, pages);
    QTemporaryDir dir;
    Database db;
    DatabaseFile file(dir.path());
    file.setNewDatabaseHook([pages](Database &fresh) {
        // SQLite answers SQLITE_FULL once the file would grow past this many pages.
        QVERIFY(fresh.exec(QStringLiteral("PRAGMA max_page_count=") + QString::number(pages)));
    });
    ScriptedPrompter prompter;
    QVERIFY(!Startup(db, file, prompter, today).run());
    QCOMPARE(prompter.messages().size(), 1);
    const QString text = prompter.messages().first().text;
    QVERIFY2(text.contains(QStringLiteral("brak miejsca na dysku")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Niczego nie utworzono")));
    QVERIFY(!text.contains(QStringLiteral("POLE")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());

    // With room on the disk the next start makes the database as if nothing had happened.
    file.setNewDatabaseHook({});
    ScriptedPrompter next;
    QVERIFY(Startup(db, file, next, today).run());
    QVERIFY(next.messages().isEmpty());
    QCOMPARE(db.tables().size(), Schema::tableNames().size());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Karmilon.mdb")});
}

void TestStartup::emptyDatabaseFileGivesWayToTheCopy_data()
{
    QTest::addColumn<QString>("copy");
    QTest::newRow("KopiaKarmilon.MDB") << "KopiaKarmilon.MDB";
    QTest::newRow("automatic copy") << "Archiwum/Karmilon_2026-03-14_0800.mdb";
}

void TestStartup::emptyDatabaseFileGivesWayToTheCopy()
{
    QFETCH(QString, copy);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Archiwum")));
    makeDatabase(dir.filePath(copy), QStringLiteral("Z kopii"));
    writeFile(dir.filePath(QStringLiteral("Karmilon.mdb")), QByteArray());

    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter prompter;
    prompter.answer(true);
    QVERIFY(Startup(db, file, prompter, today).run());
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY(prompter.messages().first().question);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Nazwa FROM K_Dostawcy")).toString(),
             QStringLiteral("Z kopii"));
    QVERIFY(QFile::exists(dir.filePath(copy)));
}

void TestStartup::foreignDatabaseFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("finding");
    QTest::newRow("Access database")
        << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(8192, 'j')
        << "Microsoft Access";
    QTest::newRow("damaged file") << QByteArray("garbage that is no database at all") +
                                         QByteArray(3000, '\0')
                                  << "nie jest bazą danych SQLite";
    QByteArray brokenSqlite("SQLite format 3\0", 16);
    brokenSqlite += QByteArray(4096, '\xff');
    QTest::newRow("damaged SQLite file") << brokenSqlite << "Plik bazy danych jest uszkodzony";
}

void TestStartup::foreignDatabaseFileIsLeftAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, finding);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Karmilon.mdb"));
    writeFile(path, content);

    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter prompter;
    QVERIFY(!Startup(db, file, prompter, today).run());
    QVERIFY(!db.isOpen());
    QVERIFY(!prompter.messages().isEmpty());
    const QString message = prompter.texts().join(QLatin1Char('\n'));
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)) ||
                 message.contains(QStringLiteral("POLE")),
             qPrintable(message));
    QVERIFY2(message.contains(finding) || message.contains(QStringLiteral("Przerywam")),
             qPrintable(message));
    QCOMPARE(readFile(path), content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Karmilon.mdb")});
}

void TestStartup::databaseFoundWhateverItsLetterCase()
{
    QTemporaryDir dir;
    makeDatabase(dir.filePath(QStringLiteral("KARMILON.MDB")), QStringLiteral("Stary"));
    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter prompter;
    QVERIFY(Startup(db, file, prompter, today).run());
    QVERIFY(db.path().endsWith(QStringLiteral("KARMILON.MDB")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT Nazwa FROM K_Dostawcy")).toString(),
             QStringLiteral("Stary"));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files).size(), 1);
}

void TestStartup::upgradeGoesOnWhenExclusiveOpenFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Karmilon.mdb"));
    makeDatabase(path, QStringLiteral("A"));
    Database other;
    QVERIFY(other.open(path, Database::Mode::Shared));
    QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));

    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter prompter;
    Startup startup(db, file, prompter, today);
    QVERIFY(startup.upgradeStructure());
    QCOMPARE(prompter.texts(), QStringList{Schema::upgradeFailedText});
    QVERIFY(other.exec(QStringLiteral("COMMIT")));
    other.close();
    QVERIFY(startup.run());
}

void TestStartup::repairsFixStoredFigures()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(db.exec(
        QStringLiteral("INSERT INTO K_Magazyn (ID, Stan, Wartosc, Round, LastCena) VALUES "
                       "(1, -0.5, -2, NULL, NULL), (2, 0.004, 0.0049, 3, 1.5), (3, ?, ?, 7, 2), "
                       "(4, NULL, 12.34567, 1, 0)"),
        {double(0.01f), double(0.01f)}));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Karmilony (ID, SS, KS, Koszt, SKoszt, SO) VALUES "
                                   "(1, ?, 30, NULL, ?, ?)"),
                    {double(1.234565f), double(5.5f), 0.1234567891}));
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO K_WartoscMagazyn (ID, WartoscM) VALUES (1, 1234.5675), (2, NULL)")));

    QVERIFY(DataRepairs::repairData(db));

    const auto real = [&](const QString &sql) { return float(db.scalar(sql).toDouble()); };
    QCOMPARE(real(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=1")), -0.5f);
    QCOMPARE(real(QStringLiteral("SELECT Wartosc FROM K_Magazyn WHERE ID=1")), -2.0f);
    QCOMPARE(real(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=2")), 0.0f);
    QCOMPARE(real(QStringLiteral("SELECT Wartosc FROM K_Magazyn WHERE ID=2")), 0.0f);
    QCOMPARE(real(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=3")), 0.01f);
    QCOMPARE(real(QStringLiteral("SELECT Wartosc FROM K_Magazyn WHERE ID=3")), 0.01f);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Round FROM K_Magazyn WHERE ID=1")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Round FROM K_Magazyn WHERE ID=2")).toInt(), 3);
    QCOMPARE(db.scalar(QStringLiteral("SELECT LastCena FROM K_Magazyn WHERE ID=1")).toInt(), 0);
    QVERIFY(db.scalar(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=4")).isNull());
    QCOMPARE(real(QStringLiteral("SELECT Wartosc FROM K_Magazyn WHERE ID=4")), 12.346f);
    // 1.234565f lies just below its tie; costs keep 5 decimals.
    QCOMPARE(real(QStringLiteral("SELECT SS FROM K_Karmilony")), 1.23456f);
    QCOMPARE(real(QStringLiteral("SELECT SO FROM K_Karmilony")), 0.12346f);
    QCOMPARE(real(QStringLiteral("SELECT SKoszt FROM K_Karmilony")), 5.5f);
    QVERIFY(db.scalar(QStringLiteral("SELECT Koszt FROM K_Karmilony")).isNull());
    QCOMPARE(real(QStringLiteral("SELECT WartoscM FROM K_WartoscMagazyn WHERE ID=1")), 1234.568f);
    QVERIFY(db.scalar(QStringLiteral("SELECT WartoscM FROM K_WartoscMagazyn WHERE ID=2")).isNull());
}

void TestStartup::repairsClearOnlyCrumbs_data()
{
    QTest::addColumn<float>("stored");
    QTest::addColumn<float>("repaired");
    QTest::newRow("negative stock after a correction") << -3.0f << -3.0f;
    QTest::newRow("a negative hundredth") << -0.01f << -0.01f;
    QTest::newRow("a hundredth") << 0.01f << 0.01f;
    QTest::newRow("a crumb") << 0.004f << 0.0f;
    QTest::newRow("a negative crumb") << -0.0099f << 0.0f;
    QTest::newRow("zero") << 0.0f << 0.0f;
}

// The rule clears what rounding leaves behind, never a real shortfall.
void TestStartup::repairsClearOnlyCrumbs()
{
    QFETCH(float, stored);
    QFETCH(float, repaired);
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Magazyn (ID, Stan, Wartosc, Round, LastCena) "
                                   "VALUES (1, ?, ?, 0, 0)"),
                    {double(stored), double(stored)}));
    QVERIFY(DataRepairs::repairData(db));
    QCOMPARE(float(db.scalar(QStringLiteral("SELECT Stan FROM K_Magazyn")).toDouble()), repaired);
    QCOMPARE(float(db.scalar(QStringLiteral("SELECT Wartosc FROM K_Magazyn")).toDouble()),
             repaired);
}

void TestStartup::repairsWriteOnlyChangedRows()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    for (int i = 0; i < 200; ++i) {
        QVERIFY(db.exec(
            QStringLiteral(
                "INSERT INTO K_Magazyn (Stan, Wartosc, Round, LastCena) VALUES (?, ?, 0, 1)"),
            {double(float(i) + 0.5f), double(float(i) * 2.25f)}));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Karmilony (SS, KS) VALUES (?, ?)"),
                        {double(1.5f), double(30.125f)}));
    }
    QVERIFY(db.exec(QStringLiteral("UPDATE K_Magazyn SET Wartosc=? WHERE ID=7"), {0.1234567}));
    const auto changes = [&] {
        return db.scalar(QStringLiteral("SELECT total_changes()")).toInt();
    };

    int before = changes();
    QVERIFY(DataRepairs::repairData(db));
    QCOMPARE(changes() - before, 1);
    before = changes();
    QVERIFY(DataRepairs::repairData(db));
    QCOMPARE(changes() - before, 0);
}

void TestStartup::priceMigrationRunsOnce()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Ustawienia (P1) VALUES ('Śniadanie')")));
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO K_Karmilon (Cena, IDTemp) VALUES (1.2345678, NULL), (2.5, 7)")));
    QVERIFY(db.exec(
        QStringLiteral("INSERT INTO K_Magazyn (LastCena, IDTemp) VALUES (3.333333333, 1)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Przyjmie (Cena) VALUES (0.0000049), (NULL)")));
    QVERIFY(!DataRepairs::pricesMigrated(db));

    QVERIFY(DataRepairs::migratePrices(db));
    QVERIFY(DataRepairs::pricesMigrated(db));
    const auto real = [&](const QString &sql) { return float(db.scalar(sql).toDouble()); };
    QCOMPARE(real(QStringLiteral("SELECT Cena FROM K_Karmilon WHERE ID=1")), 1.23457f);
    QCOMPARE(real(QStringLiteral("SELECT LastCena FROM K_Magazyn")), 3.33333f);
    QCOMPARE(real(QStringLiteral("SELECT Cena FROM K_Przyjmie WHERE ID=1")), 0.0f);
    QVERIFY(db.scalar(QStringLiteral("SELECT Cena FROM K_Przyjmie WHERE ID=2")).isNull());
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon WHERE IDTemp IS NOT NULL"))
                 .toInt(),
             0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn WHERE IDTemp IS NOT NULL"))
                 .toInt(),
             0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDTemp FROM K_Ustawienia")).toInt(), 1);

    // Never again: a later unrounded price stays as it is.
    QVERIFY(db.exec(QStringLiteral("UPDATE K_Magazyn SET LastCena=1.2345678")));
    QVERIFY(DataRepairs::migratePrices(db));
    QCOMPARE(db.scalar(QStringLiteral("SELECT LastCena FROM K_Magazyn")).toDouble(), 1.2345678);
}

void TestStartup::archiveCopiesEveryDatabaseFile()
{
    QTemporaryDir dir;
    makeDatabase(dir.filePath(QStringLiteral("Karmilon.mdb")), QStringLiteral("A"));
    makeDatabase(dir.filePath(QStringLiteral("KopiaKarmilon.MDB")), QStringLiteral("B"));
    makeDatabase(dir.filePath(QStringLiteral("Stara.mdb")), QStringLiteral("C"));
    writeFile(dir.filePath(QStringLiteral("notatki.txt")), "x");
    QDir(dir.path()).mkdir(QStringLiteral("Archiwum"));
    writeFile(dir.filePath(QStringLiteral("Archiwum/Stara.mdb")), "old archive copy");

    Database db;
    DatabaseFile file(dir.path());
    ScriptedPrompter prompter;
    QCOMPARE(file.openDatabase(db, false, prompter), DatabaseFile::OpenResult::Opened);
    file.archiveDatabases(db, prompter);

    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(prompter.messages().first().text,
             QStringLiteral("Liczba baz przeniesionych do archiwum 3."));
    QCOMPARE(prompter.messages().first().kind, 64);
    QCOMPARE(prompter.messages().first().title, QStringLiteral("Info"));
    const QDir archive(dir.filePath(QStringLiteral("Archiwum")));
    QCOMPARE(archive.entryList(QDir::Files),
             (QStringList{"Karmilon.mdb", "KopiaKarmilon.MDB", "Stara.mdb"}));
    for (const QString &name : archive.entryList(QDir::Files))
        QCOMPARE(readFile(archive.filePath(name)), readFile(dir.filePath(name)));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Stara.mdb"))));
    QVERIFY(db.isOpen());
    QCOMPARE(db.scalar(QStringLiteral("SELECT Nazwa FROM K_Dostawcy")).toString(),
             QStringLiteral("A"));
}

void TestStartup::fileTestIgnoresLetterCase()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("karmilon.MDB")), "");
    QCOMPARE(fileNameLength(dir.filePath(QStringLiteral("Karmilon.mdb"))), 12);
    QCOMPARE(fileNameLength(dir.filePath(QStringLiteral("KopiaKarmilon.MDB"))), 0);
    QCOMPARE(fileNameLength(dir.filePath(QStringLiteral("Brak/Karmilon.mdb"))), 0);
    QDir(dir.path()).mkdir(QStringLiteral("folder.mdb"));
    QCOMPARE(fileNameLength(dir.filePath(QStringLiteral("folder.mdb"))), 0);
}

void TestStartup::wheelMarker()
{
    QTemporaryDir dir;
    QVERIFY(Startup::wheelWanted(dir.path()));
    writeFile(dir.filePath(QStringLiteral("KARMILON.FRM")), "");
    QVERIFY(!Startup::wheelWanted(dir.path()));
}

void TestStartup::dataFolderRule()
{
    QTemporaryDir program;
    QTemporaryDir user;
    QTemporaryDir chosen;
    QCOMPARE(DataFolder::choose(chosen.path(), program.path(), user.path()), chosen.path());
    QCOMPARE(DataFolder::choose(QString(), program.path(), user.path()), program.path());
    const QString missing = program.filePath(QStringLiteral("brak"));
    QCOMPARE(DataFolder::choose(QString(), missing, user.path()), user.path());
    // The write probe leaves nothing behind.
    QVERIFY(QDir(program.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty());
}

// An installed copy keeps its nutrition table in share/karmilon beside bin; a build tree keeps
// it beside the program. Both are found from the executable's folder, wherever the tree lies.
void TestStartup::installedFilesFoundBesideTheProgram()
{
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/karmilon")));
    writeFile(prefix.filePath(QStringLiteral("share/karmilon/EBTW.psql")), "");
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QStringList folders = DataFolder::programFileFolders(bin);
    QCOMPARE(folders, QStringList({prefix.filePath(QStringLiteral("share/karmilon")), bin}));
    QCOMPARE(findFileIgnoringCase(folders.first(), QStringLiteral("EBTW.psql")),
             prefix.filePath(QStringLiteral("share/karmilon/EBTW.psql")));
    QVERIFY(findFileIgnoringCase(folders.last(), QStringLiteral("EBTW.psql")).isEmpty());
    // Installed, the data is the user's even where the program's folder could be written.
    QTemporaryDir user;
    QVERIFY(DataFolder::isInstalledCopy(bin));
    QCOMPARE(DataFolder::choose(QString(), bin, user.path()), user.path());
    QVERIFY(!DataFolder::isInstalledCopy(prefix.path()));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
