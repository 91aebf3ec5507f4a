#include "core/database.h"
#include "scriptedprompter.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"
#include "warehouse/gui/stocktakingmodel.h"
#include "warehouse/gui/stocktakingwindow.h"
#include "warehouse/stocktaking.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

class TestStocktakingWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void countsTypedDownTheColumn();
    void badCountRefusedNothingWritten();
    void postedAfterTheQuestion();
    void draftKeptAndResumed();

private:
    Database &db() { return m_fixture->db(); }
    void deliver(const QString &name, const QString &quantity, const QString &price);
    void type(StocktakingWindow &window, int row, const QString &text);
    void click(StocktakingWindow &window, const char *name);

    std::unique_ptr<TestDatabase> m_fixture;
    ScriptedPrompter m_prompter;
    const QDate m_today{2026, 12, 13};
};

void TestStocktakingWindow::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    m_prompter.clear();
    deliver(QStringLiteral("Mąka"), QStringLiteral("10"), QStringLiteral("2,5"));
    deliver(QStringLiteral("Sól"), QStringLiteral("4"), QStringLiteral("1,2"));
    deliver(QStringLiteral("Cukier"), QStringLiteral("6"), QStringLiteral("4"));
    // A product without stock is not on the list.
    QVERIFY(m_fixture->addProduct(QStringLiteral("Żelatyna")) > 0);
}

void TestStocktakingWindow::deliver(const QString &name, const QString &quantity,
                                    const QString &price)
{
    Delivery::Input input;
    input.document = QStringLiteral("FV 1");
    input.date = QStringLiteral("2026-12-01");
    input.name = name;
    input.unit = QStringLiteral("kg");
    input.quantity = quantity;
    input.price = price;
    QVERIFY(std::holds_alternative<Delivery::Recorded>(Delivery::record(db(), input)));
}

// Types into the row's count as a counter would: the editor opens on typing, Tab commits and
// goes down.
void TestStocktakingWindow::type(StocktakingWindow &window, int row, const QString &text)
{
    QTableView *grid = window.grid();
    const QModelIndex cell = window.model()->index(row, StocktakingModel::Counted);
    if (grid->currentIndex() != cell || !qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
    }
    QApplication::processEvents();
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
}

void TestStocktakingWindow::click(StocktakingWindow &window, const char *name)
{
    auto *button = window.findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestStocktakingWindow::countsTypedDownTheColumn()
{
    StocktakingWindow window(db(), m_prompter, m_today);
    QVERIFY(showActive(&window));
    StocktakingModel *model = window.model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->data(model->index(0, StocktakingModel::Name)).toString(),
             QStringLiteral("Cukier"));
    type(window, 1, QStringLiteral("8"));
    QCOMPARE(window.grid()->currentIndex(), model->index(2, StocktakingModel::Counted));
    QCOMPARE(model->data(model->index(1, StocktakingModel::Difference)).toString(),
             QStringLiteral("-2,00"));
    QCOMPARE(model->data(model->index(1, StocktakingModel::Value)).toString(),
             QStringLiteral("-5,00"));
    type(window, 2, QStringLiteral("5"));
    // Not counted: no difference.
    QCOMPARE(model->data(model->index(0, StocktakingModel::Difference)).toString(), QString());
    const QString totals = window.findChild<QLabel *>(QStringLiteral("totalsLabel"))->text();
    QVERIFY2(totals.contains(QStringLiteral("Spisano 2 z 3")), qPrintable(totals));
    QVERIFY2(totals.contains(QStringLiteral("Niedobory: 5,00 zł")), qPrintable(totals));
    QVERIFY2(totals.contains(QStringLiteral("Nadwyżki: 1,20 zł")), qPrintable(totals));
    // Closing asks to keep the counts; "NIE" keeps nothing.
    m_prompter.answer(false);
    window.reject();
    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY(Stocktaking::draft(db())->typed.isEmpty());
}

void TestStocktakingWindow::badCountRefusedNothingWritten()
{
    const QString before = databaseText(db());
    StocktakingWindow window(db(), m_prompter, m_today);
    QVERIFY(showActive(&window));
    type(window, 1, QStringLiteral("8a"));
    const QString problem = window.findChild<QLabel *>(QStringLiteral("problemLabel"))->text();
    QVERIFY2(problem.contains(QStringLiteral("MĄKA nie jest liczbą")), qPrintable(problem));
    QCOMPARE(window.model()->data(window.model()->index(1, StocktakingModel::Counted)).toString(),
             QStringLiteral("8a"));
    click(window, "postButton");
    QCOMPARE(m_prompter.texts(), QStringList{problem});
    QVERIFY(!window.posted());
    QCOMPARE(databaseText(db()), before);
}

void TestStocktakingWindow::postedAfterTheQuestion()
{
    StocktakingWindow window(db(), m_prompter, m_today);
    QVERIFY(showActive(&window));
    type(window, 1, QStringLiteral("8"));
    type(window, 2, QStringLiteral("4"));
    m_prompter.answer(true);  // post
    m_prompter.answer(false); // no record printed now
    click(window, "postButton");
    QVERIFY(window.posted());
    QVERIFY(m_prompter.texts().first().contains(QStringLiteral("Czy zaksięgować różnice ?")));
    QVERIFY(m_prompter.texts().last().contains(QStringLiteral("(korekt: 1)")));
    QCOMPARE(db().scalar(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE Nazwa='Mąka'"))
                 .toFloat(),
             8.0f);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie WHERE Indeks='K' AND "
                                        "Uwagi='Spis z natury 2026-12-13'"))
                 .toInt(),
             1);
}

void TestStocktakingWindow::draftKeptAndResumed()
{
    {
        StocktakingWindow window(db(), m_prompter, m_today);
        QVERIFY(showActive(&window));
        type(window, 0, QStringLiteral("5,5"));
        m_prompter.answer(true);
        window.reject();
    }
    StocktakingWindow again(db(), m_prompter, m_today.addDays(1));
    QCOMPARE(again.model()->data(again.model()->index(0, StocktakingModel::Counted)).toString(),
             QStringLiteral("5,5"));
    // The stocktaking keeps the day it was begun on.
    QVERIFY(again.findChild<QLabel *>(QStringLiteral("headingLabel"))
                ->text()
                .contains(QStringLiteral("2026-12-13")));
}

QTEST_MAIN(TestStocktakingWindow)
#include "tst_stocktakingwindow.moc"
