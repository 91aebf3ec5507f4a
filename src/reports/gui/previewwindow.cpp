#include "reports/gui/previewwindow.h"

#include "core/prompter.h"
#include "reports/gui/printerchoicedialog.h"
#include "reports/gui/programprinter.h"
#include "reports/gui/reportsheet.h"
#include "reports/paintercanvas.h"
#include "reports/pdfexport.h"
#include "reports/report.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/twips.h"

PreviewWindow::PreviewWindow(const Report &report, const QString &objectName, Prompter &prompter,
                             Paging paging, QWidget *parent)
    : QDialog(parent, Qt::Window), m_report(report), m_prompter(prompter)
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
}

QToolButton *PreviewWindow::addButton(const QString &text, const QString &tip, const QString &name)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(tip);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setMinimumWidth(Twips::toPixels(500));
    m_toolbarLayout->addWidget(button);
    return button;
}

int PreviewWindow::pageCount() const
{
    return std::max(1, m_report.pageCount());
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

bool PreviewWindow::print()
{
    const QStringList printers = ProgramPrinter::installed();
    if (printers.isEmpty()) {
        m_prompter.notify(noPrinterMessage, MessageKind::Information, Alignment::Center);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!ProgramPrinter::chosen().isEmpty())
        printer.setPrinterName(ProgramPrinter::chosen());
    printer.setFullPage(true);
    printer.setPageSize(m_pageSize);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(m_report.fileName());
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_prompter.notify(QStringLiteral("Nie udało się rozpocząć wydruku na drukarce ") +
                              printer.printerName() + QStringLiteral(" - Przerywam !"),
                          MessageKind::Default, Alignment::Center);
        return false;
    }
    PainterCanvas canvas(painter, 1.0, &printer);
    for (int page = 0; page < m_report.pageCount(); ++page) {
        if (page > 0)
            canvas.newPage();
        m_report.drawPage(page, canvas);
    }
    return painter.end();
}

bool PreviewWindow::saveAsPdf(const QString &path)
{
    const QString problem = PdfExport::write(m_report, path);
    if (problem.isEmpty())
        return true;
    m_prompter.notify(QStringLiteral("Nie udało się zapisać pliku ") +
                          QDir::toNativeSeparators(path) + QStringLiteral(" - Przerywam !\r") +
                          problem,
                      MessageKind::Default, Alignment::Center);
    return false;
}

void PreviewWindow::chooseAndSavePdf()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Zapisz wydruk jako PDF"), QDir(folder).filePath(m_report.fileName()),
        QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        saveAsPdf(path);
}

void PreviewWindow::choosePrinter()
{
    const QStringList printers = ProgramPrinter::installed();
    if (printers.isEmpty()) {
        m_prompter.notify(noPrinterMessage, MessageKind::Information, Alignment::Center);
        return;
    }
    PrinterChoiceDialog(printers, this).exec();
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
