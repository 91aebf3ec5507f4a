/*
 * Drives MenuComposer, the editor of one day's menu, against a fresh TestDatabase that also holds
 * a settings record. setDate sorts a typed date into Invalid, Free, Open, Closed or Unreadable.
 * The composer then adds, changes and removes planned lines in K_Karmilon, and the first line
 * creates the day's K_Karmilony row. save validates dishes and portion counts and writes costs,
 * per-portion costs, energy and counts; captureTemplate copies one meal into its template tables.
 * Refused or failing calls are checked by comparing tableText or databaseText snapshots taken
 * before them, with transactionDepth showing that nothing is left open.
 */
#include "core/database.h"
#include "core/recordtablemodel.h"
#include "menus/menucomposer.h"
#include "settings/settingsrecord.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"

#include <QTest>

#include <memory>
#include <variant>

namespace {

// The day most tests compose; init passes the same date to SettingsRecord::initialise.
const QString day = QStringLiteral("2026-03-05");

// Fills a slot only for a non-empty text. QStringList::value returns an empty string past the end,
// so a shorter list leaves the later meals unnamed.
MenuComposer::MealNames names(const QStringList &texts)
{
    MenuComposer::MealNames result;
    for (int m = 0; m < 3; ++m) {
        if (!texts.value(m).isEmpty())
            result[m] = texts.value(m);
    }
    return result;
}

// Names of the three meals, whose lines carry the letters A, B and C.
const QStringList allMeals{QStringLiteral("Śniadanie"), QStringLiteral("Obiad"),
                           QStringLiteral("Podwieczorek")};

// The exact refusal for a meal that has lines but a portion count of zero; the "\r" and the space
// before the comma are part of the compared text.
QString portionsRefusal(const QString &meal)
{
    return QStringLiteral("Gdy w karmilonie figurują produkty dla posiłku ") + meal +
           QStringLiteral(" ,\rliczba posiłków nie może być zerem - Popraw !");
}

// The refusal for a named meal left without a description of its dishes.
QString dishesRefusal(const QString &meal)
{
    return QStringLiteral("Nie wprowadzono opisu posiłku: ") + meal + QStringLiteral(" - Popraw !");
}

} // namespace

// Lets MenuComposer::Day serve as a QTest data column in setDate_data.
Q_DECLARE_METATYPE(MenuComposer::Day)

class TestMenuComposer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setDate_data();
    void setDate();
    void openDayBringsCountsAndDishes();

    void firstLineCreatesTheMenu();
    void lineQuantityAndPrice_data();
    void lineQuantityAndPrice();
    void lineLetterIsTheMealsOwn_data();
    void lineLetterIsTheMealsOwn();
    void unknownProductWritesNothing();
    void tooLargeQuantityWritesNothing();
    void changeLineKeepsPriceAndOrder();
    void changeLineRoundsOnlyAChangedQuantity_data();
    void changeLineRoundsOnlyAChangedQuantity();
    void removeLine();
    void linesCountAtTheirOwnPrice();

    void saveChecks_data();
    void saveChecks();
    void saveStoresTheFigures();
    void freeProductsLeaveCostUnknown();
    void saveStoresEnergy();
    void plannedQuantityOutlivesADelivery();

    void captureTemplate_data();
    void captureTemplate();
    void captureTemplateIsOneStep();
    void unreadableDayWritesNothing();

    void warehouseRows();
    void lineChoices();
    void lineRefusal_data();
    void lineRefusal();

    void findProduct_data();
    void findProduct();

private:
    Database &db() { return m_fixture->db(); }
    // Inserts a product in kg with stock 50 and returns its id, or 0 on failure. round is the
    // quantity step as the data rows name it: 0 whole units, 1 halves, 3 fifths, 4 tenths, 7
    // hundredths. factor and pattern go to Przelicznik and IDE and stay NULL unless given.
    int addProduct(const QString &name, double lastPrice, int round = 7,
                   const QVariant &factor = QVariant(), const QVariant &pattern = QVariant());
    // An energy pattern row with values E, B, T and W; returns its id, or 0 on failure.
    int addPattern(float e, float b, float t, float w);
    // A menu row for the date, open as CzyEdit -1 or closed as 0; returns its id, or 0 on failure.
    int addMenu(const QString &date, bool open);
    // The column name is pasted into the SQL, so it must be one of the test's own literal names.
    QVariant menuValue(int id, const QString &column);
    QVariant lineValue(int id, const QString &column);
    // Counts every row of the table, whatever menu it belongs to.
    int rows(const QString &table);
    QString tableText(const QString &table);

    std::unique_ptr<TestDatabase> m_fixture;
};

// Also writes the settings record, dated as day, before each test.
void TestMenuComposer::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(SettingsRecord::initialise(db(), QDate(2026, 3, 5)));
}

void TestMenuComposer::cleanup()
{
    m_fixture.reset();
}

int TestMenuComposer::addProduct(const QString &name, double lastPrice, int round,
                                 const QVariant &factor, const QVariant &pattern)
{
    if (!db().exec(
            QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, Round, "
                           "LastCena, Przelicznik, IDE) VALUES (?, 'kg', 50, 0, ?, ?, ?, ?)"),
            {name, round, lastPrice, factor, pattern}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMenuComposer::addPattern(float e, float b, float t, float w)
{
    if (!db().exec(
            QStringLiteral(
                "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('wzór', ?, ?, ?, ?)"),
            {double(e), double(b), double(t), double(w)}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMenuComposer::addMenu(const QString &date, bool open)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, ?)"),
                   {date, open ? -1 : 0}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

QVariant TestMenuComposer::menuValue(int id, const QString &column)
{
    return db().scalar(
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM K_Karmilony WHERE ID=?"), {id});
}

QVariant TestMenuComposer::lineValue(int id, const QString &column)
{
    return db().scalar(
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM K_Karmilon WHERE ID=?"), {id});
}

int TestMenuComposer::rows(const QString &table)
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Every column of every row, to see that nothing was touched.
QString TestMenuComposer::tableText(const QString &table)
{
    return ::tableText(db(), table);
}

// Text that is not a date, an impossible day and an empty string are all Invalid. A day with no
// menu row is Free, and a day with a row is Open or Closed according to that row's CzyEdit.
void TestMenuComposer::setDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<MenuComposer::Day>("expected");

    QTest::newRow("not a date") << QStringLiteral("abc") << MenuComposer::Day::Invalid;
    QTest::newRow("no such day") << QStringLiteral("2026-02-30") << MenuComposer::Day::Invalid;
    QTest::newRow("empty") << QString() << MenuComposer::Day::Invalid;
    QTest::newRow("free day") << QStringLiteral("2026-03-09") << MenuComposer::Day::Free;
    QTest::newRow("open menu") << QStringLiteral("2026-03-05") << MenuComposer::Day::Open;
    QTest::newRow("closed menu") << QStringLiteral("2026-03-04") << MenuComposer::Day::Closed;
}

// A closed menu exists the day before day and an open one on it; only an open day reports its menu
// id, and a free day reports none.
void TestMenuComposer::setDate()
{
    QFETCH(QString, typed);
    QFETCH(MenuComposer::Day, expected);

    QVERIFY(addMenu(QStringLiteral("2026-03-04"), false));
    const int open = addMenu(QStringLiteral("2026-03-05"), true);
    MenuComposer composer(db(), names(allMeals));
    QCOMPARE(composer.setDate(typed), expected);
    if (expected == MenuComposer::Day::Open)
        QCOMPARE(composer.menuId(), std::optional<int>(open));
    if (expected == MenuComposer::Day::Free)
        QCOMPARE(composer.menuId(), std::nullopt);
}

// NULL counts read as 0 and a NULL dish as an empty string. Children come from IleS, IleO and
// IleP, and staff from IleSP, IleOP and IlePP, in meal order.
void TestMenuComposer::openDayBringsCountsAndDishes()
{
    const int menu = addMenu(day, true);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Karmilony SET Sniadanie='kakao, bułka', "
                                     "Obiad=NULL, Podwieczorek='jabłko', IleS=20, IleO=NULL, "
                                     "IleP=5, IleSP=2, IleOP=NULL, IlePP=1 WHERE ID=?"),
                      {menu}));
    MenuComposer composer(db(), names(allMeals));
    QCOMPARE(composer.setDate(day), MenuComposer::Day::Open);
    QCOMPARE(composer.children(), (std::array<int, 3>{20, 0, 5}));
    QCOMPARE(composer.staff(), (std::array<int, 3>{2, 0, 1}));
    QCOMPARE(composer.dishes(), (std::array<QString, 3>{QStringLiteral("kakao, bułka"), QString(),
                                                        QStringLiteral("jabłko")}));

    // Another day starts from nothing.
    QCOMPARE(composer.setDate(QStringLiteral("2026-03-06")), MenuComposer::Day::Free);
    // Moving to a free day clears counts, staff, dishes and the menu id instead of keeping the
    // previous day's.
    QCOMPARE(composer.children(), (std::array<int, 3>{0, 0, 0}));
    QCOMPARE(composer.staff(), (std::array<int, 3>{0, 0, 0}));
    QCOMPARE(composer.dishes(), (std::array<QString, 3>{}));
    QCOMPARE(composer.menuId(), std::nullopt);
}

// addLine takes {product, quantity, meal index} and returns a Refusal or nullopt. On a free day
// the first line creates an open menu row with a NULL Koszt, and later lines reuse it. A fresh
// composer on the same day finds that menu Open and adds to it.
void TestMenuComposer::firstLineCreatesTheMenu()
{
    const int milk = addProduct(QStringLiteral("Mleko"), 2.5);
    const int bread = addProduct(QStringLiteral("Chleb"), 4.0);
    QVERIFY(addMenu(QStringLiteral("2026-03-04"), false));
    MenuComposer composer(db(), names(allMeals));
    QCOMPARE(composer.setDate(day), MenuComposer::Day::Free);

    QCOMPARE(composer.addLine({milk, 2.0f, 0}), std::nullopt);
    // Two rows: the closed menu of the day before plus the one just created.
    QCOMPARE(rows(QStringLiteral("K_Karmilony")), 2);
    const std::optional<int> menu = composer.menuId();
    QVERIFY(menu);
    QCOMPARE(menuValue(*menu, QStringLiteral("Data")).toString(), day);
    QCOMPARE(menuValue(*menu, QStringLiteral("CzyEdit")).toInt(), -1);
    QVERIFY(menuValue(*menu, QStringLiteral("Koszt")).isNull());
    const int line = db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Karmilon")).toInt();
    QCOMPARE(lineValue(line, QStringLiteral("IDK")).toInt(), *menu);
    QCOMPARE(lineValue(line, QStringLiteral("IDP")).toInt(), milk);
    QCOMPARE(lineValue(line, QStringLiteral("Wydane")).toInt(), 0);
    QCOMPARE(lineValue(line, QStringLiteral("Zamowione")).toInt(), 0);

    QCOMPARE(composer.addLine({bread, 1.0f, 1}), std::nullopt);
    QCOMPARE(rows(QStringLiteral("K_Karmilony")), 2);
    QCOMPARE(composer.menuId(), menu);
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon WHERE IDK=?"), {*menu}).toInt(),
        2);

    // A composer opened later on the same day goes on with the same menu.
    MenuComposer again(db(), names(allMeals));
    QCOMPARE(again.setDate(day), MenuComposer::Day::Open);
    QCOMPARE(again.addLine({bread, 1.0f, 2}), std::nullopt);
    QCOMPARE(rows(QStringLiteral("K_Karmilony")), 2);
    QCOMPARE(rows(QStringLiteral("K_Karmilon")), 3);
}

void TestMenuComposer::lineQuantityAndPrice_data()
{
    QTest::addColumn<int>("round");
    QTest::addColumn<double>("lastPrice");
    QTest::addColumn<float>("quantity");
    QTest::addColumn<float>("ilosc");
    QTest::addColumn<float>("cena");

    QTest::newRow("whole units") << 0 << 3.0 << 2.4f << 2.0f << 3.0f;
    QTest::newRow("half units") << 1 << 3.0 << 1.3f << 1.5f << 3.0f;
    QTest::newRow("tenths") << 4 << 3.0 << 1.26f << 1.3f << 3.0f;
    QTest::newRow("hundredths") << 7 << 3.0 << 0.333f << 0.33f << 3.0f;
    QTest::newRow("price to five decimals") << 7 << 2.123456 << 1.0f << 1.0f << 2.12346f;
}

void TestMenuComposer::lineQuantityAndPrice()
{
    QFETCH(int, round);
    QFETCH(double, lastPrice);
    QFETCH(float, quantity);
    QFETCH(float, ilosc);
    QFETCH(float, cena);

    const int product = addProduct(QStringLiteral("Mleko"), lastPrice, round);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({product, quantity, 0}), std::nullopt);
    const int line = db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Karmilon")).toInt();
    QCOMPARE(lineValue(line, QStringLiteral("Ilosc")).toFloat(), ilosc);
    QCOMPARE(lineValue(line, QStringLiteral("Cena")).toFloat(), cena);
}

void TestMenuComposer::lineLetterIsTheMealsOwn_data()
{
    QTest::addColumn<QStringList>("mealNames");
    QTest::addColumn<int>("meal");
    QTest::addColumn<QString>("letter");

    QTest::newRow("first meal") << allMeals << 0 << QStringLiteral("A");
    QTest::newRow("second meal") << allMeals << 1 << QStringLiteral("B");
    QTest::newRow("third meal") << allMeals << 2 << QStringLiteral("C");
    QTest::newRow("third meal, second unnamed")
        << QStringList{QStringLiteral("Śniadanie"), QString(), QStringLiteral("Podwieczorek")} << 2
        << QStringLiteral("C");
    QTest::newRow("second meal, first unnamed")
        << QStringList{QString(), QStringLiteral("Obiad"), QStringLiteral("Podwieczorek")} << 1
        << QStringLiteral("B");
}

// The letter follows the meal's index, not its place among the named meals, so the third meal is C
// even when the second is unnamed.
void TestMenuComposer::lineLetterIsTheMealsOwn()
{
    QFETCH(QStringList, mealNames);
    QFETCH(int, meal);
    QFETCH(QString, letter);

    const int product = addProduct(QStringLiteral("Mleko"), 2.0);
    MenuComposer composer(db(), names(mealNames));
    composer.setDate(day);
    QCOMPARE(composer.addLine({product, 1.0f, meal}), std::nullopt);
    QCOMPARE(db().scalar(QStringLiteral("SELECT Indeks FROM K_Karmilon")).toString(), letter);
}

// The product is looked up before anything is written: an id with no product is refused, and the
// free day gets no menu row.
void TestMenuComposer::unknownProductWritesNothing()
{
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QVERIFY(composer.addLine({4711, 1.0f, 0}));
    QCOMPARE(rows(QStringLiteral("K_Karmilony")), 0);
    QCOMPARE(rows(QStringLiteral("K_Karmilon")), 0);
    QCOMPARE(composer.menuId(), std::nullopt);
}

// A value beyond single precision and ten thousand both get tooLargeRefusal on quantityField, and
// both tables keep their text. maxQuantity itself is accepted and stored as 9999.99.
void TestMenuComposer::tooLargeQuantityWritesNothing()
{
    const int flour = addProduct(QStringLiteral("Mąka"), 3.0);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    const QString before =
        tableText(QStringLiteral("K_Karmilon")) + tableText(QStringLiteral("K_Karmilony"));
    for (const float quantity : {99999999999.0f, 10000.0f}) {
        const std::optional<Refusal> refusal = composer.addLine({flour, quantity, 0});
        QCOMPARE(refusal ? refusal->message : QString(), MenuComposer::tooLargeRefusal());
        QCOMPARE(refusal ? refusal->field : QString(), MenuComposer::quantityField);
    }
    QCOMPARE(tableText(QStringLiteral("K_Karmilon")) + tableText(QStringLiteral("K_Karmilony")),
             before);
    QCOMPARE(composer.addLine({flour, MenuComposer::maxQuantity, 0}), std::nullopt);
    QCOMPARE(db().scalar(QStringLiteral("SELECT Ilosc FROM K_Karmilon")).toFloat(), 9999.99f);
}

// changeLine(line, quantity, meal) rewrites the quantity and letter but keeps the planned price of
// 1.5, although LastCena is now 9.99. It leaves the ordered and issued flags as they were.
void TestMenuComposer::changeLineKeepsPriceAndOrder()
{
    const int product = addProduct(QStringLiteral("Ziemniaki"), 1.5, 3);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({product, 1.0f, 0}), std::nullopt);
    const int line = db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Karmilon")).toInt();
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Karmilon SET Zamowione=-1 WHERE ID=?"), {line}));
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET LastCena=9.99, Round=7")));

    QVERIFY(composer.changeLine(line, 2.34f, 2));
    // The product's own rounding, as it is now: hundredths.
    QCOMPARE(lineValue(line, QStringLiteral("Ilosc")).toFloat(), 2.34f);
    QCOMPARE(lineValue(line, QStringLiteral("Indeks")).toString(), QStringLiteral("C"));
    QCOMPARE(lineValue(line, QStringLiteral("Cena")).toFloat(), 1.5f);
    QCOMPARE(lineValue(line, QStringLiteral("Zamowione")).toInt(), -1);
    QCOMPARE(lineValue(line, QStringLiteral("Wydane")).toInt(), 0);

    // A changed quantity goes by the step the product has now: fifths.
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Round=3")));
    // Worked: with fifths, 2.33 lies 0.07 from 2.4 and 0.13 from 2.2, so 2.4 is stored; meal index
    // 1 gives the letter B.
    QVERIFY(composer.changeLine(line, 2.33f, 1));
    QCOMPARE(lineValue(line, QStringLiteral("Ilosc")).toFloat(), 2.4f);
    QCOMPARE(lineValue(line, QStringLiteral("Indeks")).toString(), QStringLiteral("B"));
}

// A typed quantity equal to the stored 0.25 is kept as planned, even though the step is now whole
// units. Any other quantity is rounded by today's step, so 1.4 and 0.75 both become 1.
void TestMenuComposer::changeLineRoundsOnlyAChangedQuantity_data()
{
    QTest::addColumn<float>("typed");
    QTest::addColumn<float>("stored");

    QTest::newRow("the planned quarter kept") << 0.25f << 0.25f;
    QTest::newRow("a new quantity by today's step") << 1.4f << 1.0f;
    QTest::newRow("a new quarter by today's step") << 0.75f << 1.0f;
}

// 0,25 kg was planned by the hundredth; a delivery has since made the step whole.
void TestMenuComposer::changeLineRoundsOnlyAChangedQuantity()
{
    QFETCH(float, typed);
    QFETCH(float, stored);

    const int butter = addProduct(QStringLiteral("Masło"), 20.0, 7);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({butter, 0.25f, 0}), std::nullopt);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Round=0")));
    const int line = db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Karmilon")).toInt();

    // Meal index 1 moves the line to letter B in every row, whether or not the quantity changes.
    QVERIFY(composer.changeLine(line, typed, 1));
    QCOMPARE(lineValue(line, QStringLiteral("Ilosc")).toFloat(), stored);
    QCOMPARE(lineValue(line, QStringLiteral("Indeks")).toString(), QStringLiteral("B"));
}

// Only the given line is deleted. The menu row stays, and lines() then holds a LineView with the
// one remaining line, in meal B.
void TestMenuComposer::removeLine()
{
    const int product = addProduct(QStringLiteral("Mleko"), 2.0);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({product, 1.0f, 0}), std::nullopt);
    QCOMPARE(composer.addLine({product, 2.0f, 1}), std::nullopt);
    const int first = db().scalar(QStringLiteral("SELECT MIN(ID) FROM K_Karmilon")).toInt();

    QVERIFY(composer.removeLine(first));
    QCOMPARE(rows(QStringLiteral("K_Karmilon")), 1);
    QCOMPARE(db().scalar(QStringLiteral("SELECT Indeks FROM K_Karmilon")).toString(),
             QStringLiteral("B"));
    QCOMPARE(rows(QStringLiteral("K_Karmilony")), 1);
    QCOMPARE(std::get<MenuComposer::LineView>(composer.lines()).lines.size(), 1);
}

// Worked cost: meal A is milk 2 × 1.5 plus butter 0.5 × 4, giving 5; meal B has nothing; meal C is
// bread 3 × 2, giving 6. Each line uses the price it was stored with, so raising LastCena to 100
// afterwards changes none of these.
void TestMenuComposer::linesCountAtTheirOwnPrice()
{
    const int milk = addProduct(QStringLiteral("Mleko"), 1.5);
    const int butter = addProduct(QStringLiteral("Masło"), 4.0);
    const int bread = addProduct(QStringLiteral("Chleb"), 2.0);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({milk, 2.0f, 0}), std::nullopt);
    QCOMPARE(composer.addLine({bread, 3.0f, 2}), std::nullopt);
    QCOMPARE(composer.addLine({butter, 0.5f, 0}), std::nullopt);
    // Later deliveries change the last price, not the price the line was planned at.
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET LastCena=100")));

    const auto read = composer.lines();
    QVERIFY(std::holds_alternative<MenuComposer::LineView>(read));
    const MenuComposer::LineView &view = std::get<MenuComposer::LineView>(read);
    QCOMPARE(view.working.cost[0], 5.0f);
    QCOMPARE(view.working.cost[1], 0.0f);
    QCOMPARE(view.working.cost[2], 6.0f);
    // lineLayout shows number, name, unit, quantity, price and value, each with a decimal comma
    // and two decimals. Rows come grouped by meal, with butter listed before milk although milk
    // was added first.
    RecordTableModel<MenuComposer::PlannedLine> model(MenuComposer::lineLayout());
    model.setRecords(view.lines);
    QStringList letters;
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        letters << model.record(row).letter;
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.cellText(row, column);
        shown << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(letters, QStringList({"A", "A", "C"}));
    QCOMPARE(shown, QStringList({QStringLiteral("1|Masło|kg|0,50|4,00|2,00"),
                                 QStringLiteral("2|Mleko|kg|2,00|1,50|3,00"),
                                 QStringLiteral("3|Chleb|kg|3,00|2,00|6,00")}));
    // Meals in bands: the third meal's line stands apart.
    QCOMPARE(model.rowBackground(0), model.rowBackground(1));
    QVERIFY(model.rowBackground(2) != model.rowBackground(1));
}

// costedMeals gives the letters of meals that get one line each, and an empty message means the
// save must succeed. Field names carry 1-based meal numbers: children1 to children3 and dishes1 to
// dishes3.
void TestMenuComposer::saveChecks_data()
{
    QTest::addColumn<QStringList>("mealNames");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("costedMeals"); // letters of the meals given a product
    QTest::addColumn<QStringList>("dishes");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QStringList>("staff");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("field");

    const QStringList allDishes{QStringLiteral("kakao"), QStringLiteral("zupa"),
                                QStringLiteral("jabłko")};
    const QStringList tens{QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10")};
    const QStringList zeros{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};

    // An impossible date is refused on dateField before any other check.
    QTest::newRow("not a date") << allMeals << QStringLiteral("2026-02-30") << QString()
                                << allDishes << tens << zeros
                                << QStringLiteral("Niepoprawna DATA wydania posiłku - Popraw !")
                                << QStringLiteral("dateField");
    QTest::newRow("costed meal without portions")
        << allMeals << day << QStringLiteral("B") << allDishes
        << QStringList{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("10")} << zeros
        << portionsRefusal(QStringLiteral("Obiad")) << QStringLiteral("children2");
    // Count texts that are not numbers read as 0, so meal A, which has a line, has no portions;
    // the staff text "x" adds none either.
    QTest::newRow("a count that is no number reads 0")
        << allMeals << day << QStringLiteral("A") << allDishes
        << QStringList{QStringLiteral("abc"), QStringLiteral("10"), QStringLiteral("10")}
        << QStringList{QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("0")}
        << portionsRefusal(QStringLiteral("Śniadanie")) << QStringLiteral("children1");
    // Portions are checked before dishes: the first meal lacks a description, yet the refusal
    // concerns the third meal's portions.
    QTest::newRow("portions before dishes")
        << allMeals << day << QStringLiteral("C")
        << QStringList{QString(), QStringLiteral("zupa"), QStringLiteral("jabłko")}
        << QStringList{QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("0")} << zeros
        << portionsRefusal(QStringLiteral("Podwieczorek")) << QStringLiteral("children3");
    QTest::newRow("missing dishes")
        << allMeals << day << QStringLiteral("AB")
        << QStringList{QStringLiteral("kakao"), QString(), QStringLiteral("jabłko")} << tens
        << zeros << dishesRefusal(QStringLiteral("Obiad")) << QStringLiteral("dishes2");
    // Every named meal needs a description even without lines, and the first missing one in meal
    // order is the one named.
    QTest::newRow("first missing dishes")
        << allMeals << day << QString() << QStringList{QString(), QString(), QString()} << tens
        << zeros << dishesRefusal(QStringLiteral("Śniadanie")) << QStringLiteral("dishes1");
    // Staff alone make portions: meal B, with five staff and no children, is accepted.
    QTest::newRow("staff are portions too")
        << allMeals << day << QStringLiteral("B") << allDishes
        << QStringList{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("10")}
        << QStringList{QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0")} << QString()
        << QString();
    QTest::newRow("meal without products needs no portions")
        << allMeals << day << QStringLiteral("A") << allDishes
        << QStringList{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0")} << zeros
        << QString() << QString();
    // The third meal has a line but no name, so it needs neither portions nor a description.
    QTest::newRow("unnamed meal needs nothing")
        << QStringList{QStringLiteral("Śniadanie"), QStringLiteral("Obiad"), QString()} << day
        << QStringLiteral("AC")
        << QStringList{QStringLiteral("kakao"), QStringLiteral("zupa"), QString()}
        << QStringList{QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("0")} << zeros
        << QString() << QString();
}

// A refused save leaves the menu table as it was. A successful save leaves the menu open with the
// given date. Lines are untouched either way.
void TestMenuComposer::saveChecks()
{
    QFETCH(QStringList, mealNames);
    QFETCH(QString, date);
    QFETCH(QString, costedMeals);
    QFETCH(QStringList, dishes);
    QFETCH(QStringList, children);
    QFETCH(QStringList, staff);
    QFETCH(QString, message);
    QFETCH(QString, field);

    const int product = addProduct(QStringLiteral("Mleko"), 3.0);
    MenuComposer composer(db(), names(mealNames));
    composer.setDate(date);
    // Letters 'A' to 'C' map to meal indexes 0 to 2 by their distance from 'A'.
    for (const QChar letter : costedMeals)
        QCOMPARE(composer.addLine({product, 2.0f, letter.unicode() - 'A'}), std::nullopt);
    const QString menusBefore = tableText(QStringLiteral("K_Karmilony"));
    const QString linesBefore = tableText(QStringLiteral("K_Karmilon"));

    MenuComposer::SaveInput input;
    for (int m = 0; m < 3; ++m) {
        input.dishes[m] = dishes.at(m);
        input.children[m] = children.at(m);
        input.staff[m] = staff.at(m);
    }
    const std::optional<Refusal> refusal = composer.save(input);
    QCOMPARE(refusal ? refusal->message : QString(), message);
    if (refusal) {
        QCOMPARE(refusal->field, field);
        QCOMPARE(tableText(QStringLiteral("K_Karmilony")), menusBefore);
    } else {
        QVERIFY(composer.menuId());
        QCOMPARE(menuValue(*composer.menuId(), QStringLiteral("CzyEdit")).toInt(), -1);
        QCOMPARE(menuValue(*composer.menuId(), QStringLiteral("Data")).toString(), date);
    }
    QCOMPARE(tableText(QStringLiteral("K_Karmilon")), linesBefore);
}

// Worked figures: flour 10 × 3 gives KS 30 and meat 8 × 12.5 gives KO 100, so Koszt is 130.
// Per-portion costs divide by children plus staff: SS = 30 / (18 + 2) = 1.5, SO = 100 / 25 = 4 and
// SP = 0, and SKoszt is their sum, 5.5. No product has an energy pattern, so EE to EW are stored
// as 0, not NULL.
void TestMenuComposer::saveStoresTheFigures()
{
    const int flour = addProduct(QStringLiteral("Mąka"), 3.0);
    const int meat = addProduct(QStringLiteral("Mięso"), 12.5);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({flour, 10.0f, 0}), std::nullopt); // 30.00
    QCOMPARE(composer.addLine({meat, 8.0f, 1}), std::nullopt);   // 100.00

    MenuComposer::SaveInput input;
    input.dishes = {QStringLiteral("kakao,bułka"), QStringLiteral("zupa,kotlet"),
                    QStringLiteral("jabłko")};
    input.children = {QStringLiteral("18"), QStringLiteral("25"), QStringLiteral("12")};
    input.staff = {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("3")};
    QCOMPARE(composer.save(input), std::nullopt);

    const int menu = composer.menuId().value_or(0);
    const QList<std::pair<const char *, double>> figures{
        {"SS", 1.5},  {"SO", 4.0},    {"SP", 0.0},     {"KS", 30.0},   {"KO", 100.0},
        {"KP", 0.0},  {"Koszt", 130}, {"SKoszt", 5.5}, {"EE", 0.0},    {"EB", 0.0},
        {"ET", 0.0},  {"EW", 0.0},    {"IleS", 18},    {"IleO", 25},   {"IleP", 12},
        {"IleSP", 2}, {"IleOP", 0},   {"IlePP", 3},    {"CzyEdit", -1}};
    // QVERIFY2 names the column that came back NULL.
    for (const auto &[column, value] : figures) {
        const QVariant stored = menuValue(menu, QLatin1String(column));
        QVERIFY2(!stored.isNull(), column);
        QCOMPARE(stored.toDouble(), value);
    }
    // A comma in a description is saved followed by a space, so "kakao,bułka" is stored as "kakao,
    // bułka".
    QCOMPARE(menuValue(menu, QStringLiteral("Sniadanie")).toString(),
             QStringLiteral("kakao, bułka"));
    QCOMPARE(menuValue(menu, QStringLiteral("Obiad")).toString(), QStringLiteral("zupa, kotlet"));
    QCOMPARE(menuValue(menu, QStringLiteral("Podwieczorek")).toString(), QStringLiteral("jabłko"));
    QCOMPARE(rows(QStringLiteral("K_Karmilony")), 1);
}

// When every line costs 0, Koszt and SKoszt are stored as NULL rather than 0, and the save still
// succeeds with the menu open.
void TestMenuComposer::freeProductsLeaveCostUnknown()
{
    const int water = addProduct(QStringLiteral("Woda"), 0.0);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({water, 5.0f, 0}), std::nullopt);

    MenuComposer::SaveInput input;
    input.dishes = {QStringLiteral("woda"), QStringLiteral("zupa"), QStringLiteral("jabłko")};
    input.children = {QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10")};
    QCOMPARE(composer.save(input), std::nullopt);
    const int menu = composer.menuId().value_or(0);
    QVERIFY(menuValue(menu, QStringLiteral("Koszt")).isNull());
    QVERIFY(menuValue(menu, QStringLiteral("SKoszt")).isNull());
    QCOMPARE(menuValue(menu, QStringLiteral("CzyEdit")).toInt(), -1);
}

// Worked energy: a line's nutrients are pattern value × factor × quantity, so energy is 250 × 10 ×
// 1.5 = 3750. EE divides that by the 15 portions of 12 children and 3 staff, giving 250; B, T and
// W follow the same way. The cost is 1.5 × 2 = 3.
void TestMenuComposer::saveStoresEnergy()
{
    const int pattern = addPattern(250, 8, 3, 40);
    const int oats = addProduct(QStringLiteral("Płatki"), 2.0, 7, 10.0, pattern);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({oats, 1.5f, 0}), std::nullopt);

    MenuComposer::SaveInput input;
    input.dishes = {QStringLiteral("owsianka"), QStringLiteral("zupa"), QStringLiteral("jabłko")};
    input.children = {QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("0")};
    input.staff = {QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0")};
    QCOMPARE(composer.save(input), std::nullopt);
    const int menu = composer.menuId().value_or(0);
    QCOMPARE(menuValue(menu, QStringLiteral("EE")).toFloat(), 250.0f);
    QCOMPARE(menuValue(menu, QStringLiteral("EB")).toFloat(), 8.0f);
    QCOMPARE(menuValue(menu, QStringLiteral("ET")).toFloat(), 3.0f);
    QCOMPARE(menuValue(menu, QStringLiteral("EW")).toFloat(), 40.0f);
    QCOMPARE(menuValue(menu, QStringLiteral("Koszt")).toFloat(), 3.0f);
}

// Worked: 0.25 × 20 costs 5, and 740 × 10 × 0.25 gives 1850 energy, 185 per portion for 10
// children. The delivery then sets the product's step to whole units and has a price of 22. The
// reopened line still reads 0.25 at its planned price, and saving again keeps Koszt 5, SKoszt 5 /
// 10 = 0.5 and EE 185.
void TestMenuComposer::plannedQuantityOutlivesADelivery()
{
    // Butter is planned by the hundredth; the next delivery of butter keeps that step, but one
    // that sets it back to whole units must not take the planned 0,25 kg out of the menu's cost
    // and nutrients.
    const int pattern = addPattern(740, 0.7f, 82, 0.7f);
    const int butter = addProduct(QStringLiteral("Masło"), 20.0, 7, 10.0, pattern);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({butter, 0.25f, 0}), std::nullopt);
    MenuComposer::SaveInput input;
    input.dishes = {QStringLiteral("chleb z masłem"), QStringLiteral("zupa"),
                    QStringLiteral("jabłko")};
    input.children = {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0")};
    QCOMPARE(composer.save(input), std::nullopt);
    const int menu = composer.menuId().value_or(0);
    QCOMPARE(menuValue(menu, QStringLiteral("Koszt")).toFloat(), 5.0f);
    QCOMPARE(menuValue(menu, QStringLiteral("EE")).toFloat(), 185.0f);

    Delivery::Input delivery;
    delivery.document = QStringLiteral("FV 7/03/2026");
    delivery.date = day;
    delivery.name = QStringLiteral("Masło");
    delivery.unit = QStringLiteral("kg");
    delivery.quantity = QStringLiteral("4");
    delivery.price = QStringLiteral("22");
    delivery.patternId = pattern;
    delivery.factor = QStringLiteral("10");
    delivery.round = 0;
    // Delivery::record returns a variant that holds Recorded on success.
    QVERIFY(std::holds_alternative<Delivery::Recorded>(Delivery::record(db(), delivery)));
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT Round FROM K_Magazyn WHERE ID=?"), {butter}).toInt(), 0);

    MenuComposer reopened(db(), names(allMeals));
    QCOMPARE(reopened.setDate(day), MenuComposer::Day::Open);
    const auto read = reopened.lines();
    QVERIFY(std::holds_alternative<MenuComposer::LineView>(read));
    const MenuComposer::LineView &view = std::get<MenuComposer::LineView>(read);
    QCOMPARE(view.lines.size(), 1);
    QCOMPARE(view.lines.first().quantity, 0.25f);
    QCOMPARE(view.working.cost[0], 5.0f);
    QCOMPARE(view.working.nutrients[0][0], 1850.0f);
    // Saved again, the menu keeps the butter's cost and energy.
    QCOMPARE(reopened.save(input), std::nullopt);
    QCOMPARE(menuValue(menu, QStringLiteral("Koszt")).toFloat(), 5.0f);
    QCOMPARE(menuValue(menu, QStringLiteral("SKoszt")).toFloat(), 0.5f);
    QCOMPARE(menuValue(menu, QStringLiteral("EE")).toFloat(), 185.0f);
    QCOMPARE(lineValue(view.lines.first().id, QStringLiteral("Ilosc")).toFloat(), 0.25f);
}

// One row per meal index, so every K_WzorP and K_WzorDoP pair gets exercised.
void TestMenuComposer::captureTemplate_data()
{
    QTest::addColumn<int>("meal");

    QTest::newRow("first meal") << 0;
    QTest::newRow("second meal") << 1;
    QTest::newRow("third meal") << 2;
}

// Carrot and potato go to the chosen meal, and the apple goes to the next meal, which must not be
// captured. The header keeps the description and the four given figures. Each line's quantity is
// divided by the last argument and kept to three decimals, so 1.0 / 3 gives 0.333 and 2.5 / 3
// gives 0.833. Tables are numbered from 1, so meal index m writes pair m + 1 and the other two
// pairs stay empty.
void TestMenuComposer::captureTemplate()
{
    QFETCH(int, meal);

    const int carrot = addProduct(QStringLiteral("Marchew"), 2.0);
    const int potato = addProduct(QStringLiteral("Ziemniaki"), 1.0);
    const int apple = addProduct(QStringLiteral("Jabłka"), 3.0);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({carrot, 1.0f, meal}), std::nullopt);
    QCOMPARE(composer.addLine({potato, 2.5f, meal}), std::nullopt);
    QCOMPARE(composer.addLine({apple, 4.0f, (meal + 1) % 3}), std::nullopt);

    QVERIFY(composer.captureTemplate(meal, QStringLiteral("zupa, kotlet"),
                                     {512.3f, 20.1f, 15.2f, 60.4f}, 3));

    const QString number = QString::number(meal + 1);
    const QString head = QStringLiteral("K_WzorP") + number;
    const QString body = QStringLiteral("K_WzorDoP") + number;
    QCOMPARE(rows(head), 1);
    std::optional<QSqlQuery> stored =
        db().select(QStringLiteral("SELECT ID, Opis, EE, EB, ET, EW FROM ") + head);
    QVERIFY(stored && stored->next());
    const int templateId = stored->value(0).toInt();
    QCOMPARE(stored->value(1).toString(), QStringLiteral("zupa, kotlet"));
    QCOMPARE(stored->value(2).toFloat(), 512.3f);
    QCOMPARE(stored->value(3).toFloat(), 20.1f);
    QCOMPARE(stored->value(4).toFloat(), 15.2f);
    QCOMPARE(stored->value(5).toFloat(), 60.4f);

    // IDP of each template line holds the header's ID, and IDM holds the product.
    std::optional<QSqlQuery> lines = db().select(QStringLiteral("SELECT IDP, IDM, Ilosc FROM ") +
                                                 body + QStringLiteral(" ORDER BY IDM"));
    QList<std::tuple<int, int, float>> found;
    while (lines && lines->next())
        found.append({lines->value(0).toInt(), lines->value(1).toInt(), lines->value(2).toFloat()});
    const QList<std::tuple<int, int, float>> expected{{templateId, carrot, 0.333f},
                                                      {templateId, potato, 0.833f}};
    QCOMPARE(found, expected);

    for (int other = 1; other <= 3; ++other) {
        if (other == meal + 1)
            continue;
        QCOMPARE(rows(QStringLiteral("K_WzorP") + QString::number(other)), 0);
        QCOMPARE(rows(QStringLiteral("K_WzorDoP") + QString::number(other)), 0);
    }
}

// The lines cannot be read once the header is written: the header goes too, and the
// failure is told.
void TestMenuComposer::captureTemplateIsOneStep()
{
    const int carrot = addProduct(QStringLiteral("Marchew"), 2.0);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    QCOMPARE(composer.addLine({carrot, 1.0f, 1}), std::nullopt);
    // Renaming the table makes reading the lines fail, while the header table can still be
    // written.
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Karmilon RENAME TO K_KarmilonGone")));
    const QString heads = tableText(QStringLiteral("K_WzorP2"));
    const QString bodies = tableText(QStringLiteral("K_WzorDoP2"));

    QVERIFY(!composer.captureTemplate(1, QStringLiteral("zupa"), {1, 2, 3, 4}, 3));
    QCOMPARE(tableText(QStringLiteral("K_WzorP2")), heads);
    QCOMPARE(tableText(QStringLiteral("K_WzorDoP2")), bodies);
    // No transaction is left open after the failure.
    QCOMPARE(db().transactionDepth(), 0);
}

// A day whose menu cannot be read is not taken for a free one, where a second menu could be
// made: nothing is added or saved for it, and the failure is told.
void TestMenuComposer::unreadableDayWritesNothing()
{
    const int carrot = addProduct(QStringLiteral("Marchew"), 2.0);
    MenuComposer composer(db(), names(allMeals));
    QCOMPARE(composer.setDate(day), MenuComposer::Day::Free);
    QCOMPARE(composer.addLine({carrot, 1.0f, 1}), std::nullopt);
    const QString before = databaseText(db());
    // The snapshot is taken after the first line is written, so the comparison below covers
    // anything the unreadable day could add.
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Karmilony RENAME TO K_KarmilonyGone")));

    // Unreadable is distinct from Free. readFailure keeps the message, and addLine and save each
    // return it as their refusal.
    QCOMPARE(composer.setDate(day), MenuComposer::Day::Unreadable);
    QVERIFY2(composer.readFailure().startsWith(
                 QStringLiteral("Nie udało się odczytać karmilonu - Przerywam !\r")),
             qPrintable(composer.readFailure()));
    const std::optional<Refusal> added = composer.addLine({carrot, 1.0f, 1});
    QCOMPARE(added ? added->message : QString(), composer.readFailure());
    const std::optional<Refusal> saved = composer.save({});
    QCOMPARE(saved ? saved->message : QString(), composer.readFailure());

    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_KarmilonyGone RENAME TO K_Karmilony")));
    QCOMPARE(databaseText(db()), before);
    QCOMPARE(db().transactionDepth(), 0);
}

// Rows come ordered by name with Polish letters in place, Lody, Łosoś, Mleko, and keyAt gives each
// row's product id. Stock shows with a space between thousands and a decimal comma: "1 234,50".
// When the table cannot be read, a Refusal comes back instead of a list.
void TestMenuComposer::warehouseRows()
{
    const int milk = addProduct(QStringLiteral("Mleko"), 2.0);
    const int fish = addProduct(QStringLiteral("Łosoś"), 30.0);
    const int iceCream = addProduct(QStringLiteral("Lody"), 5.0);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Stan=1234.5 WHERE ID=?"), {fish}));
    MenuComposer composer(db(), names(allMeals));

    const auto read = composer.warehouseRows();
    QVERIFY(std::holds_alternative<QList<MenuComposer::StockItem>>(read));
    RecordTableModel<MenuComposer::StockItem> model(MenuComposer::warehouseLayout());
    model.setRecords(std::get<QList<MenuComposer::StockItem>>(read));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.keyAt(0), iceCream);
    QCOMPARE(model.keyAt(1), fish);
    QCOMPARE(model.keyAt(2), milk);
    QCOMPARE(model.record(1).stock, 1234.5f);
    QCOMPARE(model.cellText(1, 0), QStringLiteral("Łosoś"));
    QCOMPARE(model.cellText(1, 2), QStringLiteral("1 234,50"));

    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Magazyn RENAME TO K_MagazynGone")));
    const auto failed = composer.warehouseRows();
    QVERIFY(std::holds_alternative<Refusal>(failed));
    QVERIFY2(std::get<Refusal>(failed).message.startsWith(
                 QStringLiteral("Nie udało się odczytać magazynu - Przerywam !\r")),
             qPrintable(std::get<Refusal>(failed).message));
}

// productChoice offers a new line for a product: its unit, its LastCena, its step and meal -1,
// meaning none chosen. lineChoice reads an existing line with the price it was planned at, its
// quantity and its meal.
void TestMenuComposer::lineChoices()
{
    const int product = addProduct(QStringLiteral("Mąka"), 2.5, 7);
    MenuComposer composer(db(), names(allMeals));
    composer.setDate(day);
    const auto forNew = composer.productChoice(product);
    QVERIFY(std::holds_alternative<MenuComposer::LineChoice>(forNew));
    QCOMPARE(std::get<MenuComposer::LineChoice>(forNew).unit, QStringLiteral("kg"));
    QCOMPARE(std::get<MenuComposer::LineChoice>(forNew).price, 2.5f);
    QCOMPARE(std::get<MenuComposer::LineChoice>(forNew).round, 7);
    QCOMPARE(std::get<MenuComposer::LineChoice>(forNew).meal, -1);

    QCOMPARE(composer.addLine({product, 1.5f, 2}), std::nullopt);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET LastCena=9")));
    const int line = db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Karmilon")).toInt();
    const auto forChange = composer.lineChoice(line);
    QVERIFY(std::holds_alternative<MenuComposer::LineChoice>(forChange));
    // A line keeps the price it was planned at.
    QCOMPARE(std::get<MenuComposer::LineChoice>(forChange).price, 2.5f);
    QCOMPARE(std::get<MenuComposer::LineChoice>(forChange).quantity, 1.5f);
    QCOMPARE(std::get<MenuComposer::LineChoice>(forChange).meal, 2);

    const auto missing = composer.productChoice(product + 100);
    QVERIFY(std::holds_alternative<Refusal>(missing));
    QCOMPARE(std::get<Refusal>(missing).message,
             QStringLiteral("Nie odnaleziono produktu w magazynie - Przerywam !"));
}

// lineRefusal checks typed texts without the database, in this order: the quantity must parse,
// with a decimal comma or point; a meal must be chosen; the quantity must be above zero; it must
// not exceed 9 999,99. So "2a" without a meal fails as not a number, and "-1" without a meal fails
// for the meal.
void TestMenuComposer::lineRefusal_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("meal");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("field");

    const QString notANumber = QStringLiteral("Pole ILE POBRAĆ nie jest liczbą - Popraw !");
    const QString noMeal = QStringLiteral("Nie zaznaczono do jakiego POSIŁKU pobrać - Popraw !");
    const QString notPositive =
        QStringLiteral("Nie można pobrać ujemnej lub zerowej ilości - Popraw !");
    const QString obiad = QStringLiteral("Obiad");
    QTest::newRow("letters") << "abc" << obiad << notANumber << "quantityField";
    QTest::newRow("empty") << "" << obiad << notANumber << "quantityField";
    QTest::newRow("number first, then meal") << "2a" << QString() << notANumber << "quantityField";
    QTest::newRow("no meal") << "2" << QString() << noMeal << "mealField";
    QTest::newRow("meal before sign") << "-1" << QString() << noMeal << "mealField";
    QTest::newRow("zero") << "0" << obiad << notPositive << "quantityField";
    QTest::newRow("negative") << "-1,5" << obiad << notPositive << "quantityField";
    const QString tooLarge =
        QStringLiteral("Pole ILE POBRAĆ nie może przekraczać 9 999,99 - Popraw !");
    QTest::newRow("beyond single precision")
        << "99999999999" << obiad << tooLarge << "quantityField";
    // 9999,991 is refused, so the bound is compared on the typed value, not on a value rounded to
    // hundredths.
    QTest::newRow("just above the bound") << "9999,991" << obiad << tooLarge << "quantityField";
    QTest::newRow("ten thousand") << "10000" << obiad << tooLarge << "quantityField";
    QTest::newRow("the bound") << "9999,99" << obiad << QString() << QString();
    QTest::newRow("decimal comma") << "2,5" << obiad << QString() << QString();
    QTest::newRow("decimal point") << "0.25" << obiad << QString() << QString();
}

void TestMenuComposer::lineRefusal()
{
    QFETCH(QString, quantity);
    QFETCH(QString, meal);
    QFETCH(QString, message);
    QFETCH(QString, field);

    const std::optional<Refusal> refusal = MenuComposer::lineRefusal(quantity, meal);
    QCOMPARE(refusal ? refusal->message : QString(), message);
    QCOMPARE(refusal ? refusal->field : QString(), field);
}

// findProduct ignores letter case, Polish letters included, and matches anywhere in a name. It
// returns the first matching row or -1, so "leko" finds plain Mleko before Mleko w proszku.
void TestMenuComposer::findProduct_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");

    QTest::newRow("start of a name") << QStringLiteral("mle") << 0;
    QTest::newRow("other letter case") << QStringLiteral("MASŁO") << 1;
    QTest::newRow("inside a name") << QStringLiteral("serni") << 2;
    QTest::newRow("Polish capitals") << QStringLiteral("ŁOSOŚ") << 3;
    QTest::newRow("first of several") << QStringLiteral("leko") << 0;
    QTest::newRow("end of a name") << QStringLiteral("proszku") << 4;
    QTest::newRow("nothing") << QStringLiteral("ryż") << -1;
}

void TestMenuComposer::findProduct()
{
    QFETCH(QString, text);
    QFETCH(int, row);

    // Each StockItem is {id, name, unit, stock}; findProduct returns the row index, not the id 100
    // + i.
    QList<MenuComposer::StockItem> list;
    const QStringList products{QStringLiteral("Mleko"), QStringLiteral("Masło extra"),
                               QStringLiteral("Twaróg sernikowy"), QStringLiteral("łosoś wędzony"),
                               QStringLiteral("Mleko w proszku")};
    for (int i = 0; i < products.size(); ++i)
        list.append({100 + i, products.at(i), QStringLiteral("kg"), 1.0f});
    QCOMPARE(MenuComposer::findProduct(list, text), row);
}

// Runs without a GUI application; the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(TestMenuComposer)
#include "tst_menucomposer.moc"
