#include "../invoicetexts.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "fieldinput.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "settings/suppliers.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/gui/deliverydialog.h"
#include "warehouse/gui/invoicedialog.h"
#include "warehouse/invoiceimport.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using InvoiceTexts::grossLine;

namespace {

void retype(QWidget *field, const QString &text)
{
    auto *combo = qobject_cast<QComboBox *>(field);
    QLineEdit *editor = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(field);
    QTest::mouseClick(editor, Qt::LeftButton);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    type(editor, text);
}

template <typename T> T *field(QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

} // namespace

class TestInvoiceDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unmatchedLinesChosenTakenInAndRemembered();
    void takenBeforeOnlyOnTak();
    void returnNeverTakesIn();
    void refusedFileOpensNoWindow();

private:
    Database &db() { return m_fixture->db(); }
    QString writeInvoice(const QString &text);
    QString ledger();

    std::unique_ptr<TestDatabase> m_fixture;
    ScriptedPrompter m_prompter;
};

void TestInvoiceDialog::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    m_prompter.clear();
    QVERIFY(!Suppliers::save(db(), Suppliers::Entry{"Łąka", {}, {}, {}, {}}, std::nullopt));
    QVERIFY(m_fixture->addProduct(QStringLiteral("Ryż"), QStringLiteral("kg")) > 0);
}

void TestInvoiceDialog::cleanup()
{
    m_fixture.reset();
}

QString TestInvoiceDialog::writeInvoice(const QString &text)
{
    const QString path = m_fixture->folder() + QStringLiteral("/faktura.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return QString();
    return path;
}

QString TestInvoiceDialog::ledger()
{
    return db()
        .scalar(QStringLiteral(
            "SELECT group_concat(r, '\n') FROM (SELECT m.Nazwa || '|' || m.Jednostka || '|' || "
            "r.IDD || '|' || r.Dokument || '|' || printf('%.3f', r.Ilosc) || '|' || "
            "printf('%.5f', r.Cena) || '|' || printf('%.3f', r.Wartosc) AS r FROM K_Przyjmie r "
            "JOIN K_Magazyn m ON m.ID = r.IDP ORDER BY r.ID)"))
        .toString();
}

// The seller and both lines unmatched: the supplier picked, one line given an existing product
// found by part of its name with a factor, the other a new product; the lines shown before are
// the lines written, and the next invoice of the seller needs no choice.
void TestInvoiceDialog::unmatchedLinesChosenTakenInAndRemembered()
{
    const QString path = writeInvoice(
        InvoiceTexts::invoice(grossLine(1, "Ryż biały opak. 10 kg", "op", "2", "40", "80.00") +
                                  grossLine(2, "Kasza jaglana 1 kg", "szt", "4", "6", "24.00"),
                              "104.00"));
    DeliveryDialog delivery(db(), m_prompter, QDate(2026, 3, 5));
    QSignalSpy recorded(&delivery, &DeliveryDialog::lineRecorded);
    bool taken = false;
    QStringList shown;
    bool leftOpen = false;
    QVERIFY(whileModal(
        [&] { taken = delivery.takeInvoice(path); },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("DostawaZFaktury"));
            auto *grid = field<GridView>(dialog, "invoiceLinesGrid");
            QCOMPARE(grid->model()->rowCount(), 2);
            QCOMPARE(grid->currentRowIndex(), 0);
            auto *supplier = field<QComboBox>(dialog, "supplierField");
            QCOMPARE(supplier->currentText(), QStringLiteral(" "));
            supplier->setCurrentIndex(supplier->findText(QStringLiteral("Łąka")));
            emit supplier->activated(supplier->currentIndex());

            // Search as one types: a part of the name finds the product.
            auto *product = field<QComboBox>(dialog, "productField");
            QCOMPARE(product->currentText(), QStringLiteral("Ryż biały opak. 10 kg"));
            retype(product, QStringLiteral("yż"));
            QCOMPARE(product->completer()->completionCount(), 1);
            QCOMPARE(product->completer()->currentCompletion(), QStringLiteral("Ryż"));
            retype(product, QStringLiteral("Ryż"));
            QVERIFY(!field<QComboBox>(dialog, "unitField")->isEnabled());
            retype(field<QLineEdit>(dialog, "unitFactorField"), "10");
            QTest::mouseClick(field<QPushButton>(dialog, "setProductButton"), Qt::LeftButton);
            QCOMPARE(grid->currentRowIndex(), 1);

            retype(product, QStringLiteral("Kasza jaglana"));
            retype(field<QComboBox>(dialog, "unitField"), QStringLiteral("kg"));
            retype(field<QLineEdit>(dialog, "unitFactorField"), "1");
            QTest::mouseClick(field<QPushButton>(dialog, "setProductButton"), Qt::LeftButton);
            QCOMPARE(field<QLabel>(dialog, "invoiceState")->text(),
                     QStringLiteral("Wszystkie pozycje mają produkt."));
            for (int row = 0; row < 2; ++row) {
                QStringList cells;
                for (int column = 1; column < 9; ++column)
                    cells << grid->model()->index(row, column).data().toString();
                shown << cells.join('|');
            }
            QVERIFY(ledger().isEmpty());
            QTest::mouseClick(field<QPushButton>(dialog, "takeInButton"), Qt::LeftButton);
        },
        &leftOpen));
    QVERIFY(!leftOpen);
    QVERIFY(taken);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(shown,
             QStringList({"Ryż biały opak. 10 kg|2|op|Ryż|10|20,00 kg|4,00|80,00",
                          "Kasza jaglana 1 kg|4|szt|Kasza jaglana (nowy)|1|4,00 kg|6,00|24,00"}));
    QCOMPARE(ledger(), QStringLiteral("Ryż|kg|1|FV 12/03/2026|20.000|4.00000|80.000\n"
                                      "Kasza jaglana|kg|1|FV 12/03/2026|4.000|6.00000|24.000"));
    QCOMPARE(recorded.size(), 2);
    QVERIFY(delivery.anyLineRecorded());

    InvoiceTexts::Header next;
    next.number = QStringLiteral("FV 13/03/2026");
    QBuffer buffer;
    buffer.setData(InvoiceTexts::invoice(
                       grossLine(1, "Kasza jaglana 1 kg", "szt", "1", "6", "6.00"), "6.00", next)
                       .toUtf8());
    buffer.open(QIODevice::ReadOnly);
    const auto again =
        InvoiceImport::prepare(db(), std::get<EInvoice::Invoice>(EInvoice::read(buffer)));
    QVERIFY(std::get<InvoiceImport::Prepared>(again).unmatched().isEmpty());
}

void TestInvoiceDialog::takenBeforeOnlyOnTak()
{
    QVERIFY(!Suppliers::save(db(), Suppliers::Entry{InvoiceTexts::sellerName, {}, {}, {}, {}},
                             std::nullopt));
    const QString path =
        writeInvoice(InvoiceTexts::invoice(grossLine(1, "Ryż", "kg", "10", "4", "40.00"), "40.00"));
    DeliveryDialog delivery(db(), m_prompter, QDate(2026, 3, 5));
    const auto takeIn = [&](QDialog &dialog) {
        QTest::mouseClick(field<QPushButton>(dialog, "takeInButton"), Qt::LeftButton);
    };
    bool taken = false;
    QVERIFY(whileModal([&] { taken = delivery.takeInvoice(path); }, takeIn));
    QVERIFY(taken);
    const QString once = databaseText(db());

    bool leftOpen = false;
    m_prompter.answer(false);
    QVERIFY(whileModal([&] { taken = delivery.takeInvoice(path); }, takeIn, &leftOpen));
    QVERIFY(leftOpen && !taken);
    QCOMPARE(m_prompter.texts(), QStringList{InvoiceImport::takenBeforeQuestion});
    QCOMPARE(databaseText(db()), once);

    m_prompter.clear();
    m_prompter.answer(true);
    QVERIFY(whileModal([&] { taken = delivery.takeInvoice(path); }, takeIn, &leftOpen));
    QVERIFY(!leftOpen && taken);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie")).toInt(), 2);
}

// Return in any field of the window writes nothing: it has no default button.
void TestInvoiceDialog::returnNeverTakesIn()
{
    QVERIFY(!Suppliers::save(db(), Suppliers::Entry{InvoiceTexts::sellerName, {}, {}, {}, {}},
                             std::nullopt));
    const QString path =
        writeInvoice(InvoiceTexts::invoice(grossLine(1, "Ryż", "kg", "10", "4", "40.00"), "40.00"));
    DeliveryDialog delivery(db(), m_prompter, QDate(2026, 3, 5));
    const QString before = databaseText(db());
    bool leftOpen = false;
    QVERIFY(whileModal([&] { delivery.takeInvoice(path); },
                       [&](QDialog &dialog) {
                           for (const char *name : {"unitFactorField", "invoiceLinesGrid"}) {
                               QWidget *widget = field<QWidget>(dialog, name);
                               widget->setFocus();
                               QTest::keyClick(widget, Qt::Key_Return);
                           }
                           QTest::keyClick(field<QComboBox>(dialog, "productField")->lineEdit(),
                                           Qt::Key_Return);
                       },
                       &leftOpen));
    QVERIFY(leftOpen);
    QCOMPARE(databaseText(db()), before);
}

void TestInvoiceDialog::refusedFileOpensNoWindow()
{
    InvoiceTexts::Header header;
    header.currency = QStringLiteral("EUR");
    const QString path = writeInvoice(
        InvoiceTexts::invoice(grossLine(1, "Ryż", "kg", "10", "4", "40.00"), "40.00", header));
    DeliveryDialog delivery(db(), m_prompter, QDate(2026, 3, 5));
    bool taken = true;
    QVERIFY(!whileModal([&] { taken = delivery.takeInvoice(path); }, [](QDialog &) {}));
    QVERIFY(!taken);
    QCOMPARE(m_prompter.texts(),
             QStringList{"Faktura jest wystawiona w walucie EUR; program przyjmuje tylko faktury "
                         "w PLN - Przerywam !"});
    QVERIFY(!delivery.anyLineRecorded());
}

QTEST_MAIN(TestInvoiceDialog)
#include "tst_invoicedialog.moc"
