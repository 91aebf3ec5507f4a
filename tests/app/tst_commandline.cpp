#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The usage each program prints when asked: every command it has, and nothing run.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void helpNamesEveryCommand_data();
    void helpNamesEveryCommand();
};

void TestCommandLine::helpNamesEveryCommand_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("named");

    const QStringList karmilon{"check", "export",    "daily",      "weekly", "monthly",
                               "stock", "card",      "deliveries", "order",  "--data-dir",
                               "--pdf", "--version", "import",     "invoice"};
    const QStringList bench{"--quick", "--keep", "--help"};
    QTest::newRow("karmilon --help") << "karmilon" << QStringList{"--help"} << karmilon;
    QTest::newRow("karmilon -h") << "karmilon" << QStringList{"-h"} << karmilon;
    QTest::newRow("karmilon-bench --help") << "karmilon-bench" << QStringList{"--help"} << bench;
    QTest::newRow("karmilon-bench -h") << "karmilon-bench" << QStringList{"-h"} << bench;
}

void TestCommandLine::helpNamesEveryCommand()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, named);
    const QString path = QFileInfo(QStringLiteral(KARMILON_EXECUTABLE)).dir().filePath(program);
    QVERIFY2(QFileInfo(path).isExecutable(), qPrintable(path));

    QTemporaryDir workDir;
    QProcess process;
    process.setWorkingDirectory(workDir.path());
    process.start(path, arguments);
    // The usage comes at once; a program that starts its work instead does not finish here.
    const bool finished = process.waitForFinished(15000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    QVERIFY2(finished, "the program did not just print its usage");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &word : named)
        QVERIFY2(out.contains(word), qPrintable(word + QStringLiteral(" missing from:\n") + out));
    // Asking for the usage leaves nothing behind.
    QCOMPARE(QDir(workDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
