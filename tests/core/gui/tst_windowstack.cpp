#include "core/gui/windowstack.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

class TestWindowStack : public QObject
{
    Q_OBJECT

private slots:
    void questionOverAMinimisedPreviewComesForward_data();
    void questionOverAMinimisedPreviewComesForward();
};

void TestWindowStack::questionOverAMinimisedPreviewComesForward_data()
{
    QTest::addColumn<bool>("mainMinimised");
    QTest::newRow("main window open") << false;
    QTest::newRow("main window minimised too") << true;
}

// A second start of the program brings the running copy forward. A question that a minimised
// preview holds open takes every click of the main window; it comes forward with the preview.
void TestWindowStack::questionOverAMinimisedPreviewComesForward()
{
    QFETCH(bool, mainMinimised);
    QWidget main;
    main.setWindowTitle(QStringLiteral("Karmilon"));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *preview = new QWidget(&main, Qt::Window);
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    auto *question = new QDialog(preview);
    question->setModal(true);
    question->open();
    QVERIFY(QTest::qWaitForWindowExposed(question));
    QCOMPARE(QApplication::activeModalWidget(), question);
    preview->showMinimized();
    if (mainMinimised)
        main.showMinimized();
    QTRY_VERIFY(preview->isMinimized());

    WindowStack::bringForward(&main);
    QVERIFY(!main.isMinimized());
    QVERIFY(!preview->isMinimized());
    QVERIFY(preview->isVisible());
    QVERIFY(question->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), question);
}

QTEST_MAIN(TestWindowStack)
#include "tst_windowstack.moc"
