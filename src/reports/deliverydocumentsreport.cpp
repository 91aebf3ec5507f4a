#include "reports/deliverydocumentsreport.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "core/refusal.h"
#include "core/sharedroutines.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "reports/reportvalues.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using PageSkeleton::bandGrey;

using ReportValues::PrintedColumn;

// The register's columns as the page prints them.
constexpr PrintedColumn printedColumns[] = {{1, 850, ReportText::Align::Left, 5100},
                                            {2, 6050, ReportText::Align::Left, 900},
                                            {3, 7950, ReportText::Align::Right, 900},
                                            {4, 8950, ReportText::Align::Right, 900},
                                            {5, 9950, ReportText::Align::Right, 900}};

constexpr double rules[] = {800, 6000, 7000, 8000, 9000};

// A period of whole calendar months: from a first day to the last day of a month.
bool wholeMonths(const DeliveryRegister::Filter &filter)
{
    return filter.from.day() == 1 && filter.to.day() == SharedRoutines::lastDayOfMonth(filter.to);
}

QString fileNamePart(QString text)
{
    // Polish letters stay: the name is read by the cook, not by a program.
    static const QRegularExpression unsafe(QStringLiteral("[^\\w-]+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    return text.replace(unsafe, QStringLiteral("_"));
}

} // namespace

DeliveryDocumentsReport::DeliveryDocumentsReport(Selection selection,
                                                 QList<DeliveryRegister::Line> lines,
                                                 PageSkeleton::Texts texts)
    : m_selection(std::move(selection)), m_lines(std::move(lines)), m_texts(std::move(texts))
{
}

std::optional<DeliveryDocumentsReport>
DeliveryDocumentsReport::load(Database &database, const Selection &selection,
                              const PageSkeleton::Texts &texts, QString &error)
{
    std::optional<QList<DeliveryRegister::Line>> lines =
        DeliveryRegister::lines(database, selection.filter);
    if (!lines) {
        error = failureMessage(QStringLiteral("odczytać rejestru dostaw"), database);
        return std::nullopt;
    }
    return DeliveryDocumentsReport(selection, std::move(*lines), texts);
}

int DeliveryDocumentsReport::pageCount() const
{
    // A full last page still leaves a page for the total, as the register's grid counts it.
    return int(m_lines.size()) / rowsPerPage + 1;
}

QList<DeliveryDocumentsReport::TitleLine> DeliveryDocumentsReport::titleLines() const
{
    const DeliveryRegister::Filter &filter = m_selection.filter;
    const QString from = Dates::toText(filter.from);
    const QString to = Dates::toText(filter.to);
    const bool supplier = filter.supplierId.has_value();
    const bool document = !filter.document.isEmpty();
    if (!supplier && !document && wholeMonths(filter)) {
        // The same month of the same year: March of two years apart is no month's attachment.
        if (filter.from.year() == filter.to.year() && filter.from.month() == filter.to.month()) {
            return {{QStringLiteral("Przychody magazynowe za ") +
                         SharedRoutines::monthName(filter.to.month(), m_texts.today) +
                         QLatin1Char(' ') + QString::number(filter.to.year()),
                     16, 600}};
        }
        return {{QStringLiteral("Przychody magazynowe w okresie od: ") + from +
                     QStringLiteral(" do: ") + to,
                 12, 600}};
    }
    QList<TitleLine> title{
        {QStringLiteral("Dostawy w okresie od: ") + from + QStringLiteral(" do ") + to, 12, 400}};
    if (supplier)
        title << TitleLine{QStringLiteral("Dostawca: ") + m_selection.supplierName, 12, 750};
    if (document) {
        // The register shows the document's date as that of its first line.
        const QString date = m_lines.isEmpty() ? QString() : m_lines.first().date;
        title << TitleLine{QStringLiteral("wg dokumentu: ") + filter.document +
                               QStringLiteral(" z dnia: ") + date,
                           12, 1100};
    }
    return title;
}

QString DeliveryDocumentsReport::fileName() const
{
    const DeliveryRegister::Filter &filter = m_selection.filter;
    QString name = QStringLiteral("Dostawy_") + Dates::toText(filter.from) + QLatin1Char('_') +
                   Dates::toText(filter.to);
    if (filter.supplierId)
        name += QLatin1Char('_') + fileNamePart(m_selection.supplierName);
    if (!filter.document.isEmpty())
        name += QLatin1Char('_') + fileNamePart(filter.document);
    return name + QStringLiteral(".pdf");
}

void DeliveryDocumentsReport::drawPage(int index, Canvas &canvas) const
{
    using ReportText::Align;
    using ReportValues::printFitted;
    canvas.setFont(10, false);
    canvas.setLineWidth(2);
    canvas.rectangle(0, 0, 10000, 1500);
    for (const TitleLine &line : titleLines()) {
        canvas.setFont(line.pointSize, true);
        printFitted(canvas, 5000, line.y, line.text, Align::Centre, 9800, line.pointSize, true);
    }
    PageSkeleton::heading(canvas, m_texts);

    canvas.filledRectangle(0, 1500, 10000, 1800, bandGrey);
    double left = 0;
    for (const double right : {800.0, 6000.0, 7000.0, 8000.0, 9000.0, 10000.0}) {
        canvas.rectangle(left, 1500, right, 1800);
        left = right;
    }
    const ListLayout<DeliveryRegister::Line> layout = DeliveryRegister::layout();
    ReportText::print(canvas, 50, 1525, QStringLiteral("Lp"));
    ReportText::print(canvas, 850, 1525, QStringLiteral("Nazwa produktu"));
    ReportText::print(canvas, 6050, 1525, QStringLiteral("J.m."));
    ReportText::print(canvas, 7050, 1525, QStringLiteral("Ilość"));
    ReportText::print(canvas, 8050, 1525, QStringLiteral("Cena"));
    ReportText::print(canvas, 9050, 1525, QStringLiteral("Wartość"));

    canvas.setLineWidth(1);
    double y = 1800;
    const int first = index * rowsPerPage;
    const int last = std::min<int>(first + rowsPerPage, int(m_lines.size()));
    // A figure column of the page prints in one size, should one of its figures not fit; a
    // name is fitted on its own.
    const QList<double> sizes =
        ReportValues::columnSizes(canvas, printedColumns, layout, m_lines, first, last, 10);
    for (int row = first; row < last; ++row) {
        const DeliveryRegister::Line &line = m_lines.at(row);
        printFitted(canvas, 750, y, QString::number(row + 1), Align::Right, 700, 10);
        for (qsizetype c = 0; c < std::ssize(printedColumns); ++c) {
            const PrintedColumn &column = printedColumns[c];
            const QString text = layout.columns.at(column.column).text(line);
            if (column.align == Align::Right)
                ReportValues::printSized(canvas, column.x, y, text, column.align, sizes.at(c), 10);
            else
                printFitted(canvas, column.x, y, text, column.align, column.room, 10);
        }
        y += 250;
        canvas.line(0, y, 10000, y);
    }
    if (index + 1 == pageCount())
        printFitted(canvas, 9950, y,
                    Numbers::format(DeliveryRegister::total(m_lines), Numbers::Format::Grouped2),
                    Align::Right, 2900, 10);
    canvas.setLineWidth(2);
    canvas.rectangle(0, 1800, 10000, y);
    canvas.setLineWidth(1);
    for (const double x : rules)
        canvas.line(x, 1500, x, y);
    PageSkeleton::end(canvas, m_texts, index + 1, pageCount());
}

DeliveryDocumentsBatch::DeliveryDocumentsBatch(Database &database,
                                               DeliveryDocumentsReport::Selection selection,
                                               QStringList documents, PageSkeleton::Texts texts)
    : m_database(database), m_selection(std::move(selection)), m_documents(std::move(documents)),
      m_texts(std::move(texts))
{
}

std::unique_ptr<Report> DeliveryDocumentsBatch::report(int index, QString &error) const
{
    DeliveryDocumentsReport::Selection selection = m_selection;
    selection.filter.document = m_documents.at(index);
    std::optional<DeliveryDocumentsReport> report =
        DeliveryDocumentsReport::load(m_database, selection, m_texts, error);
    if (!report || report->lines().isEmpty())
        return nullptr;
    return std::make_unique<DeliveryDocumentsReport>(std::move(*report));
}
