#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "core/recordtablemodel.h"
#include "fieldinput.h"
#include "kitchenfixture.h"
#include "menus/gui/menucomposerwindow.h"
#include "menus/gui/menuissuedialog.h"
#include "menus/gui/menustab.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "warehouse/gui/warehousetab.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

template <typename T> T *field(QWidget *form, const QString &name)
{
    return form->findChild<T *>(name);
}

} // namespace

// Every operation that takes stock out of the store shows at once on the warehouse tab: the
// stock list, the store's total value and the stock card, as after a delivery.
class TestStockViewsRefresh : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void confirmedIssueShowsOnTheWarehouseTab();
    void issuingCompositionShowsOnTheWarehouseTab();

private:
    Database &db() { return m_fixture->db(); }
    bool openWindow(bool planning);
    // What the warehouse tab shows of the product: its list row's stock and value, the total
    // value under the list and the number of rows of its card.
    QString shown(const QString &name);

    std::unique_ptr<KitchenFixture> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void TestStockViewsRefresh::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate::currentDate());
    QVERIFY(m_fixture->ready());
    m_prompter.clear();
}

void TestStockViewsRefresh::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

bool TestStockViewsRefresh::openWindow(bool planning)
{
    if (!m_fixture->setPlanning(planning) || !m_fixture->setPerMeal(false))
        return false;
    m_window = openMainWindow(*m_fixture, m_prompter, 1);
    return m_window != nullptr;
}

QString TestStockViewsRefresh::shown(const QString &name)
{
    WarehouseTab *tab = m_window->warehouseTab();
    const auto *list = tab->stockModel();
    QString row;
    for (int r = 0; r < list->rowCount(); ++r) {
        if (list->cellText(r, 1) == name)
            row = list->cellText(r, 3) + QLatin1Char('/') + list->cellText(r, 4);
    }
    // The card is the selected product's.
    const int selected = tab->stockList()->currentRowIndex();
    const QString cardOf = selected >= 0 ? list->cellText(selected, 1) : QString();
    return row + QLatin1Char(' ') + tab->valueField()->text() + QLatin1Char(' ') + cardOf +
           QLatin1Char(':') + QString::number(tab->cardModel()->rowCount());
}

// "&Wydaj" confirmed: Mąka 14,00 / 33,00 becomes 8,00 / 20,00 on the list, the total follows and
// the card shows the two issue rows, before the day's report opens.
void TestStockViewsRefresh::confirmedIssueShowsOnTheWarehouseTab()
{
    const int flour = m_fixture->deliver(QStringLiteral("Mąka"), 4, 2.0f);
    QCOMPARE(m_fixture->deliver(QStringLiteral("Mąka"), 10, 2.5f), flour);
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit, Sniadanie, IleS, "
                                     "IleSP, Koszt, SKoszt) VALUES ('2026-03-09', -1, 'Naleśniki', "
                                     "8, 2, 9, 0.9)")));
    const int menuId = db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                     "Wydane, Zamowione) VALUES (?, ?, 6, 2.5, 'A', 0, 0)"),
                      {menuId, flour}));
    QVERIFY(openWindow(true));
    QCOMPARE(shown(QStringLiteral("Mąka")), QStringLiteral("14,00/33,00 33,00 Mąka:2"));

    m_window->tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    QString seenBeforeReport;
    QDialog *issueDialog = nullptr;
    QTimer after;
    after.setInterval(10);
    connect(&after, &QTimer::timeout, this, [&] {
        auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!open || open == issueDialog)
            return;
        // The day's report opens once the issue is confirmed: the tab already shows it.
        seenBeforeReport = shown(QStringLiteral("Mąka"));
        open->reject();
    });
    const bool opened = whileModal(
        [this] { QTest::mouseClick(m_window->menusTab()->issueButton(), Qt::LeftButton); },
        [&](QDialog &dialog) {
            issueDialog = &dialog;
            after.start();
            QTest::mouseClick(field<QPushButton>(&dialog, QStringLiteral("confirmButton")),
                              Qt::LeftButton);
        });
    QVERIFY(opened);
    after.stop();
    QCOMPARE(seenBeforeReport, QStringLiteral("8,00/20,00 20,00 Mąka:4"));
    QCOMPARE(shown(QStringLiteral("Mąka")), QStringLiteral("8,00/20,00 20,00 Mąka:4"));
    QCOMPARE(m_window->warehouseTab()->cardModel()->record(0).kind, QStringLiteral("A"));
    QCOMPARE(m_window->warehouseTab()->cardModel()->record(0).after.quantity, 8.0f);
    QCOMPARE(m_prompter.texts(), QStringList());
}

// An issuing-mode menu saved: the stock it took is gone from the warehouse tab at once.
void TestStockViewsRefresh::issuingCompositionShowsOnTheWarehouseTab()
{
    m_fixture->deliver(QStringLiteral("Mleko"), 10, 2.0f);
    QVERIFY(openWindow(false));
    QCOMPARE(shown(QStringLiteral("Mleko")), QStringLiteral("10,00/20,00 20,00 Mleko:1"));
    m_window->tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    m_prompter.answer(false); // the menu stays open
    const bool opened = whileModal(
        [this] { QTest::mouseClick(m_window->menusTab()->composeButton(), Qt::LeftButton); },
        [&](QDialog &dialog) {
            auto *composer = qobject_cast<MenuComposerWindow *>(&dialog);
            QVERIFY(composer);
            composer->chooseDate(QStringLiteral("2026-03-10"));
            field<QTabWidget>(composer, QStringLiteral("composerTabs"))->setCurrentIndex(1);
            field<GridView>(composer, QStringLiteral("warehouseList"))->selectRow(0);
            whileModal(
                [&] {
                    QTest::mouseClick(field<QPushButton>(composer, QStringLiteral("addLineButton")),
                                      Qt::LeftButton);
                },
                [&](QDialog &add) {
                    type(field<QLineEdit>(&add, QStringLiteral("quantityField")),
                         QStringLiteral("3"));
                    QTest::mouseClick(field<QPushButton>(&add, QStringLiteral("addButton")),
                                      Qt::LeftButton);
                });
            field<QTabWidget>(composer, QStringLiteral("composerTabs"))->setCurrentIndex(0);
            for (int m = 1; m <= 3; ++m)
                type(field<QPlainTextEdit>(composer, QStringLiteral("dishes%1").arg(m)),
                     QStringLiteral("Danie %1").arg(m));
            type(field<QLineEdit>(composer, QStringLiteral("children1")), QStringLiteral("2"));
            QTest::mouseClick(field<QPushButton>(composer, QStringLiteral("saveButton")),
                              Qt::LeftButton);
            QVERIFY(!composer->isVisible());
        });
    QVERIFY(opened);
    QCOMPARE(shown(QStringLiteral("Mleko")), QStringLiteral("7,00/14,00 14,00 Mleko:2"));
    QCOMPARE(m_window->warehouseTab()->cardModel()->record(0).after.value, 14.0f);
}

QTEST_MAIN(TestStockViewsRefresh)
#include "tst_stockviewsrefresh.moc"
