#include "core/database.h"
#include "core/numbers.h"
#include "reportreference.h"
#include "reports/pdfexport.h"
#include "reports/recordingcanvas.h"
#include "reports/reportbatch.h"
#include "reports/stockcardreport.h"
#include "reports/stockstatusreport.h"
#include "tablesnapshot.h"
#include "testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using ReportReference::pageTexts;
using ReportReference::recorded;

const PageSkeleton::Texts texts{QStringLiteral("Przedszkole Samorządowe nr 7 w Łodzi"),
                                QStringLiteral("Wyd. 2"), QStringLiteral("Karmilon 1.0"),
                                QDate(2024, 3, 5)};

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

} // namespace

class TestStockReports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stockPages_data();
    void stockPages();
    void stockReference();
    void skipZero();
    void cardReference_data();
    void cardReference();
    void cardOfManyPages();
    void productWithoutMovements();
    void batchQuestion();
    void batchPdfHoldsEveryCardInTurn();
    void cancelledBatchWritesNoFile();
    void reportsWriteNothing();
    void unreadableLedgerIsAFailure();
    void stockTotalIsTheSumOfThePrintedValues();
    void wideFigureShrinksItsWholeColumn();

private:
    Database &db() { return m_fixture->db(); }
    // `count` products "Produkt 001"... with stock n and value 1.5 n; every seventh empty.
    void addNumberedProducts(int count);
    // The kitchen's small card: deliveries, an issue, a correction, one entered out of order.
    int addCardProduct();
    void addMovement(int product, const QString &kind, const QString &document, const QString &date,
                     float quantity, float price);

    std::unique_ptr<TestDatabase> m_fixture;
    QTemporaryDir m_out;
};

void TestStockReports::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestStockReports::cleanup()
{
    m_fixture.reset();
}

void TestStockReports::addNumberedProducts(int count)
{
    for (int n = 1; n <= count; ++n) {
        const float quantity = n % 7 == 0 ? 0 : float(n);
        QVERIFY(m_fixture->addProduct(QStringLiteral("Produkt %1").arg(n, 3, 10, QLatin1Char('0')),
                                      QStringLiteral("kg"), quantity, quantity * 1.5f) > 0);
    }
}

void TestStockReports::addMovement(int product, const QString &kind, const QString &document,
                                   const QString &date, float quantity, float price)
{
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Przyjmie (IDP, Dokument, Data, Ilosc, Cena, "
                                     "Indeks) VALUES (?, ?, ?, ?, ?, ?)"),
                      {product, document, date, quantity, price, kind}));
}

int TestStockReports::addCardProduct()
{
    // 100 + 20 - 30 (issue) - 5 (correction: 5 fewer, value 12.5 less) = 85, value 212.5.
    const int product =
        m_fixture->addProduct(QStringLiteral("Mąka pszenna"), QStringLiteral("kg"), 85, 212.5f);
    addMovement(product, QStringLiteral("P"), QStringLiteral("FV 1/2024"),
                QStringLiteral("2024-03-01"), 100, 2.5f);
    addMovement(product, QStringLiteral("B"), QStringLiteral("Raport 12"),
                QStringLiteral("2024-03-04"), -30, 2.5f);
    addMovement(product, QStringLiteral("K"), QStringLiteral("Korekta 1"),
                QStringLiteral("2024-03-05"), -5, -12.5f);
    // Entered last, dated before the issue.
    addMovement(product, QStringLiteral("P"), QStringLiteral("WZ 7"), QStringLiteral("2024-03-02"),
                20, 2.5f);
    return product;
}

void TestStockReports::stockPages_data()
{
    QTest::addColumn<int>("products");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsOnLastPage");

    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("49") << 49 << 1 << 49;
    QTest::newRow("50: the total on a page of its own") << 50 << 2 << 0;
    QTest::newRow("51") << 51 << 2 << 1;
    QTest::newRow("120") << 120 << 3 << 20;
}

void TestStockReports::stockPages()
{
    QFETCH(int, products);
    QFETCH(int, pages);
    QFETCH(int, rowsOnLastPage);
    addNumberedProducts(products);
    QString error;
    const std::optional<StockStatusReport> report =
        StockStatusReport::load(db(), false, texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pageCount(), pages);
    double sum = 0;
    for (const ProductCatalogue::StockItem &item : report->items())
        sum += item.value;
    const QString total = Numbers::format(sum, Numbers::Format::Grouped2);
    for (int page = 0; page < pages; ++page) {
        const QStringList printed = pageTexts(*report, page);
        QCOMPARE(printed.last(), QStringLiteral("%1/%2").arg(page + 1).arg(pages));
        const bool last = page + 1 == pages;
        QCOMPARE(printed.contains(total), last);
        const int firstNumber = page * 50 + 1;
        const int rows = last ? rowsOnLastPage : 50;
        QCOMPARE(printed.contains(QString::number(firstNumber)), rows > 0);
        QVERIFY(!printed.contains(QString::number(firstNumber + rows)));
    }
}

void TestStockReports::stockReference()
{
    addNumberedProducts(49);
    m_fixture->addProduct(QStringLiteral("Żurek w butelce"), QStringLiteral("l"), 1234.5f,
                          3086.25f);
    m_fixture->addProduct(QStringLiteral("Łosoś wędzony, filet bez skóry, plastry w opakowaniu "
                                         "próżniowym"),
                          QStringLiteral("op"), -2, -80);
    QString error;
    const std::optional<StockStatusReport> report =
        StockStatusReport::load(db(), false, texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pageCount(), 2);
    COMPARE_WITH_REFERENCE(recorded(*report), QStringLiteral("stock_51"));
}

void TestStockReports::skipZero()
{
    addNumberedProducts(14); // 7 and 14 empty
    m_fixture->addProduct(QStringLiteral("Łosoś wędzony"), QStringLiteral("kg"), -1, -40);
    QString error;
    const std::optional<StockStatusReport> all = StockStatusReport::load(db(), false, texts, error);
    const std::optional<StockStatusReport> report =
        StockStatusReport::load(db(), true, texts, error);
    QVERIFY2(all && report, qPrintable(error));
    QCOMPARE(all->items().size(), 15);
    QCOMPARE(report->items().size(), 12);
    QCOMPARE(report->skipped(), 3);
    QStringList names;
    for (const ProductCatalogue::StockItem &item : report->items())
        names << item.name;
    QCOMPARE(names.first(), QStringLiteral("Produkt 001"));
    QVERIFY(!names.contains(QStringLiteral("Produkt 007")));
    QVERIFY(!names.contains(QStringLiteral("Łosoś wędzony")));
    // The total is that of the listed rows, so that the page adds up.
    QCOMPARE(report->total(), 1.5 * (1 + 2 + 3 + 4 + 5 + 6 + 8 + 9 + 10 + 11 + 12 + 13));
    QCOMPARE(all->total(), report->total() - 40);
    COMPARE_WITH_REFERENCE(recorded(*report), QStringLiteral("stock_skip_zero"));
}

void TestStockReports::cardReference_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QStringList>("firstDocuments");

    // The single card follows the tab's card and the batch the ledger: both by entry order.
    QTest::newRow("single card") << false
                                 << QStringList{"WZ 7", "Korekta 1", "Raport 12", "FV 1/2024"};
    QTest::newRow("batch card") << true
                                << QStringList{"WZ 7", "Korekta 1", "Raport 12", "FV 1/2024"};
}

void TestStockReports::cardReference()
{
    QFETCH(bool, batch);
    QFETCH(QStringList, firstDocuments);
    const int product = addCardProduct();
    QString error;
    std::optional<StockCardReport> report;
    if (batch) {
        const std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(db());
        QVERIFY(list);
        report = StockCardReport::loadForBatch(db(), list->items.first(), texts, error);
    } else {
        report = StockCardReport::load(db(), product, texts, error);
    }
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pageCount(), 1);
    QStringList documents;
    for (const StockLedger::CardLine &line : report->lines())
        documents << line.document;
    QCOMPARE(documents, firstDocuments);
    const QStringList printed = pageTexts(*report, 0);
    QVERIFY(printed.contains(QStringLiteral("Kartoteka magazynowa dla: Mąka pszenna")));
    if (batch) {
        // The correction is an issue of 5 without sign; the card runs back from today's figures
        // to the first delivery's 100 and 250,00.
        QVERIFY(!printed.contains(QStringLiteral("Korekta")));
        QVERIFY(printed.contains(QStringLiteral("5,00")));
        QVERIFY(!printed.contains(QStringLiteral("-5,00")));
        QCOMPARE(report->lines().last().after.quantity, 100.0f);
        QCOMPARE(report->lines().last().after.value, 250.0f);
    }
    COMPARE_WITH_REFERENCE(recorded(*report),
                           batch ? QStringLiteral("card_batch") : QStringLiteral("card_single"));
}

void TestStockReports::cardOfManyPages()
{
    const int product =
        m_fixture->addProduct(QStringLiteral("Ziemniaki"), QStringLiteral("kg"), 51, 76.5f);
    for (int day = 1; day <= 51; ++day)
        addMovement(product, QStringLiteral("P"), QStringLiteral("FV %1/2024").arg(day),
                    QDate(2024, 1, 1).addDays(day).toString(Qt::ISODate), 1, 1.5f);
    QString error;
    const std::optional<StockCardReport> report =
        StockCardReport::load(db(), product, texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pageCount(), 2);
    const QStringList first = pageTexts(*report, 0);
    const QStringList second = pageTexts(*report, 1);
    QCOMPARE(first.last(), QStringLiteral("1/2"));
    QCOMPARE(first.filter(QStringLiteral("/2024")).size(), 50);
    QVERIFY(first.contains(QStringLiteral("FV 51/2024"))); // newest first
    QCOMPARE(second.filter(QStringLiteral("/2024")).size(), 1);
    QVERIFY(second.contains(QStringLiteral("FV 1/2024")));
    COMPARE_WITH_REFERENCE(
        QStringList{QStringLiteral("== strona 2 ==")} +
            [&] {
                RecordingCanvas canvas;
                report->drawPage(1, canvas);
                return canvas.lines();
            }(),
        QStringLiteral("card_51_page2"));
}

void TestStockReports::productWithoutMovements()
{
    const int product = m_fixture->addProduct(QStringLiteral("Lody"), QStringLiteral("szt"));
    QString error;
    const std::optional<StockCardReport> report =
        StockCardReport::load(db(), product, texts, error);
    QVERIFY2(report, qPrintable(error));
    QVERIFY(report->lines().isEmpty());
    const std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(db());
    QVERIFY(list);
    const StockCardBatch batch(db(), list->items, texts);
    QVERIFY(!batch.report(0, error));
    QVERIFY(error.isEmpty()); // nothing to print is not a failure
}

void TestStockReports::batchQuestion()
{
    QCOMPARE(ReportBatch::question(3),
             QStringLiteral("Wydruk składał się będzie z maksymalnie 3 oddzielnych raportów.\r"
                            "Każdy raport może zawierać kilka stron.\rCzy mimo to drukować ?"));
    QVERIFY(ReportBatch::question(1).startsWith(
        QStringLiteral("Wydruk składał się będzie z maksymalnie 1 oddzielnego raportu.\r")));
    QCOMPARE(ReportBatch::questionTitle, QStringLiteral("UWAGA !!!"));
}

void TestStockReports::batchPdfHoldsEveryCardInTurn()
{
    addCardProduct();
    m_fixture->addProduct(QStringLiteral("Lody"), QStringLiteral("szt"));
    const int potatoes =
        m_fixture->addProduct(QStringLiteral("Ziemniaki"), QStringLiteral("kg"), 30, 45);
    addMovement(potatoes, QStringLiteral("P"), QStringLiteral("FV 2/2024"),
                QStringLiteral("2024-03-02"), 30, 1.5f);
    const std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(db());
    QVERIFY(list);
    const StockCardBatch batch(db(), list->items, texts);
    QCOMPARE(batch.count(), 3);
    QStringList seen;
    const QString path = m_out.filePath(QStringLiteral("kartoteki.pdf"));
    const PdfExport::BatchResult result = PdfExport::writeBatch(batch, path, [&](int item) {
        seen << batch.itemName(item);
        return true;
    });
    QVERIFY2(result.problem.isEmpty(), qPrintable(result.problem));
    QCOMPARE(result.documents, 2);
    QCOMPARE(seen, (QStringList{"Lody", "Mąka pszenna", "Ziemniaki"}));
    const QString text = pdfText(path);
    if (text.isEmpty())
        QSKIP("pdftotext is not installed");
    const qsizetype flour = text.indexOf(QStringLiteral("Kartoteka magazynowa dla: Mąka pszenna"));
    const qsizetype potato = text.indexOf(QStringLiteral("Kartoteka magazynowa dla: Ziemniaki"));
    QVERIFY2(flour >= 0 && potato > flour, qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Kartoteka magazynowa dla: Lody")));
    QVERIFY(text.indexOf(QStringLiteral("FV 1/2024")) < potato);
    QVERIFY(text.indexOf(QStringLiteral("FV 2/2024")) > potato);
    QCOMPARE(text.count(QLatin1Char('\f')), 2); // a page a card
}

void TestStockReports::cancelledBatchWritesNoFile()
{
    addCardProduct();
    const std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(db());
    QVERIFY(list);
    const StockCardBatch batch(db(), list->items, texts);
    const QString path = m_out.filePath(QStringLiteral("przerwany.pdf"));
    const PdfExport::BatchResult result =
        PdfExport::writeBatch(batch, path, [](int) { return false; });
    QVERIFY(result.cancelled);
    QVERIFY(!QFile::exists(path));
}

void TestStockReports::reportsWriteNothing()
{
    addNumberedProducts(60);
    const int product = addCardProduct();
    const QString products = tableText(db(), QStringLiteral("K_Magazyn"));
    const QString ledger = tableText(db(), QStringLiteral("K_Przyjmie"));
    QString error;
    for (const bool skip : {false, true}) {
        const std::optional<StockStatusReport> report =
            StockStatusReport::load(db(), skip, texts, error);
        QVERIFY(report);
        QVERIFY(PdfExport::write(*report, m_out.filePath(QStringLiteral("stan.pdf"))).isEmpty());
    }
    const std::optional<StockCardReport> card = StockCardReport::load(db(), product, texts, error);
    QVERIFY(card);
    recorded(*card);
    const std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(db());
    QVERIFY(list);
    QVERIFY(PdfExport::writeBatch(StockCardBatch(db(), list->items, texts),
                                  m_out.filePath(QStringLiteral("wszystkie.pdf")))
                .problem.isEmpty());
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), products);
    QCOMPARE(tableText(db(), QStringLiteral("K_Przyjmie")), ledger);
}

void TestStockReports::unreadableLedgerIsAFailure()
{
    const int product = addCardProduct();
    QVERIFY(db().exec(QStringLiteral("DROP TABLE K_Przyjmie")));
    QString error;
    QVERIFY(!StockCardReport::load(db(), product, texts, error));
    QVERIFY2(error.startsWith(QStringLiteral("Nie udało się odczytać kartoteki produktu")),
             qPrintable(error));
    const std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(db());
    QVERIFY(list);
    const QString path = m_out.filePath(QStringLiteral("blad.pdf"));
    const PdfExport::BatchResult result =
        PdfExport::writeBatch(StockCardBatch(db(), list->items, texts), path);
    QVERIFY(!result.problem.isEmpty());
    QVERIFY(!QFile::exists(path));
}

// Values kept to 3 decimals print rounded: the total is the sum of what is printed.
void TestStockReports::stockTotalIsTheSumOfThePrintedValues()
{
    m_fixture->addProduct(QStringLiteral("Drożdże"), QStringLiteral("kg"), 0.1f, 0.125f);
    m_fixture->addProduct(QStringLiteral("Sól"), QStringLiteral("kg"), 0.1f, 0.125f);
    m_fixture->addProduct(QStringLiteral("Masło"), QStringLiteral("kg"), 100, 151730.70f);
    QString error;
    const std::optional<StockStatusReport> report =
        StockStatusReport::load(db(), false, texts, error);
    QVERIFY2(report, qPrintable(error));
    const QStringList printed = ReportReference::pageTexts(*report, 0);
    QCOMPARE(printed.count(QStringLiteral("0,13")), 2);
    QVERIFY(printed.contains(QStringLiteral("151 730,70")));
    QVERIFY2(printed.contains(QStringLiteral("151 730,96")),
             qPrintable(printed.join(QLatin1Char('|'))));
}

// One figure too wide for its column shrinks the column's figures alike, blanks kept.
void TestStockReports::wideFigureShrinksItsWholeColumn()
{
    m_fixture->addProduct(QStringLiteral("Masło"), QStringLiteral("kg"), 5, 5);
    m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 10, 1234567.875f);
    m_fixture->addProduct(QStringLiteral("Sól"), QStringLiteral("kg"), 1, 15664.43f);
    QString error;
    const std::optional<StockStatusReport> report =
        StockStatusReport::load(db(), false, texts, error);
    QVERIFY2(report, qPrintable(error));
    // The size each value is printed in, from the font in force at its text.
    QMap<QString, QString> sizeOf;
    QString font;
    for (const QString &line : ReportReference::pageLines(*report, 0)) {
        if (line.startsWith(QLatin1String("font ")))
            font = line;
        else if (line.startsWith(QLatin1String("text ")))
            sizeOf.insert(line.section(QLatin1Char('"'), 1, 1), font);
    }
    for (const char *value : {"5,00", "1 234 567,88", "15 664,43"})
        QVERIFY2(sizeOf.contains(QString::fromUtf8(value)), value);
    QVERIFY(sizeOf.value(QStringLiteral("1 234 567,88")) != QStringLiteral("font 10"));
    QCOMPARE(sizeOf.value(QStringLiteral("5,00")), sizeOf.value(QStringLiteral("1 234 567,88")));
    QCOMPARE(sizeOf.value(QStringLiteral("15 664,43")),
             sizeOf.value(QStringLiteral("1 234 567,88")));
}

QTEST_MAIN(TestStockReports)
#include "tst_stockreports.moc"
