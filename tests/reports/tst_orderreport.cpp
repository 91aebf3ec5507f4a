/*
 * Checks the order report built from K_Zamowienia rows, using a fresh TestDatabase for each test
 * function. It covers page counts, the title for each supplier filter, and a stored reference
 * drawing. It also checks that previewing, PDF export and batch writing leave the database
 * untouched. The private helpers seed K_Dostawcy and K_Zamowienia, and marked() reads back the
 * rows whose IDTemp is 0, which the assertions treat as marked printed. Marking is expected only
 * from OrderBatch::printed and OrderReport::afterPrint, never from drawing or exporting.
 */
#include "core/database.h"
#include "core/numbers.h"
#include "ordering/orderlist.h"
#include "reportreference.h"
#include "reports/orderreport.h"
#include "reports/pdfexport.h"
#include "reports/recordingcanvas.h"
#include "scriptedprompter.h"
#include "tablesnapshot.h"
#include "testdatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using OrderList::Filter;
using OrderList::FilterEntry;

namespace {

using ReportReference::pageTexts;
using ReportReference::recorded;

// Fixed header and footer texts, including a fixed date, so every drawing is repeatable and can be
// compared with the stored reference.
const PageSkeleton::Texts texts{QStringLiteral("Przedszkole Samorządowe nr 7 w Łodzi"),
                                QStringLiteral("Wyd. 2"), QStringLiteral("Karmilon 1.0"),
                                QDate(2024, 3, 5)};

// Entry for the whole list; its label is a single space, and the titles test still expects the
// title "Zamówienie całościowe" for it rather than its label.
const FilterEntry whole{QStringLiteral(" "), Filter::all()};
// Entry for rows with a NULL IDD, which is what addRows writes for std::nullopt.
const FilterEntry withoutSupplier{OrderList::withoutSupplierText, Filter::withoutSupplier()};

} // namespace

class TestOrderReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pageCount_data();
    void pageCount();
    void reference();
    void titles();
    void drawingWritesNothing();
    void batchPrintsEverySupplierWithRows();
    void batchMarksOnlyWhatWasWritten();
    void printedOrderIsMarkedOnlyWhenItCounts_data();
    void printedOrderIsMarkedOnlyWhenItCounts();

private:
    Database &db() { return m_fixture->db(); }
    int supplier(const QString &name);
    void addRows(int count, std::optional<int> supplierId, const QString &prefix);
    QStringList marked();

    // Rebuilt in init and dropped in cleanup, so each test function starts from an empty database.
    std::unique_ptr<TestDatabase> m_fixture;
    // Receives exported PDF files and lives as long as the test object, so files from earlier
    // functions remain until the whole run ends.
    QTemporaryDir m_out;
};

void TestOrderReport::init()
{
    // If the database cannot be set up, QVERIFY ends the function here and the test body never
    // runs.
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestOrderReport::cleanup()
{
    m_fixture.reset();
}

int TestOrderReport::supplier(const QString &name)
{
    // last_insert_rowid belongs to the connection, so it must run on the same db() straight after
    // the INSERT to return the new supplier's id.
    db().exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"), {name});
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

void TestOrderReport::addRows(int count, std::optional<int> supplierId, const QString &prefix)
{
    // Row n is named prefix plus n padded to three digits, e.g. "Produkt 007", and gets Stan n ×
    // 1.25 in stored form, so row 4 holds 5.0. A missing supplier is written as a null int, which
    // places the row under the no-supplier entry.
    for (int n = 1; n <= count; ++n)
        QVERIFY(db().exec(
            QStringLiteral("INSERT INTO K_Zamowienia (Nazwa, Jednostka, IDD, Round, Stan, "
                           "Przelicznik) VALUES (?, 'kg', ?, 0, ?, 0)"),
            {prefix + QStringLiteral(" %1").arg(n, 3, 10, QLatin1Char('0')),
             supplierId ? QVariant(*supplierId) : QVariant(QMetaType(QMetaType::Int)),
             Numbers::toStored(n * 1.25f)}));
}

// Returns names in insert order. It returns an empty list both when no row is marked and when the
// select fails.
QStringList TestOrderReport::marked()
{
    QStringList names;
    std::optional<QSqlQuery> rows =
        db().select(QStringLiteral("SELECT Nazwa FROM K_Zamowienia WHERE IDTemp=0 ORDER BY ID"));
    while (rows && rows->next())
        names << rows->value(0).toString();
    return names;
}

// Pages hold 50 rows: 50 fit on one page, 51 spill onto a second, and 101 need three. An empty
// list still yields one page.
void TestOrderReport::pageCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("empty list") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("a full page") << 50 << 1;
    QTest::newRow("one over") << 51 << 2;
    QTest::newRow("two full pages") << 100 << 2;
    QTest::newRow("101") << 101 << 3;
}

void TestOrderReport::pageCount()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    addRows(rows, std::nullopt, QStringLiteral("Produkt"));
    QString error;
    const std::optional<OrderReport> report = OrderReport::load(db(), whole, texts, error);
    QVERIFY(report);
    QCOMPARE(report->rows().size(), rows);
    QCOMPARE(report->pageCount(), pages);
    // The last page's footer carries "n/n", e.g. "3/3" on page index 2 for 101 rows.
    QVERIFY(pageTexts(*report, pages - 1).contains(QStringLiteral("%1/%1").arg(pages)));
}

void TestOrderReport::reference()
{
    const int bakery = supplier(QStringLiteral("Piekarnia"));
    // These 49 rows plus the two inserted below make 51, one past a full page, so the reference
    // drawing includes a page break.
    addRows(49, bakery, QStringLiteral("Produkt"));
    // Two no-supplier rows carry edge values: a large and a fractional quantity, a NULL and a zero
    // Przelicznik, a long name with quotes and commas, and a name with double quotes.
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Zamowienia (Nazwa, Jednostka, Stan, "
                                     "Przelicznik) VALUES (?, 'op', 12345.5, NULL), "
                                     "(?, 'szt', 0.125, 0)"),
                      {QStringLiteral("Łosoś wędzony 'Bałtyk', filet bez skóry, plastry w "
                                      "opakowaniu próżniowym"),
                       QStringLiteral("Żelatyna \"Dr\" spożywcza")}));
    QString error;
    const std::optional<OrderReport> report = OrderReport::load(db(), whole, texts, error);
    QVERIFY(report);
    QCOMPARE(report->rows().size(), 51);
    QCOMPARE(report->pageCount(), 2);
    QVERIFY(pageTexts(*report, 1).contains(QStringLiteral("2/2")));
    QVERIFY(pageTexts(*report, 0).contains(QStringLiteral("1/2")));
    COMPARE_WITH_REFERENCE(recorded(*report), QStringLiteral("order_51"));
}

void TestOrderReport::titles()
{
    // A name containing double quotes checks that it reaches the title unchanged.
    const int bakery = supplier(QStringLiteral("Piekarnia \"Pod Lipą\""));
    addRows(2, bakery, QStringLiteral("Chleb"));
    addRows(1, std::nullopt, QStringLiteral("Sól"));
    QString error;
    // Only the salt row lacks a supplier, so this report holds one row; the title is the first
    // text drawn on page 0.
    const std::optional<OrderReport> none = OrderReport::load(db(), withoutSupplier, texts, error);
    QVERIFY(none);
    QCOMPARE(none->rows().size(), 1);
    QCOMPARE(pageTexts(*none, 0).first(),
             QStringLiteral("Zamówienie dla: Brak zdefiniowanego dostawcy"));
    const std::optional<OrderReport> bread = OrderReport::load(
        db(), {QStringLiteral("Piekarnia \"Pod Lipą\""), Filter::supplier(bakery)}, texts, error);
    QVERIFY(bread);
    QCOMPARE(bread->rows().size(), 2);
    QCOMPARE(pageTexts(*bread, 0).first(),
             QStringLiteral("Zamówienie dla: Piekarnia \"Pod Lipą\""));
    // The whole list returns all three rows, whatever their supplier.
    const std::optional<OrderReport> all = OrderReport::load(db(), whole, texts, error);
    QCOMPARE(pageTexts(*all, 0).first(), QStringLiteral("Zamówienie całościowe"));
    QCOMPARE(all->rows().size(), 3);
}

// Previewing and saving an order writes nothing: marking is the printing window's business.
void TestOrderReport::drawingWritesNothing()
{
    // 60 rows give two pages, so both drawing and export cross a page break.
    addRows(60, std::nullopt, QStringLiteral("Produkt"));
    // Snapshot of the whole database contents, compared afterwards to show that neither drawing
    // nor export wrote anything.
    const QString before = databaseText(db());
    QString error;
    const std::optional<OrderReport> report = OrderReport::load(db(), whole, texts, error);
    QVERIFY(report);
    recorded(*report);
    QCOMPARE(PdfExport::write(*report, m_out.filePath(QStringLiteral("z.pdf"))), QString());
    QCOMPARE(databaseText(db()), before);
}

void TestOrderReport::batchPrintsEverySupplierWithRows()
{
    const int bakery = supplier(QStringLiteral("Piekarnia"));
    const int dairy = supplier(QStringLiteral("Mleczarnia"));
    // A supplier with no rows still counts as a batch item, but its report comes back null with no
    // error.
    supplier(QStringLiteral("Zieleniak"));
    addRows(2, bakery, QStringLiteral("Chleb"));
    addRows(3, dairy, QStringLiteral("Mleko"));
    addRows(1, std::nullopt, QStringLiteral("Sól"));
    // mid(1) drops the first entry. That leaves the no-supplier entry and one entry per supplier,
    // ordered by name: Mleczarnia precedes Piekarnia even though it was added after it.
    const std::optional<QList<FilterEntry>> entries = OrderList::filterEntries(db());
    QVERIFY(entries);
    const OrderBatch batch(db(), entries->mid(1), texts);
    // "Brak zdefiniowanego dostawcy" first, then every supplier.
    QCOMPARE(batch.count(), 4);
    QCOMPARE(batch.itemName(0), OrderList::withoutSupplierText);
    QCOMPARE(batch.itemName(1), QStringLiteral("Mleczarnia"));
    QStringList titles;
    // Null reports are skipped, so Zieleniak adds no title and only three are collected.
    for (int item = 0; item < batch.count(); ++item) {
        QString error;
        const std::unique_ptr<Report> report = batch.report(item, error);
        QCOMPARE(error, QString());
        if (report)
            titles << pageTexts(*report, 0).first();
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("Zamówienie dla: Brak zdefiniowanego dostawcy"),
                                  QStringLiteral("Zamówienie dla: Mleczarnia"),
                                  QStringLiteral("Zamówienie dla: Piekarnia")}));
    // Building a report for every item marks nothing.
    QCOMPARE(marked(), QStringList());
}

void TestOrderReport::batchMarksOnlyWhatWasWritten()
{
    const int bakery = supplier(QStringLiteral("Piekarnia"));
    const int dairy = supplier(QStringLiteral("Mleczarnia"));
    addRows(1, bakery, QStringLiteral("Chleb"));
    addRows(1, dairy, QStringLiteral("Mleko"));
    const std::optional<QList<FilterEntry>> entries = OrderList::filterEntries(db());
    QVERIFY(entries);
    // Items are 0 for no supplier (with no rows), 1 for Mleczarnia and 2 for Piekarnia.
    const OrderBatch batch(db(), entries->mid(1), texts);

    // Cancelled before the second order: no file, nothing marked.
    const PdfExport::BatchResult cancelled = PdfExport::writeBatch(
        batch, m_out.filePath(QStringLiteral("c.pdf")), [](int item) { return item < 2; });
    // The callback refused item 2, so the run reports itself cancelled and written stays empty,
    // even though item 1 was allowed.
    QVERIFY(cancelled.cancelled);
    QVERIFY(cancelled.written.isEmpty());

    const PdfExport::BatchResult written =
        PdfExport::writeBatch(batch, m_out.filePath(QStringLiteral("b.pdf")));
    QCOMPARE(written.problem, QString());
    QCOMPARE(written.written, (QList<int>{1, 2}));
    // Writing the file marks nothing; rows are marked only by calling printed(index) for one item
    // at a time.
    QCOMPARE(marked(), QStringList());
    QCOMPARE(batch.printed(2), QString());
    // printed(2) marks only Piekarnia's bread row. Because marked() lists rows in insert order,
    // Chleb 001 stays first once Mleko 001 is marked as well.
    QCOMPARE(marked(), QStringList{QStringLiteral("Chleb 001")});
    QCOMPARE(batch.printed(1), QString());
    QCOMPARE(marked(), (QStringList{QStringLiteral("Chleb 001"), QStringLiteral("Mleko 001")}));
}

void TestOrderReport::printedOrderIsMarkedOnlyWhenItCounts_data()
{
    // The outcome travels as an int so the enum needs no metatype registration here. answer is the
    // scripted reply, asked says whether the question was shown, and marked says whether the bread
    // row ends up marked.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("marked");

    // A printer's job: the print service does not say whether it took it.
    QTest::newRow("sent to a printer, the user saw it printed")
        << int(PrintJob::Outcome::Unknown) << true << true << true;
    QTest::newRow("sent to a printer, nothing came out")
        << int(PrintJob::Outcome::Unknown) << false << true << false;
    QTest::newRow("the print service could not have received it")
        << int(PrintJob::Outcome::Refused) << true << false << false;
    QTest::newRow("saved whole into a file")
        << int(PrintJob::Outcome::Accepted) << false << false << true;
}

void TestOrderReport::printedOrderIsMarkedOnlyWhenItCounts()
{
    QFETCH(int, outcome);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, marked);
    const int bakery = supplier(QStringLiteral("Piekarnia"));
    addRows(1, bakery, QStringLiteral("Chleb"));
    // A no-supplier row that must stay unmarked, showing that marking follows the supplier filter.
    addRows(1, std::nullopt, QStringLiteral("Sól"));
    ScriptedPrompter prompter;
    prompter.answer(answer);
    // Only Unknown prompts. The row is marked on Accepted or on a yes answer and never on Refused;
    // an empty return means no error.
    QCOMPARE(OrderReport::afterPrint(db(), Filter::supplier(bakery), PrintJob::Outcome(outcome),
                                     prompter),
             QString());
    QCOMPARE(prompter.texts(), asked ? QStringList{QStringLiteral("Czy zamówienie zostało "
                                                                  "wydrukowane?")}
                                     : QStringList());
    // this-> is required because the fetched bool named marked hides the member function.
    QCOMPARE(this->marked(), marked ? QStringList{QStringLiteral("Chleb 001")} : QStringList());
}

QTEST_MAIN(TestOrderReport)
#include "tst_orderreport.moc"
