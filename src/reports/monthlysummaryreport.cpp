#include "reports/monthlysummaryreport.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/refusal.h"
#include "core/sharedroutines.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "reports/reportvalues.h"
#include "warehouse/stockledger.h"

namespace {

using Align = ReportText::Align;
using Numbers::Format;
using ReportValues::printFigure;
using ReportValues::printFitted;

const QColor bandGrey(220, 220, 220);
const QString dottedLine(49, QLatin1Char('.'));
const QString mealLetters[3] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

// Right edges of the row columns, meal by meal.
constexpr double childrenX[3] = {2675, 3175, 3675};
constexpr double staffX[3] = {4175, 4675, 5175};
constexpr double mealCostX[3] = {5875, 6575, 7275};
constexpr double portionCostX[3] = {7775, 8275, 8775};
// What a figure may fill of a column 500 or 700 wide.
constexpr double narrowRoom = 450;
constexpr double wideRoom = 650;

float add(float figure, float value)
{
    return Numbers::roundTo(figure + value, 2);
}

std::optional<float> aboveZero(std::optional<float> value)
{
    return value && *value > 0 ? value : std::nullopt;
}

std::optional<float> aboveZero(std::optional<int> value)
{
    return value && *value > 0 ? std::optional<float>(float(*value)) : std::nullopt;
}

QString monthTitle(const QDate &month)
{
    int number = month.month();
    return SharedRoutines::monthName(number, month) + QLatin1Char(' ') +
           QString::number(month.year());
}

// The month's deliveries and corrections as the stock ledger values them, read here so that a
// failed read stops the report instead of printing 0.
bool readMovements(Database &database, const QString &first, const QString &last,
                   MonthlySummaryReport::Balance &balance)
{
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT Indeks, Ilosc, Cena FROM K_Przyjmie "
                       "WHERE Data>=? AND Data<=? AND Indeks IN (?, ?) ORDER BY ID"),
        {first, last, StockLedger::delivery, StockLedger::correction});
    if (!rows)
        return false;
    double receipts = 0;
    double corrections = 0;
    while (rows->next()) {
        const QString kind = rows->value(0).toString();
        const float value = StockLedger::movementValue(kind, Numbers::fromStored(rows->value(1)),
                                                       Numbers::fromStored(rows->value(2)));
        (kind == StockLedger::delivery ? receipts : corrections) += value;
    }
    if (database.readFailed(*rows))
        return false;
    balance.receipts = Numbers::roundTo(float(receipts), 2);
    balance.corrections = Numbers::roundTo(float(corrections), 2);
    return true;
}

} // namespace

MonthlySummaryReport::MonthlySummaryReport(QDate month, QList<Menu> menus, Balance balance,
                                           MealSettings settings, PageSkeleton::Texts texts)
    : m_month(month), m_menus(std::move(menus)), m_balance(balance),
      m_settings(std::move(settings)), m_texts(std::move(texts))
{
}

std::optional<MonthlySummaryReport> MonthlySummaryReport::load(Database &database,
                                                               const QDate &date,
                                                               const PageSkeleton::Texts &texts,
                                                               QString &error)
{
    const std::optional<MealSettings> settings = MealSettings::load(database, error);
    if (!settings)
        return std::nullopt;
    const QDate month(date.year(), date.month(), 1);
    const QString first = Dates::toText(month);
    const QString last =
        Dates::toText(QDate(date.year(), date.month(), SharedRoutines::lastDayOfMonth(date)));
    const QString readFailure = QStringLiteral("odczytać zestawienia miesięcznego");

    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral("SELECT Data, Numer, IleS, IleO, IleP, IleSP, IleOP, IlePP, KS, KO, KP, "
                       "SS, SO, SP, SKoszt, Koszt FROM K_Karmilony "
                       "WHERE Data>=? AND Data<=? AND CzyEdit=0 ORDER BY Data, ID"),
        {first, last});
    if (!rows) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    using Numbers::fromStoredOrNull;
    using ReportValues::storedWhole;
    QList<Menu> menus;
    while (rows->next()) {
        Menu menu;
        menu.date = rows->value(0).toString();
        menu.number = storedWhole(rows->value(1));
        for (int meal = 0; meal < 3; ++meal) {
            menu.children[meal] = storedWhole(rows->value(2 + meal));
            menu.staff[meal] = storedWhole(rows->value(5 + meal));
            menu.mealCost[meal] = fromStoredOrNull(rows->value(8 + meal));
            menu.portionCost[meal] = fromStoredOrNull(rows->value(11 + meal));
        }
        menu.personCost = fromStoredOrNull(rows->value(14));
        menu.cost = fromStoredOrNull(rows->value(15));
        menus << menu;
    }
    if (database.readFailed(*rows)) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    if (menus.isEmpty()) {
        error = emptyMonthMessage;
        return std::nullopt;
    }

    Balance balance;
    std::optional<QSqlQuery> opening =
        database.select(QStringLiteral("SELECT WartoscM FROM K_WartoscMagazyn WHERE Data<=? "
                                       "ORDER BY Data DESC, ID DESC LIMIT 1"),
                        {last});
    if (!opening) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    if (opening->next())
        balance.opening = Numbers::fromStored(opening->value(0));
    else if (database.readFailed(*opening)) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    if (!readMovements(database, first, last, balance)) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    std::optional<QSqlQuery> issues = database.select(
        QStringLiteral("SELECT SUM(Koszt) FROM K_Karmilony WHERE Data>=? AND Data<=?"),
        {first, last});
    if (!issues || !issues->next()) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    balance.issues = Numbers::fromStored(issues->value(0));
    return MonthlySummaryReport(month, std::move(menus), balance, *settings, texts);
}

QString MonthlySummaryReport::fileName() const
{
    return QStringLiteral("Zestawienie_") + m_month.toString(QStringLiteral("yyyy-MM")) +
           QStringLiteral(".pdf");
}

MonthlySummaryReport::Totals MonthlySummaryReport::totals() const
{
    Totals totals;
    std::array<float, 3> portionCostSum{};
    std::array<float, 3> daysWithPortionCost{};
    for (const Menu &menu : m_menus) {
        for (int meal = 0; meal < 3; ++meal) {
            if (m_settings.named(meal)) {
                totals.children[meal] =
                    add(totals.children[meal], float(menu.children[meal].value_or(0)));
                totals.staff[meal] = add(totals.staff[meal], float(menu.staff[meal].value_or(0)));
            }
            totals.mealCost[meal] = add(totals.mealCost[meal], menu.mealCost[meal].value_or(0));
            const float portionCost = menu.portionCost[meal].value_or(0);
            portionCostSum[meal] = add(portionCostSum[meal], portionCost);
            if (portionCost > 0)
                daysWithPortionCost[meal] = add(daysWithPortionCost[meal], 1);
        }
        totals.cost = add(totals.cost, menu.cost.value_or(0));
    }
    float rate = 0;
    for (int meal = 0; meal < 3; ++meal) {
        totals.averagePortionCost[meal] =
            daysWithPortionCost[meal] > 0
                ? Numbers::roundTo(portionCostSum[meal] / daysWithPortionCost[meal], 2)
                : 0;
        rate += totals.averagePortionCost[meal];
    }
    totals.dailyRate = Numbers::roundTo(rate, 2);
    return totals;
}

void MonthlySummaryReport::drawPage(int, Canvas &canvas) const
{
    const QString month = monthTitle(m_month);
    PageSkeleton::begin(canvas, QStringLiteral("Zestawienie raportów żywieniowych za ") + month,
                        m_texts);
    canvas.rectangle(0, 0, 10000, 14500);
    canvas.line(0, 700, 10000, 700);

    QString legend;
    const QString legendPrefixes[3] = {QStringLiteral("A - "), QStringLiteral(", B - "),
                                       QStringLiteral(", C - ")};
    for (int meal = 0; meal < 3; ++meal) {
        if (m_settings.named(meal))
            legend += legendPrefixes[meal] + m_settings.names.at(meal);
    }
    legend += QStringLiteral(", D - Średni koszt żywienia, E - Całkowity koszt żywienia");
    canvas.filledRectangle(0, 700, 10000, 975, bandGrey);
    canvas.rectangle(0, 700, 10000, 975);
    printFitted(canvas, 5000, 725, legend, Align::Centre, 9900, 10);

    canvas.filledRectangle(0, 975, 10000, 1750, bandGrey);
    canvas.rectangle(0, 975, 10000, 1750);
    canvas.setLineWidth(1);

    const double t = 1775 + 250.0 * m_menus.size();
    canvas.line(0, 1000, 0, t + 500);
    for (const double x : {500, 1500})
        canvas.line(x, 1000, x, t);
    for (const double x : {2200, 5200})
        canvas.line(x, 1000, x, t + 475);
    canvas.line(3700, 1250, 3700, t + 475);
    for (const double x : {2700, 3200, 4200, 4700, 5900, 6600, 7800, 8300})
        canvas.line(x, 1500, x, t + 225);
    for (const double x : {7300, 8800, 9300, 10000})
        canvas.line(x, 1000, x, t + 225);
    canvas.line(2200, 1250, 5200, 1250);
    canvas.line(2200, 1500, 8800, 1500);

    ReportText::print(canvas, 150, 1250, QStringLiteral("Lp"), Align::Centre);
    ReportText::print(canvas, 550, 1250, QStringLiteral("Data"));
    ReportText::print(canvas, 1550, 1250, QStringLiteral("Numer"));
    ReportText::print(canvas, 3700, 1000, QStringLiteral("Liczba wydanych posiłków"),
                      Align::Centre);
    ReportText::print(canvas, 2950, 1250, QStringLiteral("dla Dzieci"), Align::Centre);
    ReportText::print(canvas, 4450, 1250, QStringLiteral("dla Personelu"), Align::Centre);
    constexpr double childrenHeaderX[3] = {2450, 2950, 3450};
    constexpr double staffHeaderX[3] = {3950, 4450, 4950};
    for (int meal = 0; meal < 3; ++meal) {
        if (!m_settings.named(meal))
            continue;
        ReportText::print(canvas, childrenHeaderX[meal], 1500, mealLetters[meal]);
        ReportText::print(canvas, staffHeaderX[meal], 1500, mealLetters[meal]);
    }
    if (m_settings.perMealCosts) {
        ReportText::print(canvas, 6400, 1000, QStringLiteral("Koszt wydanych"), Align::Centre);
        ReportText::print(canvas, 6400, 1250, QStringLiteral("posiłków"), Align::Centre);
        constexpr double costHeaderX[3] = {5550, 6250, 6950};
        for (int meal = 0; meal < 3; ++meal)
            ReportText::print(canvas, costHeaderX[meal], 1500, mealLetters[meal]);
        ReportText::print(canvas, 8050, 1000, QStringLiteral("Koszt średni"), Align::Centre);
        ReportText::print(canvas, 8050, 1250, QStringLiteral("jednego posiłku"), Align::Centre);
        constexpr double portionHeaderX[3] = {7550, 8050, 8550};
        for (int meal = 0; meal < 3; ++meal)
            ReportText::print(canvas, portionHeaderX[meal], 1500, mealLetters[meal]);
    }
    ReportText::print(canvas, 9050, 1250, QStringLiteral("D"));
    ReportText::print(canvas, 9650, 1250, QStringLiteral("E"), Align::Centre);

    canvas.setFont(8, false);
    double y = 1775;
    for (qsizetype n = 0; n < m_menus.size(); ++n) {
        const Menu &menu = m_menus.at(n);
        ReportText::print(canvas, 475, y, QString::number(n + 1) + QLatin1Char('.'), Align::Right);
        ReportText::print(canvas, 575, y, menu.date);
        if (menu.number)
            printFitted(canvas, 2175, y, QString::number(*menu.number), Align::Right, wideRoom, 8);
        for (int meal = 0; meal < 3; ++meal) {
            if (m_settings.named(meal)) {
                printFigure(canvas, childrenX[meal], y, aboveZero(menu.children[meal]),
                            Format::Plain0, narrowRoom, 8);
                printFigure(canvas, staffX[meal], y, aboveZero(menu.staff[meal]), Format::Plain0,
                            narrowRoom, 8);
            }
        }
        if (m_settings.perMealCosts) {
            for (int meal = 0; meal < 3; ++meal) {
                printFigure(canvas, mealCostX[meal], y, aboveZero(menu.mealCost[meal]),
                            Format::Plain2, wideRoom, 8);
                printFigure(canvas, portionCostX[meal], y, aboveZero(menu.portionCost[meal]),
                            Format::Plain2, narrowRoom, 8);
            }
        }
        printFigure(canvas, 9275, y, menu.personCost, Format::Plain2, narrowRoom, 8);
        printFigure(canvas, 9975, y, menu.cost, Format::Plain2, wideRoom, 8);
        canvas.line(0, y + 250, 10000, y + 250);
        y += 250;
    }

    const Totals totals = this->totals();
    ReportText::print(canvas, 2150, t, QStringLiteral("Razem:"), Align::Right);
    float allChildren = 0;
    float allStaff = 0;
    for (int meal = 0; meal < 3; ++meal) {
        allChildren = Numbers::roundTo(allChildren + totals.children[meal], 2);
        allStaff = Numbers::roundTo(allStaff + totals.staff[meal], 2);
        if (!m_settings.named(meal))
            continue;
        printFigure(canvas, childrenX[meal], t, totals.children[meal], Format::Grouped0, narrowRoom,
                    8);
        printFigure(canvas, staffX[meal], t, totals.staff[meal], Format::Grouped0, narrowRoom, 8);
    }
    if (m_settings.perMealCosts) {
        for (int meal = 0; meal < 3; ++meal) {
            printFigure(canvas, mealCostX[meal], t, totals.mealCost[meal], Format::Plain2, wideRoom,
                        8);
            printFigure(canvas, portionCostX[meal], t, totals.averagePortionCost[meal],
                        Format::Plain2, narrowRoom, 8);
        }
    }
    printFigure(canvas, 9275, t, totals.dailyRate, Format::Plain2, narrowRoom, 8);
    printFigure(canvas, 9975, t, totals.cost, Format::Plain2, wideRoom, 8);
    canvas.line(2200, t + 225, 10000, t + 225);
    printFigure(canvas, 3675, t + 250, allChildren, Format::Grouped0, 1450, 8);
    printFigure(canvas, 5175, t + 250, allStaff, Format::Grouped0, 1450, 8);
    canvas.line(0, t + 475, 5200, t + 475);

    canvas.setFont(10, true);
    ReportText::print(canvas, 8500, t + 600, QStringLiteral("Średnia, dzienna stawka żywienia:"),
                      Align::Right);
    printFitted(canvas, 9275, t + 600, Numbers::format(totals.dailyRate, Format::Plain2),
                Align::Right, 700, 10, true);
    canvas.setFont(10, false);

    const float opening = m_balance.opening.value_or(0);
    const float total = opening + m_balance.corrections + m_balance.receipts;
    const struct
    {
        const char *label;
        float value;
    } balance[] = {
        {"Początkowa wartość magazynu:", opening},
        {"Korekty:", m_balance.corrections},
        {"Przychód:", m_balance.receipts},
        {"Razem:", total},
        {"Rozchód:", m_balance.issues},
        {"Końcowa wartość magazynu:", total - m_balance.issues},
    };
    double balanceY = t + 1100;
    for (const auto &row : balance) {
        ReportText::print(canvas, 3000, balanceY, QString::fromUtf8(row.label), Align::Right);
        printFigure(canvas, 4000, balanceY, row.value, Format::Grouped2, 950, 10);
        balanceY += 250;
    }
    if (!m_balance.opening)
        ReportText::print(canvas, 4100, t + 1100,
                          QStringLiteral("- brak zapisanej wartości magazynu do końca miesiąca"));
    ReportText::print(canvas, 4100, t + 1600,
                      QStringLiteral("- wg załącznika: Przychody magazynowe za ") + month);

    canvas.setFont(8, false);
    for (const auto &[x, signature] : {std::pair{1650.0, "podpis dyrektora przedszkola"},
                                       std::pair{8350.0, "podpis intendenta"}}) {
        ReportText::print(canvas, x, 13950, dottedLine, Align::Centre);
        ReportText::print(canvas, x, 14150, QString::fromUtf8(signature), Align::Centre);
    }
    PageSkeleton::end(canvas, m_texts);
}
