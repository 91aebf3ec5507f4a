#include "core/printservice.h"

#include <QLocalServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The print service is found where its own clients look for it, and "answers" means that
// something listens there: the difference between a stopped service and a missing printer.
class TestPrintService : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("CUPS_SERVER"); }
    void localSocket();
    void hostAndPort();
};

void TestPrintService::localSocket()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cups.sock"));
    qputenv("CUPS_SERVER", path.toLocal8Bit());
    QCOMPARE(PrintService::address(), path);
    QVERIFY(!PrintService::answers(200));

    QLocalServer server;
    QVERIFY(server.listen(path));
    QVERIFY(PrintService::answers(2000));
    server.close();
    QVERIFY(!PrintService::answers(200));
}

void TestPrintService::hostAndPort()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(port).toLocal8Bit());
    QVERIFY(PrintService::answers(2000));
    server.close();
    QVERIFY(!PrintService::answers(500));
}

QTEST_GUILESS_MAIN(TestPrintService)
#include "tst_printservice.moc"
