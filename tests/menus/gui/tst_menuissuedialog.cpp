#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "core/numbers.h"
#include "kitchenfixture.h"
#include "menus/gui/menuissuedialog.h"
#include "menus/gui/menustab.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "tablesnapshot.h"
#include "warehouse/ledgerconsistency.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A double click as the mouse gives it: press, release, double click, release.
void doubleClick(GridView *grid, int row)
{
    const QPoint cell = grid->visualRect(grid->model()->index(row, 3)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
}

} // namespace

// "&Wydaj" on the menus tab: the issue dialog over a planned menu, its shortage, its price list
// and its confirmation, which closes the menu and opens the day's report.
class TestMenuIssueDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void confirmedIssueClosesTheMenuAndPrints();
    void shortageCanOnlyBeCancelled();
    void priceListOverThePriceCell();
    void returnNeverConfirms();

private:
    Database &db() { return m_fixture->db(); }
    int plan(int productId, float quantity);
    bool openWindow();
    // Runs `steps` in the issue dialog opened by "&Wydaj"; a modal window opened after it (the
    // report's preview) is noted and closed.
    void issue(const std::function<void(MenuIssueDialog &)> &steps);
    QString cells(const MenuIssueDialog &dialog, int row);

    std::unique_ptr<KitchenFixture> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_afterwards;
};

void TestMenuIssueDialog::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate::currentDate());
    QVERIFY(m_fixture->ready());
    QVERIFY(m_fixture->setPlanning(true));
    m_prompter.clear();
    m_afterwards.clear();
}

void TestMenuIssueDialog::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

int TestMenuIssueDialog::plan(int productId, float quantity)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit, Sniadanie, IleS, "
                                  "IleSP, Koszt, SKoszt, EE) VALUES ('2026-03-09', -1, 'Kakao', "
                                  "8, 2, 9, 0.9, 412.5)")))
        return -1;
    const int menuId = db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    return db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                    "Wydane, Zamowione) VALUES (?, ?, ?, 1.5, 'A', 0, 0)"),
                     {menuId, productId, Numbers::toStored(quantity)})
               ? menuId
               : -1;
}

bool TestMenuIssueDialog::openWindow()
{
    m_window = openMainWindow(*m_fixture, m_prompter, 0);
    return m_window && m_window->menusTab()->issueButton()->isEnabled();
}

void TestMenuIssueDialog::issue(const std::function<void(MenuIssueDialog &)> &steps)
{
    QDialog *issueDialog = nullptr;
    QTimer after;
    after.setInterval(10);
    connect(&after, &QTimer::timeout, this, [&] {
        auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!open || open == issueDialog)
            return;
        m_afterwards << open->objectName();
        open->reject();
    });
    const bool opened = whileModal(
        [this] { QTest::mouseClick(m_window->menusTab()->issueButton(), Qt::LeftButton); },
        [&](QDialog &dialog) {
            issueDialog = &dialog;
            auto *issue = qobject_cast<MenuIssueDialog *>(&dialog);
            QVERIFY(issue);
            after.start();
            steps(*issue);
        });
    QVERIFY(opened);
}

QString TestMenuIssueDialog::cells(const MenuIssueDialog &dialog, int row)
{
    const auto *grid = dialog.findChild<GridView *>(QStringLiteral("issueLines"));
    QStringList texts;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        texts << grid->model()->index(row, c).data().toString();
    return texts.join(QLatin1Char('|'));
}

void TestMenuIssueDialog::confirmedIssueClosesTheMenuAndPrints()
{
    const int milk = m_fixture->deliver(QStringLiteral("Mleko"), 4, 2.0f);
    QCOMPARE(m_fixture->deliver(QStringLiteral("Mleko"), 10, 2.5f), milk);
    const int menuId = plan(milk, 6);
    QVERIFY(openWindow());
    auto *clearCards = m_window->findChild<QPushButton *>(QStringLiteral("clearCardsButton"));
    QVERIFY(clearCards && clearCards->isEnabled());

    issue([&](MenuIssueDialog &dialog) {
        QCOMPARE(dialog.objectName(), QStringLiteral("WydajZMag"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Wydaj z magazynu"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("dateField"))->text(),
                 QStringLiteral("2026-03-09"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("nutritionValue0"))->text(),
                 QStringLiteral("412,5"));
        QCOMPARE(cells(dialog, 0), QStringLiteral("1|Mleko|kg|2,00|4,00|8,00"));
        QCOMPARE(cells(dialog, 1), QStringLiteral("2|Mleko|kg|2,50|2,00|5,00"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("totalValue"))->text(),
                 QStringLiteral("13,00"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("mealCost1"))->text(),
                 QStringLiteral("1,30"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("portionCost"))->text(),
                 QStringLiteral("1,30"));
        auto *confirm = dialog.findChild<QPushButton *>(QStringLiteral("confirmButton"));
        QVERIFY(confirm->isEnabled());
        QTest::mouseClick(confirm, Qt::LeftButton);
    });
    QCOMPARE(m_afterwards, QStringList{QStringLiteral("DrukKarmilonDzien")});
    QCOMPARE(db().scalar(QStringLiteral("SELECT CzyEdit || '/' || Numer || '/' || Koszt FROM "
                                        "K_Karmilony WHERE ID=?"),
                         {menuId})
                 .toString(),
             QStringLiteral("0/1/13.0"));
    QVERIFY(!clearCards->isEnabled());
    QVERIFY(!m_window->menusTab()->issueButton()->isEnabled());
    bool ok = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &ok).isEmpty());
    QVERIFY(ok);
    QCOMPARE(m_prompter.texts(), QStringList());
}

void TestMenuIssueDialog::shortageCanOnlyBeCancelled()
{
    const int milk = m_fixture->deliver(QStringLiteral("Mleko"), 3, 2.0f);
    plan(milk, 5);
    QVERIFY(openWindow());
    const QString before = databaseText(db());
    issue([&](MenuIssueDialog &dialog) {
        QCOMPARE(cells(dialog, 0), QStringLiteral("1|Mleko|kg|?|5,00|?"));
        QVERIFY(!dialog.findChild<GridView *>(QStringLiteral("issueLines"))
                     ->model()
                     ->index(0, 1)
                     .data(Qt::DecorationRole)
                     .isNull());
        for (const char *name : {"totalValue", "mealCost1", "portionCost"})
            QCOMPARE(dialog.findChild<QLineEdit *>(QString::fromLatin1(name))->text(), QString());
        QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("confirmButton"))->isEnabled());
        auto *grid = dialog.findChild<GridView *>(QStringLiteral("issueLines"));
        doubleClick(grid, 0);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral(
                                     "Aby zrealizować karmilon\rStan magazynu dla: MLEKO\r Trzeba "
                                     "uzupełnić o:  2,00 [kg]")});
    QCOMPARE(m_afterwards, QStringList());
    QCOMPARE(databaseText(db()), before);
}

void TestMenuIssueDialog::priceListOverThePriceCell()
{
    const int milk = m_fixture->deliver(QStringLiteral("Mleko"), 10, 2.0f);
    QCOMPARE(m_fixture->deliver(QStringLiteral("Mleko"), 10, 2.5f), milk);
    plan(milk, 2);
    QVERIFY(openWindow());
    issue([&](MenuIssueDialog &dialog) {
        auto *grid = dialog.findChild<GridView *>(QStringLiteral("issueLines"));
        auto *prices = dialog.findChild<QListWidget *>(QStringLiteral("priceList"));
        const QRect cell = grid->visualRect(grid->model()->index(0, 3));
        doubleClick(grid, 0);
        QVERIFY(prices->isVisible());
        QVERIFY(!grid->isEnabled());
        QCOMPARE(prices->count(), 2);
        QCOMPARE(prices->item(0)->text(), QStringLiteral("2,00000"));
        QCOMPARE(prices->currentRow(), 0);
        // Over the price cell and ending with it: the quantity beside it stays in sight.
        const QRect onDialog(grid->viewport()->mapTo(&dialog, cell.topLeft()), cell.size());
        QCOMPARE(prices->geometry().top(), onDialog.top());
        QCOMPARE(prices->geometry().right(), onDialog.right());
        const QRect quantity = grid->visualRect(grid->model()->index(0, 4));
        QVERIFY(!prices->geometry().intersects(
            QRect(grid->viewport()->mapTo(&dialog, quantity.topLeft()), quantity.size())));
        QVERIFY(prices->viewport()->width() >= prices->sizeHintForColumn(0));
        QTest::mouseClick(prices->viewport(), Qt::LeftButton, {},
                          prices->visualItemRect(prices->item(1)).center());
        QVERIFY(!prices->isVisible());
        QVERIFY(grid->isEnabled());
        QCOMPARE(cells(dialog, 0), QStringLiteral("1|Mleko|kg|2,50|2,00|5,00"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
    });
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(db().scalar(QStringLiteral("SELECT Wartosc FROM K_Magazyn")).toDouble(), 45.0);
}

// An issue cannot be taken back: Return on the lines or in the price list must not confirm it,
// and Return in the price list chooses the price only.
void TestMenuIssueDialog::returnNeverConfirms()
{
    const int milk = m_fixture->deliver(QStringLiteral("Mleko"), 10, 2.0f);
    QCOMPARE(m_fixture->deliver(QStringLiteral("Mleko"), 10, 2.5f), milk);
    const int menuId = plan(milk, 2);
    QVERIFY(openWindow());
    const QString before = databaseText(db());
    issue([&](MenuIssueDialog &dialog) {
        auto *grid = dialog.findChild<GridView *>(QStringLiteral("issueLines"));
        auto *prices = dialog.findChild<QListWidget *>(QStringLiteral("priceList"));
        for (const QPushButton *button : dialog.findChildren<QPushButton *>())
            QVERIFY2(!button->isDefault() && !button->autoDefault(),
                     qPrintable(button->objectName()));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_Enter);
        QVERIFY(dialog.isVisible());
        doubleClick(grid, 0);
        QVERIFY(prices->isVisible());
        QTest::keyClick(prices, Qt::Key_Down);
        QTest::keyClick(prices, Qt::Key_Return);
        QVERIFY(!prices->isVisible());
        QVERIFY(dialog.isVisible());
        QCOMPARE(cells(dialog, 0), QStringLiteral("1|Mleko|kg|2,50|2,00|5,00"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
    });
    QCOMPARE(m_afterwards, QStringList());
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT CzyEdit FROM K_Karmilony WHERE ID=?"), {menuId}).toInt(),
        -1);
    QCOMPARE(databaseText(db()), before);
}

QTEST_MAIN(TestMenuIssueDialog)
#include "tst_menuissuedialog.moc"
