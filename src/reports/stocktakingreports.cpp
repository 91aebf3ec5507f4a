#include "reports/stocktakingreports.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "core/refusal.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "reports/reportvalues.h"

#include <algorithm>

namespace {

int pagesFor(qsizetype rows, int perPage)
{
    return std::max(1, int((rows + perPage - 1) / perPage));
}

// The header band of a table: its captions centred over their columns, wrapped in two lines
// where a "\n" stands.
void headerBand(Canvas &canvas, const QList<double> &edges, const QStringList &captions)
{
    canvas.filledRectangle(0, 700, 10000, 1100, PageSkeleton::bandGrey);
    canvas.rectangle(0, 700, 10000, 1100);
    canvas.setFont(9, false);
    for (int c = 0; c < captions.size(); ++c) {
        const QStringList lines = captions.at(c).split(QLatin1Char('\n'));
        const double centre = (edges.at(c) + edges.at(c + 1)) / 2;
        double y = lines.size() > 1 ? 720 : 820;
        for (const QString &line : lines) {
            ReportText::print(canvas, centre, y, line, ReportText::Align::Centre);
            y += 175;
        }
    }
    canvas.setFont(10, false);
}

void frame(Canvas &canvas, const QList<double> &edges, double bottom)
{
    canvas.setLineWidth(2);
    canvas.rectangle(0, 700, 10000, bottom);
    canvas.setLineWidth(1);
    for (qsizetype i = 1; i + 1 < edges.size(); ++i)
        canvas.line(edges.at(i), 700, edges.at(i), bottom);
}

// The committee and the storekeeper sign the last page.
void signatures(Canvas &canvas, double y)
{
    canvas.setFont(10, false);
    ReportText::print(canvas, 0, y, QStringLiteral("Komisja inwentaryzacyjna:"));
    for (int member = 1; member <= 3; ++member)
        ReportText::print(canvas, 300, y + member * 300,
                          QString::number(member) +
                              QStringLiteral(". ..........................................."));
    ReportText::print(canvas, 5400, y + 300,
                      QStringLiteral("Osoba materialnie odpowiedzialna:"));
    ReportText::print(canvas, 5400, y + 900,
                      QStringLiteral("..........................................."));
}

} // namespace

StocktakingSheetReport::StocktakingSheetReport(QList<Stocktaking::Item> items, bool showBook,
                                               PageSkeleton::Texts texts)
    : m_items(std::move(items)), m_showBook(showBook), m_texts(std::move(texts))
{
}

std::optional<StocktakingSheetReport>
StocktakingSheetReport::load(Database &database, const Stocktaking::Filter &filter,
                             bool showBook, const PageSkeleton::Texts &texts, QString &error)
{
    std::optional<QList<Stocktaking::Item>> items = Stocktaking::items(database, filter);
    if (!items) {
        error = failureMessage(QStringLiteral("odczytać stanów magazynowych"), database);
        return std::nullopt;
    }
    return StocktakingSheetReport(std::move(*items), showBook, texts);
}

int StocktakingSheetReport::pageCount() const
{
    return pagesFor(m_items.size(), rowsPerPage);
}

QString StocktakingSheetReport::fileName() const
{
    return QStringLiteral("Spis_z_natury_") + Dates::toText(m_texts.today) + QStringLiteral(".pdf");
}

void StocktakingSheetReport::drawPage(int index, Canvas &canvas) const
{
    using ReportText::Align;
    using ReportValues::printFitted;
    PageSkeleton::begin(canvas, QStringLiteral("Spis z natury na dzień: ") +
                                    Dates::toText(m_texts.today),
                        m_texts);
    // Counters who see the book figure copy it: the kitchen chooses whether it is printed.
    const QList<double> edges = m_showBook ? QList<double>{0, 700, 5600, 6500, 8000, 10000}
                                           : QList<double>{0, 700, 6500, 7400, 10000};
    QStringList captions{QStringLiteral("Lp"), QStringLiteral("Nazwa produktu"),
                         QStringLiteral("J.m.")};
    if (m_showBook)
        captions << QStringLiteral("Stan\nksięgowy");
    captions << QStringLiteral("Ilość spisana");
    headerBand(canvas, edges, captions);

    const int first = index * rowsPerPage;
    const int last = std::min<int>(first + rowsPerPage, int(m_items.size()));
    double y = 1100;
    for (int row = first; row < last; ++row) {
        const Stocktaking::Item &item = m_items.at(row);
        printFitted(canvas, edges.at(1) - 60, y + 40, QString::number(row + 1), Align::Right,
                    640, 10);
        printFitted(canvas, edges.at(1) + 60, y + 40, item.name, Align::Left,
                    edges.at(2) - edges.at(1) - 120, 10);
        printFitted(canvas, edges.at(2) + 60, y + 40, item.unit, Align::Left,
                    edges.at(3) - edges.at(2) - 120, 10);
        if (m_showBook)
            printFitted(canvas, edges.at(4) - 60, y + 40,
                        Numbers::format(item.book, Numbers::Format::Grouped2), Align::Right,
                        edges.at(4) - edges.at(3) - 120, 10);
        y += 300;
        canvas.line(0, y, 10000, y);
    }
    frame(canvas, edges, y);
    if (index + 1 == pageCount())
        signatures(canvas, y + 350);
    PageSkeleton::end(canvas, m_texts, index + 1, pageCount());
}

StocktakingDifferencesReport::StocktakingDifferencesReport(QList<Line> lines,
                                                           PageSkeleton::Texts texts)
    : m_lines(std::move(lines)), m_texts(std::move(texts))
{
}

StocktakingDifferencesReport StocktakingDifferencesReport::of(
    const QList<Stocktaking::Item> &items, const QHash<int, float> &counts,
    const PageSkeleton::Texts &texts)
{
    QList<Line> lines;
    for (const Stocktaking::Item &item : items) {
        const auto count = counts.constFind(item.productId);
        if (count == counts.cend())
            continue;
        const auto found = Stocktaking::difference(item, *count);
        const auto *kept = std::get_if<Stocktaking::Difference>(&found);
        if (!kept || kept->quantity == 0)
            continue;
        lines << Line{item.name,      item.unit,
                      item.book,      *count,
                      kept->quantity, Stocktaking::averagePrice(item),
                      kept->value};
    }
    return StocktakingDifferencesReport(std::move(lines), texts);
}

double StocktakingDifferencesReport::shortages() const
{
    long long sum = 0;
    for (const Line &line : m_lines)
        sum += line.value < 0 ? Numbers::groszy(-line.value) : 0;
    return Numbers::fromGroszy(sum);
}

double StocktakingDifferencesReport::surpluses() const
{
    long long sum = 0;
    for (const Line &line : m_lines)
        sum += line.value > 0 ? Numbers::groszy(line.value) : 0;
    return Numbers::fromGroszy(sum);
}

int StocktakingDifferencesReport::pageCount() const
{
    return pagesFor(m_lines.size(), rowsPerPage);
}

QString StocktakingDifferencesReport::fileName() const
{
    return QStringLiteral("Roznice_inwentaryzacyjne_") + Dates::toText(m_texts.today) +
           QStringLiteral(".pdf");
}

void StocktakingDifferencesReport::drawPage(int index, Canvas &canvas) const
{
    using ReportText::Align;
    using ReportValues::printFitted;
    PageSkeleton::begin(canvas, QStringLiteral("Zestawienie różnic inwentaryzacyjnych - spis z ") +
                                    Dates::toText(m_texts.today),
                        m_texts);
    const QList<double> edges{0, 550, 3500, 4050, 5000, 5950, 6900, 7750, 8850, 10000};
    headerBand(canvas, edges,
               {QStringLiteral("Lp"), QStringLiteral("Nazwa produktu"), QStringLiteral("J.m."),
                QStringLiteral("Stan\nksięgowy"), QStringLiteral("Stan\nspisany"),
                QStringLiteral("Różnica"), QStringLiteral("Cena\nśrednia"),
                QStringLiteral("Niedobór\n[zł]"), QStringLiteral("Nadwyżka\n[zł]")});
    const auto figure = [&](double right, double y, float value, Numbers::Format pattern,
                            double room) {
        printFitted(canvas, right - 50, y, Numbers::format(value, pattern), Align::Right,
                    room - 100, 9);
    };

    const int first = index * rowsPerPage;
    const int last = std::min<int>(first + rowsPerPage, int(m_lines.size()));
    double y = 1100;
    canvas.setFont(9, false);
    for (int row = first; row < last; ++row) {
        const Line &line = m_lines.at(row);
        printFitted(canvas, edges.at(1) - 50, y + 30, QString::number(row + 1), Align::Right,
                    450, 9);
        printFitted(canvas, edges.at(1) + 50, y + 30, line.name, Align::Left,
                    edges.at(2) - edges.at(1) - 100, 9);
        printFitted(canvas, edges.at(2) + 50, y + 30, line.unit, Align::Left, 450, 9);
        figure(edges.at(4), y + 30, line.book, Numbers::Format::Grouped2, 950);
        figure(edges.at(5), y + 30, line.counted, Numbers::Format::Grouped2, 950);
        figure(edges.at(6), y + 30, line.difference, Numbers::Format::Grouped2, 950);
        figure(edges.at(7), y + 30, line.price, Numbers::Format::Grouped2, 850);
        if (line.value < 0)
            figure(edges.at(8), y + 30, -line.value, Numbers::Format::Grouped2, 1100);
        else
            figure(edges.at(9), y + 30, line.value, Numbers::Format::Grouped2, 1150);
        y += 250;
        canvas.line(0, y, 10000, y);
    }
    const bool lastPage = index + 1 == pageCount();
    if (lastPage) {
        ReportText::print(canvas, edges.at(1) + 50, y + 30, QStringLiteral("Razem"));
        printFitted(canvas, edges.at(8) - 50, y + 30,
                    Numbers::format(shortages(), Numbers::Format::Grouped2), Align::Right, 1000,
                    9);
        printFitted(canvas, edges.at(9) - 50, y + 30,
                    Numbers::format(surpluses(), Numbers::Format::Grouped2), Align::Right, 1050,
                    9);
        y += 250;
    }
    canvas.setFont(10, false);
    frame(canvas, edges, y);
    if (lastPage) {
        if (m_lines.isEmpty())
            ReportText::print(canvas, 0, y + 100,
                              QStringLiteral("Spis nie wykazał różnic między stanem "
                                             "księgowym a rzeczywistym."));
        signatures(canvas, y + 450);
    }
    PageSkeleton::end(canvas, m_texts, index + 1, pageCount());
}
