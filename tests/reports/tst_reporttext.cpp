#include "reports/pageskeleton.h"
#include "reports/pdfexport.h"
#include "reports/recordingcanvas.h"
#include "reports/report.h"
#include "reports/reporttext.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every character 100 twips wide, so that where a line breaks can be read off the text.
class FixedWidthCanvas : public RecordingCanvas
{
public:
    double textWidth(const QString &text) const override { return 100.0 * text.size(); }
};

// A few pages with a numbered foot, as the stock reports draw them.
class SampleReport : public Report
{
public:
    explicit SampleReport(int pages) : m_pages(pages) {}
    int pageCount() const override { return m_pages; }
    void drawPage(int index, Canvas &canvas) const override
    {
        const PageSkeleton::Texts texts{QStringLiteral("Przedszkole nr 7"),
                                        QStringLiteral("Wyd. 1"), QStringLiteral("Karmilon"),
                                        QDate(2024, 3, 5)};
        PageSkeleton::begin(canvas, QStringLiteral("Stan magazynu"), texts);
        ReportText::print(canvas, 0, 1000,
                          QStringLiteral("Żółć gęślą jaźń, strona %1").arg(index + 1));
        PageSkeleton::end(canvas, texts, index + 1, m_pages);
    }
    QString fileName() const override { return QStringLiteral("Karmilon_2024-03-05.pdf"); }

private:
    int m_pages;
};

} // namespace

class TestReportText : public QObject
{
    Q_OBJECT

private slots:
    void alignment_data();
    void alignment();
    void paragraph_data();
    void paragraph();
    void skeleton();
    void pdfHoldsEveryPageAndPolishLetters();
    void pdfToAFolderThatCannotBeWrittenSaysSo();
    void pdfOfNoPagesIsNotWritten();
};

void TestReportText::alignment_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left starts at x") << int(ReportText::Align::Left) << "text 5000 300 \"abcd\"";
    QTest::newRow("centre") << int(ReportText::Align::Centre) << "text 4800 300 \"abcd\"";
    QTest::newRow("right ends at x") << int(ReportText::Align::Right) << "text 4600 300 \"abcd\"";
}

void TestReportText::alignment()
{
    QFETCH(int, align);
    QFETCH(QString, expected);
    FixedWidthCanvas canvas;
    ReportText::print(canvas, 5000, 300, QStringLiteral("abcd"), ReportText::Align(align));
    QCOMPARE(canvas.lines(), QStringList{expected});
}

void TestReportText::paragraph_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("nextY");

    // Lines are printed at y 1000, 1200, ...; the width counts 100 a character.
    QTest::newRow("fits on one line")
        << "zupa mleczna" << 2000 << QStringList{"zupa mleczna"} << 1200;
    QTest::newRow("breaks at the last blank that fits")
        << "zupa mleczna z ryżem" << 1300 << QStringList{"zupa mleczna", "z ryżem"} << 1400;
    QTest::newRow("caret forces a new line")
        << "zupa^kompot" << 2000 << QStringList{"zupa", "kompot"} << 1400;
    QTest::newRow("two carets in a row make no empty line")
        << "zupa^^kompot" << 2000 << QStringList{"zupa", "kompot"} << 1400;
    QTest::newRow("CR LF is a caret, lone CR and LF vanish")
        << "zupa\r\nkom\npot\r" << 2000 << QStringList{"zupa", "kompot"} << 1400;
    QTest::newRow("empty text prints nothing, takes its line")
        << "" << 2000 << QStringList{} << 1200;
    QTest::newRow("a word wider than the width is split, nothing cut")
        << "ziemniaczki" << 500 << QStringList{"ziemn", "iaczk", "i"} << 1600;
    QTest::newRow("a split word starts its own line, the next words follow its end")
        << "ab ziemniaczki cd" << 500 << QStringList{"ab", "ziemn", "iaczk", "i cd"} << 1800;
    QTest::newRow("a word that fits a line moves whole")
        << "ab cdefgh" << 600 << QStringList{"ab", "cdefgh"} << 1400;
    QTest::newRow("no word is cut where the line is full")
        << "kawa, herbata z cytryną" << 1000 << QStringList{"kawa,", "herbata z", "cytryną"}
        << 1600;
    QTest::newRow("a line never runs past the width")
        << "kompot z jabłek" << 1450 << QStringList{"kompot z", "jabłek"} << 1400;
    QTest::newRow("a text exactly as wide as the column stays on one line")
        << "zupa z ryżem" << 1200 << QStringList{"zupa z ryżem"} << 1200;
    QTest::newRow("blanks in a row are one break")
        << "zupa   mleczna" << 800 << QStringList{"zupa", "mleczna"} << 1400;
}

void TestReportText::paragraph()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QFETCH(int, nextY);
    FixedWidthCanvas canvas;
    const double next = ReportText::printParagraph(canvas, 100, 1000, text, width, 200);
    QCOMPARE(canvas.texts(), lines);
    QCOMPARE(int(next), nextY);
    for (qsizetype i = 0; i < canvas.lines().size(); ++i)
        QVERIFY(
            canvas.lines().at(i).startsWith(QStringLiteral("text 100 %1 ").arg(1000 + 200 * i)));
    // No line reaches into the column's margin.
    for (const QString &line : canvas.texts())
        QVERIFY2(canvas.textWidth(line) <= width, qPrintable(line));
    // Every character of the text is printed somewhere.
    QString joined = canvas.texts().join(QString());
    QString expected = text;
    expected.remove(QRegularExpression(QStringLiteral("[\\r\\n^ ]")));
    QCOMPARE(joined.remove(QLatin1Char(' ')), expected);
}

void TestReportText::skeleton()
{
    FixedWidthCanvas canvas;
    SampleReport(5).drawPage(2, canvas);
    const QStringList expected{"font 10",
                               "width 2",
                               "rect 0 0 10000 700 black",
                               "font 12 bold",
                               "text 4350 300 \"Stan magazynu\"",
                               "font 10",
                               "text 50 50 \"Przedszkole nr 7\"",
                               "text 8250 50 \"Wyd. 1 2024-03-05\"",
                               "text 0 1000 \"Żółć gęślą jaźń, strona 3\"",
                               "font 6",
                               "text 0 14550 \"Karmilon\"",
                               "font 8",
                               "text 9700 14550 \"3/5\""};
    QCOMPARE(canvas.lines(), expected);
}

void TestReportText::pdfHoldsEveryPageAndPolishLetters()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raport.pdf"));
    QCOMPARE(PdfExport::write(SampleReport(3), path), QString());
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(10000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (int page = 1; page <= 3; ++page) {
        QVERIFY2(text.contains(QStringLiteral("Żółć gęślą jaźń, strona %1").arg(page)),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("%1/3").arg(page)));
    }
    QCOMPARE(text.count(QLatin1Char('\f')), 3);
}

// A blank page is no document: nothing is written, and the reason is said.
void TestReportText::pdfOfNoPagesIsNotWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raport.pdf"));
    QCOMPARE(PdfExport::write(SampleReport(0), path),
             QStringLiteral("Brak zawartości do wydrukowania"));
    QVERIFY(!QFile::exists(path));
}

void TestReportText::pdfToAFolderThatCannotBeWrittenSaysSo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brak/raport.pdf"));
    QVERIFY(!PdfExport::write(SampleReport(1), path).isEmpty());
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestReportText)
#include "tst_reporttext.moc"
