#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/datepicker.h"
#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/numbers.h"
#include "core/recordtablemodel.h"
#include "fieldinput.h"
#include "kitchenfixture.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "tablesnapshot.h"
#include "warehouse/gui/deliverylinecorrectiondialog.h"
#include "warehouse/gui/deliveryregisterwindow.h"
#include "warehouse/gui/warehousetab.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

constexpr int bread = 1; // "Chleb": 4 x 3,00 on WZ3 of Piekarnia 'Kłos', 2024-02-14
constexpr int milk = 2;  // "Mleko UHT": 10 x 2,00 on WZ3 of Piekarnia 'Kłos', 2024-02-20
constexpr int oil = 3;   // "Olej": 5 x 8,00 on FV 9, then 1 issued
constexpr int kloss = 3;

void retype(QWidget *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    type(field, text);
}

template <typename T> T *child(QWidget &parent, const QString &name)
{
    return parent.findChild<T *>(name);
}

} // namespace

class TestDeliveryCorrectionWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registerFromCard();
    void correctionThroughTab();
    void correctionAfterIssueRefused();
    void untouchedFiguresSaveUnchanged();
    void conflictPanel();
    void noteRenamedThroughTab();

private:
    Database &db() { return m_fixture->db(); }
    QString everything();
    WarehouseTab *openOn(int product);
    void click(const QString &button);

    std::unique_ptr<KitchenFixture> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void TestDeliveryCorrectionWindows::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate(2024, 3, 20));
    QVERIFY(m_fixture->ready());
    m_prompter.clear();
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Chleb"), QStringLiteral("szt"), 4, 12, 3),
             bread);
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Mleko UHT"), QStringLiteral("l"), 10, 20, 2),
             milk);
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Olej"), QStringLiteral("l"), 4, 32, 8), oil);
    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_Dostawcy (ID, Nazwa) VALUES (?, ?), (4, 'Sad')"),
                  {kloss, QStringLiteral("Piekarnia 'Kłos'")}));
    QVERIFY(db().exec(QStringLiteral(
        "INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, Cena, Indeks, Wartosc) VALUES "
        "(1, 3, 'WZ3', '2024-02-14', 4, 3, 'P', 12), "
        "(2, 3, 'WZ3', '2024-02-20', 10, 2, 'P', 20), "
        "(3, 4, 'FV 9', '2024-02-21', 5, 8, 'P', 40), "
        "(3, NULL, 'A1', '2024-02-22', -1, 8, 'A', -8)")));
}

void TestDeliveryCorrectionWindows::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

QString TestDeliveryCorrectionWindows::everything()
{
    return tableText(db(), QStringLiteral("K_Magazyn")) + QStringLiteral("\n--\n") +
           tableText(db(), QStringLiteral("K_Przyjmie")) + QStringLiteral("\n--\n") +
           tableText(db(), QStringLiteral("K_Dostawcy"));
}

WarehouseTab *TestDeliveryCorrectionWindows::openOn(int product)
{
    m_window = openMainWindow(*m_fixture, m_prompter);
    if (!m_window)
        return nullptr;
    WarehouseTab *tab = m_window->warehouseTab();
    const int row = tab->stockModel()->rowOfKey(product);
    clickRow(tab->stockList(), row);
    return tab->stockList()->currentRowIndex() == row ? tab : nullptr;
}

void TestDeliveryCorrectionWindows::click(const QString &button)
{
    QTest::mouseClick(m_window->warehouseTab()->button(button), Qt::LeftButton);
}

// The register opens on the card row's month, supplier and document; the blank supplier
// shows every document again. Opening it changes no supplier's name.
void TestDeliveryCorrectionWindows::registerFromCard()
{
    WarehouseTab *tab = openOn(bread);
    QVERIFY(tab);
    const QString before = everything();
    const bool opened = whileModal(
        [&] { click(QStringLiteral("registerButton")); },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("RejestrDostaw"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Rejestr dostaw"));
            QCOMPARE(child<QLineEdit>(dialog, "fromField")->text(), QStringLiteral("2024-02-01"));
            QCOMPARE(child<QLineEdit>(dialog, "toField")->text(), QStringLiteral("2024-02-29"));
            auto *supplier = child<QComboBox>(dialog, "supplierField");
            auto *document = child<QComboBox>(dialog, "documentField");
            QCOMPARE(supplier->currentText(), QStringLiteral("Piekarnia 'Kłos'"));
            QCOMPARE(supplier->itemText(0), QStringLiteral(" "));
            QCOMPARE(document->currentText(), QStringLiteral("WZ3"));
            QCOMPARE(focusedField(&dialog), QStringLiteral("supplierField"));
            QCOMPARE(child<GridView>(dialog, "deliveryList")->property(HintBar::hintProperty),
                     QVariant(QStringLiteral(" Lista dostaw spełniających ustawione warunki "
                                             "filtrujące (daty, dostawca, dokument).")));
            auto *register_ = static_cast<DeliveryRegisterWindow *>(&dialog);
            QCOMPARE(register_->model()->rowCount(), 2);
            QCOMPARE(register_->model()->record(0).product, QStringLiteral("Chleb"));
            QCOMPARE(register_->model()->cellText(1, 5), QStringLiteral("20,00"));
            QCOMPARE(child<QLineEdit>(dialog, "totalField")->text(), QStringLiteral("32,00"));
            QVERIFY(child<QLineEdit>(dialog, "deliveryDateField")->isVisible());
            QCOMPARE(child<QLineEdit>(dialog, "deliveryDateField")->text(),
                     QStringLiteral("2024-02-14"));
            // Every column whole beside the scroll bar a busy month brings.
            auto *grid = child<GridView>(dialog, "deliveryList");
            QVERIFY2(
                grid->width() >= grid->naturalWidth(),
                qPrintable(QStringLiteral("%1 < %2").arg(grid->width()).arg(grid->naturalWidth())));

            supplier->setCurrentIndex(0);
            QCOMPARE(document->currentIndex(), 0);
            QCOMPARE(document->count(), 3); // " ", "FV 9", "WZ3"
            QVERIFY(!child<QLineEdit>(dialog, "deliveryDateField")->isVisible());
            QCOMPARE(register_->model()->rowCount(), 3);
            QCOMPARE(child<QLineEdit>(dialog, "totalField")->text(), QStringLiteral("72,00"));

            // A day taken in the calendar ends the period and redisplays the list.
            const bool picked = whileModal(
                [&] {
                    QTest::mouseClick(child<QToolButton>(dialog, "toCalendarButton"),
                                      Qt::LeftButton);
                },
                [&](QDialog &picker) {
                    static_cast<DatePicker &>(picker).setDate(QDate(2024, 2, 15));
                    QTest::keyClick(picker.focusWidget(), Qt::Key_Return);
                });
            QVERIFY(picked);
            QCOMPARE(child<QLineEdit>(dialog, "toField")->text(), QStringLiteral("2024-02-15"));
            QCOMPARE(register_->model()->rowCount(), 1);
            QCOMPARE(child<QLineEdit>(dialog, "totalField")->text(), QStringLiteral("12,00"));

            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        });
    QVERIFY(opened);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(everything(), before);
}

// 10 x 2,00 corrected to 8 worth 20: the line becomes 8 at 2,50000 and the list shows it.
void TestDeliveryCorrectionWindows::correctionThroughTab()
{
    WarehouseTab *tab = openOn(milk);
    QVERIFY(tab);
    const QString before = everything();
    const bool opened = whileModal(
        [&] { click(QStringLiteral("editDeliveryButton")); },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("PoprawCI"));
            QCOMPARE(child<QComboBox>(dialog, "supplierField")->currentText(),
                     QStringLiteral("Piekarnia 'Kłos'"));
            QCOMPARE(child<QLineEdit>(dialog, "documentField")->text(), QStringLiteral("WZ3"));
            QCOMPARE(child<QLineEdit>(dialog, "dateField")->text(), QStringLiteral("2024-02-20"));
            QCOMPARE(child<QLineEdit>(dialog, "quantityField")->text(), QStringLiteral("10"));
            QCOMPARE(child<QLineEdit>(dialog, "priceField")->text(), QStringLiteral("2"));
            QCOMPARE(child<QLineEdit>(dialog, "valueField")->text(), QStringLiteral("20"));
            QVERIFY(child<QLabel>(dialog, "conflictCaption")->isHidden());

            // Saved with both filled, as the dialog opens: refused, focus on the price.
            QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
            QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral(
                                             "Program wymaga podania albo CENY jednostkowej, albo "
                                             "WARTOŚCI!\rWprowadź tylko jedną z informacji!")});
            QCOMPARE(focusedField(&dialog), QStringLiteral("priceField"));
            retype(child<QLineEdit>(dialog, "dateField"), QStringLiteral("2024-02-30"));
            retype(child<QLineEdit>(dialog, "priceField"), QString());
            QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
            QCOMPARE(m_prompter.texts().size(), 2);
            QCOMPARE(focusedField(&dialog), QStringLiteral("dateField"));
            QCOMPARE(everything(), before);

            retype(child<QLineEdit>(dialog, "dateField"), QStringLiteral("2024-02-21"));
            retype(child<QLineEdit>(dialog, "quantityField"), QStringLiteral("8"));
            retype(child<QLineEdit>(dialog, "valueField"), QStringLiteral("20"));
            QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        });
    QVERIFY(opened);
    QCOMPARE(m_prompter.texts().size(), 2);
    QCOMPARE(db().scalar(QStringLiteral("SELECT IDD || ' ' || Data FROM K_Przyjmie WHERE IDP=2"))
                 .toString(),
             QStringLiteral("3 2024-02-21"));
    const ProductCatalogue::StockItem &item =
        tab->stockModel()->record(tab->stockList()->currentRowIndex());
    QCOMPARE(item.name, QStringLiteral("Mleko UHT"));
    QCOMPARE(item.quantity, 8.0f);
    QCOMPARE(item.value, 20.0f);
    QCOMPARE(tab->cardModel()->record(0).price, 2.5f);
    QCOMPARE(tab->cardModel()->record(0).quantity, 8.0f);
}

void TestDeliveryCorrectionWindows::correctionAfterIssueRefused()
{
    QVERIFY(openOn(oil));
    const QString before = everything();
    click(QStringLiteral("editDeliveryButton"));
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral(
                 "Nie można poprawić ilości lub ceny po pobraniu z magazynu - Przerywam!")});
    QCOMPARE(everything(), before);
}

// 0,125 kg at 12,34567 opens with every digit: emptying only the value saves the line and the
// product as they were (2 decimals made it 0,13 at 12,35: stock +0,005, value +0,062).
void TestDeliveryCorrectionWindows::untouchedFiguresSaveUnchanged()
{
    const int cheese = m_fixture->addProduct(QStringLiteral("Ser"), QStringLiteral("kg"), 0.125f,
                                             1.543f, 12.34567f);
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, "
                                     "Cena, Indeks, Wartosc) VALUES (?, 4, 'FV 10', '2024-02-23', "
                                     "?, ?, 'P', ?)"),
                      {cheese, Numbers::toStored(0.125f), Numbers::toStored(12.34567f),
                       Numbers::toStored(1.543f)}));
    QVERIFY(openOn(cheese));
    const QString before = everything();
    const bool opened = whileModal(
        [&] { click(QStringLiteral("editDeliveryButton")); },
        [&](QDialog &dialog) {
            QCOMPARE(child<QLineEdit>(dialog, "quantityField")->text(), QStringLiteral("0,125"));
            QCOMPARE(child<QLineEdit>(dialog, "priceField")->text(), QStringLiteral("12,34567"));
            QCOMPARE(child<QLineEdit>(dialog, "valueField")->text(), QStringLiteral("1,543"));
            QVERIFY(child<QLabel>(dialog, "conflictCaption")->isHidden());
            retype(child<QLineEdit>(dialog, "valueField"), QString());
            QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        });
    QVERIFY(opened);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(everything(), before);
}

// 3 x 3,33 against 10,00: the panel says so in light red, and clears once the value agrees.
void TestDeliveryCorrectionWindows::conflictPanel()
{
    DeliveryCorrection::DeliveryLine line;
    line.id = 2;
    line.productId = milk;
    line.document = QStringLiteral("WZ3");
    line.date = QStringLiteral("2024-02-20");
    line.quantity = 3;
    line.price = 3.33f;
    DeliveryLineCorrectionDialog dialog(db(), m_prompter, line);
    QVERIFY(showActive(&dialog));
    retype(child<QLineEdit>(dialog, "valueField"), QStringLiteral("10,00"));
    QVERIFY(!child<QLabel>(dialog, "conflictCaption")->isHidden());
    QCOMPARE(child<QLabel>(dialog, "priceFromValue")->text(), QStringLiteral("3,33"));
    QCOMPARE(child<QLabel>(dialog, "valueFromPrice")->text(), QStringLiteral("9,99"));
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(255, 192, 192));
    retype(child<QLineEdit>(dialog, "valueField"), QStringLiteral("9,99"));
    QVERIFY(child<QLabel>(dialog, "conflictCaption")->isHidden());
    QVERIFY(dialog.palette().color(QPalette::Window) != QColor(255, 192, 192));
    dialog.hide();
}

// WZ3 becomes the invoice's number on every product's line.
void TestDeliveryCorrectionWindows::noteRenamedThroughTab()
{
    WarehouseTab *tab = openOn(bread);
    QVERIFY(tab);
    const QString before = everything();
    const bool opened = whileModal(
        [&] { click(QStringLiteral("wzToVatButton")); },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("WzVat"));
            QCOMPARE(child<QLineEdit>(dialog, "noteField")->text(), QStringLiteral("WZ3"));
            QTest::mouseClick(child<QPushButton>(dialog, "changeButton"), Qt::LeftButton);
            QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral(
                                             "Nie wprowadzono oznaczenia dokumentu - Popraw !")});
            QCOMPARE(everything(), before);
            auto *invoice = child<QLineEdit>(dialog, "newDocumentField");
            retype(invoice, QStringLiteral("FV 12/2024 \"Kłos\" nr 1234"));
            QCOMPARE(invoice->text(), QStringLiteral("FV 12/2024 \"Kłos\" nr"));
            QTest::mouseClick(child<QPushButton>(dialog, "changeButton"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        });
    QVERIFY(opened);
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(IDP) FROM K_Przyjmie WHERE "
                                        "Dokument='FV 12/2024 \"Kłos\" nr'"))
                 .toString(),
             QStringLiteral("1,2"));
    QCOMPARE(tab->cardModel()->record(0).document, QStringLiteral("FV 12/2024 \"Kłos\" nr"));

    // An invoice is no delivery note.
    m_prompter.clear();
    click(QStringLiteral("wzToVatButton"));
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral(
                 "By zmienić WZ na VAT, zaznacz dostawę przyjętą przez dokument WZ.")});
}

QTEST_MAIN(TestDeliveryCorrectionWindows)
#include "tst_deliverycorrectionwindows.moc"
