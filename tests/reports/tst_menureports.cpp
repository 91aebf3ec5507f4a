#include "core/database.h"
#include "reportreference.h"
#include "reports/dailymenureport.h"
#include "reports/deliverydocumentsreport.h"
#include "reports/monthlysummaryreport.h"
#include "reports/pdfexport.h"
#include "reports/recordingcanvas.h"
#include "reports/weeklymenureport.h"
#include "tablesnapshot.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// A menu report always shows one page, even without products.
QStringList recorded(const Report &report)
{
    return ReportReference::recorded(report, 1);
}

using ReportReference::pageLines;

const PageSkeleton::Texts texts{QStringLiteral("Przedszkole Samorządowe nr 7 w Łodzi"),
                                QStringLiteral("Wyd. 2"), QStringLiteral("Karmilon 1.0"),
                                QDate(2024, 3, 5)};

const QString longDishes =
    QStringLiteral("Zupa mleczna z płatkami owsianymi, chleb żytni razowy z masłem i szynką "
                   "drobiową, pomidor, herbata z cytryną^kakao");

// A kitchen's database: a few products, the meal names and the menus each case needs.
class Kitchen
{
public:
    Kitchen()
    {
        QVERIFY(m_db.isValid());
        setMeals(QStringLiteral("Śniadanie"), QStringLiteral("Obiad"),
                 QStringLiteral("Podwieczorek"), 1);
        const char *products[][2] = {{"Mleko 3,2%", "l"},       {"Płatki owsiane", "kg"},
                                     {"Chleb żytni", "szt"},    {"Masło ekstra", "kg"},
                                     {"Ziemniaki", "kg"},       {"Łopatka wieprzowa", "kg"},
                                     {"Marchew", "kg"},         {"Jabłka", "kg"},
                                     {"Żółty ser gouda", "kg"}, {"Herbata ekspresowa", "op"}};
        for (const auto &product : products) {
            QVERIFY(
                db().exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka) VALUES (?, ?)"),
                          {QString::fromUtf8(product[0]), QString::fromUtf8(product[1])}));
            m_products << db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Magazyn")).toInt();
        }
    }

    Database &db() { return m_db.db(); }
    bool failReadsFrom(const QString &table, const QString &column, int fromId)
    {
        return m_db.failReadsFrom(table, column, fromId);
    }
    int product(int n) const { return m_products.at(n % m_products.size()); }

    void setMeals(const QVariant &p1, const QVariant &p2, const QVariant &p3, int perMeal)
    {
        QVERIFY(db().exec(QStringLiteral("DELETE FROM K_Ustawienia")));
        QVERIFY(
            db().exec(QStringLiteral("INSERT INTO K_Ustawienia (P1, P2, P3, PdoP, CzyPlanowanie, "
                                     "NumerRaportu) VALUES (?, ?, ?, ?, 0, 0)"),
                      {p1, p2, p3, perMeal}));
    }

    // A menu with the columns given; the rest stay empty. Gives its ID.
    int addMenu(const QVariantMap &columns)
    {
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            names << it.key();
            marks << QStringLiteral("?");
            values << it.value();
        }
        if (!db().exec(QStringLiteral("INSERT INTO K_Karmilony (%1) VALUES (%2)")
                           .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       values))
            qWarning() << db().lastError();
        return db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Karmilony")).toInt();
    }

    void addLine(int menu, int product, const QString &meal, const QVariant &quantity,
                 const QVariant &price)
    {
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Indeks, Ilosc, Cena) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {menu, product, meal, quantity, price}));
    }

    void addMovement(const QString &date, const QString &kind, float quantity, float price)
    {
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Przyjmie (IDP, Data, Indeks, Ilosc, Cena) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {product(0), date, kind, double(quantity), double(price)}));
    }

    void addWarehouseValue(const QString &date, float value)
    {
        QVERIFY(
            db().exec(QStringLiteral("INSERT INTO K_WartoscMagazyn (Data, WartoscM) VALUES (?, ?)"),
                      {date, double(value)}));
    }

private:
    TestDatabase m_db;
    QList<int> m_products;
};

// A menu with every figure filled in, as the nutrition and cost module stores them.
QVariantMap fullMenu(const QString &date, const QVariant &number)
{
    return {{QStringLiteral("Data"), date},
            {QStringLiteral("Numer"), number},
            {QStringLiteral("Sniadanie"), longDishes},
            {QStringLiteral("Obiad"), QStringLiteral("Zupa jarzynowa\r\nZiemniaki, kotlet "
                                                     "schabowy, surówka z marchwi i jabłka")},
            {QStringLiteral("Podwieczorek"), QStringLiteral("Jabłko, kisiel")},
            {QStringLiteral("KS"), 152.4},
            {QStringLiteral("KO"), 1234.5},
            {QStringLiteral("KP"), 40.25},
            {QStringLiteral("IleS"), 48},
            {QStringLiteral("IleO"), 50},
            {QStringLiteral("IleP"), 45},
            {QStringLiteral("IleSP"), 4},
            {QStringLiteral("IleOP"), 6},
            {QStringLiteral("IlePP"), 0},
            {QStringLiteral("SS"), 2.93},
            {QStringLiteral("SO"), 22.04},
            {QStringLiteral("SP"), 0.89},
            {QStringLiteral("Koszt"), 1427.15},
            {QStringLiteral("SKoszt"), 25.86},
            {QStringLiteral("EE"), 1523.45},
            {QStringLiteral("EB"), 48.12},
            {QStringLiteral("ET"), 51.06},
            {QStringLiteral("EW"), 210.5},
            {QStringLiteral("CzyEdit"), number.isNull() ? 1 : 0}};
}

bool hasLine(const QStringList &lines, const QString &start)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString &line) { return line.startsWith(start); });
}

} // namespace

class TestMenuReports : public QObject
{
    Q_OBJECT

private slots:
    void dailyMenu_data();
    void dailyMenu();
    void dailyMenuOfThirtySixLines();
    void dailyMenuWithoutProducts();
    void dailyMenuThatIsNotThere();
    void weeklyMenu_data();
    void weeklyMenu();
    void monthlySummary_data();
    void monthlySummary();
    void monthlyAveragesAndIssues();
    void monthlyRateLine_data();
    void monthlyRateLine();
    void monthWithoutClosedMenusIsRefused();
    void openingValue_data();
    void openingValue();
    void balanceAddsUpOnPaper_data();
    void balanceAddsUpOnPaper();
    void reportsWriteNothing();
    void failedReadIsAFailure_data();
    void failedReadIsAFailure();
};

void TestMenuReports::dailyMenu_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<bool>("thirdMealNamed");
    QTest::addColumn<QString>("title");

    QTest::newRow("open menu") << "daily_open" << QVariant() << true
                               << "Karmilon na dzień: 2024-03-05";
    QTest::newRow("issued menu, third meal unnamed")
        << "daily_issued_two_meals" << QVariant(127) << false
        << "Raport nr 127. Karmilon na dzień: 2024-03-05";
}

void TestMenuReports::dailyMenu()
{
    QFETCH(QString, reference);
    QFETCH(QVariant, number);
    QFETCH(bool, thirdMealNamed);
    QFETCH(QString, title);

    Kitchen kitchen;
    kitchen.setMeals(QStringLiteral("Śniadanie"), QStringLiteral("Obiad"),
                     thirdMealNamed ? QVariant(QStringLiteral("Podwieczorek")) : QVariant(), 1);
    QVariantMap columns = fullMenu(QStringLiteral("2024-03-05"), number);
    columns[QStringLiteral("EW")] = QVariant(); // an empty figure is left out, not printed as 0
    const int menu = kitchen.addMenu(columns);
    kitchen.addLine(menu, kitchen.product(5), QStringLiteral("B"), 3.5, 24.99);
    kitchen.addLine(menu, kitchen.product(0), QStringLiteral("A"), 12, 3.19);
    kitchen.addLine(menu, kitchen.product(4), QStringLiteral("B"), 8.25, 1.8);
    kitchen.addLine(menu, kitchen.product(7), QStringLiteral("C"), 4, 4.5);
    kitchen.addLine(menu, kitchen.product(2), QStringLiteral("A"), 3, QVariant());

    QString error;
    const std::optional<DailyMenuReport> report =
        DailyMenuReport::load(kitchen.db(), menu, texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pageCount(), 1);
    const QStringList lines = pageLines(*report, 0);
    QVERIFY(lines.contains(QStringLiteral("font 12 bold")));
    QVERIFY(report->lines().size() == 5);
    // Meal, then name, as the menu view lists them.
    QCOMPARE(report->lines().at(0).name, QStringLiteral("Chleb żytni"));
    QCOMPARE(report->lines().at(2).name, QStringLiteral("Łopatka wieprzowa"));

    RecordingCanvas canvas;
    report->drawPage(0, canvas);
    QCOMPARE(canvas.texts().at(0), title);
    const bool issued = !number.isNull();
    QCOMPARE(canvas.texts().contains(QStringLiteral("podpis kucharza")), issued);
    QCOMPARE(lines.contains(QStringLiteral("rect 0 0 10000 14500 black")), issued);
    QCOMPARE(canvas.texts().contains(QStringLiteral("Podwieczorek")), thirdMealNamed);
    QCOMPARE(canvas.texts().contains(QStringLiteral("Jabłko, kisiel")), thirdMealNamed);
    QCOMPARE(canvas.texts().contains(QStringLiteral("Węglowodany:  [g]")), true);
    COMPARE_WITH_REFERENCE(recorded(*report), reference);
}

void TestMenuReports::dailyMenuOfThirtySixLines()
{
    Kitchen kitchen;
    const int menu = kitchen.addMenu(fullMenu(QStringLiteral("2024-03-06"), 128));
    for (int i = 0; i < 36; ++i)
        kitchen.addLine(menu, kitchen.product(i),
                        i < 12   ? "A"
                        : i < 30 ? "B"
                                 : "C",
                        1 + i, 0.5 + i);
    QString error;
    const std::optional<DailyMenuReport> report =
        DailyMenuReport::load(kitchen.db(), menu, texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pageCount(), 2);

    RecordingCanvas first;
    report->drawPage(0, first);
    QVERIFY(first.texts().contains(QStringLiteral("35.")));
    QVERIFY(!first.texts().contains(QStringLiteral("36.")));
    RecordingCanvas second;
    report->drawPage(1, second);
    QVERIFY(second.texts().contains(QStringLiteral("36.")));
    QVERIFY(!second.texts().contains(QStringLiteral("35.")));
    // Both pages carry the meal block, the totals and the nutrition row.
    for (const RecordingCanvas *page : {&first, &second}) {
        QVERIFY(page->texts().contains(QStringLiteral("Obiad")));
        QVERIFY(page->texts().contains(QStringLiteral("Całkowity koszt posiłków:")));
        QVERIFY(page->texts().contains(QStringLiteral("Energia: 1 523,5 [kcal]")));
    }
    // Line 36 is a "C" line, yet page 2 starts white: no shading before its first row.
    const qsizetype row =
        second.lines().indexOf(QRegularExpression(QStringLiteral("^text \\d+ \\d+ \"36\\.\"$")));
    QVERIFY(row > 0);
    QVERIFY(second.lines().at(row - 1).startsWith(QStringLiteral("rect 0 ")));
    QVERIFY(!second.lines().at(row - 2).startsWith(QStringLiteral("fill ")));
    // On page 1 the meals alternate: white, grey, white.
    QCOMPARE(first.lines().filter(QStringLiteral("#f0f0f0")).size(), 18);
    COMPARE_WITH_REFERENCE(recorded(*report), QStringLiteral("daily_36_lines"));

    QTemporaryDir dir;
    QCOMPARE(PdfExport::write(*report, dir.filePath(report->fileName())), QString());
    QCOMPARE(report->fileName(), QStringLiteral("Karmilon_2024-03-06.pdf"));
}

void TestMenuReports::dailyMenuWithoutProducts()
{
    Kitchen kitchen;
    const int menu = kitchen.addMenu(fullMenu(QStringLiteral("2024-03-07"), QVariant()));
    QString error;
    const std::optional<DailyMenuReport> report =
        DailyMenuReport::load(kitchen.db(), menu, texts, error);
    QVERIFY2(report, qPrintable(error));
    // Nothing goes to the printer, yet the preview's page shows the meals, the table header
    // and the totals.
    QCOMPARE(report->pageCount(), 0);
    RecordingCanvas canvas;
    report->drawPage(0, canvas);
    for (const char *text : {"Obiad", "Nazwa produktu", "Całkowity koszt posiłków:", "1 427,15"})
        QVERIFY2(canvas.texts().contains(QString::fromUtf8(text)), text);
    QVERIFY(!canvas.texts().contains(QStringLiteral("1.")));
}

void TestMenuReports::dailyMenuThatIsNotThere()
{
    Kitchen kitchen;
    QString error;
    QVERIFY(!DailyMenuReport::load(kitchen.db(), 4711, texts, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!DailyMenuReport::menuOn(kitchen.db(), QDate(2024, 3, 5), error));
    QCOMPARE(error, QStringLiteral("Brak karmilonu dziennego na dzień 2024-03-05."));
    kitchen.db().close();
    error.clear();
    QVERIFY(!DailyMenuReport::load(kitchen.db(), 1, texts, error));
    QVERIFY(!error.isEmpty());
}

void TestMenuReports::weeklyMenu_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("monday");

    QTest::newRow("Sunday prints the week before it") << QDate(2024, 3, 10) << QDate(2024, 3, 4);
    QTest::newRow("Monday prints its own week") << QDate(2024, 3, 4) << QDate(2024, 3, 4);
    QTest::newRow("Wednesday") << QDate(2024, 3, 6) << QDate(2024, 3, 4);
}

void TestMenuReports::weeklyMenu()
{
    QFETCH(QDate, date);
    QFETCH(QDate, monday);

    Kitchen kitchen;
    kitchen.setMeals(QStringLiteral("Śniadanie"), QStringLiteral("Obiad"), QVariant(), 1);
    kitchen.addMenu(fullMenu(QStringLiteral("2024-03-03"), 1)); // the Sunday before
    kitchen.addMenu(fullMenu(QStringLiteral("2024-03-08"), 4));
    kitchen.addMenu(fullMenu(QStringLiteral("2024-03-04"), 2));
    kitchen.addMenu({{QStringLiteral("Data"), QStringLiteral("2024-03-06")},
                     {QStringLiteral("Sniadanie"), QStringLiteral("Bułka z serem")},
                     {QStringLiteral("CzyEdit"), 1}});          // open, its dinner not yet written
    kitchen.addMenu(fullMenu(QStringLiteral("2024-03-06"), 3)); // a second menu of that day
    kitchen.addMenu(fullMenu(QStringLiteral("2024-03-11"), 5)); // the next Monday

    QString error;
    const std::optional<WeeklyMenuReport> report =
        WeeklyMenuReport::load(kitchen.db(), date, texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->monday(), monday);
    QStringList dates;
    for (const WeeklyMenuReport::Day &day : report->days())
        dates << day.date;
    QCOMPARE(dates, (QStringList{"2024-03-04", "2024-03-06", "2024-03-06", "2024-03-08"}));

    RecordingCanvas canvas;
    report->drawPage(0, canvas);
    QVERIFY(canvas.texts().contains(QStringLiteral("2024-03-06 - Środa")));
    QVERIFY(canvas.texts().contains(QStringLiteral("2024-03-08 - Piątek")));
    QVERIFY(!canvas.texts().contains(QStringLiteral("Jabłko, kisiel")));
    // The third meal's cells are drawn in every block all the same.
    QCOMPARE(canvas.lines().filter(QRegularExpression(QStringLiteral("^rect 6700 "))).size(), 8);
    COMPARE_WITH_REFERENCE(recorded(*report), QStringLiteral("weekly"));
}

void TestMenuReports::monthlySummary_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("firstMealNamed");
    QTest::addColumn<int>("perMeal");
    QTest::addColumn<QString>("legend");

    QTest::newRow("31 menus, costs per meal")
        << "monthly_31_per_meal" << true << 1
        << "A - Śniadanie, B - Obiad, C - Podwieczorek, D - Średni koszt żywienia, E - "
           "Całkowity koszt żywienia";
    QTest::newRow("first meal unnamed, no costs per meal")
        << "monthly_31_unnamed_first" << false << 0
        << ", B - Obiad, C - Podwieczorek, D - Średni koszt żywienia, E - Całkowity koszt "
           "żywienia";
}

void TestMenuReports::monthlySummary()
{
    QFETCH(QString, reference);
    QFETCH(bool, firstMealNamed);
    QFETCH(int, perMeal);
    QFETCH(QString, legend);

    Kitchen kitchen;
    kitchen.setMeals(firstMealNamed ? QVariant(QStringLiteral("Śniadanie")) : QVariant(),
                     QStringLiteral("Obiad"), QStringLiteral("Podwieczorek"), perMeal);
    for (int day = 1; day <= 31; ++day) {
        QVariantMap menu =
            fullMenu(QStringLiteral("2024-03-%1").arg(day, 2, 10, QLatin1Char('0')), 100 + day);
        menu[QStringLiteral("IleS")] = 40 + day % 7;
        if (day % 3 == 0) { // no third meal on these days
            menu[QStringLiteral("SP")] = 0;
            menu[QStringLiteral("KP")] = 0;
            menu[QStringLiteral("IleP")] = 0;
        }
        kitchen.addMenu(menu);
    }
    kitchen.addWarehouseValue(QStringLiteral("2024-03-01"), 5230.4f);
    kitchen.addMovement(QStringLiteral("2024-03-12"), QStringLiteral("P"), 10, 12.5f);
    kitchen.addMovement(QStringLiteral("2024-03-20"), QStringLiteral("K"), 0, -15.2f);
    // The food rate changed in the middle of the month.
    QVERIFY(kitchen.db().exec(
        QStringLiteral("INSERT INTO K_Stawki (OdDnia, Stawka, UdzialS, UdzialO, UdzialP) VALUES "
                       "('2024-01-01', 25, 20, 60, 20), ('2024-03-16', 27.5, 20, 60, 20)")));

    QString error;
    const std::optional<MonthlySummaryReport> report =
        MonthlySummaryReport::load(kitchen.db(), QDate(2024, 3, 17), texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->menus().size(), 31);
    RecordingCanvas canvas;
    report->drawPage(0, canvas);
    QVERIFY(canvas.texts().contains(legend));
    QCOMPARE(canvas.texts().at(0),
             QStringLiteral("Zestawienie raportów żywieniowych za Marzec 2024"));
    QCOMPARE(canvas.texts().contains(QStringLiteral("Koszt wydanych")), perMeal == 1);
    // T = 1775 + 250 x 31: the balance block ends above the signatures at 13950.
    QVERIFY(canvas.lines().contains(QStringLiteral("line 0 10000 5200 10000 black")));
    QVERIFY(hasLine(canvas.lines().filter(QStringLiteral("Końcowa wartość magazynu:")),
                    QStringLiteral("text ")));
    const QString closing =
        canvas.lines().filter(QStringLiteral("Końcowa wartość magazynu:")).first();
    QVERIFY(closing.section(QLatin1Char(' '), 2, 2).toInt() + 250 < 13950);
    COMPARE_WITH_REFERENCE(recorded(*report), reference);
}

void TestMenuReports::monthlyAveragesAndIssues()
{
    Kitchen kitchen;
    // The third meal on two days of three; the second meal's cost left empty on one day.
    kitchen.addMenu({{QStringLiteral("Data"), QStringLiteral("2024-04-02")},
                     {QStringLiteral("CzyEdit"), 0},
                     {QStringLiteral("SS"), 3.0},
                     {QStringLiteral("SO"), 10.0},
                     {QStringLiteral("SP"), 2.0},
                     {QStringLiteral("Koszt"), 100.0}});
    kitchen.addMenu({{QStringLiteral("Data"), QStringLiteral("2024-04-03")},
                     {QStringLiteral("CzyEdit"), 0},
                     {QStringLiteral("SS"), 4.0},
                     {QStringLiteral("SO"), QVariant()},
                     {QStringLiteral("SP"), 0.0},
                     {QStringLiteral("Koszt"), QVariant()}});
    kitchen.addMenu({{QStringLiteral("Data"), QStringLiteral("2024-04-04")},
                     {QStringLiteral("CzyEdit"), 0},
                     {QStringLiteral("SS"), 5.0},
                     {QStringLiteral("SO"), 12.0},
                     {QStringLiteral("SP"), 3.01},
                     {QStringLiteral("Koszt"), 150.5}});
    // Open menus are not listed but their cost is issued from the warehouse all the same.
    kitchen.addMenu({{QStringLiteral("Data"), QStringLiteral("2024-04-05")},
                     {QStringLiteral("CzyEdit"), 1},
                     {QStringLiteral("Koszt"), 80.25}});
    kitchen.addMenu({{QStringLiteral("Data"), QStringLiteral("2024-05-01")},
                     {QStringLiteral("CzyEdit"), 0},
                     {QStringLiteral("Koszt"), 999.0}});

    QString error;
    const std::optional<MonthlySummaryReport> report =
        MonthlySummaryReport::load(kitchen.db(), QDate(2024, 4, 30), texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->menus().size(), 3);
    const MonthlySummaryReport::Totals totals = report->totals();
    QCOMPARE(totals.averagePortionCost[0], 4.0);
    QCOMPARE(totals.averagePortionCost[1], 11.0); // over 2 days, not 3
    QCOMPARE(totals.averagePortionCost[2], 2.51); // (2 + 3.01) / 2 = 2.505 -> 2.51
    QCOMPARE(totals.dailyRate, 17.51);
    QCOMPARE(totals.cost, 250.5); // the empty cost counts as 0, the total stays
    QCOMPARE(report->balance().issues, 330.75);

    RecordingCanvas canvas;
    report->drawPage(0, canvas);
    QVERIFY(canvas.texts().contains(QStringLiteral("250,50")));
    QVERIFY(canvas.texts().contains(QStringLiteral("330,75")));
    QVERIFY(canvas.texts().contains(QStringLiteral("17,51")));
}

void TestMenuReports::monthlyRateLine_data()
{
    QTest::addColumn<QStringList>("rates"); // "start=amount"
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("difference"); // empty: none printed
    // Four closed days at 3,00 + 6,00 + 3,00 a portion: the average is 12,00.
    QTest::newRow("no rate") << QStringList{} << "Stawka żywieniowa: brak stawki" << QString();
    QTest::newRow("one rate") << QStringList{"2024-01-01=12.5"}
                              << "Stawka żywieniowa: 12,50, różnica:"
                              << "0,50";
    QTest::newRow("changed on the third day")
        << QStringList{"2024-01-01=12.5", "2024-04-04=13"}
        << "Stawka żywieniowa: kilka stawek, średnio 12,75, różnica:"
        << "0,75";
    QTest::newRow("the same amount again counts once")
        << QStringList{"2024-01-01=12.5", "2024-04-04=12.5"} << "Stawka żywieniowa: 12,50, różnica:"
        << "0,50";
    QTest::newRow("only the last day had one")
        << QStringList{"2024-04-05=11"} << "Stawka żywieniowa: 11,00, różnica:"
        << "-1,00";
}

void TestMenuReports::monthlyRateLine()
{
    QFETCH(QStringList, rates);
    QFETCH(QString, line);
    QFETCH(QString, difference);
    Kitchen kitchen;
    for (const QString &rate : rates)
        QVERIFY(kitchen.db().exec(
            QStringLiteral("INSERT INTO K_Stawki (OdDnia, Stawka, UdzialS, UdzialO, UdzialP) "
                           "VALUES (?, ?, 25, 50, 25)"),
            {rate.section(u'=', 0, 0), rate.section(u'=', 1).toDouble()}));
    for (const char *day : {"2024-04-02", "2024-04-03", "2024-04-04", "2024-04-05"})
        kitchen.addMenu({{QStringLiteral("Data"), QString::fromLatin1(day)},
                         {QStringLiteral("CzyEdit"), 0},
                         {QStringLiteral("SS"), 3.0},
                         {QStringLiteral("SO"), 6.0},
                         {QStringLiteral("SP"), 3.0},
                         {QStringLiteral("Koszt"), 100.0}});
    QString error;
    const std::optional<MonthlySummaryReport> report =
        MonthlySummaryReport::load(kitchen.db(), QDate(2024, 4, 30), texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->totals().dailyRate, 12.0);
    QCOMPARE(report->rateLine(), line);
    RecordingCanvas canvas;
    report->drawPage(0, canvas);
    // Under the average, on the line after it.
    const QStringList texts = canvas.texts();
    const qsizetype at = texts.indexOf(line);
    QVERIFY(at > 0);
    QCOMPARE(texts.at(at - 1), QStringLiteral("12,00"));
    if (difference.isEmpty())
        QVERIFY(!report->rateDifference());
    else
        QCOMPARE(texts.at(at + 1), difference);
}

void TestMenuReports::monthWithoutClosedMenusIsRefused()
{
    Kitchen kitchen;
    kitchen.addMenu(fullMenu(QStringLiteral("2024-03-05"), QVariant())); // open
    QString error;
    QVERIFY(!MonthlySummaryReport::load(kitchen.db(), QDate(2024, 3, 5), texts, error));
    QCOMPARE(error, QStringLiteral("Wskazany miesiąc nie zawiera zamkniętych karmilonów "
                                   "dziennych.\rKarmilon dzienny zamykany jest automatycznie "
                                   "podczas jego drukowania.\rPrzed wydrukowaniem zestawienia "
                                   "miesięcznego wydrukuj karmilony dzienne.\r\rPrzerywam !"));
}

void TestMenuReports::openingValue_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<float>("opening");
    QTest::addColumn<bool>("noted");

    QTest::newRow("the month's own row") << QStringList{"2024-02-01", "2024-03-01", "2024-04-01"}
                                         << QList<float>{100, 200, 300} << 200.0f << false;
    QTest::newRow("a later month's row is not taken")
        << QStringList{"2024-01-01", "2024-06-01"} << QList<float>{100, 600} << 100.0f << false;
    QTest::newRow("recorded late in the month")
        << QStringList{"2024-02-01", "2024-03-31"} << QList<float>{100, 310} << 310.0f << false;
    QTest::newRow("nothing recorded by then")
        << QStringList{"2024-04-01"} << QList<float>{400} << 0.0f << true;
    QTest::newRow("two rows in the month: the first")
        << QStringList{"2024-03-01", "2024-03-15"} << QList<float>{1000.25f, 2000.5f} << 1000.25f
        << false;
    QTest::newRow("the first of the month, whatever order they were written in")
        << QStringList{"2024-03-20", "2024-03-02", "2024-02-10"}
        << QList<float>{2000.5f, 1000.25f, 900} << 1000.25f << false;
    QTest::newRow("none in the month: the latest before it")
        << QStringList{"2024-01-31", "2024-02-15", "2024-04-01"} << QList<float>{100, 215, 400}
        << 215.0f << false;
    QTest::newRow("none in the month: the last written of that latest day")
        << QStringList{"2024-02-29", "2024-02-29"} << QList<float>{290, 291} << 291.0f << false;
}

void TestMenuReports::openingValue()
{
    QFETCH(QStringList, dates);
    QFETCH(QList<float>, values);
    QFETCH(float, opening);
    QFETCH(bool, noted);

    Kitchen kitchen;
    kitchen.addMenu(fullMenu(QStringLiteral("2024-03-05"), 1));
    for (qsizetype i = 0; i < dates.size(); ++i)
        kitchen.addWarehouseValue(dates.at(i), values.at(i));
    QString error;
    const std::optional<MonthlySummaryReport> report =
        MonthlySummaryReport::load(kitchen.db(), QDate(2024, 3, 5), texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->balance().opening.value_or(0), opening);
    RecordingCanvas canvas;
    report->drawPage(0, canvas);
    QCOMPARE(canvas.texts().contains(
                 QStringLiteral("- brak zapisanej wartości magazynu do końca miesiąca")),
             noted);
}

void TestMenuReports::balanceAddsUpOnPaper_data()
{
    QTest::addColumn<float>("opening");
    QTest::addColumn<QList<float>>("corrections");
    QTest::addColumn<QList<float>>("deliveries"); // quantity, price, ...
    QTest::addColumn<QList<double>>("menuCosts");
    // "Początkowa", "Korekty", "Przychód", "Razem", "Rozchód", "Końcowa", the month's cost
    QTest::addColumn<QStringList>("printed");

    // Above 131 072 a single-precision sum no longer holds the groszy.
    QTest::newRow("a large month")
        << 151730.70f << QList<float>{-1.25f} << QList<float>{1, 84674.67f}
        << QList<double>{50000.33, 60000.41, 70000.27}
        << QStringList{"151 730,70", "-1,25",     "84 674,67", "236 404,12",
                       "180 001,01", "56 403,11", "180 001,01"};
    QTest::newRow("many deliveries and menus")
        << 98765.43f << QList<float>{12.34f, -0.01f}
        << QList<float>{3, 43558.22f, 2.5f, 1.13f, 1, 70000.01f, 1, 70000.01f}
        << QList<double>{65432.17, 65432.17, 65432.17, 12.35}
        << QStringList{"98 765,43",  "12,33",      "270 677,51", "369 455,27",
                       "196 308,86", "173 146,41", "196 308,86"};
    QTest::newRow("lines rounded on paper count as printed")
        << 0.0f << QList<float>{0.125f, 0.125f} << QList<float>{1, 0.125f, 1, 0.125f}
        << QList<double>{0.125, 0.125}
        << QStringList{"0,00", "0,26", "0,26", "0,52", "0,26", "0,26", "0,26"};
}

// Every figure of the balance block equals the sum of the printed figures it adds up, and the
// receipts are those of the month's deliveries report.
void TestMenuReports::balanceAddsUpOnPaper()
{
    QFETCH(float, opening);
    QFETCH(QList<float>, corrections);
    QFETCH(QList<float>, deliveries);
    QFETCH(QList<double>, menuCosts);
    QFETCH(QStringList, printed);

    Kitchen kitchen;
    kitchen.addWarehouseValue(QStringLiteral("2026-10-01"), opening);
    for (const float correction : corrections)
        kitchen.addMovement(QStringLiteral("2026-10-05"), QStringLiteral("K"), 0, correction);
    for (qsizetype i = 0; i + 1 < deliveries.size(); i += 2)
        kitchen.addMovement(QStringLiteral("2026-10-06"), QStringLiteral("P"), deliveries.at(i),
                            deliveries.at(i + 1));
    for (qsizetype day = 0; day < menuCosts.size(); ++day)
        kitchen.addMenu({{QStringLiteral("Data"), QStringLiteral("2026-10-%1").arg(day + 10)},
                         {QStringLiteral("CzyEdit"), 0},
                         {QStringLiteral("Koszt"), menuCosts.at(day)}});

    QString error;
    const std::optional<MonthlySummaryReport> report =
        MonthlySummaryReport::load(kitchen.db(), QDate(2026, 10, 31), texts, error);
    QVERIFY2(report, qPrintable(error));
    RecordingCanvas canvas;
    report->drawPage(0, canvas);
    const QStringList pageTexts = canvas.texts();
    // The block's figures follow its labels, in the order of the labels.
    static const QRegularExpression money(QStringLiteral("^-?\\d{1,3}( \\d{3})*,\\d\\d$"));
    QStringList block;
    for (qsizetype i = pageTexts.indexOf(QStringLiteral("Końcowa wartość magazynu:"));
         i < pageTexts.size() && block.size() < 6; ++i) {
        if (money.match(pageTexts.at(i)).hasMatch())
            block << pageTexts.at(i);
    }
    QCOMPARE(block, printed.mid(0, 6));
    QVERIFY(pageTexts.contains(printed.at(6)));

    const auto groszy = [](QString text) {
        return text.remove(QLatin1Char(' ')).remove(QLatin1Char(',')).toLongLong();
    };
    QCOMPARE(groszy(block.at(3)), groszy(block.at(0)) + groszy(block.at(1)) + groszy(block.at(2)));
    QCOMPARE(groszy(block.at(5)), groszy(block.at(3)) - groszy(block.at(4)));

    DeliveryDocumentsReport::Selection month;
    month.filter = {QDate(2026, 10, 1), QDate(2026, 10, 31), std::nullopt, QString()};
    const std::optional<DeliveryDocumentsReport> attachment =
        DeliveryDocumentsReport::load(kitchen.db(), month, texts, error);
    QVERIFY2(attachment, qPrintable(error));
    RecordingCanvas attachmentCanvas;
    attachment->drawPage(attachment->pageCount() - 1, attachmentCanvas);
    QVERIFY2(attachmentCanvas.texts().contains(block.at(2)),
             qPrintable(attachmentCanvas.texts().join(QLatin1Char('|'))));
}

void TestMenuReports::reportsWriteNothing()
{
    Kitchen kitchen;
    const int menu = kitchen.addMenu(fullMenu(QStringLiteral("2024-03-05"), 7));
    kitchen.addLine(menu, kitchen.product(1), QStringLiteral("A"), 2, 5.5);
    kitchen.addWarehouseValue(QStringLiteral("2024-03-01"), 100);
    const QStringList tables = kitchen.db().tables();
    QStringList before;
    for (const QString &table : tables)
        before << tableText(kitchen.db(), table);

    QString error;
    QTemporaryDir dir;
    std::optional<DailyMenuReport> daily = DailyMenuReport::load(kitchen.db(), menu, texts, error);
    QVERIFY(daily);
    QCOMPARE(PdfExport::write(*daily, dir.filePath(QStringLiteral("d.pdf"))), QString());
    std::optional<WeeklyMenuReport> weekly =
        WeeklyMenuReport::load(kitchen.db(), QDate(2024, 3, 5), texts, error);
    QVERIFY(weekly);
    QCOMPARE(PdfExport::write(*weekly, dir.filePath(QStringLiteral("w.pdf"))), QString());
    std::optional<MonthlySummaryReport> monthly =
        MonthlySummaryReport::load(kitchen.db(), QDate(2024, 3, 5), texts, error);
    QVERIFY(monthly);
    QCOMPARE(PdfExport::write(*monthly, dir.filePath(QStringLiteral("m.pdf"))), QString());

    QStringList after;
    for (const QString &table : tables)
        after << tableText(kitchen.db(), table);
    QCOMPARE(after, before);
}

void TestMenuReports::failedReadIsAFailure_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("fromRow"); // the first row that cannot be read, 1-based

    QTest::newRow("daily: a product of the second line") << "daily"
                                                         << "K_Magazyn"
                                                         << "Nazwa" << 2;
    QTest::newRow("daily: the menu itself") << "daily"
                                            << "K_Karmilony"
                                            << "Obiad" << 1;
    QTest::newRow("daily: the meal names") << "daily"
                                           << "K_Ustawienia"
                                           << "P2" << 1;
    QTest::newRow("weekly: the second day") << "weekly"
                                            << "K_Karmilony"
                                            << "Obiad" << 2;
    QTest::newRow("weekly: the meal names") << "weekly"
                                            << "K_Ustawienia"
                                            << "P1" << 1;
    QTest::newRow("monthly: the first menu") << "monthly"
                                             << "K_Karmilony"
                                             << "SKoszt" << 1;
    QTest::newRow("monthly: the third menu") << "monthly"
                                             << "K_Karmilony"
                                             << "SKoszt" << 3;
    QTest::newRow("monthly: the second delivery") << "monthly"
                                                  << "K_Przyjmie"
                                                  << "Cena" << 2;
    QTest::newRow("monthly: the opening value") << "monthly"
                                                << "K_WartoscMagazyn"
                                                << "WartoscM" << 1;
}

void TestMenuReports::failedReadIsAFailure()
{
    QFETCH(QString, report);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, fromRow);

    Kitchen kitchen;
    const int monday = kitchen.addMenu(fullMenu(QStringLiteral("2024-03-04"), 1));
    kitchen.addMenu(fullMenu(QStringLiteral("2024-03-05"), 2));
    kitchen.addMenu(fullMenu(QStringLiteral("2024-03-06"), 3));
    for (int n = 0; n < 3; ++n)
        kitchen.addLine(monday, kitchen.product(n), QStringLiteral("B"), 1, 2);
    kitchen.addMovement(QStringLiteral("2024-03-01"), QStringLiteral("P"), 10, 2);
    kitchen.addMovement(QStringLiteral("2024-03-02"), QStringLiteral("P"), 5, 3);
    kitchen.addWarehouseValue(QStringLiteral("2024-03-01"), 100);
    const int firstId =
        table == QLatin1String("K_Magazyn") ? kitchen.product(0)
        : table == QLatin1String("K_Karmilony")
            ? monday
            : kitchen.db().scalar(QStringLiteral("SELECT MIN(ID) FROM \"%1\"").arg(table)).toInt();
    QVERIFY(kitchen.failReadsFrom(table, column, firstId + fromRow - 1));

    QString error;
    bool loaded = true;
    if (report == QLatin1String("daily"))
        loaded = DailyMenuReport::load(kitchen.db(), monday, texts, error).has_value();
    else if (report == QLatin1String("weekly"))
        loaded = WeeklyMenuReport::load(kitchen.db(), QDate(2024, 3, 5), texts, error).has_value();
    else
        loaded =
            MonthlySummaryReport::load(kitchen.db(), QDate(2024, 3, 5), texts, error).has_value();
    QVERIFY(!loaded);
    QVERIFY2(error.startsWith(QStringLiteral("Nie udało się odczytać")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("overflow")), qPrintable(error));
}

QTEST_MAIN(TestMenuReports)
#include "tst_menureports.moc"
