#include "reports/ratesettlementreport.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "reports/reportvalues.h"

#include <QStringList>

#include <algorithm>

namespace {

using Align = ReportText::Align;
using Numbers::Format;

const QColor bandGrey(220, 220, 220);
const QString dottedLine(49, QLatin1Char('.'));
const QString mealLetters[3] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

constexpr double headerTop = 975;
constexpr double rowsTop = 1500;
constexpr double rowHeight = 250;

// The figure columns: right edge of the column and the room a figure may fill.
enum Column
{
    childrenA,
    childrenB,
    childrenC,
    rateColumn,
    incomeColumn,
    costColumn,
    differenceColumn,
    staffPortionsColumn,
    staffCostColumn,
    columnCount
};
constexpr double columnRight[columnCount] = {2000, 2500, 3000, 3900, 5200, 6500, 7800, 8600, 10000};
constexpr double columnLeft[columnCount] = {1500, 2000, 2500, 3000, 3900, 5200, 6500, 7800, 8600};

QString money(long long groszy)
{
    return Numbers::format(Numbers::fromGroszy(groszy), Format::Grouped2);
}

QString portions(long long count)
{
    return Numbers::format(double(count), Format::Grouped0);
}

} // namespace

RateSettlementReport::RateSettlementReport(RateSettlement::Month month, MealSettings settings,
                                           PageSkeleton::Texts texts)
    : m_month(std::move(month)), m_settings(std::move(settings)), m_texts(std::move(texts))
{
}

std::optional<RateSettlementReport> RateSettlementReport::load(Database &database,
                                                               const QDate &date,
                                                               const PageSkeleton::Texts &texts,
                                                               QString &error)
{
    const std::optional<MealSettings> settings = MealSettings::load(database, error);
    if (!settings)
        return std::nullopt;
    std::optional<RateSettlement::Month> month = RateSettlement::load(database, date, error);
    if (!month)
        return std::nullopt;
    return RateSettlementReport(std::move(*month), *settings, texts);
}

int RateSettlementReport::pageCount() const
{
    return std::max<int>(1, int((m_month.rows.size() + rowsPerPage - 1) / rowsPerPage));
}

QString RateSettlementReport::fileName() const
{
    return QStringLiteral("Rozliczenie_stawki_") +
           m_month.month.toString(QStringLiteral("yyyy-MM")) + QStringLiteral(".pdf");
}

void RateSettlementReport::drawPage(int index, Canvas &canvas) const
{
    PageSkeleton::begin(canvas,
                        QStringLiteral("Rozliczenie stawki żywieniowej za ") +
                            ReportValues::monthTitle(m_month.month),
                        m_texts);
    canvas.rectangle(0, 0, 10000, 14500);

    QStringList legend;
    for (int meal = 0; meal < 3; ++meal) {
        if (m_month.mealsOn[meal])
            legend << mealLetters[meal] + QStringLiteral(" - ") + m_settings.names.at(meal);
    }
    canvas.filledRectangle(0, 700, 10000, headerTop, bandGrey);
    canvas.rectangle(0, 700, 10000, headerTop);
    ReportValues::printFitted(canvas, 5000, 725,
                              legend.join(QStringLiteral(", ")) +
                                  QStringLiteral("; kwoty w zł, porcje personelu poza stawką"),
                              Align::Centre, 9900, 10);
    canvas.filledRectangle(0, headerTop, 10000, rowsTop, bandGrey);
    canvas.rectangle(0, headerTop, 10000, rowsTop);

    canvas.setFont(9, false);
    ReportText::print(canvas, 250, 1125, QStringLiteral("Lp"), Align::Centre);
    ReportText::print(canvas, 1000, 1125, QStringLiteral("Data"), Align::Centre);
    ReportText::print(canvas, 2250, 1000, QStringLiteral("Porcje dzieci"), Align::Centre);
    for (int meal = 0; meal < 3; ++meal) {
        if (m_month.mealsOn[meal])
            ReportText::print(canvas, (columnLeft[meal] + columnRight[meal]) / 2, 1250,
                              mealLetters[meal], Align::Centre);
    }
    const struct
    {
        Column column;
        const char *top;
        const char *bottom;
    } headings[] = {
        {rateColumn, "Stawka", "dzienna"},           {incomeColumn, "Wpływ", "ze stawki"},
        {costColumn, "Koszt", "posiłków"},           {differenceColumn, "Różnica", ""},
        {staffPortionsColumn, "Personel", "porcje"}, {staffCostColumn, "Personel", "koszt"}};
    for (const auto &heading : headings) {
        const double x = (columnLeft[heading.column] + columnRight[heading.column]) / 2;
        ReportText::print(canvas, x, 1000, QString::fromUtf8(heading.top), Align::Centre);
        ReportText::print(canvas, x, 1250, QString::fromUtf8(heading.bottom), Align::Centre);
    }
    canvas.setLineWidth(1);
    canvas.line(1500, 1250, 3000, 1250);

    const bool lastPage = index + 1 == pageCount();
    const int first = index * rowsPerPage;
    const int last = std::min<int>(first + rowsPerPage, int(m_month.rows.size()));
    const int lineCount = last - first + (lastPage ? 1 : 0);

    // The page's figures column by column, the totals with them, so that a column prints in
    // one size.
    std::array<QStringList, columnCount> columns;
    for (int n = first; n < last; ++n) {
        const RateSettlement::Row &row = m_month.rows.at(n);
        for (int meal = 0; meal < 3; ++meal)
            columns[childrenA + meal]
                << (m_month.mealsOn[meal] ? portions(row.menu.children[meal]) : QString());
        columns[rateColumn] << (row.rate ? Numbers::format(row.rate->rate, Format::Grouped2)
                                         : QString());
        columns[incomeColumn] << (row.rate ? money(row.income) : QString());
        columns[costColumn] << (row.rate ? money(row.cost) : QString());
        columns[differenceColumn] << (row.rate ? money(row.difference) : QString());
        columns[staffPortionsColumn] << portions(row.staffPortions);
        columns[staffCostColumn] << money(row.staffCost);
    }
    if (lastPage) {
        for (int meal = 0; meal < 3; ++meal)
            columns[childrenA + meal]
                << (m_month.mealsOn[meal] ? portions(m_month.children[meal]) : QString());
        columns[rateColumn] << QString();
        columns[incomeColumn] << money(m_month.income);
        columns[costColumn] << money(m_month.cost);
        columns[differenceColumn] << money(m_month.difference);
        columns[staffPortionsColumn] << portions(m_month.staffPortions);
        columns[staffCostColumn] << money(m_month.staffCost);
    }
    std::array<double, columnCount> sizes{};
    for (int column = 0; column < columnCount; ++column)
        sizes[column] = ReportValues::columnSize(canvas, columns[column],
                                                 columnRight[column] - columnLeft[column] - 50, 9);

    double y = rowsTop;
    for (int line = 0; line < lineCount; ++line) {
        const bool totals = first + line >= last;
        if (totals) {
            ReportText::print(canvas, 1450, y + 25, QStringLiteral("Razem:"), Align::Right);
        } else {
            const RateSettlement::Row &row = m_month.rows.at(first + line);
            ReportText::print(canvas, 450, y + 25, QString::number(first + line + 1) + '.',
                              Align::Right);
            ReportText::print(canvas, 1000, y + 25, Dates::toText(row.menu.date), Align::Centre);
            if (!row.rate)
                ReportText::print(canvas, 4550, y + 25, QStringLiteral("brak stawki"),
                                  Align::Centre);
        }
        for (int column = 0; column < columnCount; ++column)
            ReportValues::printSized(canvas, columnRight[column] - 25, y + 25,
                                     columns[column].at(line), Align::Right, sizes[column], 9);
        y += rowHeight;
        canvas.line(0, y, 10000, y);
    }
    for (const double x : {500.0, 1500.0})
        canvas.line(x, headerTop, x, y - (lastPage ? rowHeight : 0));
    for (const double x : {2000.0, 2500.0})
        canvas.line(x, 1250, x, y);
    for (const double x : {3000.0, 3900.0, 5200.0, 6500.0, 7800.0, 8600.0})
        canvas.line(x, headerTop, x, y);
    canvas.setLineWidth(2);
    canvas.rectangle(0, headerTop, 10000, y);

    if (lastPage) {
        canvas.setFont(10, false);
        const struct
        {
            const char *label;
            long long value;
            bool bold;
        } balance[] = {
            {"Saldo przeniesione z poprzednich miesięcy roku:", m_month.carriedIn, false},
            {"Różnica za miesiąc:", m_month.difference, false},
            {"Saldo do przeniesienia:", m_month.carryOn(), true},
        };
        QStringList figures;
        for (const auto &row : balance)
            figures << money(row.value);
        const double size = ReportValues::columnSize(canvas, figures, 1250, 10, true);
        double balanceY = y + 300;
        for (qsizetype n = 0; n < figures.size(); ++n) {
            canvas.setFont(10, balance[n].bold);
            ReportText::print(canvas, 6450, balanceY, QString::fromUtf8(balance[n].label),
                              Align::Right);
            ReportValues::printSized(canvas, 7775, balanceY, figures.at(n), Align::Right, size, 10,
                                     balance[n].bold);
            balanceY += 250;
        }
        canvas.setFont(9, false);
        if (!m_month.daysWithoutRate.isEmpty()) {
            QStringList days;
            for (const QDate &day : m_month.daysWithoutRate)
                days << Dates::toText(day);
            ReportText::printParagraph(canvas, 100, balanceY + 150,
                                       QStringLiteral("Dni bez stawki (poza rozliczeniem): ") +
                                           days.join(QStringLiteral(", ")),
                                       9800, 225);
        }
        canvas.setFont(8, false);
        for (const auto &[x, signature] : {std::pair{1650.0, "podpis dyrektora przedszkola"},
                                           std::pair{8350.0, "podpis intendenta"}}) {
            ReportText::print(canvas, x, 13950, dottedLine, Align::Centre);
            ReportText::print(canvas, x, 14150, QString::fromUtf8(signature), Align::Centre);
        }
    }
    canvas.setFont(10, false);
    PageSkeleton::end(canvas, m_texts, index + 1, pageCount() > 1 ? pageCount() : 0);
}
