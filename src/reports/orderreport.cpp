#include "reports/orderreport.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "core/refusal.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "reports/reportvalues.h"

#include <algorithm>

using PageSkeleton::bandGrey;

OrderReport::OrderReport(OrderList::FilterEntry entry, QList<OrderList::Row> rows,
                         PageSkeleton::Texts texts)
    : m_entry(std::move(entry)), m_rows(std::move(rows)), m_texts(std::move(texts))
{
}

std::optional<OrderReport> OrderReport::load(Database &database,
                                             const OrderList::FilterEntry &entry,
                                             const PageSkeleton::Texts &texts, QString &error)
{
    std::optional<QList<OrderList::Row>> rows = OrderList::rows(database, entry.filter);
    if (!rows) {
        error = failureMessage(QStringLiteral("odczytać zamówienia"), database);
        return std::nullopt;
    }
    return OrderReport(entry, std::move(*rows), texts);
}

QString OrderReport::title(const OrderList::FilterEntry &entry)
{
    if (entry.filter.kind == OrderList::Filter::Kind::All)
        return QStringLiteral("Zamówienie całościowe");
    return QStringLiteral("Zamówienie dla: ") + entry.text;
}

int OrderReport::pageCount() const
{
    // A full last page is the last one: 50 rows print on one page, 51 on two.
    return std::max<int>(1, (int(m_rows.size()) + rowsPerPage - 1) / rowsPerPage);
}

QString OrderReport::fileName() const
{
    return QStringLiteral("Zamowienie_") + Dates::toText(m_texts.today) + QStringLiteral(".pdf");
}

void OrderReport::drawPage(int index, Canvas &canvas) const
{
    using ReportText::Align;
    using ReportValues::printFitted;
    PageSkeleton::begin(canvas, title(m_entry), m_texts);
    canvas.filledRectangle(0, 700, 10000, 1000, bandGrey);
    for (const auto &[left, right] : {std::pair{0.0, 800.0}, std::pair{800.0, 8000.0},
                                      std::pair{8000.0, 9000.0}, std::pair{9000.0, 10000.0}})
        canvas.rectangle(left, 700, right, 1000);
    ReportText::print(canvas, 50, 725, QStringLiteral("Lp"));
    ReportText::print(canvas, 850, 725, QStringLiteral("Nazwa produktu"));
    ReportText::print(canvas, 8050, 725, QStringLiteral("J.m."));
    ReportText::print(canvas, 9050, 725, QStringLiteral("Ilość"));

    canvas.setLineWidth(1);
    double y = 1000;
    const int first = index * rowsPerPage;
    const int last = std::min<int>(first + rowsPerPage, int(m_rows.size()));
    // The page's amounts in one size, should one not fit.
    QStringList quantities;
    for (int row = first; row < last; ++row)
        quantities << ReportValues::figureText(m_rows.at(row).quantity, Numbers::Format::Grouped2);
    const double quantitySize = ReportValues::columnSize(canvas, quantities, 900, 10);
    for (int row = first; row < last; ++row) {
        const OrderList::Row &order = m_rows.at(row);
        printFitted(canvas, 750, y, QString::number(row + 1), Align::Right, 700, 10);
        printFitted(canvas, 850, y, order.name, Align::Left, 7100, 10);
        printFitted(canvas, 8950, y, order.unit, Align::Right, 900, 10);
        ReportValues::printSized(canvas, 9950, y, quantities.at(row - first), Align::Right,
                                 quantitySize, 10);
        y += 250;
        canvas.line(0, y, 10000, y);
    }
    canvas.setLineWidth(2);
    canvas.rectangle(0, 1000, 10000, y);
    canvas.setLineWidth(1);
    for (const double x : {800.0, 8000.0, 9000.0})
        canvas.line(x, 700, x, y);
    PageSkeleton::end(canvas, m_texts, index + 1, pageCount());
}

QString OrderReport::afterPrint(Database &database, const OrderList::Filter &filter,
                                PrintJob::Outcome outcome, Prompter &prompter)
{
    if (!PrintJob::countsAsPrinted(outcome, prompter, printedQuestion))
        return QString();
    const std::optional<Refusal> refusal = OrderList::markOrdered(database, filter);
    return refusal ? refusal->message : QString();
}

OrderBatch::OrderBatch(Database &database, QList<OrderList::FilterEntry> entries,
                       PageSkeleton::Texts texts)
    : m_database(database), m_entries(std::move(entries)), m_texts(std::move(texts))
{
}

QString OrderBatch::itemName(int index) const
{
    return m_entries.at(index).text;
}

std::unique_ptr<Report> OrderBatch::report(int index, QString &error) const
{
    std::optional<OrderReport> order =
        OrderReport::load(m_database, m_entries.at(index), m_texts, error);
    if (!order || order->rows().isEmpty())
        return nullptr;
    return std::make_unique<OrderReport>(std::move(*order));
}

QString OrderBatch::printed(int index) const
{
    const std::optional<Refusal> refusal =
        OrderList::markOrdered(m_database, m_entries.at(index).filter);
    return refusal ? refusal->message : QString();
}
