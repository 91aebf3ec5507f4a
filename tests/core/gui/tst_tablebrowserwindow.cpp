/*
 * Drives the table browser window through its widgets, found by object name, as a user would:
 * picking a table, filtering, editing a cell in its modal editor, and sorting a long table. Each
 * test builds a fresh TestDatabase, fills it with rows, and checks both what the grid shows and
 * what reaches the database. Edits go through the window's after-edit callback, and the text it
 * returns reaches the user through the ScriptedPrompter. The prompter's recorded texts and
 * messages therefore show what would appear on screen.
 */
#include "core/gui/tablebrowserwindow.h"
#include "core/schema.h"
#include "fieldinput.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

class TestTableBrowserWindow : public QObject
{
    Q_OBJECT

private slots:
    void filterAndEditAsAUserWould();
    void sortingStartsAtTheTopWithWholeNumbers();
};

void TestTableBrowserWindow::filterAndEditAsAUserWould()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database &db = fixture.db();
    // The apostrophe row is inserted second, so it gets ID 2, the key the checks below read back.
    // Filtering on it shows that a quote in the filter value still matches exactly one row.
    for (const char *name : {"Mąka", "Kasza O'Neill", "Jaja"})
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Stan) VALUES (?, 1)"),
                        {QString::fromUtf8(name)}));
    ScriptedPrompter prompter;
    QStringList afterEdits;
    // The callback runs after each saved edit with the table and the row key. The text it returns
    // is handed to the prompter, as the prompter.texts() check below shows.
    TableBrowserWindow window(db, prompter, [&](const QString &table, int id) {
        afterEdits << QStringLiteral("%1 %2").arg(table).arg(id);
        return QStringLiteral("Stan produktu nie zgadza się z kartoteką.");
    });
    window.show();
    QCOMPARE(window.objectName(), QStringLiteral("AdmPanel"));
    auto *tables = window.findChild<QListWidget *>(QStringLiteral("tables"));
    QCOMPARE(tables->count(), Schema::tableNames().size());
    tables->setCurrentItem(
        tables->findItems(QStringLiteral("K_Magazyn"), Qt::MatchExactly).first());

    auto *column = window.findChild<QComboBox *>(QStringLiteral("filterColumn"));
    column->setCurrentText(QStringLiteral("Nazwa"));
    type(window.findChild<QLineEdit *>(QStringLiteral("filterValue")),
         QStringLiteral("Kasza O'Neill"));
    window.findChild<QToolButton *>(QStringLiteral("applyFilter"))->click();
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("counter"))->text(), QStringLiteral("1"));
    QTableView *grid = window.findChild<QTableView *>(QStringLiteral("grid"));
    QCOMPARE(grid->model()->rowCount(), 1);

    // Adds one because the grid's first column is the "Lp" row number, ahead of the model's own
    // columns, so "Stan" sits one place further right in the view.
    const int stockColumn = window.model()->columnNames().indexOf(QStringLiteral("Stan")) + 1;
    const QModelIndex cell = grid->model()->index(0, stockColumn);
    // whileModal runs the first lambda and, once the editor dialog opens, runs the second one
    // against it. It returns whether a dialog appeared at all. The value is typed with a decimal
    // comma, "7,5", and must be stored as 7.5.
    const bool opened =
        whileModal([&] { window.editCell(cell); },
                   [](QDialog &editor) {
                       auto *field = editor.findChild<QLineEdit *>(QStringLiteral("cellValue"));
                       field->setText(QStringLiteral("7,5"));
                       editor.accept();
                   });
    QVERIFY(opened);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=2")).toDouble(), 7.5);
    QCOMPARE(afterEdits, QStringList{QStringLiteral("K_Magazyn 2")});
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Stan produktu nie zgadza się z kartoteką.")});

    prompter.clear();
    // A non-number is refused: writeCell returns false, exactly one message is shown, and the
    // stored 7.5 stays, so a failed write changes nothing.
    QVERIFY(!window.writeCell(cell, QStringLiteral("dużo")));
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=2")).toDouble(), 7.5);
}

void TestTableBrowserWindow::sortingStartsAtTheTopWithWholeNumbers()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database &db = fixture.db();
    {
        Database::Transaction transaction(db);
        // All 1500 inserts share one transaction and one commit. The names run from "Dostawca
        // 1500" down to "Dostawca 1", so the row that sorts first by name is the last one inserted
        // and sits at the bottom in key order.
        for (int i = 0; i < 1500; ++i)
            QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"),
                            {QStringLiteral("Dostawca %1").arg(1500 - i)}));
        // A gap in the keys: the last ID is longer than the number of rows.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (ID, Nazwa) VALUES (123456, 'Z')")));
        QVERIFY(transaction.commit());
    }
    ScriptedPrompter prompter;
    TableBrowserWindow window(db, prompter);
    window.resize(900, 500);
    window.show();
    auto *tables = window.findChild<QListWidget *>(QStringLiteral("tables"));
    tables->setCurrentItem(
        tables->findItems(QStringLiteral("K_Dostawcy"), Qt::MatchExactly).first());
    QTableView *grid = window.findChild<QTableView *>(QStringLiteral("grid"));

    // "Lp" and ID as wide as the last page needs, before it is read.
    const QFontMetrics metrics(grid->font());
    // The expected width adds the inset that item views put around cell text, one more than the
    // focus frame margin on each side. "1501" is the widest row number: 1500 rows plus the 'Z'
    // row.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    QVERIFY(grid->columnWidth(0) >= metrics.horizontalAdvance(QStringLiteral("1501")) + 2 * margin);
    QVERIFY(grid->columnWidth(1) >=
            metrics.horizontalAdvance(QStringLiteral("123456")) + 2 * margin);

    // The view is moved well away from the top before sorting. The second scroll comes after the
    // wait has let pending events run, so the scroll bar is checked where the view really ended
    // up.
    grid->scrollToBottom();
    QTest::qWait(50);
    grid->scrollToBottom();
    QVERIFY(grid->verticalScrollBar()->value() > 0);
    auto *sort = window.findChild<QComboBox *>(QStringLiteral("sortColumn"));
    sort->setCurrentText(QStringLiteral("Nazwa"));
    // setCurrentText does not emit activated, which Qt sends only for a user's pick, so the signal
    // is raised by hand to run the window's sort handler.
    emit sort->activated(sort->currentIndex());
    // The sort must bring the view back to the top even though it was at the bottom, and the first
    // row must hold the smallest name.
    QCOMPARE(grid->verticalScrollBar()->value(), 0);
    const int name = window.model()->columnNames().indexOf(QStringLiteral("Nazwa")) + 1;
    QCOMPARE(grid->model()->index(0, name).data().toString(), QStringLiteral("Dostawca 1"));
    // No message was shown during loading, column sizing or sorting.
    QVERIFY(prompter.messages().isEmpty());
}

QTEST_MAIN(TestTableBrowserWindow)
#include "tst_tablebrowserwindow.moc"
