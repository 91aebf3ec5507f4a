#include "reports/stockstatusreport.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "core/refusal.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "reports/reportvalues.h"

#include <algorithm>

using PageSkeleton::bandGrey;

StockStatusReport::StockStatusReport(QList<ProductCatalogue::StockItem> items, int skipped,
                                     PageSkeleton::Texts texts)
    : m_items(std::move(items)), m_skipped(skipped), m_texts(std::move(texts))
{
}

std::optional<StockStatusReport> StockStatusReport::load(Database &database, bool skipZero,
                                                         const PageSkeleton::Texts &texts,
                                                         QString &error)
{
    std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(database);
    if (!list) {
        error = failureMessage(QStringLiteral("odczytać stanów magazynowych"), database);
        return std::nullopt;
    }
    QList<ProductCatalogue::StockItem> items = std::move(list->items);
    int skipped = 0;
    if (skipZero) {
        const auto kept = std::stable_partition(
            items.begin(), items.end(),
            [](const ProductCatalogue::StockItem &item) { return item.quantity > 0; });
        skipped = int(std::distance(kept, items.end()));
        items.erase(kept, items.end());
    }
    return StockStatusReport(std::move(items), skipped, texts);
}

int StockStatusReport::pageCount() const
{
    // A full last page still leaves a page for the total.
    return int(m_items.size()) / rowsPerPage + 1;
}

double StockStatusReport::total() const
{
    long long sum = 0;
    for (const ProductCatalogue::StockItem &item : m_items)
        sum += Numbers::groszy(item.value);
    return Numbers::fromGroszy(sum);
}

QString StockStatusReport::fileName() const
{
    return QStringLiteral("Stany_magazynowe_") + Dates::toText(m_texts.today) +
           QStringLiteral(".pdf");
}

void StockStatusReport::drawPage(int index, Canvas &canvas) const
{
    using ReportText::Align;
    using ReportValues::columnSize;
    using ReportValues::printFitted;
    using ReportValues::printSized;
    PageSkeleton::begin(
        canvas, QStringLiteral("Stany magazynowe na dzień: ") + Dates::toText(m_texts.today),
        m_texts);
    canvas.filledRectangle(0, 700, 10000, 975, bandGrey);
    canvas.rectangle(0, 700, 10000, 975);
    canvas.setLineWidth(1);
    ReportText::print(canvas, 150, 725, QStringLiteral("Lp"), Align::Centre);
    ReportText::print(canvas, 850, 725, QStringLiteral("Nazwa produktu"));
    ReportText::print(canvas, 7050, 725, QStringLiteral("J.m."));
    ReportText::print(canvas, 8050, 725, QStringLiteral("Ilość"));
    ReportText::print(canvas, 9050, 725, QStringLiteral("Wartość"));

    double y = 1000;
    const int first = index * rowsPerPage;
    const int last = std::min<int>(first + rowsPerPage, int(m_items.size()));
    // Each figure column of the page in one size, should a figure not fit.
    QStringList quantities;
    QStringList values;
    for (int row = first; row < last; ++row) {
        quantities << Numbers::format(m_items.at(row).quantity, Numbers::Format::Grouped2);
        values << Numbers::format(m_items.at(row).value, Numbers::Format::Grouped2);
    }
    const double quantitySize = columnSize(canvas, quantities, 900, 10);
    const double valueSize = columnSize(canvas, values, 900, 10);
    for (int row = first; row < last; ++row) {
        const ProductCatalogue::StockItem &item = m_items.at(row);
        printFitted(canvas, 750, y, QString::number(row + 1), Align::Right, 700, 10);
        printFitted(canvas, 850, y, item.name, Align::Left, 6100, 10);
        printFitted(canvas, 7050, y, item.unit, Align::Left, 900, 10);
        printSized(canvas, 8950, y, quantities.at(row - first), Align::Right, quantitySize, 10);
        printSized(canvas, 9950, y, values.at(row - first), Align::Right, valueSize, 10);
        y += 250;
        canvas.line(0, y, 10000, y);
    }
    if (index + 1 == pageCount()) {
        printFitted(canvas, 9950, y, Numbers::format(total(), Numbers::Format::Grouped2),
                    Align::Right, 2900, 10);
        if (m_skipped > 0) {
            canvas.setFont(8, false);
            ReportText::print(
                canvas, 50, y + 25,
                QStringLiteral("Pominięto stany zerowe (pozycji: %1); suma obejmuje pozycje "
                               "wydrukowane.")
                    .arg(m_skipped));
            canvas.setFont(10, false);
        }
    }
    canvas.setLineWidth(2);
    canvas.rectangle(0, 700, 10000, y);
    canvas.setLineWidth(1);
    for (const double x : {800.0, 7000.0, 8000.0, 9000.0})
        canvas.line(x, 700, x, y);
    PageSkeleton::end(canvas, m_texts, index + 1, pageCount());
}
