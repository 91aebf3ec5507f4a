#include "reports/stockcardreport.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "core/refusal.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "reports/reportvalues.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

using PageSkeleton::bandGrey;

using ReportValues::PrintedColumn;

// The grid columns the page prints and where.

constexpr PrintedColumn printedColumns[] = {
    {0, 750, ReportText::Align::Right, 700},  {2, 1550, ReportText::Align::Right, 700},
    {3, 2350, ReportText::Align::Right, 700}, {4, 3150, ReportText::Align::Right, 700},
    {6, 4150, ReportText::Align::Right, 900}, {7, 5150, ReportText::Align::Right, 900},
    {8, 6150, ReportText::Align::Right, 900}, {10, 6250, ReportText::Align::Left, 940},
    {11, 7250, ReportText::Align::Left, 2700}};

using Numbers::money;

bool isBatchReceipt(const StockLedger::CardLine &line)
{
    return line.kind == StockLedger::delivery || line.kind == StockLedger::carriedOver;
}

} // namespace

StockCardReport::StockCardReport(QString productName, QList<StockLedger::CardLine> lines,
                                 ListLayout<StockLedger::CardLine> layout,
                                 PageSkeleton::Texts texts)
    : m_productName(std::move(productName)), m_lines(std::move(lines)), m_layout(std::move(layout)),
      m_texts(std::move(texts))
{
}

std::optional<StockCardReport> StockCardReport::load(Database &database, int productId,
                                                     const PageSkeleton::Texts &texts,
                                                     QString &error)
{
    const std::optional<ProductCatalogue::Product> product =
        ProductCatalogue::product(database, productId);
    std::optional<QList<StockLedger::CardLine>> card = StockLedger::stockCard(database, productId);
    if (!product || !card) {
        error = failureMessage(QStringLiteral("odczytać kartoteki produktu"), database);
        return std::nullopt;
    }
    return StockCardReport(product->name, std::move(*card), StockLedger::cardLayout(), texts);
}

std::optional<StockCardReport>
StockCardReport::loadForBatch(Database &database, const ProductCatalogue::StockItem &product,
                              const PageSkeleton::Texts &texts, QString &error)
{
    std::optional<QList<StockLedger::CardLine>> card = StockLedger::stockCard(database, product.id);
    if (!card) {
        error = failureMessage(QStringLiteral("odczytać kartoteki produktu"), database);
        return std::nullopt;
    }
    QList<StockLedger::CardLine> lines = std::move(*card);
    std::sort(
        lines.begin(), lines.end(),
        [](const StockLedger::CardLine &a, const StockLedger::CardLine &b) { return a.id > b.id; });
    // Each row shows what the product held right after it, counted back from today's figures
    // with the ledger's own value of each movement, so that the last row of the card meets the
    // first movement.
    StockLedger::Totals after{product.quantity, product.value};
    for (StockLedger::CardLine &line : lines) {
        line.after = after;
        after.quantity = Numbers::roundTo(after.quantity - line.quantity, 3);
        after.value = Numbers::roundTo(after.value - line.value, 3);
    }
    return StockCardReport(product.name, std::move(lines), batchLayout(), texts);
}

ListLayout<StockLedger::CardLine> StockCardReport::batchLayout()
{
    using StockLedger::CardLine;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    auto blank = [](const CardLine &) { return QString(); };
    auto value = [](const CardLine &m) { return money(m.value); };
    ListLayout<CardLine> layout;
    layout.columns = {
        {QStringLiteral("Cena jednostki"), 1000, right,
         [](const CardLine &m) { return money(m.price); }},
        {QStringLiteral(" "), 30, left, blank},
        {QStringLiteral("Przuchód Przychód"), 1000, right,
         [](const CardLine &m) { return isBatchReceipt(m) ? money(m.quantity) : QString(); }},
        {QStringLiteral("Rozchód Rozchód"), 1000, right,
         [](const CardLine &m) {
             return isBatchReceipt(m) ? QString() : money(std::fabs(m.quantity));
         }},
        {QStringLiteral("Ilość         Stan"), 1000, right,
         [](const CardLine &m) { return money(m.after.quantity); }},
        {QStringLiteral(" "), 30, left, blank},
        {QStringLiteral("Przuchód Przychód"), 1000, right,
         [value](const CardLine &m) { return isBatchReceipt(m) ? value(m) : QString(); }},
        {QStringLiteral("Rozchód Rozchód"), 1000, right,
         [value](const CardLine &m) { return isBatchReceipt(m) ? QString() : value(m); }},
        {QStringLiteral("Wartość Wartość"), 1000, right,
         [](const CardLine &m) { return money(m.after.value); }},
        {QStringLiteral(" "), 30, left, blank},
        {QStringLiteral("Data"), 1100, left, [](const CardLine &m) { return m.date; }},
        {QStringLiteral("Dokument"), 2000, left, [](const CardLine &m) { return m.document; }}};
    layout.key = [](const CardLine &m) { return m.id; };
    return layout;
}

int StockCardReport::pageCount() const
{
    return (int(m_lines.size()) - 1) / rowsPerPage + 1;
}

QString StockCardReport::fileName() const
{
    QString name = m_productName;
    name.replace(QRegularExpression(QStringLiteral("[^\\w]+")), QStringLiteral("_"));
    return QStringLiteral("Kartoteka_") + name + QLatin1Char('_') + Dates::toText(m_texts.today) +
           QStringLiteral(".pdf");
}

void StockCardReport::drawPage(int index, Canvas &canvas) const
{
    using ReportText::Align;
    PageSkeleton::begin(canvas, QStringLiteral("Kartoteka magazynowa dla: ") + m_productName,
                        m_texts);
    canvas.filledRectangle(0, 700, 10000, 1200, bandGrey);
    canvas.rectangle(0, 700, 10000, 1200);
    canvas.setFont(8, false);
    canvas.setLineWidth(1);
    ReportText::print(canvas, 50, 850, QStringLiteral("Cena"));
    ReportText::print(canvas, 2000, 725, QStringLiteral("Ilość"), Align::Centre);
    ReportText::print(canvas, 850, 965, QStringLiteral("Przychód"));
    ReportText::print(canvas, 1650, 965, QStringLiteral("Rozchód"));
    ReportText::print(canvas, 2450, 965, QStringLiteral("Stan"));
    ReportText::print(canvas, 4700, 725, QStringLiteral("Wartość"), Align::Centre);
    ReportText::print(canvas, 3250, 965, QStringLiteral("Przychód"));
    ReportText::print(canvas, 4250, 965, QStringLiteral("Rozchód"));
    ReportText::print(canvas, 5250, 965, QStringLiteral("Stan"));
    ReportText::print(canvas, 6250, 850, QStringLiteral("Data"));
    ReportText::print(canvas, 7250, 850, QStringLiteral("Dokument"));
    canvas.setFont(10, false);

    double y = 1200;
    const int first = index * rowsPerPage;
    const int last = std::min<int>(first + rowsPerPage, int(m_lines.size()));
    // A figure column of the page prints in one size, should one of its figures not fit; a
    // document's name is fitted on its own.
    const QList<double> sizes =
        ReportValues::columnSizes(canvas, printedColumns, m_layout, m_lines, first, last, 10);
    for (int row = first; row < last; ++row) {
        const StockLedger::CardLine &line = m_lines.at(row);
        for (qsizetype c = 0; c < std::ssize(printedColumns); ++c) {
            const PrintedColumn &column = printedColumns[c];
            const QString text = m_layout.columns.at(column.column).text(line);
            if (text.isEmpty())
                continue;
            if (column.align == Align::Right)
                ReportValues::printSized(canvas, column.x, y + 25, text, column.align, sizes.at(c),
                                         10);
            else
                ReportValues::printFitted(canvas, column.x, y + 25, text, column.align, column.room,
                                          10);
        }
        y += 250;
        canvas.line(0, y, 10000, y);
    }
    canvas.setLineWidth(2);
    canvas.rectangle(0, 700, 10000, y);
    canvas.setLineWidth(1);
    canvas.line(800, 950, 6200, 950);
    for (const double x : {800.0, 3200.0, 6200.0, 7200.0})
        canvas.line(x, 700, x, y);
    for (const double x : {1600.0, 2400.0, 4200.0, 5200.0})
        canvas.line(x, 950, x, y);
    PageSkeleton::end(canvas, m_texts, index + 1, pageCount());
}

StockCardBatch::StockCardBatch(Database &database, QList<ProductCatalogue::StockItem> products,
                               PageSkeleton::Texts texts)
    : m_database(database), m_products(std::move(products)), m_texts(std::move(texts))
{
}

QString StockCardBatch::itemName(int index) const
{
    return m_products.at(index).name;
}

std::unique_ptr<Report> StockCardBatch::report(int index, QString &error) const
{
    std::optional<StockCardReport> card =
        StockCardReport::loadForBatch(m_database, m_products.at(index), m_texts, error);
    if (!card || card->lines().isEmpty())
        return nullptr;
    return std::make_unique<StockCardReport>(std::move(*card));
}
