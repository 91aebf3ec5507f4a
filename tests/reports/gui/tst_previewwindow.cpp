/*
 * Tests the print preview window and its zoom steps with a report that draws numbered pages and
 * records which page indexes it drew. Zoom is checked on its own first and then through the
 * window's buttons. Paging, the single-page mode, Esc, PDF saving, printing without a print
 * service and printing a report with no pages all go through PreviewWindow. A ScriptedPrompter
 * collects the window's messages. One test chains a main window, a preview and a printer choice
 * dialog as parents, to see a hint reach the main window's status bar.
 */
#include "core/gui/hintbar.h"
#include "reports/canvas.h"
#include "reports/gui/previewwindow.h"
#include "reports/gui/printerchoicedialog.h"
#include "reports/gui/programprinter.h"
#include "reports/pageskeleton.h"
#include "reports/report.h"
#include "reports/reporttext.h"
#include "reports/zoom.h"
#include "scriptedprompter.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A report with a fixed number of pages; each drawPage call appends its zero-based index to drawn,
// so a test can clear drawn and see which pages a grab or an export rendered.
class CountingReport : public Report
{
public:
    explicit CountingReport(int pages) : m_pages(pages) {}
    int pageCount() const override { return m_pages; }
    void drawPage(int index, Canvas &canvas) const override
    {
        drawn << index;
        const PageSkeleton::Texts texts{QStringLiteral("Przedszkole"), QString(),
                                        QStringLiteral("Karmilon"), QDate(2024, 3, 5)};
        // The header and footer come from PageSkeleton; the footer receives the one-based page
        // number and the page count.
        PageSkeleton::begin(canvas, QStringLiteral("Próba"), texts);
        ReportText::print(canvas, 0, 1000, QStringLiteral("strona %1").arg(index + 1));
        PageSkeleton::end(canvas, texts, index + 1, m_pages);
    }
    QString fileName() const override { return QStringLiteral("Proba.pdf"); }
    // Mutable because drawPage is const; the tests clear it just before the step they watch.
    mutable QList<int> drawn;

private:
    int m_pages;
};

// Finds a tool button by object name; the result is null when no such button exists.
QToolButton *button(QWidget &window, const char *name)
{
    return window.findChild<QToolButton *>(QLatin1String(name));
}

} // namespace

class TestPreviewWindow : public QObject
{
    Q_OBJECT

private slots:
    void zoomStepsAndLimits();
    void pagingStaysWithinTheReport();
    void zoomButtonsFollowTheLimits();
    void singlePageWindowHasNoPaging();
    void escCloses();
    void pdfSavedWithoutChangingThePreview();
    void printerChoiceHintReachesTheMainWindow();
    void printServiceThatDoesNotAnswerIsNamed();
    void opensMaximised_data();
    void opensMaximised();
    void reportWithoutPagesIsNotPrinted();
};

// Zoom starts at 1.0 and moves in steps of 0.1: ten presses in reach 2.0, and five presses out
// from natural reach 0.5.
void TestPreviewWindow::zoomStepsAndLimits()
{
    Zoom zoom;
    for (int press = 1; press <= 10; ++press)
        zoom.zoomIn();
    // Compared within 1e-5 because float steps of 0.1 added ten times do not land exactly on 2.0.
    QVERIFY(qAbs(zoom.factor() - 2.0f) < 1e-5f);
    // At 2.0, zooming in still reads as possible; only the refused eleventh press turns canZoomIn
    // off.
    QVERIFY(zoom.canZoomIn());
    zoom.zoomIn(); // the eleventh press is refused
    QVERIFY(qAbs(zoom.factor() - 2.0f) < 1e-5f);
    QVERIFY(!zoom.canZoomIn());
    zoom.zoomOut();
    QVERIFY(zoom.canZoomIn());
    // One step back from the upper limit, to 1.9, enables zooming in again.
    QVERIFY(qAbs(zoom.factor() - 1.9f) < 1e-5f);
    zoom.natural();
    QCOMPARE(zoom.factor(), 1.0f);
    for (int press = 1; press <= 5; ++press)
        zoom.zoomOut();
    QVERIFY(qAbs(zoom.factor() - 0.5f) < 1e-5f);
    zoom.zoomOut();
    // As at the top, the sixth press out is refused, and only then is the lower limit reported.
    QVERIFY(!zoom.canZoomOut());
    QVERIFY(qAbs(zoom.factor() - 0.5f) < 1e-5f);
}

void TestPreviewWindow::pagingStaysWithinTheReport()
{
    ScriptedPrompter prompter;
    CountingReport report(3);
    PreviewWindow window(report, QStringLiteral("DrukMagazyn"), prompter);
    window.show();
    auto *label = window.findChild<QLabel *>(QStringLiteral("pageLabel"));
    // The label reads current/total, and currentPage is one-based.
    QCOMPARE(label->text(), QStringLiteral("1/3"));
    // Previous on the first page stays on page 1.
    button(window, "previousButton")->click();
    QCOMPARE(window.currentPage(), 1);
    button(window, "nextButton")->click();
    button(window, "nextButton")->click();
    // The third Next from page 1 would go past page 3 and is ignored.
    button(window, "nextButton")->click();
    QCOMPARE(window.currentPage(), 3);
    QCOMPARE(label->text(), QStringLiteral("3/3"));
    button(window, "previousButton")->click(); // one page back, not to the first
    QCOMPARE(window.currentPage(), 2);
    report.drawn.clear();
    // Grabbing the sheet repaints it, and only index 1, which is the current page 2, is drawn.
    window.findChild<QWidget *>(QStringLiteral("sheet"))->grab();
    QVERIFY(report.drawn.contains(1));
    QVERIFY(!report.drawn.contains(0));
}

void TestPreviewWindow::zoomButtonsFollowTheLimits()
{
    ScriptedPrompter prompter;
    CountingReport report(1);
    PreviewWindow window(report, QStringLiteral("DrukMagazyn"), prompter);
    window.show();
    QSize before = window.findChild<QWidget *>(QStringLiteral("sheet"))->size();
    // The eleventh click is the refused press, and it disables the button.
    for (int press = 1; press <= 11; ++press)
        button(window, "zoomInButton")->click();
    QVERIFY(!button(window, "zoomInButton")->isEnabled());
    const QSize large = window.findChild<QWidget *>(QStringLiteral("sheet"))->size();
    // At factor 2.0 the sheet's width is within 3 pixels of double, which allows for rounding.
    QVERIFY(qAbs(large.width() - 2 * before.width()) <= 3);
    button(window, "zoomOutButton")->click();
    QVERIFY(button(window, "zoomInButton")->isEnabled());
    button(window, "naturalButton")->click();
    QCOMPARE(window.zoomFactor(), 1.0f);
    // Natural zoom restores exactly the size measured at 1.0.
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("sheet"))->size(), before);
}

void TestPreviewWindow::singlePageWindowHasNoPaging()
{
    ScriptedPrompter prompter;
    CountingReport report(1);
    PreviewWindow window(report, QStringLiteral("DrukKarmilonTydzien"), prompter,
                         PreviewWindow::Paging::SinglePage);
    window.show();
    QVERIFY(!button(window, "previousButton")->isVisible());
    QVERIFY(!button(window, "nextButton")->isVisible());
    QVERIFY(!window.findChild<QLabel *>(QStringLiteral("pageLabel"))->isVisible());
    QVERIFY(button(window, "printButton")->isVisible());
}

void TestPreviewWindow::escCloses()
{
    ScriptedPrompter prompter;
    CountingReport report(1);
    PreviewWindow window(report, QStringLiteral("DrukMagazyn"), prompter);
    window.show();
    // Esc closes the dialog as rejected.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

void TestPreviewWindow::pdfSavedWithoutChangingThePreview()
{
    ScriptedPrompter prompter;
    CountingReport report(4);
    PreviewWindow window(report, QStringLiteral("DrukMagazyn"), prompter);
    window.show();
    // The preview is on page 2 at zoom 1.1 before saving, so the checks after saving show that the
    // export changed neither.
    button(window, "nextButton")->click();
    button(window, "zoomInButton")->click();
    QTemporaryDir dir;
    report.drawn.clear();
    QVERIFY(window.saveAsPdf(dir.filePath(QStringLiteral("a.pdf"))));
    // Saving renders every page in order, not only the page on screen.
    QCOMPARE(report.drawn, QList<int>({0, 1, 2, 3}));
    QCOMPARE(window.currentPage(), 2);
    QVERIFY(qAbs(window.zoomFactor() - 1.1f) < 1e-5f);
    // The folder brak does not exist in the temporary directory, so the save fails, and exactly
    // one message starting with the failure text reaches the prompter.
    QVERIFY(!window.saveAsPdf(dir.filePath(QStringLiteral("brak/a.pdf"))));
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY(prompter.texts().first().startsWith(QStringLiteral("Nie udało się zapisać pliku ")));
}

// `DrukarkaD`, opened over a preview over the main window, puts its hint into the main window's
// status bar.
void TestPreviewWindow::printerChoiceHintReachesTheMainWindow()
{
    QMainWindow main;
    auto *hints = new HintBar(main.statusBar());
    CountingReport report(1);
    ScriptedPrompter prompter;
    PreviewWindow preview(report, QStringLiteral("Próba"), prompter, PreviewWindow::Paging::Paged,
                          &main);
    // The dialog's parent is the preview, and the preview's parent is main.
    PrinterChoiceDialog dialog({QStringLiteral("Biuro"), QStringLiteral("Kuchnia")}, &preview);
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("printers"));
    QVERIFY(list);
    QEvent enter(QEvent::Enter);
    // An Enter event on the list's viewport is what shows the dialog's hint, and the hint is
    // expected in main's status bar.
    QApplication::sendEvent(list->viewport(), &enter);
    QCOMPARE(hints->hint(), PrinterChoiceDialog::hint);
}

void TestPreviewWindow::printServiceThatDoesNotAnswerIsNamed()
{
    // The print service stopped: no printer is listed, but one may well be installed.
    QTemporaryDir dir;
    // CUPS_SERVER points at a socket in an empty temporary directory, where no print service
    // listens.
    qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("cups.sock")).toLocal8Bit());
    ScriptedPrompter prompter;
    CountingReport report(1);
    PreviewWindow window(report, QStringLiteral("DrukMagazyn"), prompter);
    window.show();
    // Printing and the printer button each report that the service is down, which gives two equal
    // messages.
    QVERIFY(!window.print());
    button(window, "printerButton")->click();
    // Unset before the comparisons, because a failed QCOMPARE returns early and would leave the
    // variable set for the later tests.
    qunsetenv("CUPS_SERVER");
    QCOMPARE(prompter.texts(), QStringList(2, ProgramPrinter::serviceDownMessage));
    // A stopped service is not reported as "no printer installed".
    QVERIFY(!prompter.texts().first().contains(QStringLiteral("Nie zainstalowano")));
}

void TestPreviewWindow::opensMaximised_data()
{
    // One row for each Paging mode.
    QTest::addColumn<bool>("paged");
    QTest::newRow("a paged report") << true;
    QTest::newRow("the weekly menu or the monthly summary") << false;
}

// Whoever opens a preview, it opens maximised, as exec() shows it.
void TestPreviewWindow::opensMaximised()
{
    QFETCH(bool, paged);
    ScriptedPrompter prompter;
    CountingReport report(1);
    PreviewWindow window(report, QStringLiteral("DrukKarmilonDzien"), prompter,
                         paged ? PreviewWindow::Paging::Paged : PreviewWindow::Paging::SinglePage);
    window.show();
    // show() alone must leave the window maximised, whichever mode it was opened in.
    QVERIFY(window.windowState() & Qt::WindowMaximized);
}

// A menu without products shows its page but has none to print: neither the printer nor a PDF
// gets a blank page, and the user is told why.
void TestPreviewWindow::reportWithoutPagesIsNotPrinted()
{
    ScriptedPrompter prompter;
    CountingReport report(0);
    // The report has zero pages.
    PreviewWindow window(report, QStringLiteral("DrukKarmilonDzien"), prompter);
    window.show();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.pdf"));
    // Both refusals give the same message, and neither one writes a file.
    QVERIFY(!window.saveAsPdf(path));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!window.print());
    QCOMPARE(prompter.texts(), QStringList({QStringLiteral("Brak zawartości do wydrukowania"),
                                            QStringLiteral("Brak zawartości do wydrukowania")}));
    // The sheet still shows the page.
    window.findChild<QWidget *>(QStringLiteral("sheet"))->grab();
    // drawPage is still called with index 0 even though pageCount is 0.
    QVERIFY(report.drawn.contains(0));
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
