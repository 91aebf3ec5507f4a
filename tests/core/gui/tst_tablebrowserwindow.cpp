#include "core/gui/tablebrowserwindow.h"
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
#include <QTableView>
#include <QTest>
#include <QToolButton>

class TestTableBrowserWindow : public QObject
{
    Q_OBJECT

private slots:
    void filterAndEditAsAUserWould();
};

void TestTableBrowserWindow::filterAndEditAsAUserWould()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database &db = fixture.db();
    for (const char *name : {"Mąka", "Kasza O'Neill", "Jaja"})
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Stan) VALUES (?, 1)"),
                        {QString::fromUtf8(name)}));
    ScriptedPrompter prompter;
    QStringList afterEdits;
    TableBrowserWindow window(db, prompter, [&](const QString &table, int id) {
        afterEdits << QStringLiteral("%1 %2").arg(table).arg(id);
        return QStringLiteral("Stan produktu nie zgadza się z kartoteką.");
    });
    window.show();
    QCOMPARE(window.objectName(), QStringLiteral("AdmPanel"));
    auto *tables = window.findChild<QListWidget *>(QStringLiteral("tables"));
    QCOMPARE(tables->count(), 16);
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

    const int stockColumn = window.model()->columnNames().indexOf(QStringLiteral("Stan")) + 1;
    const QModelIndex cell = grid->model()->index(0, stockColumn);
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
    QVERIFY(!window.writeCell(cell, QStringLiteral("dużo")));
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=2")).toDouble(), 7.5);
}

QTEST_MAIN(TestTableBrowserWindow)
#include "tst_tablebrowserwindow.moc"
