/*
 * Tests the delivery documents report in several ways. It checks the title lines, the split into
 * pages of 50 rows plus the total, and loading from the delivery register by period, supplier and
 * document. It also checks the single PDF holding a supplier's documents in turn, and that none of
 * this writes to the database. Some tests build reports straight from numberedLines and a
 * selection; the others fill a fresh database through addKitchen and load through
 * DeliveryDocumentsReport::load or DeliveryDocumentsBatch. Pages are read as text through
 * ReportReference and RecordingCanvas, PDFs through pdftotext when it is installed, and
 * databaseText snapshots compare the database before and after.
 */
#include "core/database.h"
#include "core/numbers.h"
#include "reportreference.h"
#include "reports/deliverydocumentsreport.h"
#include "reports/pdfexport.h"
#include "reports/recordingcanvas.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/deliveryregister.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Selection = DeliveryDocumentsReport::Selection;
using TitleLine = DeliveryDocumentsReport::TitleLine;

namespace {

using ReportReference::pageTexts;
using ReportReference::recorded;

// The header and footer texts shared by every report here; the reference drawings depend on them.
const PageSkeleton::Texts texts{QStringLiteral("Przedszkole Samorządowe nr 7 w Łodzi"),
                                QStringLiteral("Wyd. 2"), QStringLiteral("Karmilon 1.0"),
                                QDate(2026, 4, 2)};

// Runs pdftotext with -layout to standard output and waits up to 20 seconds; the result is empty
// when the tool is absent.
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

// `count` lines "Produkt 001"... of 2 kg at 1,25 each, dated in March 2026.
QList<DeliveryRegister::Line> numberedLines(int count)
{
    // Each line is worth 2 × 1.25 = 2.5, so n lines total 2.5 n, which is the total pages()
    // expects.
    QList<DeliveryRegister::Line> lines;
    for (int n = 1; n <= count; ++n)
        lines << DeliveryRegister::Line{n,
                                        QStringLiteral("Produkt %1").arg(n, 3, 10, QChar('0')),
                                        QStringLiteral("kg"),
                                        2,
                                        1.25f,
                                        QStringLiteral("2026-03-03")};
    return lines;
}

// Dates are parsed as ISO. The supplier ID and the document form the register's conditions, and
// the supplier name sits beside them for the title line and the file name.
Selection selection(const QString &from, const QString &to, std::optional<int> supplierId = {},
                    const QString &supplierName = {}, const QString &document = {})
{
    return {{QDate::fromString(from, Qt::ISODate), QDate::fromString(to, Qt::ISODate), supplierId,
             document},
            supplierName};
}

} // namespace

class TestDeliveryReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void title_data();
    void title();
    void pages_data();
    void pages();
    void documentOfOneSupplier();
    void conditionsAreBound();
    void batchPdfHoldsEveryDocumentInTurn();
    void printingWritesNothing();
    void unreadableRegisterIsAFailure();

private:
    Database &db() { return m_fixture->db(); }
    int addSupplier(const QString &name);
    void addDelivery(int product, std::optional<int> supplier, const QString &document,
                     const QString &date, float quantity, float price);
    // A supplier with four documents: three in March 2026 (one of 51 lines, the longest name
    // among them), one in February;
    // another supplier's delivery in March. Returns the first supplier.
    int addKitchen();

    // Rebuilt for each test in init.
    std::unique_ptr<TestDatabase> m_fixture;
    // One directory for every PDF, kept until the test object is destroyed.
    QTemporaryDir m_out;
};

void TestDeliveryReport::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestDeliveryReport::cleanup()
{
    m_fixture.reset();
}

int TestDeliveryReport::addSupplier(const QString &name)
{
    // Returns -1 if the insert fails; otherwise it returns the largest ID, which is the new row's
    // ID in a database that only this test writes.
    if (!db().exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"), {name}))
        return -1;
    return db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Dostawcy")).toInt();
}

void TestDeliveryReport::addDelivery(int product, std::optional<int> supplier,
                                     const QString &document, const QString &date, float quantity,
                                     float price)
{
    // Without a supplier, IDD is bound as SQL NULL.
    QVERIFY(db().exec(
        QStringLiteral("INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, "
                       "Cena, Indeks) VALUES (?, ?, ?, ?, ?, ?, 'P')"),
        {product, supplier ? QVariant(*supplier) : QVariant(), document, date, quantity, price}));
}

int TestDeliveryReport::addKitchen()
{
    const int wholesaler = addSupplier(QStringLiteral("Hurtownia „Społem” Łódź"));
    const int bakery = addSupplier(QStringLiteral("Piekarnia Kłos"));
    QList<int> products;
    for (int n = 1; n <= 50; ++n)
        products << m_fixture->addProduct(
            QStringLiteral("Produkt %1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("kg"));
    // The 51st line of FV 12/2026, whose quantity and price the total in documentOfOneSupplier
    // works through.
    const int flour = m_fixture->addProduct(QStringLiteral("Łosoś wędzony, filet bez skóry, "
                                                           "plastry w opakowaniu próżniowym"),
                                            QStringLiteral("op"));
    // Quantities 1 to 50 at 1.5 each: 1.5 × 1275 = 1 912,50.
    for (int n = 0; n < 50; ++n)
        addDelivery(products.at(n), wholesaler, QStringLiteral("FV 12/2026"),
                    QStringLiteral("2026-03-03"), 1 + n, 1.5f);
    addDelivery(flour, wholesaler, QStringLiteral("FV 12/2026"), QStringLiteral("2026-03-03"),
                1234.5f, 12.99f);
    addDelivery(products.at(0), wholesaler, QStringLiteral("WZ 7"), QStringLiteral("2026-03-10"),
                10, 2);
    addDelivery(products.at(1), wholesaler, QStringLiteral("FV 14/2026"),
                QStringLiteral("2026-03-20"), 3, 4);
    // 27 February falls outside every March selection.
    addDelivery(products.at(2), wholesaler, QStringLiteral("FV 9/2026"),
                QStringLiteral("2026-02-27"), 5, 6);
    // The same document number as the wholesaler's, but under another supplier.
    addDelivery(products.at(3), bakery, QStringLiteral("FV 12/2026"), QStringLiteral("2026-03-03"),
                7, 8);
    return wholesaler;
}

void TestDeliveryReport::title_data()
{
    QTest::addColumn<Selection>("chosen");
    QTest::addColumn<QList<TitleLine>>("expected");

    // A whole calendar month gives "za <month> <year>" in 16 points; of the two numbers, 16 is the
    // point size and 600 the y.
    QTest::newRow("one whole month")
        << selection("2026-03-01", "2026-03-31")
        << QList<TitleLine>{{"Przychody magazynowe za Marzec 2026", 16, 600}};
    QTest::newRow("February of a leap year")
        << selection("2024-02-01", "2024-02-29")
        << QList<TitleLine>{{"Przychody magazynowe za Luty 2024", 16, 600}};
    // Several whole months switch to "w okresie od: ... do: ..." in 12 points, still at y 600.
    QTest::newRow("two whole months") << selection("2026-03-01", "2026-04-30")
                                      << QList<TitleLine>{{"Przychody magazynowe w okresie od: "
                                                           "2026-03-01 do: 2026-04-30",
                                                           12, 600}};
    // The same month number a year apart is thirteen months, not March.
    QTest::newRow("March to March a year later") << selection("2025-03-01", "2026-03-31")
                                                 << QList<TitleLine>{{"Przychody magazynowe w "
                                                                      "okresie od: 2025-03-01 do: "
                                                                      "2026-03-31",
                                                                      12, 600}};
    // A period that does not start on the 1st gives the "Dostawy" line at y 400.
    QTest::newRow("from the 5th")
        << selection("2026-03-05", "2026-03-31")
        << QList<TitleLine>{{"Dostawy w okresie od: 2026-03-05 do 2026-03-31", 12, 400}};
    // Neither does a period that stops before the month's last day.
    QTest::newRow("to the 30th of 31")
        << selection("2026-03-01", "2026-03-30")
        << QList<TitleLine>{{"Dostawy w okresie od: 2026-03-01 do 2026-03-30", 12, 400}};
    // A supplier adds its name line at y 750; the ID 3 is never looked up, because the report is
    // handed its lines directly.
    QTest::newRow("a supplier") << selection("2026-03-01", "2026-03-31", 3, "Piekarnia Kłos")
                                << QList<TitleLine>{
                                       {"Dostawy w okresie od: 2026-03-01 do 2026-03-31", 12, 400},
                                       {"Dostawca: Piekarnia Kłos", 12, 750}};
    // A document adds its line at y 1100, with the date taken from the lines: 2026-03-03 for
    // numberedLines.
    QTest::newRow("a document") << selection("2026-03-01", "2026-03-31", {}, {}, "FV 12/2026")
                                << QList<TitleLine>{
                                       {"Dostawy w okresie od: 2026-03-01 do 2026-03-31", 12, 400},
                                       {"wg dokumentu: FV 12/2026 z dnia: 2026-03-03", 12, 1100}};
    // A supplier and a document together give three lines, with the document's date again taken
    // from the lines.
    QTest::newRow("both") << selection("2026-03-01", "2026-03-31", 3, "Piekarnia Kłos", "WZ 1")
                          << QList<TitleLine>{
                                 {"Dostawy w okresie od: 2026-03-01 do 2026-03-31", 12, 400},
                                 {"Dostawca: Piekarnia Kłos", 12, 750},
                                 {"wg dokumentu: WZ 1 z dnia: 2026-03-03", 12, 1100}};
}

void TestDeliveryReport::title()
{
    QFETCH(Selection, chosen);
    QFETCH(QList<TitleLine>, expected);
    // Three lines are enough, since only the first page's title is checked.
    const DeliveryDocumentsReport report(chosen, numberedLines(3), texts);
    QCOMPARE(report.titleLines(), expected);
    // Each line drawn in bold of its size, centred on the page.
    RecordingCanvas canvas;
    report.drawPage(0, canvas);
    const QStringList drawn = canvas.lines();
    for (const TitleLine &line : expected) {
        // Any x matches, since centring sets it; the y and the text, escaped for the pattern, must
        // match exactly.
        const qsizetype at =
            drawn.indexOf(QRegularExpression(QStringLiteral("^text \\d+ %1 \"%2\"$")
                                                 .arg(line.y)
                                                 .arg(QRegularExpression::escape(line.text))));
        // at must be above 0, because the bold font line comes right before the text line.
        QVERIFY2(at > 0, qPrintable(line.text));
        QCOMPARE(drawn.at(at - 1), QStringLiteral("font %1 bold").arg(line.pointSize));
    }
}

void TestDeliveryReport::pages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsOnLastPage");

    // Zero lines still give one page, holding the frame and a total of 0.
    QTest::newRow("none: the frame and a total of nought") << 0 << 1 << 0;
    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("49") << 49 << 1 << 49;
    // A page holds 50 rows, but the total needs room of its own: at 50 rows it moves to a second
    // page with no rows, while 49 rows share their page with it.
    QTest::newRow("50: the total on a page of its own") << 50 << 2 << 0;
    QTest::newRow("51") << 51 << 2 << 1;
    // 120 = 50 + 50 + 20 rows over three pages.
    QTest::newRow("120") << 120 << 3 << 20;
}

void TestDeliveryReport::pages()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    QFETCH(int, rowsOnLastPage);
    const DeliveryDocumentsReport report(selection("2026-03-01", "2026-03-31"),
                                         numberedLines(lines), texts);
    QCOMPARE(report.pageCount(), pages);
    // The total is 2.5 per line, so 120 lines give 300, formatted as the report prints it.
    const QString total = Numbers::format(2.5 * lines, Numbers::Format::Grouped2);
    for (int page = 0; page < pages; ++page) {
        const QStringList printed = pageTexts(report, page);
        // The last text on each page is its "page/pages" counter.
        QCOMPARE(printed.last(), QStringLiteral("%1/%2").arg(page + 1).arg(pages));
        const bool last = page + 1 == pages;
        const int rows = last ? rowsOnLastPage : 50;
        QCOMPARE(printed.filter(QStringLiteral("Produkt ")).size(), rows);
        // Row numbers run on across pages, so page 2 starts at 51; the number after the page's
        // last row must not appear on it.
        QCOMPARE(printed.contains(QString::number(page * 50 + 1)), rows > 0);
        QVERIFY(!printed.contains(QString::number(page * 50 + rows + 1)));
        // The total is printed only on the last page.
        QCOMPARE(printed.contains(total), last);
    }
}

void TestDeliveryReport::documentOfOneSupplier()
{
    const int wholesaler = addKitchen();
    QString error;
    // load returns no report and fills error when it cannot read the register.
    const std::optional<DeliveryDocumentsReport> report = DeliveryDocumentsReport::load(
        db(),
        selection("2026-03-01", "2026-03-31", wholesaler, "Hurtownia „Społem” Łódź", "FV 12/2026"),
        texts, error);
    QVERIFY2(report, qPrintable(error));
    // The bakery's line under the same number is not the wholesaler's document.
    QCOMPARE(report->lines().size(), 51);
    QCOMPARE(report->pageCount(), 2);
    const QStringList first = pageTexts(*report, 0);
    const QStringList second = pageTexts(*report, 1);
    QCOMPARE(first.last(), QStringLiteral("1/2"));
    QCOMPARE(second.last(), QStringLiteral("2/2"));
    // 1.5 x (1 + ... + 50) + 1234.5 x 12.99, each line to the grosz as the decimals multiply
    // (16 036,155 is 16 036,16 on paper, where the single-precision product gave 16 036,15),
    // the total the sum of the printed lines: 1 912,50 + 16 036,16.
    const QString total = QStringLiteral("17 948,66");
    QVERIFY(!first.contains(total));
    QVERIFY2(second.contains(total), qPrintable(second.join(QLatin1Char('|'))));
    QVERIFY(second.contains(QStringLiteral("wg dokumentu: FV 12/2026 z dnia: 2026-03-03")));
    // Spaces and the slash become underscores, and the quotation marks around Społem are dropped.
    QCOMPARE(report->fileName(),
             QStringLiteral("Dostawy_2026-03-01_2026-03-31_Hurtownia_Społem_Łódź_FV_12_2026.pdf"));
    // Compared with the stored reference drawing of that name.
    COMPARE_WITH_REFERENCE(recorded(*report), QStringLiteral("deliveries_document_51"));
}

void TestDeliveryReport::conditionsAreBound()
{
    const int odd = addSupplier(QStringLiteral("O'Brien & Syn"));
    const int other = addSupplier(QStringLiteral("Inny"));
    const int product = m_fixture->addProduct(QStringLiteral("Masło"), QStringLiteral("kg"));
    // The supplier name and the document carry quotes and an OR clause, which must reach the query
    // only as values.
    const QString document = QStringLiteral("FV 1' OR '1'='1");
    addDelivery(product, odd, document, QStringLiteral("2026-03-02"), 1, 5);
    addDelivery(product, other, QStringLiteral("FV 2"), QStringLiteral("2026-03-02"), 2, 5);
    addDelivery(product, odd, QStringLiteral("FV 3"), QStringLiteral("2026-03-02"), 3, 5);
    QString error;
    const std::optional<DeliveryDocumentsReport> report = DeliveryDocumentsReport::load(
        db(), selection("2026-03-01", "2026-03-31", odd, "O'Brien & Syn", document), texts, error);
    QVERIFY2(report, qPrintable(error));
    // Only the line with quantity 1 matches: FV 2 belongs to the other supplier, and FV 3 is
    // another document of the same supplier.
    QCOMPARE(report->lines().size(), 1);
    QCOMPARE(report->lines().first().quantity, 1.0f);
    // The name with its apostrophe and ampersand prints unchanged.
    QVERIFY(pageTexts(*report, 0).contains(QStringLiteral("Dostawca: O'Brien & Syn")));
}

void TestDeliveryReport::batchPdfHoldsEveryDocumentInTurn()
{
    const int wholesaler = addKitchen();
    // documents lists every document of the supplier, February's too, in text order, where "FV
    // 14/2026" comes before "FV 9/2026".
    const std::optional<QStringList> documents = DeliveryRegister::documents(db(), wholesaler);
    QVERIFY(documents);
    QCOMPARE(*documents, (QStringList{"FV 12/2026", "FV 14/2026", "FV 9/2026", "WZ 7"}));
    const DeliveryDocumentsBatch batch(
        db(), selection("2026-03-01", "2026-03-31", wholesaler, "Hurtownia „Społem” Łódź"),
        *documents, texts);
    QCOMPARE(batch.count(), 4);
    QStringList seen;
    const QString path = m_out.filePath(QStringLiteral("dokumenty.pdf"));
    // The callback is given each item in turn and returns true to carry on.
    const PdfExport::BatchResult result = PdfExport::writeBatch(batch, path, [&](int item) {
        seen << batch.itemName(item);
        return true;
    });
    QVERIFY2(result.problem.isEmpty(), qPrintable(result.problem));
    // February's document has no line in March.
    QCOMPARE(result.documents, 3);
    // Every document passes through the callback, even the one with no March lines.
    QCOMPARE(seen, *documents);
    const QString text = pdfText(path);
    if (text.isEmpty())
        QSKIP("pdftotext is not installed");
    const qsizetype big =
        text.indexOf(QStringLiteral("wg dokumentu: FV 12/2026 z dnia: 2026-03-03"));
    const qsizetype small =
        text.indexOf(QStringLiteral("wg dokumentu: FV 14/2026 z dnia: 2026-03-20"));
    const qsizetype note = text.indexOf(QStringLiteral("wg dokumentu: WZ 7 z dnia: 2026-03-10"));
    // The documents appear in the PDF in the order of the list.
    QVERIFY2(big >= 0 && small > big && note > small, qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("FV 9/2026")));
    // The supplier line appears on every page: two pages for FV 12/2026 and one each for FV
    // 14/2026 and WZ 7.
    QCOMPARE(text.count(QStringLiteral("Dostawca: Hurtownia „Społem” Łódź")), 4);
    QVERIFY(text.contains(QStringLiteral("2/2")));
    QCOMPARE(text.count(QLatin1Char('\f')), 4); // two pages, then a page a document
}

void TestDeliveryReport::printingWritesNothing()
{
    const int wholesaler = addKitchen();
    // A snapshot of every table, taken before anything is loaded or printed.
    const QString before = databaseText(db());
    QString error;
    for (const Selection &chosen :
         {selection("2026-03-01", "2026-03-31"),
          selection("2026-01-01", "2026-12-31", wholesaler, "Hurtownia „Społem” Łódź", "WZ 7")}) {
        const std::optional<DeliveryDocumentsReport> report =
            DeliveryDocumentsReport::load(db(), chosen, texts, error);
        QVERIFY2(report, qPrintable(error));
        // Draws every page to a recording canvas before the same report is written as a PDF.
        recorded(*report);
        QVERIFY(PdfExport::write(*report, m_out.filePath(QStringLiteral("d.pdf"))).isEmpty());
    }
    const DeliveryDocumentsBatch batch(
        db(), selection("2026-03-01", "2026-03-31", wholesaler, "Hurtownia „Społem” Łódź"),
        DeliveryRegister::documents(db(), wholesaler).value_or(QStringList()), texts);
    QVERIFY(
        PdfExport::writeBatch(batch, m_out.filePath(QStringLiteral("b.pdf"))).problem.isEmpty());
    QCOMPARE(databaseText(db()), before);
}

void TestDeliveryReport::unreadableRegisterIsAFailure()
{
    const int wholesaler = addKitchen();
    // Dropping the deliveries table makes every read of the register fail.
    QVERIFY(db().exec(QStringLiteral("DROP TABLE K_Przyjmie")));
    QString error;
    QVERIFY(
        !DeliveryDocumentsReport::load(db(), selection("2026-03-01", "2026-03-31"), texts, error));
    QVERIFY2(error.startsWith(QStringLiteral("Nie udało się odczytać rejestru dostaw")),
             qPrintable(error));
    const QString path = m_out.filePath(QStringLiteral("blad.pdf"));
    // The batch meets the same failure: it reports a problem and leaves no file at the path.
    const PdfExport::BatchResult result = PdfExport::writeBatch(
        DeliveryDocumentsBatch(db(), selection("2026-03-01", "2026-03-31", wholesaler, "H"),
                               {QStringLiteral("FV 12/2026")}, texts),
        path);
    QVERIFY(!result.problem.isEmpty());
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestDeliveryReport)
#include "tst_deliveryreport.moc"
