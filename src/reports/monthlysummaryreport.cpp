#include "reports/monthlysummaryreport.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/refusal.h"
#include "core/sharedroutines.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "reports/reportvalues.h"
#include "warehouse/deliveryregister.h"
#include "warehouse/stockledger.h"

#include <cmath>

namespace {

using Align = ReportText::Align;
using Numbers::Format;
using ReportValues::commonSize;
using ReportValues::figureText;
using ReportValues::monthTitle;
using ReportValues::Placed;
using ReportValues::printFitted;
using ReportValues::printPlaced;
using ReportValues::printTogether;

using PageSkeleton::bandGrey;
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

// A figure in groszy as its row prints it, an empty one as 0.
long long printed(std::optional<float> value)
{
    return value ? Numbers::groszy(*value) : 0;
}

std::optional<float> aboveZero(std::optional<float> value)
{
    return value && *value > 0 ? value : std::nullopt;
}

std::optional<float> aboveZero(std::optional<int> value)
{
    return value && *value > 0 ? std::optional<float>(float(*value)) : std::nullopt;
}

// The month's warehouse movements: deliveries as the deliveries report of the month totals them
// (the page cites it as the attachment), corrections by their values, and the cost of every menu
// of the month. Read here so that a failed read stops the report instead of printing 0.
bool readMovements(Database &database, const QDate &month, const QString &first,
                   const QString &last, MonthlySummaryReport::Balance &balance)
{
    const DeliveryRegister::Period period = DeliveryRegister::monthOf(month);
    const std::optional<QList<DeliveryRegister::Line>> deliveries =
        DeliveryRegister::lines(database, {period.from, period.to, std::nullopt, QString()});
    if (!deliveries)
        return false;
    balance.receipts = DeliveryRegister::total(*deliveries);

    const std::optional<double> corrections = StockLedger::monthCorrectionValue(database, month);
    if (!corrections)
        return false;
    balance.corrections = *corrections;

    std::optional<QSqlQuery> costs = database.select(
        QStringLiteral("SELECT Koszt FROM K_Karmilony WHERE Data>=? AND Data<=?"), {first, last});
    if (!costs)
        return false;
    long long issues = 0;
    while (costs->next())
        issues += printed(Numbers::fromStoredOrNull(costs->value(0)));
    if (database.readFailed(*costs))
        return false;
    balance.issues = Numbers::fromGroszy(issues);
    return true;
}

} // namespace

MonthlySummaryReport::MonthlySummaryReport(QDate month, QList<Menu> menus, Balance balance,
                                           MealSettings settings, PageSkeleton::Texts texts,
                                           QList<FoodRates::Rate> rates)
    : m_month(month), m_menus(std::move(menus)), m_balance(balance),
      m_settings(std::move(settings)), m_texts(std::move(texts)), m_rates(std::move(rates))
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
    // The value recorded first within the month; a month without one starts from the latest
    // value recorded before it, never from a later month's.
    std::optional<QSqlQuery> opening = database.select(
        QStringLiteral("SELECT WartoscM FROM ("
                       "SELECT WartoscM, 0 AS Pora, Data, ID FROM K_WartoscMagazyn "
                       "WHERE Data>=? AND Data<=? "
                       "UNION ALL SELECT * FROM (SELECT WartoscM, 1 AS Pora, Data, ID "
                       "FROM K_WartoscMagazyn WHERE Data<? ORDER BY Data DESC, ID DESC LIMIT 1)) "
                       "ORDER BY Pora, Data, ID LIMIT 1"),
        {first, last, first});
    if (!opening) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    if (opening->next())
        balance.opening =
            Numbers::fromGroszy(Numbers::groszy(Numbers::fromStored(opening->value(0))));
    else if (database.readFailed(*opening)) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    if (!readMovements(database, month, first, last, balance)) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    std::optional<QList<FoodRates::Rate>> rates = FoodRates::list(database);
    if (!rates) {
        error = failureMessage(readFailure, database);
        return std::nullopt;
    }
    return MonthlySummaryReport(month, std::move(menus), balance, *settings, texts,
                                std::move(*rates));
}

QString MonthlySummaryReport::fileName() const
{
    return QStringLiteral("Zestawienie_") + m_month.toString(QStringLiteral("yyyy-MM")) +
           QStringLiteral(".pdf");
}

double MonthlySummaryReport::Balance::total() const
{
    return Numbers::fromGroszy(Numbers::groszy(opening.value_or(0)) + Numbers::groszy(corrections) +
                               Numbers::groszy(receipts));
}

double MonthlySummaryReport::Balance::closing() const
{
    return Numbers::fromGroszy(Numbers::groszy(total()) - Numbers::groszy(issues));
}

MonthlySummaryReport::Totals MonthlySummaryReport::totals() const
{
    Totals totals;
    std::array<long long, 3> mealCost{};
    std::array<long long, 3> portionCost{};
    std::array<int, 3> daysWithPortionCost{};
    long long cost = 0;
    for (const Menu &menu : m_menus) {
        for (int meal = 0; meal < 3; ++meal) {
            if (m_settings.named(meal)) {
                totals.children[meal] += menu.children[meal].value_or(0);
                totals.staff[meal] += menu.staff[meal].value_or(0);
            }
            mealCost[meal] += printed(menu.mealCost[meal]);
            const long long portion = printed(menu.portionCost[meal]);
            portionCost[meal] += portion;
            if (portion > 0)
                ++daysWithPortionCost[meal];
        }
        cost += printed(menu.cost);
    }
    long long rate = 0;
    for (int meal = 0; meal < 3; ++meal) {
        totals.mealCost[meal] = Numbers::fromGroszy(mealCost[meal]);
        // Halves away from zero, as the page rounds.
        const long long average =
            daysWithPortionCost[meal] > 0
                ? std::llround(double(portionCost[meal]) / daysWithPortionCost[meal])
                : 0;
        totals.averagePortionCost[meal] = Numbers::fromGroszy(average);
        rate += average;
    }
    totals.cost = Numbers::fromGroszy(cost);
    totals.dailyRate = Numbers::fromGroszy(rate);
    return totals;
}

namespace {

FoodRates::MonthRate monthRate(const QList<MonthlySummaryReport::Menu> &menus,
                               const QList<FoodRates::Rate> &rates)
{
    QList<QDate> days;
    for (const MonthlySummaryReport::Menu &menu : menus)
        days << Dates::fromText(menu.date);
    return FoodRates::rateOver(rates, days);
}

} // namespace

std::optional<double> MonthlySummaryReport::rateDifference() const
{
    const FoodRates::MonthRate rate = monthRate(m_menus, m_rates);
    if (rate.amounts == 0)
        return std::nullopt;
    return Numbers::fromGroszy(Numbers::groszy(rate.average) - Numbers::groszy(totals().dailyRate));
}

QString MonthlySummaryReport::rateLine() const
{
    const FoodRates::MonthRate rate = monthRate(m_menus, m_rates);
    const QString label = QStringLiteral("Stawka żywieniowa: ");
    if (rate.amounts == 0)
        return label + QStringLiteral("brak stawki");
    const QString average = Numbers::format(rate.average, Format::Grouped2);
    return label +
           (rate.amounts == 1 ? average : QStringLiteral("kilka stawek, średnio ") + average) +
           QStringLiteral(", różnica:");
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

    // The rows' figures, column by column, so that a column that needs a smaller size prints
    // all its figures in it.
    enum Column
    {
        numberColumn,
        childrenColumn,
        staffColumn = childrenColumn + 3,
        mealCostColumn = staffColumn + 3,
        portionCostColumn = mealCostColumn + 3,
        rateColumn = portionCostColumn + 3,
        costColumn,
        columnCount
    };
    std::array<QList<Placed>, columnCount> columns;
    const auto place = [](double x, double y, const QString &text, double room) {
        return Placed{x, y, text, room, Align::Right};
    };
    double y = 1775;
    for (const Menu &menu : m_menus) {
        columns[numberColumn] << place(
            2175, y, menu.number ? QString::number(*menu.number) : QString(), wideRoom);
        for (int meal = 0; meal < 3; ++meal) {
            const bool named = m_settings.named(meal);
            columns[childrenColumn + meal] << place(
                childrenX[meal], y,
                named ? figureText(aboveZero(menu.children[meal]), Format::Plain0) : QString(),
                narrowRoom);
            columns[staffColumn + meal] << place(
                staffX[meal], y,
                named ? figureText(aboveZero(menu.staff[meal]), Format::Plain0) : QString(),
                narrowRoom);
            columns[mealCostColumn + meal] << place(
                mealCostX[meal], y,
                m_settings.perMealCosts ? figureText(aboveZero(menu.mealCost[meal]), Format::Plain2)
                                        : QString(),
                wideRoom);
            columns[portionCostColumn + meal]
                << place(portionCostX[meal], y,
                         m_settings.perMealCosts
                             ? figureText(aboveZero(menu.portionCost[meal]), Format::Plain2)
                             : QString(),
                         narrowRoom);
        }
        columns[rateColumn] << place(9275, y, figureText(menu.personCost, Format::Plain2),
                                     narrowRoom);
        columns[costColumn] << place(9975, y, figureText(menu.cost, Format::Plain2), wideRoom);
        y += 250;
    }
    canvas.setFont(8, false);
    std::array<double, columnCount> sizes{};
    for (int column = 0; column < columnCount; ++column)
        sizes[column] = commonSize(canvas, columns[column], 8);
    y = 1775;
    for (qsizetype n = 0; n < m_menus.size(); ++n) {
        const Menu &menu = m_menus.at(n);
        ReportText::print(canvas, 475, y, QString::number(n + 1) + QLatin1Char('.'), Align::Right);
        ReportText::print(canvas, 575, y, menu.date);
        for (int column = 0; column < columnCount; ++column)
            printPlaced(canvas, columns[column].at(n), sizes[column], 8);
        canvas.line(0, y + 250, 10000, y + 250);
        y += 250;
    }

    // The totals: sums in groszy of the figures as printed above them, one size for the block,
    // money with its thousands blanks.
    const Totals totals = this->totals();
    ReportText::print(canvas, 2150, t, QStringLiteral("Razem:"), Align::Right);
    double allChildren = 0;
    double allStaff = 0;
    QList<Placed> totalsBlock;
    using Numbers::money;
    for (int meal = 0; meal < 3; ++meal) {
        allChildren += totals.children[meal];
        allStaff += totals.staff[meal];
        if (!m_settings.named(meal))
            continue;
        totalsBlock << place(childrenX[meal], t,
                             Numbers::format(totals.children[meal], Format::Grouped0), narrowRoom)
                    << place(staffX[meal], t, Numbers::format(totals.staff[meal], Format::Grouped0),
                             narrowRoom);
    }
    if (m_settings.perMealCosts) {
        for (int meal = 0; meal < 3; ++meal)
            totalsBlock << place(mealCostX[meal], t, money(totals.mealCost[meal]), wideRoom)
                        << place(portionCostX[meal], t, money(totals.averagePortionCost[meal]),
                                 narrowRoom);
    }
    totalsBlock << place(9275, t, money(totals.dailyRate), narrowRoom)
                << place(9975, t, money(totals.cost), wideRoom)
                << place(3675, t + 250, Numbers::format(allChildren, Format::Grouped0), 1450)
                << place(5175, t + 250, Numbers::format(allStaff, Format::Grouped0), 1450);
    printTogether(canvas, totalsBlock, 8);
    canvas.line(2200, t + 225, 10000, t + 225);
    canvas.line(0, t + 475, 5200, t + 475);

    canvas.setFont(10, true);
    ReportText::print(canvas, 8500, t + 600, QStringLiteral("Średnia, dzienna stawka żywienia:"),
                      Align::Right);
    printFitted(canvas, 9275, t + 600, money(totals.dailyRate), Align::Right, 700, 10, true);
    canvas.setFont(10, false);
    ReportText::print(canvas, 8500, t + 850, rateLine(), Align::Right);
    if (const std::optional<double> difference = rateDifference())
        printFitted(canvas, 9275, t + 850, money(*difference), Align::Right, 700, 10);

    const struct
    {
        const char *label;
        double value;
    } balance[] = {
        {"Początkowa wartość magazynu:", m_balance.opening.value_or(0)},
        {"Korekty:", m_balance.corrections},
        {"Przychód:", m_balance.receipts},
        {"Razem:", m_balance.total()},
        {"Rozchód:", m_balance.issues},
        {"Końcowa wartość magazynu:", m_balance.closing()},
    };
    double balanceY = t + 1100;
    QList<Placed> balanceBlock;
    for (const auto &row : balance) {
        ReportText::print(canvas, 3000, balanceY, QString::fromUtf8(row.label), Align::Right);
        balanceBlock << place(4000, balanceY, money(row.value), 950);
        balanceY += 250;
    }
    printTogether(canvas, balanceBlock, 10);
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
