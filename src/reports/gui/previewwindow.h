#pragma once

#include "reports/printjob.h"
#include "reports/zoom.h"

#include <QDialog>
#include <QPageSize>

#include <functional>
#include <optional>

class Canvas;
class HintBar;
class Prompter;
class QHBoxLayout;
class QPrinter;
class ReportBatch;
class QLabel;
class QScrollArea;
class QToolButton;
class Report;
class ReportSheet;

// The print preview every report opens in ("Podgląd wydruku"): one page on a white sheet with
// its shadow, paging, zoom, the printer choice, printing and saving as PDF. Esc closes it. The
// window's objectName is the report's own preview name (`DrukKarmilonDzien`, ...).
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Paging
    {
        Paged,     // "<<", the page label and ">>"
        SinglePage // the weekly menu and the monthly summary: no paging controls
    };

    PreviewWindow(const Report &report, const QString &objectName, Prompter &prompter,
                  Paging paging = Paging::Paged, QWidget *parent = nullptr);

    int currentPage() const { return m_page; } // 1-based
    int pageCount() const;
    float zoomFactor() const { return m_zoom.factor(); }
    // Prints every page as one job at natural size (fitted to paper that is not A4); false
    // when nothing was printed or the print service cannot have received the job (said).
    bool print();
    // Writes every page into one PDF; false with a message when it could not be written.
    bool saveAsPdf(const QString &path);

    // The toolbar's place for the report's own controls (a check box, a batch button).
    QHBoxLayout *extraControls() const { return m_extraLayout; }
    // Shows another report of the same kind (other rows) from page 1, the page label renewed.
    void setReport(const Report &report);
    // Which page of the window's own report a batch leaves shown.
    enum class AfterBatch
    {
        FirstPage,
        SamePage // the page shown before the batch
    };
    // The batch button with the printer icon beside it; both run `batch` through printBatch().
    void addBatchButton(const QString &text, const ReportBatch &batch,
                        AfterBatch after = AfterBatch::FirstPage);
    // The status-bar hint over the batch button and its icon, cleared to " " over the sheet.
    void addBatchHint(HintBar *hints, const QString &hint);
    // Asks the "UWAGA !!!" question naming the number of items; on "TAK" prints every item that
    // has something to print in turn as one print job, or, when the print dialog sends the
    // output to a file, into that one PDF; a progress dialog names the item being printed and
    // can cancel, and the items not printed are named. Afterwards the window's own report is shown
    // again, at the page `after` says. False when nothing was printed.
    bool printBatch(const ReportBatch &batch, AfterBatch after = AfterBatch::FirstPage);
    // Every item of the batch in turn into one PDF, with the progress dialog; false with a
    // message when it could not be written, and false when cancelled.
    bool saveBatchAsPdf(const ReportBatch &batch, const QString &path);

signals:
    // The window's report went whole into a saved PDF (accepted) or to a print service that
    // answers but does not say whether it took the job (unknown).
    void printed(PrintJob::Outcome outcome);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *addButton(const QString &text, const QString &tip, const QString &name);
    void showPage(int page);
    void applyZoom();
    void chooseAndSavePdf();
    // A report with no page to print (a menu without products: the sheet shows its meals, the
    // printer would get a blank page) is refused with a message; true when it was.
    bool refusedAsEmpty();
    void choosePrinter();
    // The printer with the program's choice and the print dialog; nothing when cancelled.
    bool preparePrinter(QPrinter &printer, const QString &documentName);
    // Draws one job on the printer, fitted to its paper, and judges what became of it (a
    // refused job is said); nothing when no job was sent (said) or `draw` gave up.
    std::optional<PrintJob::Outcome> runJob(QPrinter &printer,
                                            const std::function<bool(Canvas &)> &draw);
    bool printBatchAsOneJob(QPrinter &printer, const ReportBatch &batch);
    void reportUnwritable(const QString &path, const QString &problem);
    void afterPrinted(const ReportBatch &batch, int item);

    const Report *m_report;
    Prompter &m_prompter;
    Zoom m_zoom;
    int m_page = 1;
    QPageSize m_pageSize{QPageSize::A4};
    QHBoxLayout *m_toolbarLayout = nullptr;
    QHBoxLayout *m_extraLayout = nullptr;
    QLabel *m_pageLabel = nullptr;
    QToolButton *m_zoomIn = nullptr;
    QToolButton *m_zoomOut = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReportSheet *m_sheet = nullptr;
};
