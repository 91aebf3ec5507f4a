#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "core/recordtablemodel.h"
#include "fieldinput.h"
#include "kitchenfixture.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "warehouse/gui/stockcorrectiondialog.h"
#include "warehouse/gui/warehousetab.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

constexpr int bread = 1; // "Chleb": Stan 4, Wartosc 12
constexpr int milk = 2;  // "Mleko UHT": Stan 10, Wartosc 25, one delivery

const QString reasonMissing = QStringLiteral("Pole PRZYCZYNA nie może być puste - Popraw!");
const QString quantityNotNumber =
    QStringLiteral("Pole STAN magazynu zmień o, nie jest liczba - Popraw!");
const QString valueNotNumber =
    QStringLiteral("Pole WARTOŚĆ magazynu zmień o, nie jest liczba - Popraw!");

// Clicks into the field, empties it and types the text.
void retype(QWidget *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    type(field, text);
}

// A grid row as it is shown.
template <typename Record> QStringList cellTexts(const RecordTableModel<Record> &model, int row)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.cellText(row, column);
    return cells;
}

} // namespace

class TestStockCorrectionDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults();
    void refusals_data();
    void refusals();
    void correctionThroughTab();
    void cancelWritesNothing();

private:
    Database &db() { return m_fixture->db(); }
    QString snapshot();
    QString totals(int product);
    bool showDialog();
    bool openWindow();
    template <typename T> T *field(const QString &name) const
    {
        return m_dialog->findChild<T *>(name);
    }

    std::unique_ptr<KitchenFixture> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<StockCorrectionDialog> m_dialog;
    std::unique_ptr<MainWindow> m_window;
};

void TestStockCorrectionDialog::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate(2024, 3, 20));
    QVERIFY(m_fixture->ready());
    m_prompter.clear();
    // Keys 1 and 2: the ledger rows below refer to them.
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Chleb"), QStringLiteral("szt"), 4, 12, 3), 1);
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Mleko UHT"), QStringLiteral("l"), 10, 25, 2.5f),
             2);
    QVERIFY(db().exec(QStringLiteral(
        "INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, Cena, Indeks, Wartosc) VALUES "
        "(1, NULL, 'FV 7/2024', '2024-03-04', 4, 3, 'P', 12), "
        "(2, NULL, 'FV 8/2024', '2024-03-05', 10, 2.5, 'P', 25)")));
}

void TestStockCorrectionDialog::cleanup()
{
    if (m_dialog)
        m_dialog->hide();
    m_dialog.reset();
    m_window.reset();
    m_fixture.reset();
}

QString TestStockCorrectionDialog::totals(int product)
{
    return db()
        .scalar(QStringLiteral("SELECT quote(Stan) || ' ' || quote(Wartosc) FROM K_Magazyn "
                               "WHERE ID=?"),
                {product})
        .toString();
}

QString TestStockCorrectionDialog::snapshot()
{
    const QVariant products = db().scalar(QStringLiteral(
        "SELECT group_concat(r, '\n') FROM (SELECT quote(ID) || quote(Nazwa) || quote(Stan) || "
        "quote(Wartosc) AS r FROM K_Magazyn ORDER BY ID)"));
    const QVariant movements = db().scalar(QStringLiteral(
        "SELECT group_concat(r, '\n') FROM (SELECT quote(ID) || quote(IDP) || quote(IDD) || "
        "quote(Dokument) || quote(Data) || quote(Ilosc) || quote(Cena) || quote(Indeks) || "
        "quote(Uwagi) || quote(Wartosc) AS r FROM K_Przyjmie ORDER BY ID)"));
    return products.toString() + QStringLiteral("\n--\n") + movements.toString();
}

bool TestStockCorrectionDialog::showDialog()
{
    m_dialog = std::make_unique<StockCorrectionDialog>(
        db(), m_prompter, milk, QStringLiteral("Mleko UHT"), QDate(2024, 3, 20));
    return showActive(m_dialog.get());
}

bool TestStockCorrectionDialog::openWindow()
{
    m_window = openMainWindow(*m_fixture, m_prompter);
    return m_window != nullptr;
}

void TestStockCorrectionDialog::defaults()
{
    QVERIFY(showDialog());
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Korekta stanów magazynowych"));
    QCOMPARE(field<QLabel>(QStringLiteral("productName"))->text(), QStringLiteral("Mleko UHT"));
    QCOMPARE(field<QLineEdit>(QStringLiteral("quantityChangeField"))->text(),
             QStringLiteral("0,00"));
    QCOMPARE(field<QLineEdit>(QStringLiteral("valueChangeField"))->text(), QStringLiteral("0,00"));
    QCOMPARE(field<QPlainTextEdit>(QStringLiteral("reasonField"))->toPlainText(), QString());
}

void TestStockCorrectionDialog::refusals_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    QTest::newRow("defaults, no reason") << "0,00"
                                         << "0,00"
                                         << "" << reasonMissing << "reasonField";
    QTest::newRow("figures, no reason") << "-2"
                                        << "-5,00"
                                        << "" << reasonMissing << "reasonField";
    QTest::newRow("words for the quantity")
        << "dwa"
        << "0,00"
        << "Zbite" << quantityNotNumber << "quantityChangeField";
    QTest::newRow("currency in the value") << "0,00"
                                           << "5 zł"
                                           << "Zbite" << valueNotNumber << "valueChangeField";
    QTest::newRow("blanks for a reason")
        << "-2"
        << "-5,00"
        << "   " << QStringLiteral("Pole PRZYCZYNA musi zawierać opis, nie same odstępy - Popraw!")
        << "reasonField";
    QTest::newRow("a billion less")
        << "-1000000000"
        << "0,00"
        << "Zbite"
        << QStringLiteral(
               "Pole STAN magazynu zmień o, musi wynosić między -100 000 a 100 000 - Popraw!")
        << "quantityChangeField";
}

// A refused correction writes nothing and keeps the dialog; once put right it is saved on the
// dialog's date.
void TestStockCorrectionDialog::refusals()
{
    QFETCH(QString, quantity);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    const QString before = snapshot();
    QVERIFY(showDialog());
    retype(field<QLineEdit>(QStringLiteral("quantityChangeField")), quantity);
    retype(field<QLineEdit>(QStringLiteral("valueChangeField")), value);
    retype(field<QPlainTextEdit>(QStringLiteral("reasonField")), reason);
    QTest::mouseClick(field<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);

    QCOMPARE(m_prompter.texts(), QStringList{message});
    QCOMPARE(focusedField(m_dialog.get()), focus);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(snapshot(), before);

    retype(field<QLineEdit>(QStringLiteral("quantityChangeField")), QStringLiteral("-1"));
    retype(field<QLineEdit>(QStringLiteral("valueChangeField")), QStringLiteral("-2,5"));
    retype(field<QPlainTextEdit>(QStringLiteral("reasonField")), QStringLiteral("Zbita butelka"));
    QTest::mouseClick(field<QPushButton>(QStringLiteral("saveButton")), Qt::LeftButton);
    QCOMPARE(m_prompter.texts().size(), 1);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(totals(milk), QStringLiteral("9.0 22.5"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT quote(Data) || quote(Dokument) || quote(Uwagi) "
                                        "FROM K_Przyjmie WHERE Indeks='K'"))
                 .toString(),
             QStringLiteral("'2024-03-20''Korekta''Zbita butelka'"));
}

void TestStockCorrectionDialog::correctionThroughTab()
{
    const QString reason = QStringLiteral("Stłuczone dwa kartony");
    QVERIFY(openWindow());
    WarehouseTab *tab = m_window->warehouseTab();
    clickRow(tab->stockList(), 1);
    QCOMPARE(tab->stockModel()->keyAt(tab->stockList()->currentRowIndex()), milk);

    const bool opened = whileModal(
        [&] { QTest::mouseClick(tab->button(QStringLiteral("correctionButton")), Qt::LeftButton); },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("productName"))->text(),
                     QStringLiteral("Mleko UHT"));
            retype(dialog.findChild<QLineEdit *>(QStringLiteral("quantityChangeField")),
                   QStringLiteral("-2"));
            retype(dialog.findChild<QLineEdit *>(QStringLiteral("valueChangeField")),
                   QStringLiteral("-5,00"));
            retype(dialog.findChild<QPlainTextEdit *>(QStringLiteral("reasonField")), reason);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("saveButton")),
                              Qt::LeftButton);
        });
    QVERIFY(opened);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(totals(milk), QStringLiteral("8.0 20.0"));

    // The list shows the new figures and keeps the product.
    const int row = tab->stockList()->currentRowIndex();
    QCOMPARE(row, 1);
    const ProductCatalogue::StockItem &item = tab->stockModel()->record(row);
    QCOMPARE(item.name, QStringLiteral("Mleko UHT"));
    QCOMPARE(item.quantity, 8.0f);
    QCOMPARE(item.value, 20.0f);
    QCOMPARE(tab->valueField()->text(), QStringLiteral("32,00"));

    // Newest first: the correction on a yellow band, then the delivery as it stood before it.
    RecordTableModel<StockLedger::CardLine> *card = tab->cardModel();
    QCOMPARE(card->rowCount(), 2);
    QStringList correction = cellTexts(*card, 0);
    correction[10].clear(); // today's date
    QCOMPARE(correction, (QStringList{"Korekta", "", "Korekta", "o:", "-2,00", "", "Korekta",
                                      "o:", "-5,00", "", "", "Korekta"}));
    QCOMPARE(card->data(card->index(0, 4), Qt::BackgroundRole).value<QColor>(),
             QColor(255, 255, 0));
    QCOMPARE(cellTexts(*card, 1), (QStringList{"2,50", "", "10,00", "", "10,00", "", "25,00", "",
                                               "25,00", "", "2024-03-05", "FV 8/2024"}));
    QVERIFY(!card->data(card->index(1, 4), Qt::BackgroundRole).isValid());

    // A click on a card row picks its reason for the note; a double-click shows a note with text.
    auto *note = tab->stockCard()->findChild<QLabel *>(QStringLiteral("correctionNote"));
    QVERIFY(note);
    QVERIFY(tab->stockCard()->isVisible());
    clickRow(tab->stockCard(), 1);
    QCOMPARE(note->text(), QString());
    clickRow(tab->stockCard(), 0);
    QCOMPARE(note->text(), reason);
    QVERIFY(!note->isVisible());
    clickRow(tab->stockCard(), 0, Click::Twice);
    QVERIFY(note->isVisible());
    clickRow(tab->stockCard(), 1);
    QCOMPARE(note->text(), QString());
    QVERIFY(!note->isVisible());
}

void TestStockCorrectionDialog::cancelWritesNothing()
{
    const QString before = snapshot();
    QVERIFY(showDialog());
    retype(field<QLineEdit>(QStringLiteral("quantityChangeField")), QStringLiteral("-2"));
    retype(field<QLineEdit>(QStringLiteral("valueChangeField")), QStringLiteral("-5,00"));
    retype(field<QPlainTextEdit>(QStringLiteral("reasonField")), QStringLiteral("Pomyłka"));
    QTest::mouseClick(field<QPushButton>(QStringLiteral("cancelButton")), Qt::LeftButton);

    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(snapshot(), before);
}

QTEST_MAIN(TestStockCorrectionDialog)
#include "tst_stockcorrectiondialog.moc"
