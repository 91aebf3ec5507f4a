#include "reports/evaluationreport.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "reports/canvas.h"
#include "reports/mealsettings.h"
#include "reports/reporttext.h"
#include "reports/reportvalues.h"

#include <algorithm>

namespace {

using Align = ReportText::Align;
using Numbers::Format;

constexpr double headerTop = 700;
constexpr double rowsTop = 1200;
constexpr double rowHeight = 250;
constexpr double linesTop = 900;

enum Column
{
    energyColumn,
    proteinColumn,
    fatColumn,
    carbohydrateColumn,
    proteinShareColumn,
    fatShareColumn,
    carbohydrateShareColumn,
    remarkColumn,
    columnCount
};
constexpr double columnLeft[columnCount] = {1500, 2600, 3500, 4400, 5500, 6300, 7100, 7900};
constexpr double columnRight[columnCount] = {2600, 3500, 4400, 5500, 6300, 7100, 7900, 10000};

QString grams(double value)
{
    return Numbers::format(value, Format::Grouped1);
}

QString share(double value)
{
    return Numbers::format(value, Format::Plain1);
}

QString rangeText(const NutritionNorms::Range &range)
{
    return Numbers::format(range.from, Format::Plain1) + QStringLiteral("–") +
           Numbers::format(range.to, Format::Plain1);
}

QString periodText(const QDate &from, const QDate &to)
{
    return Dates::toText(from) + QStringLiteral(" – ") + Dates::toText(to);
}

std::array<QString, columnCount> figures(const MenuEvaluation::Nutrition &nutrition)
{
    std::array<QString, columnCount> row;
    if (!nutrition.known)
        return row;
    row[energyColumn] = MenuEvaluation::figureText(nutrition, nutrition.energy);
    row[proteinColumn] = MenuEvaluation::figureText(nutrition, nutrition.protein);
    row[fatColumn] = MenuEvaluation::figureText(nutrition, nutrition.fat);
    row[carbohydrateColumn] = MenuEvaluation::figureText(nutrition, nutrition.carbohydrates);
    if (nutrition.shares) {
        row[proteinShareColumn] = share(nutrition.shares->protein);
        row[fatShareColumn] = share(nutrition.shares->fat);
        row[carbohydrateShareColumn] = share(nutrition.shares->carbohydrates);
    }
    row[remarkColumn] =
        nutrition.reasons.isEmpty() ? QStringLiteral("w normie") : QStringLiteral("poza normą");
    return row;
}

} // namespace

EvaluationReport::EvaluationReport(MenuEvaluation::PeriodResult period, NutritionNorms::Norm norm,
                                   PageSkeleton::Texts texts)
    : m_period(std::move(period)), m_norm(std::move(norm)), m_texts(std::move(texts))
{
    m_lines << Line{QStringLiteral("Zasady jadłospisu"), true};
    if (m_period.rules.isEmpty())
        m_lines << Line{QStringLiteral("Żadna zasada nie jest sprawdzana."), false, 200};
    for (const MenuEvaluation::RuleResult &rule : m_period.rules) {
        m_lines << Line{rule.rule.description, false, 0};
        m_lines << Line{rule.broken.isEmpty() ? QStringLiteral("spełniona")
                                              : QStringLiteral("niespełniona:"),
                        true, 200};
        for (const QString &where : rule.broken)
            m_lines << Line{where, false, 400};
    }
    m_lines << Line{QString(), false, 0};
    m_lines << Line{QStringLiteral("Uwagi do dni"), true};
    bool any = false;
    for (const MenuEvaluation::DayResult &day : m_period.days) {
        for (const QString &reason : day.nutrition.reasons) {
            m_lines << Line{Dates::toText(day.day.date) + QStringLiteral(": ") + reason, false,
                            200};
            any = true;
        }
    }
    if (!any)
        m_lines << Line{QStringLiteral("brak"), false, 200};
}

std::optional<EvaluationReport> EvaluationReport::load(Database &database, const QDate &from,
                                                       const QDate &to,
                                                       const PageSkeleton::Texts &texts,
                                                       QString &error)
{
    const std::optional<MealSettings> settings = MealSettings::load(database, error);
    if (!settings)
        return std::nullopt;
    MenuEvaluation::MealNames names;
    for (int meal = 0; meal < 3; ++meal) {
        if (settings->named(meal))
            names[meal] = settings->names.at(meal);
    }
    const std::optional<NutritionNorms::Norm> norm = NutritionNorms::load(database);
    const std::optional<MenuEvaluation::PeriodResult> period =
        norm ? MenuEvaluation::evaluate(database, from, to, names) : std::nullopt;
    if (!period) {
        error = QStringLiteral("Nie udało się odczytać jadłospisów: ") + database.lastError();
        return std::nullopt;
    }
    if (period->days.isEmpty()) {
        error =
            QStringLiteral("Brak jadłospisów w okresie ") + periodText(from, to) + QLatin1Char('.');
        return std::nullopt;
    }
    return EvaluationReport(*period, *norm, texts);
}

int EvaluationReport::dayPages() const
{
    return std::max<int>(1, int((m_period.days.size() + rowsPerPage - 1) / rowsPerPage));
}

int EvaluationReport::pageCount() const
{
    return dayPages() + int((m_lines.size() + linesPerPage - 1) / linesPerPage);
}

QString EvaluationReport::fileName() const
{
    return QStringLiteral("Ocena_jadlospisu_") + Dates::toText(m_period.from) +
           QStringLiteral("_") + Dates::toText(m_period.to) + QStringLiteral(".pdf");
}

void EvaluationReport::drawPage(int index, Canvas &canvas) const
{
    PageSkeleton::begin(canvas,
                        QStringLiteral("Ocena jadłospisu za okres ") +
                            periodText(m_period.from, m_period.to),
                        m_texts);
    canvas.rectangle(0, 0, 10000, 14500);
    if (index < dayPages())
        drawDays(index, canvas);
    else
        drawLines(index - dayPages(), canvas);
    canvas.setFont(10, false);
    PageSkeleton::end(canvas, m_texts, index + 1, pageCount() > 1 ? pageCount() : 0);
}

void EvaluationReport::drawDays(int index, Canvas &canvas) const
{
    canvas.filledRectangle(0, headerTop, 10000, rowsTop, PageSkeleton::bandGrey);
    canvas.rectangle(0, headerTop, 10000, rowsTop);
    canvas.setFont(9, false);
    ReportText::print(canvas, 250, 850, QStringLiteral("Lp"), Align::Centre);
    ReportText::print(canvas, 1000, 850, QStringLiteral("Data"), Align::Centre);
    const char *headings[columnCount][2] = {
        {"Energia", "[kcal]"},  {"Białko", "[g]"},
        {"Tłuszcze", "[g]"},    {"Węglowodany", "[g]"},
        {"Białko", "[% en.]"},  {"Tłuszcze", "[% en.]"},
        {"Węglow.", "[% en.]"}, {"Ocena", "energii i udziałów"}};
    for (int column = 0; column < columnCount; ++column) {
        const double x = (columnLeft[column] + columnRight[column]) / 2;
        ReportText::print(canvas, x, 750, QString::fromUtf8(headings[column][0]), Align::Centre);
        ReportText::print(canvas, x, 960, QString::fromUtf8(headings[column][1]), Align::Centre);
    }

    const bool lastPage = index + 1 == dayPages();
    const int first = index * rowsPerPage;
    const int last = std::min<int>(first + rowsPerPage, int(m_period.days.size()));
    QList<std::pair<QString, std::array<QString, columnCount>>> rows;
    for (int n = first; n < last; ++n) {
        const MenuEvaluation::DayResult &day = m_period.days.at(n);
        std::array<QString, columnCount> row = figures(day.nutrition);
        if (!day.day.nutrition)
            row[remarkColumn] = QStringLiteral("brak wartości");
        rows << std::pair{QString::number(n + 1) + QLatin1Char('.') + QLatin1Char('\t') +
                              Dates::toText(day.day.date),
                          row};
    }
    if (lastPage) {
        rows << std::pair{QStringLiteral("Średnia"), figures(m_period.average)};
        std::array<QString, columnCount> norm;
        norm[energyColumn] = grams(m_period.average.normEnergy);
        norm[proteinShareColumn] = rangeText(m_norm.protein);
        norm[fatShareColumn] = rangeText(m_norm.fat);
        norm[carbohydrateShareColumn] = rangeText(m_norm.carbohydrates);
        norm[remarkColumn] = QStringLiteral("energia ±") + Numbers::plainText(m_norm.tolerance) +
                             QStringLiteral(" %");
        rows << std::pair{QStringLiteral("Norma"), norm};
    }

    std::array<double, columnCount> sizes{};
    for (int column = 0; column < columnCount; ++column) {
        QStringList texts;
        for (const auto &row : rows)
            texts << row.second[column];
        sizes[column] = ReportValues::columnSize(canvas, texts,
                                                 columnRight[column] - columnLeft[column] - 50, 9);
    }
    double y = rowsTop;
    for (const auto &[label, row] : rows) {
        const QStringList parts = label.split(QLatin1Char('\t'));
        if (parts.size() == 2) {
            ReportText::print(canvas, 450, y + 25, parts.at(0), Align::Right);
            ReportText::print(canvas, 1000, y + 25, parts.at(1), Align::Centre);
        } else {
            ReportText::print(canvas, 1450, y + 25, label + QLatin1Char(':'), Align::Right);
        }
        for (int column = 0; column < columnCount; ++column) {
            const Align align = column == remarkColumn ? Align::Centre : Align::Right;
            const double x = column == remarkColumn ? (columnLeft[column] + columnRight[column]) / 2
                                                    : columnRight[column] - 25;
            ReportValues::printSized(canvas, x, y + 25, row[column], align, sizes[column], 9);
        }
        y += rowHeight;
        canvas.setLineWidth(1);
        canvas.line(0, y, 10000, y);
    }
    canvas.line(500, headerTop, 500, y - (lastPage ? 2 * rowHeight : 0));
    for (const double left : columnLeft)
        canvas.line(left, headerTop, left, y);
    canvas.setLineWidth(2);
    canvas.rectangle(0, headerTop, 10000, y);

    if (lastPage) {
        canvas.setFont(9, false);
        QString summary = QStringLiteral("Średnia z %1 dni z jadłospisem i wartościami odżywczymi "
                                         "(jadłospisów w okresie: %2).")
                              .arg(m_period.judgedDays)
                              .arg(m_period.days.size());
        if (!m_period.average.reasons.isEmpty())
            summary += QStringLiteral(" Średnia poza normą: ") +
                       m_period.average.reasons.join(QStringLiteral("; ")) + QLatin1Char('.');
        ReportText::printParagraph(canvas, 100, y + 200, summary, 9800, 225);
    }
}

void EvaluationReport::drawLines(int index, Canvas &canvas) const
{
    const int first = index * linesPerPage;
    const int last = std::min<int>(first + linesPerPage, int(m_lines.size()));
    double y = linesTop;
    for (int n = first; n < last; ++n) {
        const Line &line = m_lines.at(n);
        canvas.setFont(9, line.bold);
        if (!line.text.isEmpty())
            ReportValues::printFitted(canvas, 200 + line.indent, y, line.text, Align::Left,
                                      9600 - line.indent, 9, line.bold);
        y += rowHeight;
    }
}
