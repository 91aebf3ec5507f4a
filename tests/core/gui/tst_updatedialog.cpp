/*
 * Checks the update progress dialog against a local TCP server that listens but never replies, so
 * every request hangs until the user stops it. A single-shot timer plays the user's part: it fires
 * while a fetch or a whole update is still waiting, then presses Cancel or Escape. For that to
 * work, the waiting call must keep processing events. The tests then check that the result is
 * Cancelled well before the fetch's own time limit. They also check that the dialog and the
 * parent's wait cursor appear with the first step and are gone at the end.
 */
#include "core/databasefile.h"
#include "core/gui/updatedialog.h"
#include "core/httpfetcher.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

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
    void wholeUpdateIsModalFromItsFirstStep();
};

void TestUpdateDialog::stopsTheDownload_data()
{
    // Each row stops the same download a different way: by the Cancel button or by the Escape key.
    QTest::addColumn<bool>("escape");
    QTest::newRow("Anuluj") << false;
    QTest::newRow("Esc") << true;
}

// The user stops a download that hangs long before its time limit.
void TestUpdateDialog::stopsTheDownload()
{
    QFETCH(bool, escape);
    // Nothing on this server ever answers, so any request to its port waits until it is cancelled
    // or times out.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QWidget window;
    window.show();
    UpdateDialog dialog(&window);
    HttpFetcher fetcher;
    // downloadStarting ties the dialog to this fetcher. It shows the dialog and puts a wait cursor
    // on the parent window, both checked right after.
    dialog.downloadStarting(fetcher);
    QVERIFY(dialog.isVisible());
    QCOMPARE(window.cursor().shape(), Qt::WaitCursor);

    // The timer is parented to the dialog and fires 300 ms in, while fetch() below is still
    // blocked on the silent server.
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
    // The limit passed to fetch is 60 s, so finishing in under 30 s shows that the cancel, not the
    // limit, ended the wait.
    QVERIFY(clock.elapsed() < 30'000);
    // downloadEnded undoes what downloadStarting did: the dialog hides and the parent's cursor
    // returns to an arrow.
    dialog.downloadEnded();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

// While the version text is being fetched the update's window already holds the input: the user
// can neither edit the data under it nor start a second update, whose wait would run inside this
// one's and make it time out.
void TestUpdateDialog::wholeUpdateIsModalFromItsFirstStep()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    TestDatabase data;
    QVERIFY(data.isValid());
    DatabaseFile file(data.folder());
    ScriptedPrompter prompter;
    SoftwareUpdate update(data.db(), file, prompter);
    QWidget window;
    window.show();
    UpdateDialog dialog(&window);

    bool modalWhileWaiting = false;
    QString shown;
    // Sampled while run() is still waiting for the version text. The dialog must already be
    // visible, modal, and the application's active modal widget, with the wait cursor on the
    // parent.
    QTimer::singleShot(300, &dialog, [&] {
        modalWhileWaiting = dialog.isVisible() && dialog.isModal() &&
                            QApplication::activeModalWidget() == &dialog &&
                            window.cursor().shape() == Qt::WaitCursor;
        shown = dialog.findChild<QLabel *>()->text();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cancel")),
                          Qt::LeftButton);
    });
    const SoftwareUpdate::Installation installation{QStringLiteral("/nonexistent/karmilon"),
                                                    QStringLiteral("4.20.106"),
                                                    {},
                                                    QByteArray(32, '\0')};
    QElapsedTimer clock;
    clock.start();
    // run() takes the silent server as its base address, so its first request, the version check,
    // hangs just like the download in the test above.
    const SoftwareUpdate::Outcome outcome = update.run(
        QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()), installation, {}, &dialog);
    QVERIFY(modalWhileWaiting);
    QCOMPARE(shown, QStringLiteral("Sprawdzanie dostępnej wersji programu..."));
    QCOMPARE(int(outcome), int(SoftwareUpdate::Outcome::Cancelled));
    QVERIFY(clock.elapsed() < 20'000);
    // The cancel is reported to the user exactly once, through the prompter, with the class's own
    // cancelled message.
    QCOMPARE(prompter.texts(), QStringList{SoftwareUpdate::cancelledMessage});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
