#include "reports/dailymenureport.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/refusal.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "reports/reportvalues.h"

#include <algorithm>

namespace {

using Align = ReportText::Align;
using Numbers::Format;
using ReportValues::columnSize;
using ReportValues::figureText;
using ReportValues::Placed;
using ReportValues::printFitted;
using ReportValues::printSized;
using ReportValues::printTogether;

// Between a meal figure's label and its value.
constexpr double valueRoom = 700;

using PageSkeleton::bandGrey;
const QColor rowGrey(240, 240, 240);
const QString dottedLine(49, QLatin1Char('.'));

struct MealColumn
{
    double x;          // name and dishes
    double width;      // of the dishes
    double labelRight; // of the figure labels
    double valueRight; // of the figures
};

constexpr std::array<MealColumn, 3> mealColumns{
    {{50, 3150, 2500, 3250}, {3350, 3250, 5900, 6650}, {6750, 3150, 9200, 9950}}};

// A menu with staff portions not entered still shows its children's portions.
std::optional<float> portions(std::optional<int> children, std::optional<int> staff)
{
    if (!children && !staff)
        return std::nullopt;
    return float(children.value_or(0) + staff.value_or(0));
}

// Quantity x price to the grosz, as the decimals shown multiply; nothing when either is empty.
QString lineValue(const DailyMenuReport::Line &line)
{
    if (!line.quantity || !line.price)
        return QString();
    return Numbers::format(Numbers::fromGroszy(Numbers::productGroszy(*line.quantity, *line.price)),
                           Format::Grouped2);
}

QString nutrition(const QString &label, std::optional<float> value, const QString &unit)
{
    const QString figure = value ? Numbers::format(*value, Format::Grouped1).trimmed() : QString();
    return label + figure + unit;
}

} // namespace

DailyMenuReport::DailyMenuReport(Menu menu, QList<Line> lines, MealSettings settings,
                                 PageSkeleton::Texts texts)
    : m_menu(std::move(menu)), m_lines(std::move(lines)), m_settings(std::move(settings)),
      m_texts(std::move(texts))
{
}

std::optional<DailyMenuReport> DailyMenuReport::load(Database &database, int menuId,
                                                     const PageSkeleton::Texts &texts,
                                                     QString &error)
{
    const std::optional<MealSettings> settings = MealSettings::load(database, error);
    if (!settings)
        return std::nullopt;

    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT ID, Data, Numer, Sniadanie, Obiad, Podwieczorek, KS, KO, KP, IleS, "
                       "IleO, IleP, IleSP, IleOP, IlePP, SS, SO, SP, Koszt, SKoszt, EE, EB, ET, EW "
                       "FROM K_Karmilony WHERE ID=?"),
        {menuId});
    if (!row) {
        error = failureMessage(QStringLiteral("odczytać karmilonu dziennego"), database);
        return std::nullopt;
    }
    if (!row->next()) {
        if (database.readFailed(*row)) {
            error = failureMessage(QStringLiteral("odczytać karmilonu dziennego"), database);
            return std::nullopt;
        }
        error = QStringLiteral("Nie ma takiego karmilonu dziennego.");
        return std::nullopt;
    }
    using Numbers::fromStoredOrNull;
    using ReportValues::storedWhole;
    Menu menu;
    menu.id = row->value(0).toInt();
    menu.date = row->value(1).toString();
    menu.number = storedWhole(row->value(2));
    for (int meal = 0; meal < 3; ++meal) {
        menu.dishes[meal] = row->value(3 + meal).toString();
        menu.mealCost[meal] = fromStoredOrNull(row->value(6 + meal));
        menu.children[meal] = storedWhole(row->value(9 + meal));
        menu.staff[meal] = storedWhole(row->value(12 + meal));
        menu.portionCost[meal] = fromStoredOrNull(row->value(15 + meal));
    }
    menu.cost = fromStoredOrNull(row->value(18));
    menu.personCost = fromStoredOrNull(row->value(19));
    menu.energy = fromStoredOrNull(row->value(20));
    menu.protein = fromStoredOrNull(row->value(21));
    menu.fat = fromStoredOrNull(row->value(22));
    menu.carbohydrates = fromStoredOrNull(row->value(23));
    const std::optional<MenuAllergens::Day> allergens = MenuAllergens::ofMenu(database, menuId);
    if (!allergens) {
        error = failureMessage(QStringLiteral("odczytać alergenów karmilonu"), database);
        return std::nullopt;
    }
    std::array<bool, 3> served{};
    for (int meal = 0; meal < 3; ++meal)
        served[meal] = settings->named(meal) &&
                       (!menu.dishes[meal].isEmpty() || menu.children[meal].value_or(0) > 0 ||
                        menu.staff[meal].value_or(0) > 0);
    menu.allergens = MenuAllergens::asServed(*allergens, served);

    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT l.ID, l.Indeks, m.Nazwa, m.Jednostka, l.Ilosc, l.Cena "
                       "FROM K_Karmilon l LEFT JOIN K_Magazyn m ON l.IDP=m.ID "
                       "WHERE l.IDK=? ORDER BY l.ID"),
        {menuId});
    if (!rows) {
        error = failureMessage(QStringLiteral("odczytać produktów karmilonu"), database);
        return std::nullopt;
    }
    QList<Line> lines;
    while (rows->next())
        lines << Line{rows->value(0).toInt(),           rows->value(1).toString(),
                      rows->value(2).toString(),        rows->value(3).toString(),
                      fromStoredOrNull(rows->value(4)), fromStoredOrNull(rows->value(5))};
    if (database.readFailed(*rows)) {
        error = failureMessage(QStringLiteral("odczytać produktów karmilonu"), database);
        return std::nullopt;
    }
    // The order of the menu view: by meal, then by name as the kitchen reads it.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        return a.meal != b.meal ? a.meal < b.meal : PolishOrder::less(a.name, b.name);
    });
    return DailyMenuReport(std::move(menu), std::move(lines), *settings, texts);
}

std::optional<int> DailyMenuReport::menuOn(Database &database, const QDate &date, QString &error)
{
    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT ID FROM K_Karmilony WHERE Data=? ORDER BY ID LIMIT 1"),
        {Dates::toText(date)});
    if (!row) {
        error = failureMessage(QStringLiteral("odczytać karmilonu dziennego"), database);
        return std::nullopt;
    }
    if (!row->next()) {
        if (database.readFailed(*row)) {
            error = failureMessage(QStringLiteral("odczytać karmilonu dziennego"), database);
            return std::nullopt;
        }
        error = QStringLiteral("Brak karmilonu dziennego na dzień ") + Dates::toText(date) +
                QLatin1Char('.');
        return std::nullopt;
    }
    return row->value(0).toInt();
}

int DailyMenuReport::pageCount() const
{
    return int((m_lines.size() + linesPerPage - 1) / linesPerPage);
}

QString DailyMenuReport::fileName() const
{
    return QStringLiteral("Karmilon_") + m_menu.date + QStringLiteral(".pdf");
}

void DailyMenuReport::drawPage(int index, Canvas &canvas) const
{
    const QString title = m_menu.number ? QStringLiteral("Raport nr %1. Karmilon na dzień: %2")
                                              .arg(*m_menu.number)
                                              .arg(m_menu.date)
                                        : QStringLiteral("Karmilon na dzień: ") + m_menu.date;
    PageSkeleton::begin(canvas, title, m_texts);

    canvas.filledRectangle(0, 700, 10000, 975, bandGrey);
    canvas.rectangle(0, 700, 10000, 975);
    double dishesBottom = 1000;
    for (int meal = 0; meal < 3; ++meal) {
        if (!m_settings.named(meal))
            continue;
        const MealColumn &column = mealColumns.at(meal);
        ReportText::print(canvas, column.x, 725, m_settings.names.at(meal));
        double bottom = 1000;
        if (!m_menu.dishes.at(meal).isEmpty())
            bottom = ReportText::printParagraph(canvas, column.x, bottom, m_menu.dishes.at(meal),
                                                column.width, 200);
        // Under its dishes, what the meal's products contain: parents read it there. A meal
        // without products claims nothing.
        const MenuAllergens::Meal &allergens = m_menu.allergens.at(meal);
        if (allergens.used) {
            canvas.setFont(8, false);
            bottom = ReportText::printParagraph(canvas, column.x, bottom + 20,
                                                MenuAllergens::printedText(allergens), column.width,
                                                180);
            canvas.setFont(10, false);
        }
        dishesBottom = std::max(dishesBottom, bottom);
    }

    canvas.setLineWidth(1);
    const double s = dishesBottom + 50;
    canvas.line(0, s, 10000, s);
    // The meals' figures are one block in one size.
    QList<Placed> mealFigures;
    for (int meal = 0; meal < 3; ++meal) {
        if (!m_settings.named(meal))
            continue;
        const MealColumn &column = mealColumns.at(meal);
        ReportText::print(canvas, column.labelRight, s + 25, QStringLiteral("Koszt:"),
                          Align::Right);
        ReportText::print(canvas, column.labelRight, s + 275,
                          QStringLiteral("Liczba wydanych posiłków:"), Align::Right);
        ReportText::print(canvas, column.labelRight, s + 525,
                          QStringLiteral("Średni koszt posiłku:"), Align::Right);
        mealFigures << Placed{column.valueRight, s + 25,
                              figureText(m_menu.mealCost.at(meal), Format::Grouped2), valueRoom}
                    << Placed{column.valueRight, s + 275,
                              figureText(portions(m_menu.children.at(meal), m_menu.staff.at(meal)),
                                         Format::Plain0),
                              valueRoom}
                    << Placed{column.valueRight, s + 525,
                              figureText(m_menu.portionCost.at(meal), Format::Grouped2), valueRoom};
    }
    printTogether(canvas, mealFigures, 10);

    canvas.setLineWidth(2);
    for (const double x : {0, 3300, 6700, 10000})
        canvas.line(x, 700, x, s + 800);
    canvas.line(0, s + 800, 10000, s + 800);
    canvas.filledRectangle(0, s + 800, 10000, s + 1100, bandGrey);
    canvas.rectangle(0, s + 800, 10000, s + 1100);

    canvas.setLineWidth(1);
    const double header = s + 825;
    ReportText::print(canvas, 150, header, QStringLiteral("Lp"), Align::Centre);
    ReportText::print(canvas, 550, header, QStringLiteral("Nazwa produktu"));
    ReportText::print(canvas, 5050, header, QStringLiteral("J.m."));
    ReportText::print(canvas, 6050, header, QStringLiteral("Cena"));
    ReportText::print(canvas, 7050, header, QStringLiteral("Ilość"));
    ReportText::print(canvas, 8050, header, QStringLiteral("Wartość"));
    ReportText::print(canvas, 9050, header, QStringLiteral("Dokument"));

    // Meals show as alternating bands; every page starts white, measured against the menu's
    // first meal.
    double y = s + 1100;
    QColor shade = Qt::white;
    QString reference = m_lines.isEmpty() ? QString() : m_lines.first().meal;
    const qsizetype first = qsizetype(index) * linesPerPage;
    const qsizetype end = std::min<qsizetype>(first + linesPerPage, m_lines.size());
    // Each figure column of the page in one size, should one of its figures not fit.
    QStringList prices;
    QStringList quantities;
    QStringList values;
    for (qsizetype i = first; i < end; ++i) {
        prices << figureText(m_lines.at(i).price, Format::Grouped2);
        quantities << figureText(m_lines.at(i).quantity, Format::Grouped2);
        values << lineValue(m_lines.at(i));
    }
    const double priceSize = columnSize(canvas, prices, 900, 10);
    const double quantitySize = columnSize(canvas, quantities, 900, 10);
    const double valueSize = columnSize(canvas, values, 900, 10);
    for (qsizetype i = first; i < end; ++i) {
        const Line &line = m_lines.at(i);
        if (shade != Qt::white)
            canvas.filledRectangle(0, y, 10000, y + 250, shade);
        canvas.rectangle(0, y, 10000, y + 250);
        ReportText::print(canvas, 450, y, QString::number(i + 1) + QLatin1Char('.'), Align::Right);
        printFitted(canvas, 550, y, line.name, Align::Left, 4400, 10);
        printFitted(canvas, 5050, y, line.unit, Align::Left, 900, 10);
        printSized(canvas, 6950, y, prices.at(i - first), Align::Right, priceSize, 10);
        printSized(canvas, 7950, y, quantities.at(i - first), Align::Right, quantitySize, 10);
        printSized(canvas, 8950, y, values.at(i - first), Align::Right, valueSize, 10);
        printFitted(canvas, 9050, y, line.meal + QString::number(line.id), Align::Left, 900, 10);
        y += 250;
        if (i + 1 < end && m_lines.at(i + 1).meal != reference) {
            reference = m_lines.at(i + 1).meal;
            shade = shade == Qt::white ? rowGrey : QColor(Qt::white);
        }
    }

    for (const double x : {500, 5000, 6000, 7000})
        canvas.line(x, s + 800, x, y);
    for (const double x : {8000, 9000})
        canvas.line(x, s + 800, x, y + 500);
    canvas.rectangle(0, y, 10000, y + 250);
    canvas.rectangle(0, y + 250, 10000, y + 500);
    canvas.rectangle(0, y + 500, 10000, y + 750);
    canvas.rectangle(0, y + 500, 2500, y + 750);
    canvas.rectangle(5000, y + 500, 7500, y + 750);

    ReportText::print(canvas, 7950, y, QStringLiteral("Całkowity koszt posiłków:"), Align::Right);
    ReportText::print(canvas, 7950, y + 250, QStringLiteral("Średni koszt jednego posiłku:"),
                      Align::Right);
    printTogether(canvas,
                  {Placed{8950, y, figureText(m_menu.cost, Format::Grouped2), 900},
                   Placed{8950, y + 250, figureText(m_menu.personCost, Format::Grouped2), 900}},
                  10);
    const struct
    {
        double x;
        QString text;
    } nutritionCells[] = {
        {1250, nutrition(QStringLiteral("Energia: "), m_menu.energy, QStringLiteral(" [kcal]"))},
        {3750, nutrition(QStringLiteral("Białko: "), m_menu.protein, QStringLiteral(" [g]"))},
        {6250, nutrition(QStringLiteral("Tłuszcze: "), m_menu.fat, QStringLiteral(" [g]"))},
        {8750,
         nutrition(QStringLiteral("Węglowodany: "), m_menu.carbohydrates, QStringLiteral(" [g]"))},
    };
    for (const auto &cell : nutritionCells)
        printFitted(canvas, cell.x, y + 500, cell.text, Align::Centre, 2400, 10);

    if (m_menu.number) {
        canvas.setLineWidth(2);
        canvas.rectangle(0, 0, 10000, 14500);
        canvas.line(0, 13500, 10000, 13500);
        canvas.line(3300, 13500, 3300, 14500);
        canvas.line(6700, 13500, 6700, 14500);
        canvas.setFont(8, false);
        const struct
        {
            double x;
            const char *heading;
            const char *signature;
        } signatures[] = {
            {1650, "Magazyn wyda", "podpis dyrektora"},
            {5000, "Zapisano w kartotece magazynowej", "podpis intendenta"},
            {8350, "Wyżej wymienione produkty otrzymałem", "podpis kucharza"},
        };
        for (const auto &signature : signatures) {
            ReportText::print(canvas, signature.x, 13550, QString::fromUtf8(signature.heading),
                              Align::Centre);
            ReportText::print(canvas, signature.x, 13950, dottedLine, Align::Centre);
            ReportText::print(canvas, signature.x, 14150, QString::fromUtf8(signature.signature),
                              Align::Centre);
        }
    }
    PageSkeleton::end(canvas, m_texts);
}
