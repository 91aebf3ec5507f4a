#include "core/gui/updatedialog.h"
#include "core/httpfetcher.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWidget>

class TestUpdateDialog : public QObject
{
    Q_OBJECT

private slots:
    void stopsTheDownload_data();
    void stopsTheDownload();
};

void TestUpdateDialog::stopsTheDownload_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Anuluj") << false;
    QTest::newRow("Esc") << true;
}

// The user stops a download that hangs long before its time limit.
void TestUpdateDialog::stopsTheDownload()
{
    QFETCH(bool, escape);
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QWidget window;
    window.show();
    UpdateDialog dialog(&window);
    HttpFetcher fetcher;
    dialog.downloadStarting(fetcher);
    QVERIFY(dialog.isVisible());
    QCOMPARE(window.cursor().shape(), Qt::WaitCursor);

    QTimer::singleShot(300, &dialog, [&] {
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cancel")),
                              Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    const HttpFetcher::Result result = fetcher.fetch(
        QUrl(QStringLiteral("http://127.0.0.1:%1/media/KN.exe").arg(silent.serverPort())), 1024,
        60'000);
    QCOMPARE(int(result.status), int(HttpFetcher::Status::Cancelled));
    QVERIFY(clock.elapsed() < 30'000);
    dialog.downloadEnded();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
