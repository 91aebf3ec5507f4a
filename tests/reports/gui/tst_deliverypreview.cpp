/*
 * Drives the delivery register window through its print preview, using a fresh test database for
 * each test function. init gives one wholesaler a March document of 51 lines, two shorter March
 * documents and one February document, and gives a bakery one March line. openRegister then opens
 * the register on 10 March 2026, with an optional supplier and document. Each test clicks the
 * register's print button and inspects the modal preview inside whileModal; the batch's file
 * dialog is handled by a second, nested whileModal. ScriptedPrompter answers and records the
 * questions and messages, and databaseText snapshots show whether the database changed.
 */
#include "core/database.h"
#include "core/gui/hintbar.h"
#include "modaldriver.h"
#include "reports/gui/previewwindow.h"
#include "reports/gui/programprinter.h"
#include "reports/reportbatch.h"
#include "scriptedprompter.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/gui/deliveryregisterwindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

const QString wholesalerName = QStringLiteral("Hurtownia „Społem” Łódź");

// Runs pdftotext with -layout, writing to standard output ("-"), and waits at most 20 seconds. The
// result is empty when the tool is missing or printed nothing, and the caller then skips its text
// checks.
QString pdfText(const QString &pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return QString();
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Looks a child up by object name and type; it returns null when there is none, which the tests
// use to show that a control is absent.
template <typename Widget> Widget *child(QWidget &window, const char *name)
{
    return window.findChild<Widget *>(QLatin1String(name));
}

} // namespace

class TestDeliveryPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void batchOfTheSupplierLeavesTheRegisterAsItWas();
    void noBatchForEverySupplier();

private:
    Database &db() { return m_fixture->db(); }
    void addDelivery(int product, int supplier, const QString &document, const QString &date);
    std::unique_ptr<DeliveryRegisterWindow> openRegister(std::optional<int> supplier,
                                                         const QString &document);

    // Recreated in init and released in cleanup, so every test starts from the same rows.
    std::unique_ptr<TestDatabase> m_fixture;
    // Cleared in init so that an earlier test's questions and messages are not counted.
    ScriptedPrompter m_prompter;
    QStatusBar m_statusBar;
    // Handed to every register opened here, so the register's hints and its preview's hints go to
    // m_statusBar.
    HintBar m_hints{&m_statusBar};
    int m_wholesaler = 0;
    // Holds the batch PDF for as long as the test object lives.
    QTemporaryDir m_out;
};

// Every line is 2 units at 1.5 with index 'P'; only the product, supplier, document and date vary.
void TestDeliveryPreview::addDelivery(int product, int supplier, const QString &document,
                                      const QString &date)
{
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, "
                                     "Cena, Indeks) VALUES (?, ?, ?, ?, 2, 1.5, 'P')"),
                      {product, supplier, document, date}));
}

void TestDeliveryPreview::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    m_prompter.clear();
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?), ('Piekarnia')"),
                      {wholesalerName}));
    // The wholesaler is the first supplier inserted into the fresh database, so its ID is taken as
    // 1 and the bakery's as 2.
    m_wholesaler = 1;
    // Four documents of the wholesaler, one of them in February only.
    for (int n = 1; n <= 51; ++n) {
        // The 51 lines of FV 12/2026 are more than one page of 50 rows, which gives the two-page
        // preview that both tests expect.
        const int product = m_fixture->addProduct(
            QStringLiteral("Produkt %1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("kg"));
        addDelivery(product, m_wholesaler, QStringLiteral("FV 12/2026"),
                    QStringLiteral("2026-03-03"));
    }
    // Products 1 to 3 are among those added by the loop above.
    addDelivery(1, m_wholesaler, QStringLiteral("WZ 7"), QStringLiteral("2026-03-10"));
    addDelivery(2, m_wholesaler, QStringLiteral("FV 14/2026"), QStringLiteral("2026-03-20"));
    addDelivery(3, m_wholesaler, QStringLiteral("FV 9/2026"), QStringLiteral("2026-02-20"));
    // Supplier 2's March line is counted only when the register shows every supplier.
    addDelivery(4, 2, QStringLiteral("FV 1/P"), QStringLiteral("2026-03-04"));
}

void TestDeliveryPreview::cleanup()
{
    m_fixture.reset();
}

std::unique_ptr<DeliveryRegisterWindow>
TestDeliveryPreview::openRegister(std::optional<int> supplier, const QString &document)
{
    // The register opens on 10 March 2026, so March is the period; a null supplier with an empty
    // document selects every supplier.
    auto window = std::make_unique<DeliveryRegisterWindow>(db(), m_prompter, QDate(2026, 3, 10),
                                                           supplier, document, &m_hints);
    window->show();
    return window;
}

// The preview of one document of the supplier, 51 lines on two pages; its batch prints every
// document of the supplier with lines in the period into one PDF, and the preview and the
// register are left where they were. Nothing is written to the database.
void TestDeliveryPreview::batchOfTheSupplierLeavesTheRegisterAsItWas()
{
    // Skipped where a printer is installed, because the batch would go to it instead of to the
    // file dialog this test answers.
    if (!ProgramPrinter::installed().isEmpty())
        QSKIP("a printer is installed: the batch would go to it");
    const std::unique_ptr<DeliveryRegisterWindow> window =
        openRegister(m_wholesaler, QStringLiteral("FV 12/2026"));
    auto *document = child<QComboBox>(*window, "documentField");
    QCOMPARE(document->currentText(), QStringLiteral("FV 12/2026"));
    auto *print = child<QPushButton>(*window, "printButton");
    QVERIFY(print);
    QCOMPARE(print->text(), QStringLiteral("&Drukuj"));
    QCOMPARE(print->property(HintBar::hintProperty),
             QVariant(QStringLiteral(" Kliknij by wydrukować listę dostaw(y).")));
    const QString before = databaseText(db());
    const QString path = m_out.filePath(QStringLiteral("dokumenty.pdf"));
    // Answers yes to the one question the batch asks, ReportBatch::question(4) for the
    // wholesaler's four documents, which is checked below.
    m_prompter.answer(true);
    QStringList labels;
    const bool opened = whileModal(
        [&] { QTest::mouseClick(print, Qt::LeftButton); },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("DrukDostawa"));
            auto *label = child<QLabel>(dialog, "pageLabel");
            labels << label->text();
            auto *batch = child<QPushButton>(dialog, "batchButton");
            QVERIFY(batch);
            QCOMPARE(batch->text(),
                     QStringLiteral("Drukuj wszystkie dokumenty dla: ") + wholesalerName);
            QCOMPARE(batch->property(HintBar::hintProperty),
                     QVariant(QStringLiteral(
                         " Kliknij by wydrukować wszystkie dostawy wybranego dostawcy.")));
            QCOMPARE(child<QWidget>(dialog, "sheet")->property(HintBar::hintProperty),
                     QVariant(QStringLiteral(" ")));
            QVERIFY(child<QToolButton>(dialog, "batchIcon"));
            // Moving to page 2 first lets the checks below show that the batch leaves the preview
            // on that page.
            child<QToolButton>(dialog, "nextButton")->click();
            labels << label->text();
            // Without a printer the batch is saved as one PDF.
            const bool saved = whileModal([&] { batch->click(); },
                                          [&](QDialog &fileDialog) {
                                              auto *files =
                                                  qobject_cast<QFileDialog *>(&fileDialog);
                                              QVERIFY(files);
                                              // Answers the nested file dialog with the temporary
                                              // path and accepts it through its slot, as a click
                                              // on its button would.
                                              files->selectFile(path);
                                              QMetaObject::invokeMethod(files, "accept");
                                          });
            QVERIFY(saved);
            labels << label->text();
            QCOMPARE(static_cast<PreviewWindow &>(dialog).currentPage(), 2);
            dialog.reject();
        });
    QVERIFY(opened);
    // The page label is read on opening, after Next, and after the batch: the batch does not move
    // the preview back to page 1.
    QCOMPARE(labels, (QStringList{"1/2", "2/2", "2/2"}));
    // The batch question is the only message that reached the prompter.
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.messages().first().text, ReportBatch::question(4));
    QCOMPARE(m_prompter.messages().first().title, QStringLiteral("UWAGA !!!"));
    QCOMPARE(document->currentText(), QStringLiteral("FV 12/2026"));
    QCOMPARE(window->model()->rowCount(), 51);
    // Every table reads the same as before, so printing wrote nothing.
    QCOMPARE(databaseText(db()), before);
    QVERIFY(QFile::exists(path));
    const QString text = pdfText(path);
    if (text.isEmpty())
        QSKIP("pdftotext is not installed");
    // There is one supplier line per printed page: FV 12/2026 takes two pages and WZ 7 and FV
    // 14/2026 one each, giving 4, while February's FV 9/2026 prints nothing.
    QCOMPARE(text.count(QStringLiteral("Dostawca: ") + wholesalerName), 4);
    QVERIFY(text.contains(QStringLiteral("wg dokumentu: WZ 7 z dnia: 2026-03-10")));
    QVERIFY(!text.contains(QStringLiteral("FV 9/2026")));
}

void TestDeliveryPreview::noBatchForEverySupplier()
{
    // With no supplier and no document, the register lists the lines of every supplier.
    const std::unique_ptr<DeliveryRegisterWindow> window = openRegister(std::nullopt, QString());
    const bool opened =
        whileModal([&] { child<QPushButton>(*window, "printButton")->click(); },
                   [&](QDialog &dialog) {
                       QCOMPARE(dialog.objectName(), QStringLiteral("DrukDostawa"));
                       // A batch needs one supplier, so neither its button nor its icon exists
                       // here.
                       QVERIFY(!child<QPushButton>(dialog, "batchButton"));
                       QVERIFY(!child<QToolButton>(dialog, "batchIcon"));
                       // Every supplier's lines of March: 51 + 1 + 1 + 1.
                       QCOMPARE(child<QLabel>(dialog, "pageLabel")->text(), QStringLiteral("1/2"));
                       dialog.reject();
                   });
    QVERIFY(opened);
    // Nothing was asked or reported.
    QCOMPARE(m_prompter.texts(), QStringList());
}

QTEST_MAIN(TestDeliveryPreview)
#include "tst_deliverypreview.moc"
