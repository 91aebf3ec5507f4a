#include "app/afterstart.h"
#include "core/backup.h"
#include "core/database.h"
#include "damagedfile.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QDateTime now(QDate(2026, 12, 13), QTime(8, 15));

} // namespace

class TestAfterStart : public QObject
{
    Q_OBJECT

private slots:
    void firstStartOfTheDayWritesACopy_data();
    void firstStartOfTheDayWritesACopy();
    void damagedFileIsToldNotCopied();
    void copyIsWrittenOffTheWindowsConnection();
    void failedCopyIsTold();

private:
    void runAfterStart(Database &database, ScriptedPrompter &prompter, const QDateTime &when);
};

void TestAfterStart::runAfterStart(Database &database, ScriptedPrompter &prompter,
                                   const QDateTime &when)
{
    AfterStart afterStart(database, prompter, when);
    QSignalSpy finished(&afterStart, &AfterStart::finished);
    afterStart.start();
    QVERIFY(finished.wait(10000));
}

void TestAfterStart::firstStartOfTheDayWritesACopy_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("copies");
    QTest::newRow("switched on") << true
                                 << QStringList{"Karmilon_2026-12-13_0815.mdb",
                                                "Karmilon_2026-12-14_0700.mdb"};
    QTest::newRow("switched off") << false << QStringList{};
}

void TestAfterStart::firstStartOfTheDayWritesACopy()
{
    QFETCH(bool, enabled);
    QFETCH(QStringList, copies);
    TestDatabase fixture;
    ScriptedPrompter prompter;
    Backup::setEnabled(enabled);
    runAfterStart(fixture.db(), prompter, now);
    // The second start of the day writes nothing; the next day's first does.
    runAfterStart(fixture.db(), prompter, now.addSecs(3600));
    runAfterStart(fixture.db(), prompter, QDateTime(QDate(2026, 12, 14), QTime(7, 0)));
    Backup::setEnabled(true);
    QVERIFY(prompter.messages().isEmpty());
    QCOMPARE(QDir(Backup::archiveFolder(fixture.folder())).entryList(QDir::Files), copies);
}

void TestAfterStart::damagedFileIsToldNotCopied()
{
    TestDatabase fixture;
    for (int i = 0; i < 300; ++i)
        QVERIFY(fixture.db().exec(
            QStringLiteral("INSERT INTO K_Przyjmie (IDP, Indeks, Ilosc, Cena, Dokument) "
                           "VALUES (1, 'P', ?, 1, ?)"),
            {i, QString(40, QLatin1Char('x'))}));
    const Backup::Result good = Backup::write(fixture.db(), now.addDays(-1));
    QVERIFY(good.ok);
    fixture.db().close();
    QVERIFY(damageTable(fixture.path(), QStringLiteral("K_Przyjmie")));
    Database db;
    QVERIFY(db.open(fixture.path(), Database::Mode::Shared));

    ScriptedPrompter prompter;
    AfterStart afterStart(db, prompter, now);
    QSignalSpy finished(&afterStart, &AfterStart::finished);
    afterStart.start();
    QVERIFY(finished.wait(10000));
    QVERIFY(afterStart.damaged());
    QCOMPARE(prompter.texts(), QStringList{Backup::damagedText(fixture.path())});
    const QString message = prompter.texts().first();
    QVERIFY(message.contains(QStringLiteral("jest uszkodzony")));
    QVERIFY(message.contains(QStringLiteral("pozostaje nietknięty")));
    QVERIFY(message.contains(QDir::toNativeSeparators(good.path)));
    QCOMPARE(Backup::newest(fixture.folder()), good.path);
}

// The copy reads the whole file: through the window's connection it would hold the window
// for as long as it takes (seconds on a large kitchen). The window's connection runs nothing.
void TestAfterStart::copyIsWrittenOffTheWindowsConnection()
{
    TestDatabase fixture;
    for (int i = 0; i < 300; ++i)
        QVERIFY(fixture.db().exec(
            QStringLiteral(
                "INSERT INTO K_Przyjmie (IDP, Indeks, Ilosc, Cena) VALUES (1, 'P', ?, 1)"),
            {i}));
    QStringList onWindowsConnection;
    fixture.db().setStatementHook(
        [&](int statement) { onWindowsConnection << QString::number(statement); });
    ScriptedPrompter prompter;
    AfterStart afterStart(fixture.db(), prompter, now);
    QSignalSpy finished(&afterStart, &AfterStart::finished);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(0);
    afterStart.start();
    QVERIFY(finished.wait(10000));
    fixture.db().setStatementHook({});
    QVERIFY(prompter.messages().isEmpty());
    QCOMPARE(onWindowsConnection, QStringList());
    QVERIFY(ticks > 0);
    const QString copy = Backup::newest(fixture.folder());
    QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("Karmilon_2026-12-13_0815.mdb"));
    Database copied;
    QVERIFY(copied.open(copy, Database::Mode::Shared));
    QCOMPARE(copied.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie")).toInt(), 300);
}

void TestAfterStart::failedCopyIsTold()
{
    TestDatabase fixture;
    // A file where the archive folder should be: the copy cannot be written.
    QFile blocker(Backup::archiveFolder(fixture.folder()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedPrompter prompter;
    runAfterStart(fixture.db(), prompter, now);
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY2(prompter.texts().first().startsWith(
                 QStringLiteral("Nie udało się zapisać dziennej kopii bazy danych")),
             qPrintable(prompter.texts().first()));
    QCOMPARE(prompter.messages().first().kind, MessageKind::Warning);
}

QTEST_MAIN(TestAfterStart)
#include "tst_afterstart.moc"
