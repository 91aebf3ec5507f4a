#include "core/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyFindsTheFirst();
    void laterCopyRaisesTheRunningOne();
    void raiseBeforeTheWindowWaitsForIt();
    void copyStartedAtTheSameMomentWaitsForTheListener();
    void lockProblemSaysWhy();
    void lockOfACrashedCopyIsTakenOver();
    void differentFoldersDoNotMeet();
    void releasedLockLetsTheUpdatedCopyIn();
};

void TestSingleInstance::secondCopyFindsTheFirst()
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    QVERIFY(first.tryLock());
    SingleInstance second(dir.path());
    QVERIFY(!second.tryLock());
}

void TestSingleInstance::laterCopyRaisesTheRunningOne()
{
    QTemporaryDir dir;
    SingleInstance running(dir.path());
    QVERIFY(running.tryLock());
    QVERIFY(running.listen());
    QSignalSpy raised(&running, &SingleInstance::activationRequested);

    SingleInstance later(dir.path());
    QVERIFY(!later.tryLock());
    QVERIFY(later.activateRunningCopy());
    QVERIFY(raised.wait(3000));
    QCOMPARE(raised.count(), 1);
}

// A copy started while the first is still building its window is heard at once,
// and the window is raised as soon as it exists.
void TestSingleInstance::raiseBeforeTheWindowWaitsForIt()
{
    QTemporaryDir dir;
    SingleInstance running(dir.path());
    QVERIFY(running.tryLock());
    QVERIFY(running.listen());
    QSignalSpy heard(&running, &SingleInstance::activationRequested);

    SingleInstance later(dir.path());
    QVERIFY(!later.tryLock());
    QVERIFY(later.activateRunningCopy());
    QVERIFY(heard.wait(3000));
    QVERIFY(running.raisePending());

    int raised = 0;
    running.setRaiseHandler([&raised] { ++raised; });
    QCOMPARE(raised, 1);
    QVERIFY(!running.raisePending());

    SingleInstance third(dir.path());
    QVERIFY(third.activateRunningCopy());
    QVERIFY(heard.wait(3000));
    QCOMPARE(raised, 2);
}

// Two copies started at the same instant: the second finds the lock taken before the first
// listens. It asks again instead of giving up at once and reporting the program running.
void TestSingleInstance::copyStartedAtTheSameMomentWaitsForTheListener()
{
    QTemporaryDir dir;
    SingleInstance running(dir.path());
    QVERIFY(running.tryLock());
    QSignalSpy heard(&running, &SingleInstance::activationRequested);

    SingleInstance later(dir.path());
    QVERIFY(!later.tryLock());
    bool activated = false;
    QThread *asking = QThread::create([&] { activated = later.activateRunningCopy(5000); });
    asking->start();
    QTest::qWait(300);
    QVERIFY(running.listen());
    QVERIFY(heard.wait(5000));
    QVERIFY(asking->wait(5000));
    delete asking;
    QVERIFY(activated);
}

void TestSingleInstance::lockProblemSaysWhy()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("brak"));
    SingleInstance instance(missing);
    QVERIFY(!instance.tryLock());
    QVERIFY(!instance.heldByAnotherCopy());
    QCOMPARE(instance.lockProblem(),
             QStringLiteral("Nie mogę utworzyć pliku blokady w folderze danych:\r") +
                 QDir::toNativeSeparators(missing) +
                 QStringLiteral("\rPowód: folder nie istnieje."));
}

void TestSingleInstance::lockOfACrashedCopyIsTakenOver()
{
    QTemporaryDir dir;
    // The process number of a program that has ended, as a crashed copy leaves it.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForFinished());
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
    QFile lock(QDir(dir.path()).filePath(SingleInstance::lockFileName));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + "\nkarmilon\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    lock.close();

    SingleInstance next(dir.path());
    QVERIFY(next.tryLock());
    QVERIFY(next.listen());
}

void TestSingleInstance::differentFoldersDoNotMeet()
{
    QTemporaryDir one;
    QTemporaryDir two;
    SingleInstance first(one.path());
    SingleInstance second(two.path());
    QVERIFY(first.tryLock());
    QVERIFY(second.tryLock());
    QVERIFY(first.serverName() != second.serverName());
}

// The update starts the new program while the old one still runs: holding the lock, the
// old copy would make the new one step aside and then end itself, leaving nothing running.
void TestSingleInstance::releasedLockLetsTheUpdatedCopyIn()
{
    QTemporaryDir dir;
    SingleInstance old(dir.path());
    QVERIFY(old.tryLock());
    QVERIFY(old.listen());
    const QStringList arguments{QStringLiteral("--data-dir"), dir.path()};

    QProcess turnedAway;
    turnedAway.start(QStringLiteral(KARMILON_EXECUTABLE), arguments);
    QVERIFY(turnedAway.waitForFinished(30000));
    QCOMPARE(turnedAway.exitCode(), 0);

    old.release();
    QProcess updated;
    updated.start(QStringLiteral(KARMILON_EXECUTABLE), arguments);
    QVERIFY(updated.waitForStarted());
    QLockFile lock(QDir(dir.path()).filePath(SingleInstance::lockFileName));
    qint64 holder = 0;
    QString host;
    QString application;
    QTRY_VERIFY_WITH_TIMEOUT(
        lock.getLockInfo(&holder, &host, &application) && holder == updated.processId(), 30000);
    // Past the single-copy rule, the new copy builds its window and keeps running.
    QTest::qWait(1000);
    QCOMPARE(updated.state(), QProcess::Running);
    QVERIFY(!old.tryLock());
    updated.kill();
    updated.waitForFinished();
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
