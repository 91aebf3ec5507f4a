/*
 * Exercises the printing path with minimal reports. PrintJob::judge turns facts about a finished
 * job into an Outcome, and countsAsPrinted and settleBatch decide whether to ask the user and
 * which items to mark. BatchDrawing::draw puts a whole batch into one canvas, and PageFit with
 * PainterCanvas places an A4 page on other paper sizes. PagedReport and PagedBatch are small
 * Report and ReportBatch implementations whose per-item page counts can also mean nothing to print
 * or unreadable; PagedBatch records every printed() call. ScriptedPrompter supplies the user's
 * answer and records every text shown.
 */
#include "reports/batchdrawing.h"
#include "reports/pagefit.h"
#include "reports/pageskeleton.h"
#include "reports/paintercanvas.h"
#include "reports/printjob.h"
#include "reports/recordingcanvas.h"
#include "reports/report.h"
#include "reports/reportbatch.h"
#include "reports/reporttext.h"
#include "scriptedprompter.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

using PrintJob::Outcome;

// Registers Outcome with the meta-type system so it can serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(PrintJob::Outcome)

namespace {

// Fixed texts, with an empty second line and a fixed date, keep every drawing repeatable.
const PageSkeleton::Texts texts{QStringLiteral("Przedszkole"), QString(),
                                QStringLiteral("Karmilon"), QDate(2024, 3, 5)};

// A document of `pages` pages, each with the skeleton's page number "n/m".
class PagedReport : public Report
{
public:
    PagedReport(QString name, int pages) : m_name(std::move(name)), m_pages(pages) {}
    int pageCount() const override { return m_pages; }
    // Each page draws the skeleton header, the report name at height 1000, and a footer numbered
    // index + 1 of m_pages, so a three-page report shows 1/3, 2/3 and 3/3.
    void drawPage(int index, Canvas &canvas) const override
    {
        PageSkeleton::begin(canvas, m_name, texts);
        ReportText::print(canvas, 0, 1000, m_name);
        PageSkeleton::end(canvas, texts, index + 1, m_pages);
    }
    QString fileName() const override { return m_name + QStringLiteral(".pdf"); }

private:
    QString m_name;
    int m_pages;
};

// Items of the given page counts; 0 pages: nothing to print; -1: the item cannot be read.
class PagedBatch : public ReportBatch
{
public:
    explicit PagedBatch(QList<int> pages) : m_pages(std::move(pages)) {}
    int count() const override { return int(m_pages.size()); }
    QString itemName(int index) const override { return QStringLiteral("Karta %1").arg(index); }
    // A negative count sets the error and returns null; zero returns null without touching the
    // error. Callers tell nothing to print from cannot be read by whether the error text is empty.
    std::unique_ptr<Report> report(int index, QString &error) const override
    {
        if (m_pages.at(index) < 0) {
            error = QStringLiteral("Nie udało się odczytać karty %1").arg(index);
            return nullptr;
        }
        if (m_pages.at(index) == 0)
            return nullptr;
        return std::make_unique<PagedReport>(itemName(index), m_pages.at(index));
    }
    // The index is recorded before the result is decided, so a failing mark still appears in
    // marked; only m_failingMark returns an error text.
    QString printed(int index) const override
    {
        marked << index;
        return index == m_failingMark ? QStringLiteral("Nie udało się oznaczyć %1").arg(index)
                                      : QString();
    }
    QString printedQuestion() const override { return m_question; }

    // Mutable because printed() is const in ReportBatch; the tests read it directly.
    mutable QList<int> marked;
    QString m_question;
    // -1 means no mark fails, since item indices start at 0.
    int m_failingMark = -1;

private:
    QList<int> m_pages;
};

} // namespace

class TestPrintJob : public QObject
{
    Q_OBJECT

private slots:
    void judge_data();
    void judge();
    void countsAsPrinted_data();
    void countsAsPrinted();
    void batchIsOneDocumentWithEachItemsOwnPages();
    void hundredsOfItemsGoIntoOneJob();
    void unreadableItemStopsTheDrawing();
    void batchSettlesOnlyWhenTheJobCounts_data();
    void batchSettlesOnlyWhenTheJobCounts();
    void pageFitsThePaper_data();
    void pageFitsThePaper();
    void fittedPageLiesWholeOnLetter();
};

void TestPrintJob::judge_data()
{
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<bool>("fileWritten");
    QTest::addColumn<bool>("serviceAnswers");
    QTest::addColumn<bool>("printerListed");
    QTest::addColumn<Outcome>("outcome");

    // An unfinished job is Refused. A file job is Accepted only when the file exists, whatever the
    // service reports. A printer job is Unknown when the service answers and the printer is still
    // listed, and Refused otherwise.
    QTest::newRow("handed to a live service")
        << true << false << false << true << true << Outcome::Unknown;
    QTest::newRow("service stopped while the dialog was open")
        << true << false << false << false << false << Outcome::Refused;
    QTest::newRow("printer removed while the dialog was open")
        << true << false << false << true << false << Outcome::Refused;
    QTest::newRow("the job did not end")
        << false << false << false << true << true << Outcome::Refused;
    QTest::newRow("into a file that is there")
        << true << true << true << false << false << Outcome::Accepted;
    QTest::newRow("into a file that is not")
        << true << true << false << true << true << Outcome::Refused;
}

void TestPrintJob::judge()
{
    QFETCH(bool, ended);
    QFETCH(bool, toFile);
    QFETCH(bool, fileWritten);
    QFETCH(bool, serviceAnswers);
    QFETCH(bool, printerListed);
    QFETCH(Outcome, outcome);
    // The five facts are given in the order ended, toFile, fileWritten, serviceAnswers,
    // printerListed.
    QCOMPARE(PrintJob::judge({ended, toFile, fileWritten, serviceAnswers, printerListed}), outcome);
}

void TestPrintJob::countsAsPrinted_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("counts");

    const QString question = QStringLiteral("Czy zamówienie zostało wydrukowane?");
    // Only Unknown can prompt: with a question it asks and counts the answer, and with an empty
    // question it counts as printed without asking. Accepted always counts and Refused never does,
    // both without asking.
    QTest::newRow("unknown, the user says it printed")
        << Outcome::Unknown << question << true << true << true;
    QTest::newRow("unknown, the user says it did not")
        << Outcome::Unknown << question << false << true << false;
    QTest::newRow("unknown, nothing depends on it")
        << Outcome::Unknown << QString() << false << false << true;
    QTest::newRow("accepted is not asked")
        << Outcome::Accepted << question << false << false << true;
    QTest::newRow("refused is not asked") << Outcome::Refused << question << true << false << false;
}

void TestPrintJob::countsAsPrinted()
{
    QFETCH(Outcome, outcome);
    QFETCH(QString, question);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, counts);
    ScriptedPrompter prompter;
    prompter.answer(answer);
    QCOMPARE(PrintJob::countsAsPrinted(outcome, prompter, question), counts);
    // Whether a prompt was shown is checked through the prompter's recorded texts, so any other
    // wording would fail.
    QCOMPARE(prompter.texts(), asked ? QStringList{question} : QStringList());
}

void TestPrintJob::batchIsOneDocumentWithEachItemsOwnPages()
{
    // Item 1 has no pages and is skipped without error, so drawn is {0, 2, 3} and the canvas holds
    // 2 + 3 + 1 = 6 pages.
    const PagedBatch batch({2, 0, 3, 1});
    RecordingCanvas canvas;
    const BatchDrawing::Result result = BatchDrawing::draw(batch, canvas);
    QCOMPARE(result.problem, QString());
    QVERIFY(!result.cancelled);
    QCOMPARE(result.drawn, (QList<int>{0, 2, 3}));

    static const QRegularExpression pageNumber(QStringLiteral("^\\d+/\\d+$"));
    QStringList sequence;
    // Collects footer page numbers and item names in drawing order; only the numbers are compared
    // below.
    for (const QString &text : canvas.texts()) {
        if (pageNumber.match(text).hasMatch() || text.startsWith(QLatin1String("Karta")))
            sequence << text;
    }
    // The count of "page" entries is one less than the number of pages: 6 pages give 5 here, and
    // 601 give 600 in the next test.
    QCOMPARE(canvas.lines().count(QStringLiteral("page")), 5); // six pages, one job
    // Numbering restarts for each item, so every report keeps its own n/m footer inside the shared
    // document.
    QCOMPARE(sequence.filter(pageNumber), (QStringList{"1/2", "2/2", "1/3", "2/3", "3/3", "1/1"}));
}

void TestPrintJob::hundredsOfItemsGoIntoOneJob()
{
    // More items than a print service keeps jobs: all of them, in order, in the one drawing.
    QList<int> pages(600, 1);
    // The last item has two pages, so 601 pages are drawn in total.
    pages[599] = 2;
    const PagedBatch batch(pages);
    RecordingCanvas canvas;
    QList<int> asked;
    // The callback is asked once per item, and returning true lets every item through.
    const BatchDrawing::Result result = BatchDrawing::draw(batch, canvas, [&](int item) {
        asked << item;
        return true;
    });
    QCOMPARE(result.drawn.size(), 600);
    QCOMPARE(asked.size(), 600);
    QCOMPARE(canvas.lines().count(QStringLiteral("page")), 600);
    // Item names appear in batch order from Karta 0 to Karta 599, with nothing dropped along the
    // way.
    const QStringList names = canvas.texts().filter(QRegularExpression(QStringLiteral("^Karta")));
    QCOMPARE(names.first(), QStringLiteral("Karta 0"));
    QVERIFY(names.contains(QStringLiteral("Karta 500")));
    QCOMPARE(names.last(), QStringLiteral("Karta 599"));
}

void TestPrintJob::unreadableItemStopsTheDrawing()
{
    // Item 2 is unreadable, so drawing stops there with its error text, keeps items 0 and 1, and
    // never reaches item 3.
    const PagedBatch batch({1, 1, -1, 1});
    RecordingCanvas canvas;
    const BatchDrawing::Result result = BatchDrawing::draw(batch, canvas);
    QCOMPARE(result.problem, QStringLiteral("Nie udało się odczytać karty 2"));
    QCOMPARE(result.drawn, (QList<int>{0, 1}));
    QCOMPARE(result.stoppedAt, 2);
    QVERIFY(!canvas.texts().contains(QStringLiteral("Karta 3")));

    RecordingCanvas cancelledCanvas;
    const BatchDrawing::Result cancelled =
        BatchDrawing::draw(batch, cancelledCanvas, [](int item) { return item < 1; });
    QVERIFY(cancelled.cancelled);
    QCOMPARE(cancelled.drawn, QList<int>{0});
    QCOMPARE(cancelled.stoppedAt, 1);
}

void TestPrintJob::batchSettlesOnlyWhenTheJobCounts_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QStringList>("said");

    // The batch wrote items 0 and 2, and marking item 2 fails. Unknown asks the batch's own
    // question, then on yes marks both and shows the failure. Accepted marks without asking, and
    // Refused neither asks nor marks.
    const QString question = QStringLiteral("Czy zamówienia zostały wydrukowane?");
    QTest::newRow("unknown, printed") << Outcome::Unknown << true << QList<int>{0, 2}
                                      << QStringList{question, "Nie udało się oznaczyć 2"};
    QTest::newRow("unknown, not printed")
        << Outcome::Unknown << false << QList<int>() << QStringList{question};
    QTest::newRow("accepted") << Outcome::Accepted << false << QList<int>{0, 2}
                              << QStringList{"Nie udało się oznaczyć 2"};
    QTest::newRow("refused") << Outcome::Refused << true << QList<int>() << QStringList();
}

void TestPrintJob::batchSettlesOnlyWhenTheJobCounts()
{
    QFETCH(Outcome, outcome);
    QFETCH(bool, answer);
    QFETCH(QList<int>, marked);
    QFETCH(QStringList, said);
    // Item 1 has no pages, so only 0 and 2 are passed in as written.
    PagedBatch batch({1, 0, 1});
    batch.m_question = QStringLiteral("Czy zamówienia zostały wydrukowane?");
    batch.m_failingMark = 2;
    ScriptedPrompter prompter;
    prompter.answer(answer);
    // settleBatch returns true exactly when it marked something. A marking failure reaches the
    // user through the same prompter that asked the question.
    QCOMPARE(PrintJob::settleBatch(batch, {0, 2}, outcome, prompter), !marked.isEmpty());
    QCOMPARE(batch.marked, marked);
    QCOMPARE(prompter.texts(), said);
}

void TestPrintJob::pageFitsThePaper_data()
{
    // Paper is given in points and offsets in twips, 20 to a point, as the expected values
    // multiply by 20.
    QTest::addColumn<QSizeF>("paper"); // points
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("offset"); // twips

    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    // A4, and any paper at least as wide and as tall, keeps scale 1 and no offset; 595 × 842 whole
    // points also passes within the tolerances below.
    QTest::newRow("A4") << a4 << 1.0 << QPointF();
    QTest::newRow("A4 in whole points") << QSizeF(595, 842) << 1.0 << QPointF();
    QTest::newRow("A3 keeps natural size")
        << QPageSize(QPageSize::A3).size(QPageSize::Point) << 1.0 << QPointF();
    QTest::newRow("Legal is wide and tall enough") << QSizeF(612, 1008) << 1.0 << QPointF();
    // Letter is wider but shorter: scaled by its height, centred across.
    const double letterScale = 792 / a4.height();
    QTest::newRow("Letter") << QSizeF(612, 792) << letterScale
                            << QPointF((612 - a4.width() * letterScale) / 2 * 20, 0);
    const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point);
    // A5 is proportionally narrower than A4, so it scales by width (about 0.705) and the small
    // spare height is split above and below.
    const double a5Scale = a5.width() / a4.width();
    QTest::newRow("A5") << a5 << a5Scale
                        << QPointF(0, (a5.height() - a4.height() * a5Scale) / 2 * 20);
}

void TestPrintJob::pageFitsThePaper()
{
    QFETCH(QSizeF, paper);
    QFETCH(double, scale);
    QFETCH(QPointF, offset);
    const PageFit::Placement placement = PageFit::onPaper(paper);
    // The scale must match within 0.001 and each offset within 2 twips; the failure message prints
    // the actual values.
    QVERIFY2(qAbs(placement.scale - scale) < 1e-3,
             qPrintable(QString::number(placement.scale, 'f', 5)));
    QVERIFY2(
        qAbs(placement.offset.x() - offset.x()) < 2 && qAbs(placement.offset.y() - offset.y()) < 2,
        qPrintable(QStringLiteral("%1 %2").arg(placement.offset.x()).arg(placement.offset.y())));
    // The whole page lies on the paper.
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    // With the offset converted back to points, the scaled page must end within half a point of
    // the paper's edge, which allows for rounding.
    QVERIFY(placement.offset.x() / 20 + a4.width() * placement.scale <= paper.width() + 0.51);
    QVERIFY(placement.offset.y() / 20 + a4.height() * placement.scale <= paper.height() + 0.51);
}

void TestPrintJob::fittedPageLiesWholeOnLetter()
{
    // Letter at 72 dpi, a pixel a point; the whole A4 page painted black through the canvas.
    QImage paper(612, 792, QImage::Format_RGB32);
    // 72 dpi expressed in dots per meter, so one pixel is one point and the image matches Letter's
    // 612 × 792 points.
    paper.setDotsPerMeterX(qRound(72 / 0.0254));
    paper.setDotsPerMeterY(qRound(72 / 0.0254));
    paper.fill(Qt::white);
    const PageFit::Placement fit = PageFit::onPaper(QSizeF(612, 792));
    {
        // The painter lives in its own block so it finishes before the pixels are read back.
        QPainter painter(&paper);
        PainterCanvas canvas(painter, fit.scale, nullptr, fit.offset);
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point) * 20; // twips
        // The rectangle starts at minus PainterCanvas::margin on both axes and spans A4 in twips,
        // so it is meant to cover the full page rather than start at the canvas origin.
        const double origin = PainterCanvas::margin;
        canvas.filledRectangle(-origin, -origin, a4.width() - origin, a4.height() - origin,
                               Qt::black);
    }
    // Bounding box of dark pixels. It starts inverted so that the first dark pixel sets all four
    // edges.
    int left = paper.width(), right = -1, top = paper.height(), bottom = -1;
    for (int y = 0; y < paper.height(); ++y) {
        for (int x = 0; x < paper.width(); ++x) {
            if (qGray(paper.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The foot of the page reaches the paper's foot and no further; the sides are even.
    QVERIFY2(top <= 1 && bottom >= 790, qPrintable(QStringLiteral("%1..%2").arg(top).arg(bottom)));
    QVERIFY2(qAbs(left - (paper.width() - 1 - right)) <= 1,
             qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
    // Some side margin must remain, as the Letter fit leaves about 26 points on each side.
    QVERIFY(left > 5);
}

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
