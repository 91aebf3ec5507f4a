#include "reports/gui/previewwindow.h"

#include "core/gui/hintbar.h"
#include "core/printservice.h"
#include "core/prompter.h"
#include "reports/batchdrawing.h"
#include "reports/gui/printerchoicedialog.h"
#include "reports/gui/programprinter.h"
#include "reports/gui/reportsheet.h"
#include "reports/pagefit.h"
#include "reports/paintercanvas.h"
#include "reports/pdfexport.h"
#include "reports/report.h"
#include "reports/reportbatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/twips.h"

namespace {

// The printer picture beside a batch button: the desktop theme's, or a drawn one.
QIcon printerIcon()
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("document-print"));
    if (!icon.isNull())
        return icon;
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 1, 7, 5);
    painter.setBrush(QColor(160, 160, 160));
    painter.drawRect(1, 6, 13, 6);
    painter.setBrush(Qt::white);
    painter.drawRect(4, 10, 7, 5);
    return QIcon(picture);
}

// The progress of a batch: the item being printed and a cancel button. Hundreds of stock cards
// take a while.
class BatchProgress
{
public:
    BatchProgress(const ReportBatch &batch, QWidget *parent)
        : m_batch(batch), m_dialog(QString(), QStringLiteral("Przerwij"), 0, batch.count(), parent)
    {
        m_dialog.setObjectName(QStringLiteral("batchProgress"));
        m_dialog.setWindowTitle(QStringLiteral("Drukowanie"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(0);
        m_dialog.setAutoClose(false);
    }
    ~BatchProgress() { m_dialog.close(); }

    // Shows the item; false once the user cancelled.
    bool proceed(int item)
    {
        m_dialog.setValue(item);
        m_dialog.setLabelText(QStringLiteral("Drukuję %1 z %2:\n%3")
                                  .arg(item + 1)
                                  .arg(m_batch.count())
                                  .arg(m_batch.itemName(item)));
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    const ReportBatch &m_batch;
    QProgressDialog m_dialog;
};

} // namespace

PreviewWindow::PreviewWindow(const Report &report, const QString &objectName, Prompter &prompter,
                             Paging paging, QWidget *parent)
    : QDialog(parent, Qt::Window), m_report(&report), m_prompter(prompter)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setFixedHeight(Twips::toPixels(465));
    auto *tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(4, 2, 4, 2);
    m_toolbarLayout = tools;
    auto *previous = addButton(QStringLiteral("<<"), QStringLiteral("Przejdź do pierwszej strony."),
                               QStringLiteral("previousButton"));
    m_pageLabel = new QLabel(toolbar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setMinimumWidth(Twips::toPixels(900));
    QFont bold = m_pageLabel->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    m_pageLabel->setFont(bold);
    tools->addWidget(m_pageLabel);
    auto *next = addButton(QStringLiteral(">>"), QStringLiteral("Przejdź do następnej strony."),
                           QStringLiteral("nextButton"));
    tools->addSpacing(12);
    m_zoomOut = addButton(QStringLiteral("−"), QStringLiteral("Pomniejsz"),
                          QStringLiteral("zoomOutButton"));
    auto *natural = addButton(QStringLiteral("1:1"), QStringLiteral("Skala 1:1"),
                              QStringLiteral("naturalButton"));
    m_zoomIn =
        addButton(QStringLiteral("+"), QStringLiteral("Powiększ"), QStringLiteral("zoomInButton"));
    tools->addSpacing(12);
    auto *printer = addButton(QStringLiteral("Drukarka"), QStringLiteral("Wybierz drukarkę"),
                              QStringLiteral("printerButton"));
    auto *printButton = addButton(QStringLiteral("Drukuj"), QStringLiteral("Drukuj"),
                                  QStringLiteral("printButton"));
    auto *pdf =
        addButton(QStringLiteral("Zapisz PDF"), QStringLiteral("Zapisz wydruk jako plik PDF"),
                  QStringLiteral("pdfButton"));
    tools->addSpacing(12);
    m_extraLayout = new QHBoxLayout;
    m_extraLayout->setSpacing(4);
    tools->addLayout(m_extraLayout);
    tools->addStretch();
    layout->addWidget(toolbar);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: rgb(192, 192, 192);"));
    layout->addWidget(rule);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sheetArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_sheet = new ReportSheet(report, m_pageSize);
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(Twips::toPixels(330), Twips::toPixels(330),
                                     Twips::toPixels(330), Twips::toPixels(330));
    holderLayout->addWidget(m_sheet, 0, Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(holder);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll, 1);

    const bool paged = paging == Paging::Paged;
    previous->setVisible(paged);
    next->setVisible(paged);
    m_pageLabel->setVisible(paged);

    connect(previous, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] {
        m_zoom.zoomIn();
        applyZoom();
    });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] {
        m_zoom.zoomOut();
        applyZoom();
    });
    connect(natural, &QToolButton::clicked, this, [this] {
        m_zoom.natural();
        applyZoom();
    });
    connect(printer, &QToolButton::clicked, this, &PreviewWindow::choosePrinter);
    connect(printButton, &QToolButton::clicked, this, &PreviewWindow::print);
    connect(pdf, &QToolButton::clicked, this, &PreviewWindow::chooseAndSavePdf);

    applyZoom();
    showPage(1);
    // Every preview opens maximised, whichever window opens it and however.
    setWindowState(windowState() | Qt::WindowMaximized);
}

QToolButton *PreviewWindow::addButton(const QString &text, const QString &tip, const QString &name)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(tip);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // Never narrower than the caption: a long caption among the report's own controls must not
    // squeeze these to illegible stubs.
    button->setMinimumWidth(std::max(Twips::toPixels(500), button->sizeHint().width()));
    m_toolbarLayout->addWidget(button);
    return button;
}

int PreviewWindow::pageCount() const
{
    return std::max(1, m_report->pageCount());
}

void PreviewWindow::showPage(int page)
{
    m_page = std::clamp(page, 1, pageCount());
    m_pageLabel->setText(QStringLiteral("%1/%2").arg(m_page).arg(pageCount()));
    m_sheet->show(m_page - 1, m_zoom.factor());
}

void PreviewWindow::applyZoom()
{
    m_zoomIn->setEnabled(m_zoom.canZoomIn());
    m_zoomOut->setEnabled(m_zoom.canZoomOut());
    m_sheet->show(m_page - 1, m_zoom.factor());
}

bool PreviewWindow::preparePrinter(QPrinter &printer, const QString &documentName)
{
    const QString unavailable = ProgramPrinter::unavailable();
    if (!unavailable.isEmpty()) {
        m_prompter.notify(unavailable, MessageKind::Information, Alignment::Center);
        return false;
    }
    if (!ProgramPrinter::chosen().isEmpty())
        printer.setPrinterName(ProgramPrinter::chosen());
    printer.setFullPage(true);
    // Asked after the printer is named, for naming one gives it that printer's default paper.
    printer.setPageSize(m_pageSize);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog may have set another printer's default paper (Letter); where the printer has
    // A4 it is asked again, elsewhere the page is fitted to the paper when drawn.
    if (printer.outputFormat() == QPrinter::NativeFormat &&
        !printer.pageLayout().pageSize().isEquivalentTo(m_pageSize)) {
        const QList<QPageSize> sizes = QPrinterInfo(printer).supportedPageSizes();
        if (std::any_of(sizes.begin(), sizes.end(),
                        [this](const QPageSize &size) { return size.isEquivalentTo(m_pageSize); }))
            printer.setPageSize(m_pageSize);
    }
    return true;
}

std::optional<PrintJob::Outcome> PreviewWindow::runJob(QPrinter &printer,
                                                       const std::function<bool(Canvas &)> &draw)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_prompter.notify(QStringLiteral("Nie udało się rozpocząć wydruku na drukarce ") +
                              printer.printerName() + QStringLiteral(" - Przerywam !"),
                          MessageKind::Default, Alignment::Center);
        return std::nullopt;
    }
    const PageFit::Placement fit =
        PageFit::onPaper(printer.pageLayout().fullRect(QPageLayout::Point).size());
    PainterCanvas canvas(painter, fit.scale, &printer, fit.offset);
    if (!draw(canvas)) {
        printer.abort();
        painter.end();
        return std::nullopt;
    }
    PrintJob::Signs signs;
    signs.ended = painter.end();
    signs.toFile = printer.outputFormat() == QPrinter::PdfFormat;
    if (signs.toFile) {
        signs.fileWritten = QFileInfo(printer.outputFileName()).size() > 0;
    } else {
        // The back end answers success even for a job nobody received: what can be seen is
        // whether anybody could have.
        signs.serviceAnswers = PrintService::answers();
        signs.printerListed = ProgramPrinter::isInstalled(printer.printerName());
    }
    const PrintJob::Outcome outcome = PrintJob::judge(signs);
    if (outcome == PrintJob::Outcome::Refused)
        m_prompter.notify(PrintJob::refusedMessage, MessageKind::Error, Alignment::Center);
    return outcome;
}

bool PreviewWindow::print()
{
    if (refusedAsEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    if (!preparePrinter(printer, m_report->fileName()))
        return false;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return saveAsPdf(printer.outputFileName());
    printer.setDocName(m_report->fileName());
    const std::optional<PrintJob::Outcome> outcome = runJob(printer, [this](Canvas &canvas) {
        for (int page = 0; page < m_report->pageCount(); ++page) {
            if (page > 0)
                canvas.newPage();
            m_report->drawPage(page, canvas);
        }
        return true;
    });
    if (!outcome || *outcome == PrintJob::Outcome::Refused)
        return false;
    emit printed(*outcome);
    return true;
}

bool PreviewWindow::printBatchAsOneJob(QPrinter &printer, const ReportBatch &batch)
{
    BatchProgress progress(batch, this);
    BatchDrawing::Result drawing;
    const std::optional<PrintJob::Outcome> outcome = runJob(printer, [&](Canvas &canvas) {
        drawing = BatchDrawing::draw(batch, canvas,
                                     [&progress](int item) { return progress.proceed(item); });
        return !drawing.drawn.isEmpty();
    });
    const int stoppedAt = drawing.stoppedAt;
    if (!drawing.problem.isEmpty())
        m_prompter.notify(drawing.problem + QStringLiteral("\rNie wydrukowano: ") +
                          batch.itemName(stoppedAt) + QStringLiteral(" ani dalszych."));
    if (!outcome || *outcome == PrintJob::Outcome::Refused)
        return false;
    if (drawing.cancelled && stoppedAt < batch.count())
        m_prompter.notify(QStringLiteral("Wydruk przerwany. Nie wydrukowano: ") +
                              batch.itemName(stoppedAt) + QStringLiteral(" ani dalszych."),
                          MessageKind::Information, Alignment::Center);
    return PrintJob::settleBatch(batch, drawing.drawn, *outcome, m_prompter);
}

void PreviewWindow::reportUnwritable(const QString &path, const QString &problem)
{
    m_prompter.notify(QStringLiteral("Nie udało się zapisać pliku ") +
                          QDir::toNativeSeparators(path) + QStringLiteral(" - Przerywam !\r") +
                          problem,
                      MessageKind::Default, Alignment::Center);
}

bool PreviewWindow::refusedAsEmpty()
{
    if (m_report->pageCount() > 0)
        return false;
    m_prompter.notify(PdfExport::nothingToPrint, MessageKind::Information, Alignment::Center);
    return true;
}

bool PreviewWindow::saveAsPdf(const QString &path)
{
    if (refusedAsEmpty())
        return false;
    const QString problem = PdfExport::write(*m_report, path);
    if (problem.isEmpty()) {
        emit printed(PrintJob::Outcome::Accepted);
        return true;
    }
    reportUnwritable(path, problem);
    return false;
}

void PreviewWindow::setReport(const Report &report)
{
    m_report = &report;
    m_sheet->setReport(report);
    showPage(1);
}

void PreviewWindow::addBatchButton(const QString &text, const ReportBatch &batch, AfterBatch after)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("batchButton"));
    button->setFlat(true);
    QFont bold = button->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    button->setFont(bold);
    auto *icon = new QToolButton(this);
    icon->setObjectName(QStringLiteral("batchIcon"));
    icon->setAutoRaise(true);
    icon->setIcon(printerIcon());
    icon->setToolTip(text.trimmed());
    m_extraLayout->addWidget(button);
    m_extraLayout->addWidget(icon);
    connect(button, &QPushButton::clicked, this,
            [this, &batch, after] { printBatch(batch, after); });
    connect(icon, &QToolButton::clicked, this, [this, &batch, after] { printBatch(batch, after); });
}

void PreviewWindow::addBatchHint(HintBar *hints, const QString &hint)
{
    if (!hints)
        return;
    for (QWidget *batchControl :
         {static_cast<QWidget *>(findChild<QPushButton *>(QStringLiteral("batchButton"))),
          static_cast<QWidget *>(findChild<QToolButton *>(QStringLiteral("batchIcon")))}) {
        if (batchControl)
            hints->add(batchControl, hint);
    }
    hints->add(m_sheet, QStringLiteral(" "));
}

bool PreviewWindow::printBatch(const ReportBatch &batch, AfterBatch after)
{
    const int shown = m_page;
    if (!m_prompter.ask(ReportBatch::question(batch.count()), MessageKind::Error, Alignment::Center,
                        ReportBatch::questionTitle))
        return false;
    bool printed = false;
    if (ProgramPrinter::installed().isEmpty()) {
        // Without a printer the batch still makes the one document it would have printed.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Zapisz wydruk jako PDF"),
            QDir(folder).filePath(QStringLiteral("Wydruk.pdf")), QStringLiteral("PDF (*.pdf)"));
        printed = !path.isEmpty() && saveBatchAsPdf(batch, path);
    } else {
        QPrinter printer(QPrinter::HighResolution);
        if (preparePrinter(printer, QStringLiteral("Wydruk.pdf"))) {
            if (printer.outputFormat() == QPrinter::PdfFormat) {
                // Printed to a file, every job would write over the one before it.
                printed = saveBatchAsPdf(batch, printer.outputFileName());
            } else {
                // One job for the whole batch: a print service holds a limited number of
                // jobs, and would refuse the cards beyond it without a word.
                printed = printBatchAsOneJob(printer, batch);
            }
        }
    }
    showPage(after == AfterBatch::SamePage ? shown : 1);
    m_sheet->setFocus();
    return printed;
}

bool PreviewWindow::saveBatchAsPdf(const ReportBatch &batch, const QString &path)
{
    BatchProgress progress(batch, this);
    const PdfExport::BatchResult result = PdfExport::writeBatch(
        batch, path, [&progress](int item) { return progress.proceed(item); });
    if (!result.problem.isEmpty()) {
        reportUnwritable(path, result.problem);
        return false;
    }
    for (const int item : result.written)
        afterPrinted(batch, item);
    return !result.cancelled && result.documents > 0;
}

void PreviewWindow::afterPrinted(const ReportBatch &batch, int item)
{
    const QString problem = batch.printed(item);
    if (!problem.isEmpty())
        m_prompter.notify(problem);
}

void PreviewWindow::chooseAndSavePdf()
{
    if (refusedAsEmpty())
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Zapisz wydruk jako PDF"), QDir(folder).filePath(m_report->fileName()),
        QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        saveAsPdf(path);
}

void PreviewWindow::choosePrinter()
{
    const QString unavailable = ProgramPrinter::unavailable();
    if (!unavailable.isEmpty()) {
        m_prompter.notify(unavailable, MessageKind::Information, Alignment::Center);
        return;
    }
    PrinterChoiceDialog(ProgramPrinter::installed(), this).exec();
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
