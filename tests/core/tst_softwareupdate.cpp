#include "core/database.h"
#include "core/databasefile.h"
#include "core/httpfetcher.h"
#include "core/releasesignature.h"
#include "core/softwareupdate.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A web server on the loopback address that serves the files the test puts on it, each
// answered whole, never, or cut short after announcing its full length.
class UpdateServer : public QObject
{
public:
    enum Mode
    {
        Whole,
        Silent,
        CutShort
    };

    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    void put(const QString &path, const QByteArray &body, Mode mode = Whole)
    {
        m_files.insert(path, {body, mode});
    }
    void remove(const QString &path) { m_files.remove(path); }

private:
    struct File
    {
        QByteArray body;
        Mode mode = Whole;
    };

    void answer(QTcpSocket *socket)
    {
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        m_pending.remove(socket);
        const auto file = m_files.constFind(QString::fromLatin1(path));
        if (file == m_files.cend()) {
            socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        if (file->mode == Silent)
            return;
        const qint64 announced = file->mode == CutShort ? file->body.size() * 2 : file->body.size();
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                      "Connection: close\r\nContent-Length: " +
                      QByteArray::number(announced) + "\r\n\r\n" + file->body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, File> m_files;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

enum Tamper
{
    Untouched,
    EmptyVersionText,
    VersionTextNotANumber,
    VersionSignedByAnotherKey,
    VersionSignatureMissing,
    ServerUnreachable,
    VersionTimesOut,
    ProgramTimesOut,
    ProgramOversized,
    ProgramByteFlipped,
    ProgramSignedByAnotherKey,
    ProgramTruncated,
    ProgramTransferCut,
    ProgramSignatureMissing,
    OlderProgramSigned,
    ProgramWithoutVersion,
    BackupNameTaken
};

const QByteArray oldProgram = QByteArrayLiteral("#!/bin/sh\necho Karmilon 4.20.106\n");
const QByteArray newProgram = QByteArrayLiteral("#!/bin/sh\necho Karmilon 4.21.0\n");

SoftwareUpdate::Limits testLimits()
{
    SoftwareUpdate::Limits limits;
    limits.programBytes = 4096;
    limits.smallFileTimeoutMs = 1500;
    limits.programTimeoutMs = 1500;
    return limits;
}

QString stepFailure(int step, const QString &reason)
{
    return SoftwareUpdate::stepFailureMessage(step, reason);
}

} // namespace

class TestSoftwareUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void versionsCompareAsNumbers_data();
    void versionsCompareAsNumbers();
    void backupNumbering_data();
    void backupNumbering();
    void refusalsLeaveTheProgramAlone_data();
    void refusalsLeaveTheProgramAlone();
    void updateReplacesTheProgramAndRestarts();
    void safetyCopyOnRequest();
    void failedRestartTakesTheLockBack();
    void cancelledDownloadChangesNothing();
    void packageInstallOnlyTellsOfTheNewVersion();
    void serverAddressMustBeSet_data();
    void serverAddressMustBeSet();

private:
    // Puts a release on the server: the version text, the program and their signatures.
    void publish(const QByteArray &version, const QByteArray &program);
    SoftwareUpdate::Outcome runUpdate(const QString &server,
                                      SoftwareUpdate::Observer *observer = nullptr);
    QStringList programFolderFiles() const;

    std::unique_ptr<TestDatabase> m_data;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<UpdateServer> m_server;
    ScriptedPrompter m_prompter;
    ReleaseSignature::KeyPair m_key;
    QString m_program;
    QStringList m_restartCalls;
    bool m_startSucceeds = true;
    int m_step = -1;
};

void TestSoftwareUpdate::init()
{
    m_data = std::make_unique<TestDatabase>();
    QVERIFY(m_data->isValid());
    m_dir = std::make_unique<QTemporaryDir>();
    m_program = m_dir->filePath(QStringLiteral("karmilon"));
    QFile program(m_program);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write(oldProgram);
    program.close();
    QVERIFY(program.setPermissions(program.permissions() | QFile::ExeOwner));
    m_server = std::make_unique<UpdateServer>();
    QVERIFY(m_server->start());
    m_key = ReleaseSignature::generateKeyPair();
    m_prompter.clear();
    m_restartCalls.clear();
    m_startSucceeds = true;
    m_step = -1;
}

void TestSoftwareUpdate::publish(const QByteArray &version, const QByteArray &program)
{
    m_server->put(SoftwareUpdate::versionPath, version);
    m_server->put(SoftwareUpdate::versionPath + QStringLiteral(".sig"),
                  ReleaseSignature::sign(version, m_key.secretKey));
    m_server->put(SoftwareUpdate::programPath, program);
    m_server->put(SoftwareUpdate::programPath + QStringLiteral(".sig"),
                  ReleaseSignature::sign(program, m_key.secretKey));
}

SoftwareUpdate::Outcome TestSoftwareUpdate::runUpdate(const QString &server,
                                                      SoftwareUpdate::Observer *observer)
{
    DatabaseFile file(m_data->folder());
    SoftwareUpdate update(m_data->db(), file, m_prompter);
    const SoftwareUpdate::Installation installation{
        m_program,
        QStringLiteral("4.20.106"),
        {QStringLiteral("--data-dir"), m_data->folder()},
        m_key.publicKey};
    SoftwareUpdate::Restart restart;
    restart.releaseSingleCopy = [this] { m_restartCalls << QStringLiteral("release"); };
    restart.retakeSingleCopy = [this] { m_restartCalls << QStringLiteral("retake"); };
    restart.start = [this](const QString &program, const QStringList &arguments) {
        m_restartCalls << QStringLiteral("start ") + program + QLatin1Char(' ') +
                              arguments.join(QLatin1Char(' '));
        return m_startSucceeds;
    };
    restart.quit = [this] { m_restartCalls << QStringLiteral("quit"); };
    const SoftwareUpdate::Outcome outcome =
        update.run(server, installation, restart, observer, testLimits());
    m_step = update.step();
    return outcome;
}

QStringList TestSoftwareUpdate::programFolderFiles() const
{
    return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void TestSoftwareUpdate::versionsCompareAsNumbers_data()
{
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<int>("order"); // against 4.20.106

    QTest::newRow("4.3.0 is older, though later as text") << QByteArray("4.3.0") << -1;
    QTest::newRow("4.21.1") << QByteArray("4.21.1") << 1;
    QTest::newRow("4.20.107") << QByteArray("4.20.107") << 1;
    QTest::newRow("4.20.99") << QByteArray("4.20.99") << -1;
    QTest::newRow("equal, with a line end") << QByteArray("4.20.106\r\n") << 0;
    QTest::newRow("10.0.0") << QByteArray("10.0.0") << 1;
    QTest::newRow("4.20") << QByteArray("4.20") << -1;
}

void TestSoftwareUpdate::versionsCompareAsNumbers()
{
    QFETCH(QByteArray, offered);
    QFETCH(int, order);
    const auto version = SoftwareUpdate::parseVersion(offered);
    QVERIFY(version.has_value());
    const int compared =
        QVersionNumber::compare(*version, *SoftwareUpdate::parseVersion("4.20.106"));
    QCOMPARE((compared > 0) - (compared < 0), order);
    for (const char *notAVersion : {"", "abc", "4..2", "-4.2", "4.2 beta", "<html>"})
        QVERIFY2(!SoftwareUpdate::parseVersion(notAVersion), notAVersion);
}

void TestSoftwareUpdate::backupNumbering_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("backup");

    QTest::newRow("no copies yet") << "karmilon" << QStringList() << "karmilon(1)";
    QTest::newRow("after the highest")
        << "karmilon" << QStringList{"karmilon(1)", "karmilon(4)"} << "karmilon(5)";
    QTest::newRow("download and other names do not count")
        << "karmilon" << QStringList{"karmilon_down", "karmilonx(9)", "karmilon(2).bak"}
        << "karmilon(3)";
    QTest::newRow("number up to the first non-digit")
        << "karmilon" << QStringList{"karmilon(12)old"} << "karmilon(13)";
    QTest::newRow("KN.exe") << "KN.exe" << QStringList{"KN(1).exe", "KN(4).exe", "KN_down.exe"}
                            << "KN(5).exe";
    QTest::newRow("letter case ignored") << "KN.exe" << QStringList{"kn(7).EXE"} << "KN(8).exe";
}

void TestSoftwareUpdate::backupNumbering()
{
    QFETCH(QString, program);
    QFETCH(QStringList, present);
    QFETCH(QString, backup);
    QTemporaryDir dir;
    for (const QString &name : present + QStringList{program}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString programFile = dir.filePath(program);
    QCOMPARE(SoftwareUpdate::backupPath(programFile, SoftwareUpdate::nextBackupNumber(programFile)),
             dir.filePath(backup));
    QCOMPARE(SoftwareUpdate::downloadPath(dir.filePath("KN.exe")), dir.filePath("KN_down.exe"));
}

void TestSoftwareUpdate::refusalsLeaveTheProgramAlone_data()
{
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<int>("tamper");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("askedForCopy");

    const int upToDate = int(SoftwareUpdate::Outcome::UpToDate);
    const int noConnection = int(SoftwareUpdate::Outcome::NoConnection);
    const int failed = int(SoftwareUpdate::Outcome::Failed);
    const QString badProgram = stepFailure(
        3, QStringLiteral("podpis pobranego programu nie zgadza się z kluczem programu"));
    const QString timeout = QStringLiteral("serwer nie odpowiedział w wyznaczonym czasie");

    QTest::newRow("equal") << QByteArray("4.20.106") << int(Untouched) << upToDate << 0
                           << SoftwareUpdate::upToDateMessage << false;
    QTest::newRow("older as a number: 4.3.0") << QByteArray("4.3.0") << int(Untouched) << upToDate
                                              << 0 << SoftwareUpdate::upToDateMessage << false;
    QTest::newRow("empty version text") << QByteArray() << int(EmptyVersionText) << noConnection
                                        << 0 << SoftwareUpdate::noConnectionMessage << false;
    QTest::newRow("server unreachable")
        << QByteArray("4.21.0") << int(ServerUnreachable) << noConnection << 0
        << SoftwareUpdate::noConnectionMessage << false;
    QTest::newRow("version text not a number")
        << QByteArray("<html>") << int(VersionTextNotANumber) << failed << 0
        << stepFailure(0, QStringLiteral("nieczytelny numer wersji")) << false;
    QTest::newRow("version text signed by another key")
        << QByteArray("4.21.0") << int(VersionSignedByAnotherKey) << failed << 0
        << stepFailure(0, QStringLiteral("podpis pliku KN.ver nie zgadza się z kluczem programu"))
        << false;
    QTest::newRow("version signature missing")
        << QByteArray("4.21.0") << int(VersionSignatureMissing) << failed << 0
        << stepFailure(0, QStringLiteral("brak podpisu pliku KN.ver (serwer odpowiedział kodem "
                                         "404 dla KN.ver.sig)"))
        << false;
    QTest::newRow("version text times out") << QByteArray("4.21.0") << int(VersionTimesOut)
                                            << failed << 0 << stepFailure(0, timeout) << false;
    QTest::newRow("program times out") << QByteArray("4.21.0") << int(ProgramTimesOut) << failed
                                       << 1 << stepFailure(1, timeout) << true;
    QTest::newRow("program oversized")
        << QByteArray("4.21.0") << int(ProgramOversized) << failed << 1
        << stepFailure(1, QStringLiteral("plik KN.exe jest większy niż dozwolone 4096 bajtów"))
        << true;
    QTest::newRow("program flipped by one byte")
        << QByteArray("4.21.0") << int(ProgramByteFlipped) << failed << 3 << badProgram << true;
    QTest::newRow("program signed by another key")
        << QByteArray("4.21.0") << int(ProgramSignedByAnotherKey) << failed << 3 << badProgram
        << true;
    QTest::newRow("program truncated")
        << QByteArray("4.21.0") << int(ProgramTruncated) << failed << 3 << badProgram << true;
    // Qt's own words for the cut follow the reason; only the step is ours to check.
    QTest::newRow("program transfer cut short") << QByteArray("4.21.0") << int(ProgramTransferCut)
                                                << failed << 1 << stepFailure(1, QString()) << true;
    QTest::newRow("program signature missing")
        << QByteArray("4.21.0") << int(ProgramSignatureMissing) << failed << 1
        << stepFailure(1, QStringLiteral("brak podpisu pliku KN.exe (serwer odpowiedział kodem "
                                         "404 dla KN.exe.sig)"))
        << true;
    // Both files carry good signatures, but of two different releases.
    QTest::newRow("signed older program with the newest signed version text")
        << QByteArray("4.21.0") << int(OlderProgramSigned) << failed << 3
        << stepFailure(3, QStringLiteral("pobrany program ma wersję 4.20.105 zamiast 4.21.0"))
        << true;
    QTest::newRow("signed program that says no version")
        << QByteArray("4.21.0") << int(ProgramWithoutVersion) << failed << 3
        << stepFailure(3, QStringLiteral("pobrany program nie podał swojej wersji")) << true;
    QTest::newRow("swap fails")
        << QByteArray("4.21.0") << int(BackupNameTaken) << failed << 4
        << stepFailure(4,
                       QStringLiteral("nie udało się zachować starego programu jako karmilon(1)"))
        << true;
}

void TestSoftwareUpdate::refusalsLeaveTheProgramAlone()
{
    QFETCH(QByteArray, offered);
    QFETCH(int, tamper);
    QFETCH(int, outcome);
    QFETCH(int, step);
    QFETCH(QString, message);
    QFETCH(bool, askedForCopy);

    publish(offered, newProgram);
    const ReleaseSignature::KeyPair stranger = ReleaseSignature::generateKeyPair();
    const QString programSig = SoftwareUpdate::programPath + QStringLiteral(".sig");
    const QString versionSig = SoftwareUpdate::versionPath + QStringLiteral(".sig");
    QString server = m_server->address();
    switch (Tamper(tamper)) {
    case Untouched:
    case EmptyVersionText:
    case VersionTextNotANumber:
        break;
    case VersionSignedByAnotherKey:
        m_server->put(versionSig, ReleaseSignature::sign(offered, stranger.secretKey));
        break;
    case VersionSignatureMissing:
        m_server->remove(versionSig);
        break;
    case ServerUnreachable: {
        // A port that was free a moment ago: nobody answers there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        server = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        break;
    }
    case VersionTimesOut:
        m_server->put(SoftwareUpdate::versionPath, offered, UpdateServer::Silent);
        break;
    case ProgramTimesOut:
        m_server->put(SoftwareUpdate::programPath, newProgram, UpdateServer::Silent);
        break;
    case ProgramOversized: {
        const QByteArray large = newProgram + QByteArray(5000, 'x');
        m_server->put(SoftwareUpdate::programPath, large);
        m_server->put(programSig, ReleaseSignature::sign(large, m_key.secretKey));
        break;
    }
    case ProgramByteFlipped: {
        QByteArray flipped = newProgram;
        flipped[10] = char(flipped[10] ^ 0x01);
        m_server->put(SoftwareUpdate::programPath, flipped);
        break;
    }
    case ProgramSignedByAnotherKey:
        m_server->put(programSig, ReleaseSignature::sign(newProgram, stranger.secretKey));
        break;
    case ProgramTruncated:
        m_server->put(SoftwareUpdate::programPath, newProgram.left(newProgram.size() - 5));
        break;
    case ProgramTransferCut:
        m_server->put(SoftwareUpdate::programPath, newProgram, UpdateServer::CutShort);
        break;
    case ProgramSignatureMissing:
        m_server->remove(programSig);
        break;
    case OlderProgramSigned:
    case ProgramWithoutVersion: {
        const QByteArray other = Tamper(tamper) == OlderProgramSigned
                                     ? QByteArrayLiteral("#!/bin/sh\necho Karmilon 4.20.105\n")
                                     : QByteArrayLiteral("#!/bin/sh\nexit 1\n");
        m_server->put(SoftwareUpdate::programPath, other);
        m_server->put(programSig, ReleaseSignature::sign(other, m_key.secretKey));
        break;
    }
    case BackupNameTaken:
        // A folder under the backup's name makes the swap fail half-way.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("karmilon(1)")));
        break;
    }
    m_prompter.answer(false);

    QCOMPARE(int(runUpdate(server)), outcome);
    QCOMPARE(m_step, step);
    const QList<ScriptedPrompter::Message> &messages = m_prompter.messages();
    QCOMPARE(messages.size(), askedForCopy ? 2 : 1);
    if (askedForCopy) {
        QCOMPARE(messages.first().text, SoftwareUpdate::backupQuestion);
        QCOMPARE(messages.first().alignment, Alignment::Left);
    }
    const ScriptedPrompter::Message &last = messages.last();
    if (Tamper(tamper) == ProgramTransferCut)
        QVERIFY2(last.text.startsWith(message), qPrintable(last.text));
    else
        QCOMPARE(last.text, message);
    if (outcome == int(SoftwareUpdate::Outcome::Failed)) {
        QCOMPARE(last.kind, 16);
        QCOMPARE(last.title, QStringLiteral("UWAGA !!!"));
    }

    QCOMPARE(programFolderFiles(), QStringList{QStringLiteral("karmilon")});
    QFile program(m_program);
    QVERIFY(program.open(QIODevice::ReadOnly));
    QCOMPARE(program.readAll(), oldProgram);
    QVERIFY(m_restartCalls.isEmpty());
}

void TestSoftwareUpdate::updateReplacesTheProgramAndRestarts()
{
    for (const char *older : {"karmilon(1)", "karmilon(4)"}) {
        QFile file(m_dir->filePath(older));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    publish("4.21.0\n", newProgram);
    m_prompter.answer(false);

    QCOMPARE(int(runUpdate(m_server->address())), int(SoftwareUpdate::Outcome::Updated));
    QCOMPARE(m_step, 7);
    QCOMPARE(m_prompter.texts(),
             (QStringList{SoftwareUpdate::backupQuestion,
                          QStringLiteral("Program KARMILON został zaktualizowany do wersji: "
                                         "4.21.0\r Nastąpi teraz RESTART programu.")}));
    QCOMPARE(programFolderFiles(),
             (QStringList{"karmilon", "karmilon(1)", "karmilon(4)", "karmilon(5)"}));
    QFile kept(m_dir->filePath("karmilon(5)"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), oldProgram);
    QFile program(m_program);
    QVERIFY(program.open(QIODevice::ReadOnly));
    QCOMPARE(program.readAll(), newProgram);
    QVERIFY(program.permissions() & QFile::ExeOwner);
    // The lock is free before the new copy starts, and this copy ends after it.
    QCOMPARE(m_restartCalls,
             (QStringList{QStringLiteral("release"),
                          QStringLiteral("start ") + m_program + " --data-dir " + m_data->folder(),
                          QStringLiteral("quit")}));
    // The database is closed for the new copy.
    QVERIFY(!m_data->db().isOpen());

    // What would be started is the new version.
    QProcess restarted;
    restarted.start(m_program, {QStringLiteral("--version")});
    QVERIFY(restarted.waitForFinished(5000));
    QCOMPARE(restarted.readAllStandardOutput(), QByteArray("Karmilon 4.21.0\n"));
}

void TestSoftwareUpdate::safetyCopyOnRequest()
{
    publish("4.21.0", newProgram);
    m_prompter.answer(true);
    QCOMPARE(int(runUpdate(m_server->address())), int(SoftwareUpdate::Outcome::Updated));
    QCOMPARE(m_prompter.texts().value(1),
             QStringLiteral("Liczba baz przeniesionych do archiwum 1."));
    QVERIFY(QFile::exists(QDir(m_data->folder()).filePath("Archiwum/Karmilon.mdb")));
}

void TestSoftwareUpdate::failedRestartTakesTheLockBack()
{
    publish("4.21.0", newProgram);
    m_prompter.answer(false);
    m_startSucceeds = false;
    QCOMPARE(int(runUpdate(m_server->address())), int(SoftwareUpdate::Outcome::Failed));
    QCOMPARE(m_step, 6);
    QVERIFY(m_prompter.texts().last().startsWith(stepFailure(6, QString())));
    QCOMPARE(m_restartCalls.first(), QStringLiteral("release"));
    QCOMPARE(m_restartCalls.last(), QStringLiteral("retake"));
    // This copy goes on working on its database.
    QVERIFY(m_data->db().isOpen());
}

void TestSoftwareUpdate::cancelledDownloadChangesNothing()
{
    // Stops the download a moment after it began, as the window's button does.
    class Canceller : public SoftwareUpdate::Observer
    {
    public:
        void updateStarting(HttpFetcher &) override { ++updates; }
        void updateEnded() override { --updates; }
        void downloadStarting(HttpFetcher &fetcher) override
        {
            ++started;
            QTimer::singleShot(200, &fetcher, &HttpFetcher::cancel);
        }
        void downloadEnded() override { ++ended; }
        int started = 0;
        int ended = 0;
        int updates = 0;
    } canceller;
    publish("4.21.0", newProgram);
    m_server->put(SoftwareUpdate::programPath, newProgram, UpdateServer::Silent);
    m_prompter.answer(false);

    QCOMPARE(int(runUpdate(m_server->address(), &canceller)),
             int(SoftwareUpdate::Outcome::Cancelled));
    QCOMPARE(canceller.started, 1);
    QCOMPARE(canceller.ended, 1);
    QCOMPARE(canceller.updates, 0);
    QCOMPARE(m_prompter.texts().last(), SoftwareUpdate::cancelledMessage);
    QCOMPARE(programFolderFiles(), QStringList{QStringLiteral("karmilon")});
    QVERIFY(m_restartCalls.isEmpty());
}

void TestSoftwareUpdate::packageInstallOnlyTellsOfTheNewVersion()
{
    // An installed copy: the program in bin/ with share/karmilon beside it.
    QVERIFY(QDir(m_dir->path()).mkpath("usr/bin"));
    QVERIFY(QDir(m_dir->path()).mkpath("usr/share/karmilon"));
    const QString installed = m_dir->filePath("usr/bin/karmilon");
    QVERIFY(QFile::copy(m_program, installed));
    m_program = installed;
    publish("4.21.0", newProgram);

    QCOMPARE(int(runUpdate(m_server->address())), int(SoftwareUpdate::Outcome::PackageManaged));
    QCOMPARE(m_prompter.texts(),
             QStringList{SoftwareUpdate::packageManagedMessage(QStringLiteral("4.21.0"))});
    QCOMPARE(QDir(m_dir->filePath("usr/bin")).entryList(QDir::Files),
             QStringList{QStringLiteral("karmilon")});
    QFile program(installed);
    QVERIFY(program.open(QIODevice::ReadOnly));
    QCOMPARE(program.readAll(), oldProgram);
}

void TestSoftwareUpdate::serverAddressMustBeSet_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << QString() << SoftwareUpdate::notConfiguredMessage;
    QTest::newRow("blank") << QStringLiteral("  ") << SoftwareUpdate::notConfiguredMessage;
    QTest::newRow("not a web address")
        << QStringLiteral("ftp://example.org")
        << SoftwareUpdate::invalidServerMessage(QStringLiteral("ftp://example.org"));
}

void TestSoftwareUpdate::serverAddressMustBeSet()
{
    QFETCH(QString, address);
    QFETCH(QString, message);
    QCOMPARE(int(runUpdate(address)), int(SoftwareUpdate::Outcome::NotConfigured));
    QCOMPARE(m_prompter.texts(), QStringList{message});
    QCOMPARE(programFolderFiles(), QStringList{QStringLiteral("karmilon")});
}

QTEST_GUILESS_MAIN(TestSoftwareUpdate)
#include "tst_softwareupdate.moc"
