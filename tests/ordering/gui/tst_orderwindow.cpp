#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/numbers.h"
#include "fieldinput.h"
#include "modaldriver.h"
#include "ordering/gui/orderwindow.h"
#include "ordering/orderlist.h"
#include "reports/gui/previewwindow.h"
#include "reports/orderreport.h"
#include "reports/reportbatch.h"
#include "scriptedprompter.h"
#include "settings/settingsrecord.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/gui/warehousetab.h"
#include "windowfixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

class TestOrderWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openedFromTheWarehouseTab();
    void hints();
    void listsAndFilter();
    void largeAmountsShowWhole();
    void quantityDialogKeepsBadInput();
    void changingAQuantity();
    void plannedMenusButton_data();
    void plannedMenusButton();
    void searchAsYouType();
    void deleteRules();
    void printingMarksTheListedRows();
    void batchSavedAsPdfMarksEveryOrderItHolds();

private:
    Database &db() { return m_fixture->db(); }
    std::unique_ptr<OrderWindow> openWindow(bool planning = false);
    template <typename T> T *child(QWidget *window, const char *name)
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    int selectProduct(OrderWindow &window, const QString &name);

    std::unique_ptr<TestDatabase> m_fixture;
    ScriptedPrompter m_prompter;
    int m_bakery = 0;
    int m_bread = 0;
    int m_milk = 0;
    int m_salt = 0;
};

void TestOrderWindow::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    m_prompter.clear();
    QVERIFY(SettingsRecord::initialise(db(), QDate(2024, 3, 20)));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES ('Piekarnia')")));
    m_bakery = db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    m_bread = m_fixture->addProduct(QStringLiteral("Chleb 'Wiejski'"), QStringLiteral("szt"));
    m_milk = m_fixture->addProduct(QStringLiteral("Mleko"), QStringLiteral("l"));
    m_salt = m_fixture->addProduct(QStringLiteral("Sól"), QStringLiteral("kg"));
    QVERIFY(
        db().exec(QStringLiteral("UPDATE K_Magazyn SET IDD=? WHERE ID=?"), {m_bakery, m_bread}));
}

void TestOrderWindow::cleanup()
{
    m_fixture.reset();
}

std::unique_ptr<OrderWindow> TestOrderWindow::openWindow(bool planning)
{
    auto window = std::make_unique<OrderWindow>(db(), m_prompter, planning);
    if (!showActive(window.get()))
        qWarning("the order window did not become active");
    return window;
}

int TestOrderWindow::selectProduct(OrderWindow &window, const QString &name)
{
    for (int row = 0; row < window.productModel()->rowCount(); ++row) {
        if (window.productModel()->record(row).name == name) {
            window.productGrid()->selectRow(row);
            return row;
        }
    }
    return -1;
}

// "&Zamów" opens the order window; once it closes, the main window reads its lists again.
void TestOrderWindow::openedFromTheWarehouseTab()
{
    std::unique_ptr<MainWindow> main = makeMainWindow(*m_fixture, m_prompter);
    QVERIFY(showActive(main.get()));
    QPushButton *order = main->warehouseTab()->button(QStringLiteral("orderButton"));
    QVERIFY(order);
    bool leftOpen = true;
    const bool opened = whileModal(
        [order] { order->click(); },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("Zamawianie"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Zamów"));
            auto *orders = static_cast<OrderWindow *>(&dialog);
            QCOMPARE(orders->productModel()->rowCount(), 3);
            // Planning is off: the planned-menus button does not show.
            QVERIFY(!child<QPushButton>(&dialog, "addMissingButton")->isVisible());
            QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Stan=7 WHERE ID=?"), {m_salt}));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        },
        &leftOpen);
    QVERIFY(opened);
    QVERIFY(!leftOpen);
    const auto *stock = main->warehouseTab()->stockModel();
    bool found = false;
    for (int row = 0; row < stock->rowCount(); ++row) {
        if (stock->record(row).id == m_salt) {
            QCOMPARE(stock->record(row).quantity, 7.0f);
            found = true;
        }
    }
    QVERIFY(found);
}

void TestOrderWindow::hints()
{
    QStatusBar bar;
    HintBar hintBar(&bar);
    OrderWindow window(db(), m_prompter, true, &hintBar);
    const QList<std::pair<const char *, QString>> expected{
        {"productList", QStringLiteral(" Lista magazynowa - aktualne stany.")},
        {"addButton", QStringLiteral(" Dodaj do zamówienia pozycję z magazynu.")},
        {"orderList", QStringLiteral(" Lista zamawianych produktów.")},
        {"addMissingButton",
         QStringLiteral(" Kliknij by dodać do listy zamawianych produktów, brakujące produkty "
                        "zaplanowanych karmilonów.")},
        {"productSearch", QStringLiteral(" Wpisz by szukać w magazynie produktow.")},
        {"orderSearch", QStringLiteral(" Wpisz by szukać w zamówieniach.")},
        {"removeRowButton",
         QStringLiteral(" Kliknij by usunąć wskazany produkt z listy zawawianych produktów.")},
        {"removeOrderedButton", QStringLiteral(" Kliknij by usunąć z listy zamawianych "
                                               "produktów, produkty już zamówione.")},
        {"printButton", QStringLiteral(" Kliknij by wydrukować zamówienie(a).")},
        {"closeButton", QString()},
    };
    for (const auto &[name, hint] : expected) {
        QWidget *widget = child<QWidget>(&window, name);
        QVERIFY2(widget, name);
        QCOMPARE(widget->property(HintBar::hintProperty).toString(), hint);
    }
    QCOMPARE(child<QPushButton>(&window, "closeButton")->text(), QStringLiteral("&Zakończ"));
    // An empty order says how it fills.
    QCOMPARE(child<GridView>(&window, "orderList")->shownHint(),
             QStringLiteral("Zamówienie jest puste. Wybierz produkt z listy po lewej i dodaj go "
                            "przyciskiem >>."));
}

void TestOrderWindow::listsAndFilter()
{
    QVERIFY(!OrderList::addByHand(db(), m_bread, QStringLiteral("3")));
    QVERIFY(!OrderList::addByHand(db(), m_salt, QStringLiteral("1,5")));
    std::unique_ptr<OrderWindow> window = openWindow();
    QAbstractItemModelTester productTester(window->productModel());
    QAbstractItemModelTester rowTester(window->rowModel());
    auto *filter = child<QComboBox>(window.get(), "supplierFilter");
    QCOMPARE(filter->currentIndex(), -1);
    QCOMPARE(filter->count(), 3);
    QCOMPARE(filter->itemText(0), QStringLiteral(" "));
    QCOMPARE(filter->itemText(1), QStringLiteral("Brak zdefiniowanego dostawcy"));
    QCOMPARE(filter->itemText(2), QStringLiteral("Piekarnia"));
    QCOMPARE(window->productModel()->columnHeader(3), QStringLiteral("Aktualny stan"));
    QCOMPARE(window->rowModel()->columnHeader(3), QStringLiteral("Zamów ilość"));
    QCOMPARE(window->rowModel()->cellText(1, 3), QStringLiteral("1,50"));
    QCOMPARE(window->productGrid()->currentRowIndex(), 0);
    QCOMPARE(window->rowGrid()->currentRowIndex(), 0);

    window->rowGrid()->selectRow(1);
    filter->setCurrentIndex(2);
    QCOMPARE(window->productModel()->rowCount(), 1);
    QCOMPARE(window->productModel()->record(0).id, m_bread);
    QCOMPARE(window->rowModel()->rowCount(), 1);
    // The row number kept, limited to the last row.
    QCOMPARE(window->rowGrid()->currentRowIndex(), 0);
    filter->setCurrentIndex(1);
    QCOMPARE(window->productModel()->rowCount(), 2);
    QCOMPARE(window->rowModel()->rowCount(), 1);
    QCOMPARE(window->rowModel()->record(0).name, QStringLiteral("Sól"));
}

// A month's flour for a central kitchen: "28 366,00" stands whole, every column in sight.
void TestOrderWindow::largeAmountsShowWhole()
{
    // Planned menus of a large kitchen add up past what one line can be typed with.
    QVERIFY(!OrderList::addByHand(db(), m_bread, QStringLiteral("1")));
    QVERIFY(!OrderList::addByHand(db(), m_salt, QStringLiteral("1")));
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Zamowienia SET Stan=28366 WHERE IDE=?"), {m_bread}));
    QVERIFY(
        db().exec(QStringLiteral("UPDATE K_Zamowienia SET Stan=1234567.5 WHERE IDE=?"), {m_salt}));
    std::unique_ptr<OrderWindow> window = openWindow();
    GridView *grid = window->rowGrid();
    const QFontMetrics metrics(grid->font());
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    for (const QString &amount : {QStringLiteral("28 366,00"), QStringLiteral("1 234 567,50")})
        QVERIFY2(metrics.horizontalAdvance(amount) + 2 * margin <= grid->columnWidth(3),
                 qPrintable(amount));
    QTest::qWait(20);
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
}

// Nothing but a quantity the list took closes `IleZamowic`; each refusal says why and keeps the
// field.
void TestOrderWindow::quantityDialogKeepsBadInput()
{
    std::unique_ptr<OrderWindow> window = openWindow();
    QVERIFY(selectProduct(*window, QStringLiteral("Sól")) >= 0);
    const QString before = databaseText(db());
    QStringList after;
    const bool opened = whileModal(
        [&] { child<QPushButton>(window.get(), "addButton")->click(); },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("IleZamowic"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Zamawiana ilość"));
            QCOMPARE(child<QLabel>(&dialog, "unitLabel")->text(), QStringLiteral("[kg]"));
            auto *field = child<QLineEdit>(&dialog, "quantityField");
            QCOMPARE(field->text(), QString());
            QCOMPARE(field->alignment() & Qt::AlignRight, Qt::AlignRight);
            auto *save = child<QPushButton>(&dialog, "saveButton");
            for (const QString &typed : {QStringLiteral("dużo"), QString(), QStringLiteral("0"),
                                         QStringLiteral("-1"), QStringLiteral("1e30")}) {
                field->setText(typed);
                save->click();
                QVERIFY(dialog.isVisible());
                QCOMPARE(QApplication::focusWidget(), field);
            }
            after << databaseText(db());
            field->clear();
            QTest::keyClicks(field, QStringLiteral("2,5"));
            save->click();
            QVERIFY(!dialog.isVisible());
        });
    QVERIFY(opened);
    QCOMPARE(after, QStringList{before});
    QCOMPARE(m_prompter.texts(),
             (QStringList{OrderList::notNumber, OrderList::notNumber, OrderList::notPositive,
                          OrderList::notPositive, OrderList::notNumber}));
    QCOMPARE(window->rowModel()->rowCount(), 1);
    QCOMPARE(window->rowModel()->record(0).quantity, 2.5f);

    // A double click on a product opens the same dialog; adding 3 makes 5,50.
    QVERIFY(whileModal(
        [&] {
            const int row = selectProduct(*window, QStringLiteral("Sól"));
            const QRect cell =
                window->productGrid()->visualRect(window->productModel()->index(row, 1));
            QTest::mouseClick(window->productGrid()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(window->productGrid()->viewport(), Qt::LeftButton, {},
                               cell.center());
        },
        [&](QDialog &dialog) {
            QTest::keyClicks(child<QLineEdit>(&dialog, "quantityField"), QStringLiteral("3"));
            child<QPushButton>(&dialog, "saveButton")->click();
        }));
    QCOMPARE(window->rowModel()->rowCount(), 1);
    QCOMPARE(window->rowModel()->cellText(0, 3), QStringLiteral("5,50"));
}

void TestOrderWindow::changingAQuantity()
{
    QVERIFY(!OrderList::addByHand(db(), m_milk, QStringLiteral("1234,5")));
    std::unique_ptr<OrderWindow> window = openWindow();
    const QRect cell = window->rowGrid()->visualRect(window->rowModel()->index(0, 1));
    QString shown;
    QVERIFY(whileModal(
        [&] {
            QTest::mouseClick(window->rowGrid()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(window->rowGrid()->viewport(), Qt::LeftButton, {}, cell.center());
        },
        [&](QDialog &dialog) {
            auto *field = child<QLineEdit>(&dialog, "quantityField");
            shown = field->text();
            // Saved as shown, it reads back as the same quantity.
            child<QPushButton>(&dialog, "saveButton")->click();
            QVERIFY(!dialog.isVisible());
        }));
    QCOMPARE(shown, QStringLiteral("1234,50"));
    QCOMPARE(window->rowModel()->record(0).quantity, 1234.5f);
    QVERIFY(whileModal(
        [&] {
            QTest::mouseClick(window->rowGrid()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(window->rowGrid()->viewport(), Qt::LeftButton, {}, cell.center());
        },
        [&](QDialog &dialog) {
            auto *field = child<QLineEdit>(&dialog, "quantityField");
            field->setText(QStringLiteral("7"));
            QTest::keyClick(field, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        }));
    QCOMPARE(window->rowModel()->record(0).quantity, 1234.5f);
}

void TestOrderWindow::plannedMenusButton_data()
{
    QTest::addColumn<bool>("planning");
    QTest::newRow("planning") << true;
    QTest::newRow("issuing") << false;
}

void TestOrderWindow::plannedMenusButton()
{
    QFETCH(bool, planning);
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                     "Wydane, Zamowione) VALUES (1, ?, 4, 1, 'B', 0, 0)"),
                      {m_milk}));
    std::unique_ptr<OrderWindow> window = openWindow(planning);
    auto *button = child<QPushButton>(window.get(), "addMissingButton");
    QCOMPARE(button->text(),
             QStringLiteral("&Dodaj brakujące produkty z zaplanowanych karmilonów"));
    QCOMPARE(button->isVisible(), planning);
    if (!planning)
        return;
    selectProduct(*window, QStringLiteral("Sól"));
    button->click();
    QVERIFY(!button->isEnabled());
    QCOMPARE(window->rowModel()->rowCount(), 1);
    QCOMPARE(window->rowModel()->record(0).name, QStringLiteral("Mleko"));
    QCOMPARE(window->rowModel()->record(0).quantity, 4.0f);
    // The current product stays current.
    QCOMPARE(window->productModel()->record(window->productGrid()->currentRowIndex()).name,
             QStringLiteral("Sól"));
    // A new window offers the step again; it finds nothing more to order.
    window = openWindow(planning);
    button = child<QPushButton>(window.get(), "addMissingButton");
    QVERIFY(button->isEnabled());
    button->click();
    QCOMPARE(window->rowModel()->record(0).quantity, 4.0f);
}

void TestOrderWindow::searchAsYouType()
{
    QVERIFY(!OrderList::addByHand(db(), m_milk, QStringLiteral("1")));
    QVERIFY(!OrderList::addByHand(db(), m_salt, QStringLiteral("1")));
    std::unique_ptr<OrderWindow> window = openWindow();
    auto *box = child<QLineEdit>(window.get(), "productSearch");
    box->setFocus();
    type(box, QStringLiteral("Só"));
    QCOMPARE(window->productModel()->record(window->productGrid()->currentRowIndex()).name,
             QStringLiteral("Sól"));
    QCOMPARE(window->rowModel()->record(window->rowGrid()->currentRowIndex()).name,
             QStringLiteral("Sól"));
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->cursorPosition(), 2);
    // Letter case counts; a list without a match keeps its row.
    QTest::keyClicks(box, QStringLiteral("X"));
    QCOMPARE(window->productModel()->record(window->productGrid()->currentRowIndex()).name,
             QStringLiteral("Sól"));
    auto *orders = child<QLineEdit>(window.get(), "orderSearch");
    orders->setFocus();
    QTest::keyClicks(orders, QStringLiteral("Wiej"));
    QCOMPARE(window->productModel()->record(window->productGrid()->currentRowIndex()).name,
             QStringLiteral("Chleb 'Wiejski'"));
    QCOMPARE(window->rowModel()->record(window->rowGrid()->currentRowIndex()).name,
             QStringLiteral("Sól"));
    QCOMPARE(QApplication::focusWidget(), orders);
}

void TestOrderWindow::deleteRules()
{
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                     "Wydane, Zamowione) VALUES (1, ?, 4, 1, 'B', 0, 0)"),
                      {m_milk}));
    QVERIFY(!OrderList::addMissing(db(), OrderList::Filter::all()));
    QVERIFY(!OrderList::addByHand(db(), m_salt, QStringLiteral("1")));
    std::unique_ptr<OrderWindow> window = openWindow();
    auto *remove = child<QToolButton>(window.get(), "removeRowButton");
    window->rowGrid()->selectRow(0); // Mleko, from the planned menus
    const QString before = databaseText(db());
    remove->click();
    QCOMPARE(databaseText(db()), before);
    QCOMPARE(m_prompter.messages().size(), 1);
    const ScriptedPrompter::Message &message = m_prompter.messages().first();
    QCOMPARE(message.text, OrderList::notOrderedRefusal);
    QCOMPARE(message.kind, 16);
    QCOMPARE(message.title, QStringLiteral("UWAGA !!!"));
    QCOMPARE(message.alignment, Alignment::Center);
    window->rowGrid()->selectRow(1); // Sól, by hand
    remove->click();
    QCOMPARE(window->rowModel()->rowCount(), 1);
    // Printed rows of every supplier go at once, the filter notwithstanding.
    QVERIFY(!OrderList::markOrdered(db(), OrderList::Filter::all()));
    child<QComboBox>(window.get(), "supplierFilter")->setCurrentIndex(2);
    child<QPushButton>(window.get(), "removeOrderedButton")->click();
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Zamowienia")).toInt(), 0);
    QCOMPARE(m_prompter.messages().size(), 1);
}

// The preview marks the rows it printed whole; a preview closed without printing marks nothing.
void TestOrderWindow::printingMarksTheListedRows()
{
    QVERIFY(!OrderList::addByHand(db(), m_bread, QStringLiteral("3")));
    QVERIFY(!OrderList::addByHand(db(), m_salt, QStringLiteral("1")));
    QStatusBar bar;
    HintBar hintBar(&bar);
    auto window = std::make_unique<OrderWindow>(db(), m_prompter, false, &hintBar);
    QVERIFY(showActive(window.get()));
    auto *print = child<QPushButton>(window.get(), "printButton");
    const auto marked = [this] {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM K_Zamowienia WHERE IDTemp=0"))
            .toInt();
    };
    QStringList seen;
    QVERIFY(whileModal(
        [print] { print->click(); },
        [&](QDialog &dialog) {
            seen << dialog.objectName();
            auto *batch = child<QPushButton>(&dialog, "batchButton");
            seen << batch->text();
            seen << batch->property(HintBar::hintProperty).toString();
            seen << child<QWidget>(&dialog, "sheet")->property(HintBar::hintProperty).toString();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }));
    QCOMPARE(seen,
             (QStringList{QStringLiteral("DrukZamowienie"),
                          QStringLiteral("Drukuj zamówienia z podziałem na dostawców"),
                          QStringLiteral(" Kliknij by wydrukować aktualne zamówienia z podziałem "
                                         "na dostawców."),
                          QStringLiteral(" ")}));
    QCOMPARE(marked(), 0);

    // The batch question names the entries after the whole list; "NIE" prints nothing.
    m_prompter.answer(false);
    QVERIFY(whileModal([print] { print->click(); },
                       [&](QDialog &dialog) {
                           child<QPushButton>(&dialog, "batchButton")->click();
                           dialog.reject();
                       }));
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.messages().first().text, ReportBatch::question(2));
    QCOMPARE(marked(), 0);

    // Saved as PDF under the bakery's filter: the bakery's row is ordered, the salt's is not.
    child<QComboBox>(window.get(), "supplierFilter")->setCurrentIndex(2);
    QTemporaryDir out;
    QVERIFY(whileModal([print] { print->click(); },
                       [&](QDialog &dialog) {
                           auto &preview = static_cast<PreviewWindow &>(dialog);
                           QVERIFY(preview.saveAsPdf(out.filePath(QStringLiteral("z.pdf"))));
                           dialog.reject();
                       }));
    QCOMPARE(marked(), 1);
    QVERIFY(window->rowModel()->record(0).ordered);
    QCOMPARE(db().scalar(QStringLiteral("SELECT IDTemp FROM K_Zamowienia WHERE IDE=?"), {m_bread})
                 .toInt(),
             0);
    QVERIFY(db().scalar(QStringLiteral("SELECT IDTemp FROM K_Zamowienia WHERE IDE=?"), {m_salt})
                .isNull());
}

void TestOrderWindow::batchSavedAsPdfMarksEveryOrderItHolds()
{
    QVERIFY(!OrderList::addByHand(db(), m_bread, QStringLiteral("3")));
    QVERIFY(!OrderList::addByHand(db(), m_salt, QStringLiteral("1")));
    const PageSkeleton::Texts texts{QString(), QString(), QString(), QDate(2024, 3, 20)};
    QString error;
    const std::optional<OrderReport> report =
        OrderReport::load(db(), {QStringLiteral(" "), OrderList::Filter::all()}, texts, error);
    QVERIFY(report);
    const OrderBatch batch(db(), OrderList::filterEntries(db()).value().mid(1), texts);
    PreviewWindow preview(*report, QStringLiteral("DrukZamowienie"), m_prompter);
    QTemporaryDir out;
    const auto marked = [this] {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM K_Zamowienia WHERE IDTemp=0"))
            .toInt();
    };
    QCOMPARE(marked(), 0);
    // One file of an order for the rows without a supplier and one for the bakery.
    const QString path = out.filePath(QStringLiteral("wszystkie.pdf"));
    QVERIFY(preview.saveBatchAsPdf(batch, path));
    QCOMPARE(marked(), 2);
}

QTEST_MAIN(TestOrderWindow)
#include "tst_orderwindow.moc"
