/*
 * Tests MenuRegister against a fresh test database that init builds before each test. Each test
 * inserts menus (K_Karmilony), products (K_Magazyn) and menu lines (K_Karmilon) through small
 * raw-SQL helpers. It then calls a MenuRegister read, check or write and compares the result, the
 * texts and shading a RecordTableModel shows, or a snapshot of whole tables. Reads return either a
 * Refusal or a result; readOrFail unwraps them, so a refused read surfaces as a failed comparison
 * with the refusal message in the log. The helpers use db(), so they work only between init and
 * cleanup.
 */
#include "core/database.h"
#include "core/numbers.h"
#include "core/recordtablemodel.h"
#include "menus/menuregister.h"
#include "settings/settingsrecord.h"
#include "tablesnapshot.h"
#include "testdatabase.h"

#include <QTest>

#include <memory>
#include <variant>

namespace {

// The only two row backgrounds shading recognises; band is the alternate colour the grids use for
// every other week or meal group.
const QColor white(255, 255, 255);
const QColor band(230, 255, 255);

// Expected refusal texts from deletionRefusal: twoMonths for a closed menu that is too recent,
// notClosed for an open menu outside planning.
const QString twoMonths =
    QStringLiteral("Karmilony może być usunięty dopiero po dwóch miesiącach - Przerywam !");
const QString notClosed = QStringLiteral("Nie mozna usunąć niezamkniętego karmilonu - Przerywam !");

// One menu line for the linesTotal data rows: the meal letter goes into Indeks, and the line is
// worth quantity times price.
struct LineSpec
{
    QString letter;
    double quantity = 0;
    double price = 0;
};

// Background of each row as a letter: 'w' white, 'b' the band colour, '?' anything else.
QString shading(const TableModel &model)
{
    QString result;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QColor background = model.rowBackground(row);
        // Colours are compared exactly, so any other shade becomes '?' in the string and the
        // comparison shows it, rather than counting as one of the two.
        result += background == white  ? QLatin1Char('w')
                  : background == band ? QLatin1Char('b')
                                       : QLatin1Char('?');
    }
    return result;
}

// The texts of a row as the grid shows them.
QStringList cells(const TableModel &model, int row)
{
    // Columns are read left to right, so the list matches the layout order checked in columns().
    QStringList result;
    for (int column = 0; column < model.columnCount(); ++column)
        result << model.cellText(row, column);
    return result;
}

// Requires a default-constructible T. On a Refusal it does not abort the test: it logs the message
// and returns T(), so the next QCOMPARE fails with the reason already printed.
template <typename T> T readOrFail(const std::variant<Refusal, T> &read)
{
    if (const auto *refusal = std::get_if<Refusal>(&read))
        qWarning("%s", qPrintable(refusal->message));
    return std::holds_alternative<T>(read) ? std::get<T>(read) : T();
}

// Builds the menu grid the same way for every test: list layout, then the entries of menuList, or
// no rows if the read was refused.
std::unique_ptr<RecordTableModel<MenuRegister::MenuEntry>> menuModel(Database &db)
{
    auto model =
        std::make_unique<RecordTableModel<MenuRegister::MenuEntry>>(MenuRegister::listLayout());
    model->setRecords(readOrFail(MenuRegister::menuList(db)).entries);
    return model;
}

} // namespace

// Lets QList<LineSpec> be used as a QTest data column and fetched with QFETCH in linesTotal.
Q_DECLARE_METATYPE(QList<LineSpec>)

class TestMenuRegister : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and data row, so each starts on an empty database with
    // freshly initialised settings.
    void init();
    // Destroys the fixture so nothing written by one test is seen by the next.
    void cleanup();

    void columns();
    void listNewestFirst();
    void listTotalIsTheSumOfTheShownCosts();
    void listBandsByWeek_data();
    void listBandsByWeek();

    void linesByMealThenName();
    void linesTotal_data();
    void linesTotal();

    void failedReadIsAFailure();

    void setDishes_data();
    void setDishes();

    void mayIssue_data();
    void mayIssue();
    void compositionRefusal();
    void closingRefusal_data();
    void closingRefusal();

    void deletionRefusal_data();
    void deletionRefusal();
    void deleteQuestion();
    void removeTakesTheLines();
    void removeIsOneStep();

    void closeNumbersConsecutively();
    void closingAClosedMenuChangesNothing();

private:
    // Dereferences m_fixture, so it is valid only between init and cleanup.
    Database &db() { return m_fixture->db(); }
    // Returns the new menu id, or 0 when the insert fails, so QVERIFY(addMenu(...)) catches a
    // failed insert. A default QVariant leaves the cost unset, which menuList reports as nullopt.
    // Open is stored in CzyEdit as -1, closed as 0.
    int addMenu(const QString &date, const QVariant &koszt = QVariant(),
                const QVariant &sKoszt = QVariant(), bool open = true);
    int addProduct(const QString &name, const QString &unit = QStringLiteral("kg"));
    int addLine(int menuId, int productId, const QString &letter, double quantity, double price);
    QString tableText(const QString &table);
    int count(const QString &table, const QString &condition, const QVariantList &params);

    std::unique_ptr<TestDatabase> m_fixture;
};

void TestMenuRegister::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(SettingsRecord::initialise(db(), QDate(2026, 3, 5)));
}

void TestMenuRegister::cleanup()
{
    m_fixture.reset();
}

int TestMenuRegister::addMenu(const QString &date, const QVariant &koszt, const QVariant &sKoszt,
                              bool open)
{
    if (!db().exec(
            QStringLiteral(
                "INSERT INTO K_Karmilony (Data, Koszt, SKoszt, CzyEdit) VALUES (?, ?, ?, ?)"),
            {date, koszt, sKoszt, open ? -1 : 0}))
        return 0;
    // last_insert_rowid is per connection, so it must be read right after the insert on the same
    // database.
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMenuRegister::addProduct(const QString &name, const QString &unit)
{
    // Fixed stock, value, Round and LastCena values; only name and unit vary between tests.
    if (!db().exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, Round, "
                                  "LastCena) VALUES (?, ?, 0, 0, 7, 1)"),
                   {name, unit}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMenuRegister::addLine(int menuId, int productId, const QString &letter, double quantity,
                              double price)
{
    // The meal letter is stored in Indeks; Wydane and Zamowione start at zero.
    if (!db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, "
                                  "Zamowione) VALUES (?, ?, ?, ?, ?, 0, 0)"),
                   {menuId, productId, quantity, price, letter}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

// Every column of every row, to see that nothing was touched.
QString TestMenuRegister::tableText(const QString &table)
{
    // Qualified with :: so it calls the free function from tablesnapshot.h rather than recursing
    // into this member of the same name.
    return ::tableText(db(), table);
}

int TestMenuRegister::count(const QString &table, const QString &condition,
                            const QVariantList &params)
{
    // Table and condition are spliced into the SQL text, so they must be literal test text; values
    // go through the bound params.
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") +
                    condition,
                params)
        .toInt();
}

void TestMenuRegister::columns()
{
    // The auto parameter lets one lambda describe both layouts, as long as each has columns with
    // header and widthTwips. The result is "header width", in column order.
    const auto describe = [](const auto &layout) {
        QStringList result;
        for (const auto &column : layout.columns)
            result << column.header + QLatin1Char(' ') + QString::number(column.widthTwips);
        return result;
    };
    QCOMPARE(describe(MenuRegister::listLayout()),
             QStringList({QStringLiteral("Na dzień 1400"), QStringLiteral("Wartość 1000"),
                          QStringLiteral("Średni koszt 1000")}));
    QCOMPARE(describe(MenuRegister::lineLayout()),
             QStringList({QStringLiteral("Lp 500"), QStringLiteral("Nazwa 3500"),
                          QStringLiteral("J.m. 800"), QStringLiteral("Cena 800"),
                          QStringLiteral("Ilość 800"), QStringLiteral("Wartość 850")}));
}

void TestMenuRegister::listNewestFirst()
{
    // Inserted out of date order, so the list passes only if it is sorted by date and not by id.
    // This one is the only closed menu, with both costs set.
    const int middle = addMenu(QStringLiteral("2026-03-03"), 1234.5, 5.5, false);
    const int newest = addMenu(QStringLiteral("2026-03-04"));
    const int oldest = addMenu(QStringLiteral("2026-03-02"), 20.0, QVariant(), true);

    const MenuRegister::MenuList list = readOrFail(MenuRegister::menuList(db()));
    QCOMPARE(list.entries.size(), 3);
    QCOMPARE(list.entries.at(0).id, newest);
    QCOMPARE(list.entries.at(1).id, middle);
    QCOMPARE(list.entries.at(2).id, oldest);
    // An unknown cost stays unknown, not zero.
    QCOMPARE(list.entries.at(0).cost, std::nullopt);
    QCOMPARE(list.entries.at(1).cost, std::optional<float>(1234.5f));
    QCOMPARE(list.entries.at(2).averageCost, std::nullopt);

    const auto menus = menuModel(db());
    const RecordTableModel<MenuRegister::MenuEntry> &model = *menus;
    QCOMPARE(model.keyAt(0), newest);
    // Unknown costs show as "?". Known ones use a space between thousands and a comma before two
    // decimals.
    QCOMPARE(cells(model, 0),
             QStringList({QStringLiteral("2026-03-04"), QStringLiteral("?"), QStringLiteral("?")}));
    QCOMPARE(cells(model, 1), QStringList({QStringLiteral("2026-03-03"), QStringLiteral("1 234,50"),
                                           QStringLiteral("5,50")}));
    QCOMPARE(cells(model, 2), QStringList({QStringLiteral("2026-03-02"), QStringLiteral("20,00"),
                                           QStringLiteral("?")}));
    // Only the closed menu carries the marker.
    QCOMPARE(model.rowMarked(0), false);
    QCOMPARE(model.rowMarked(1), true);
    QCOMPARE(model.rowMarked(2), false);
    // A menu without a cost adds nothing.
    QCOMPARE(list.total, 1254.5);
}

// The costs show to the grosz; their total is what the shown column adds up to, also above
// 131 072 zl.
void TestMenuRegister::listTotalIsTheSumOfTheShownCosts()
{
    // Costs are floats, and above 131 072 a float steps by 1/64, so 151730.70 is not held exactly.
    // Each 0.125 shows as 0,13, so the shown column adds up to 151 730,70 + 0,13 + 0,13 = 151
    // 730,96. Summing the raw values would give 151 730,95 instead.
    addMenu(QStringLiteral("2026-03-02"), 0.125, QVariant(), true);
    addMenu(QStringLiteral("2026-03-03"), 0.125, QVariant(), true);
    addMenu(QStringLiteral("2026-03-04"), 151730.70, QVariant(), true);
    const MenuRegister::MenuList list = readOrFail(MenuRegister::menuList(db()));
    const auto menus = menuModel(db());
    QStringList shown;
    for (int row = 0; row < menus->rowCount(); ++row)
        shown << cells(*menus, row).at(1);
    QCOMPARE(shown, QStringList({QStringLiteral("151 730,70"), QStringLiteral("0,13"),
                                 QStringLiteral("0,13")}));
    QCOMPARE(Numbers::format(list.total, Numbers::Format::Grouped2), QStringLiteral("151 730,96"));
}

// Weeks run Monday to Sunday, and the newest week is white. The colour flips for each week that
// has menus, not for each calendar week: in "a week without menus between", 01-20 and 01-19 are
// white and 01-05 two weeks back is band. The year-end rows check that a week crossing 31 December
// stays one band.
void TestMenuRegister::listBandsByWeek_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("shades"); // newest first

    QTest::newRow("one week") << QStringList{"2026-03-02", "2026-03-03", "2026-03-04"}
                              << QStringLiteral("www");
    QTest::newRow("Monday to Sunday is one week")
        << QStringList{"2026-03-02", "2026-03-06", "2026-03-08"} << QStringLiteral("www");
    QTest::newRow("a Monday starts the next week")
        << QStringList{"2026-03-08", "2026-03-09"} << QStringLiteral("wb");
    QTest::newRow("weeks alternate")
        << QStringList{"2026-03-02", "2026-03-09", "2026-03-10", "2026-03-16"}
        << QStringLiteral("wbbw");
    QTest::newRow("a week without menus between")
        << QStringList{"2026-01-05", "2026-01-19", "2026-01-20"} << QStringLiteral("wwb");
    // 2025-12-29 is a Monday: the week runs into the new year as one band.
    QTest::newRow("a week across the year end")
        << QStringList{"2025-12-29", "2025-12-31", "2026-01-01", "2026-01-04", "2026-01-05"}
        << QStringLiteral("wbbbb");
    QTest::newRow("a year end of earlier years")
        << QStringList{"2024-12-30", "2025-01-05", "2025-01-06"} << QStringLiteral("wbb");
    QTest::newRow("a year end still to come")
        << QStringList{"2026-12-27", "2026-12-28", "2027-01-03"} << QStringLiteral("wwb");
}

void TestMenuRegister::listBandsByWeek()
{
    QFETCH(QStringList, dates);
    QFETCH(QString, shades);

    for (const QString &date : dates)
        QVERIFY(addMenu(date, 10.0, 1.0));
    QCOMPARE(shading(*menuModel(db())), shades);
}

void TestMenuRegister::linesByMealThenName()
{
    const int menu = addMenu(QStringLiteral("2026-03-05"));
    const int other = addMenu(QStringLiteral("2026-03-06"));
    // A line on another menu; it must not appear in the result below.
    QVERIFY(addLine(other, addProduct(QStringLiteral("Kasza")), QStringLiteral("A"), 1, 1));
    const struct
    {
        const char *letter;
        QString name;
    } lines[] = {{"C", QStringLiteral("Chleb")},  {"A", QStringLiteral("Żurek")},
                 {"B", QStringLiteral("Sól")},    {"A", QStringLiteral("Łosoś")},
                 {"B", QStringLiteral("Śliwki")}, {"A", QStringLiteral("Masło")},
                 {"B", QStringLiteral("Ser")},    {"A", QStringLiteral("Lody")}};
    for (const auto &line : lines) {
        // Only Masło has a real price: 2 kg at 1234,50 gives 2 469,00. The seven others are 1 szt
        // at 1, so the total is 2469 + 7 = 2476.
        const bool priced = line.name == QStringLiteral("Masło");
        QVERIFY(addLine(
            menu, addProduct(line.name, priced ? QStringLiteral("kg") : QStringLiteral("szt")),
            QLatin1String(line.letter), priced ? 2.0 : 1.0, priced ? 1234.5 : 1.0));
    }

    const MenuRegister::Lines result = readOrFail(MenuRegister::lines(db(), menu));
    RecordTableModel<MenuRegister::Line> model(MenuRegister::lineLayout());
    model.setRecords(result.lines);
    QStringList order;
    QStringList numbers;
    for (int row = 0; row < model.rowCount(); ++row) {
        numbers << cells(model, row).at(0);
        order << cells(model, row).at(1);
    }
    // Sorted by meal letter A, B, C, then by name in Polish order: Ł follows L and precedes M, Ś
    // follows S and Ż comes last. Plain code-point order would push these letters after every
    // ASCII name.
    QCOMPARE(order,
             QStringList({QStringLiteral("Lody"), QStringLiteral("Łosoś"), QStringLiteral("Masło"),
                          QStringLiteral("Żurek"), QStringLiteral("Ser"), QStringLiteral("Sól"),
                          QStringLiteral("Śliwki"), QStringLiteral("Chleb")}));
    // Lp counts 1 to 8 straight across the meal groups; it does not restart for each letter.
    QCOMPARE(numbers, QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(cells(model, 2), QStringList({QStringLiteral("3"), QStringLiteral("Masło"),
                                           QStringLiteral("kg"), QStringLiteral("1 234,50"),
                                           QStringLiteral("2,00"), QStringLiteral("2 469,00")}));
    QCOMPARE(result.lines.at(2).price, 1234.5f);
    QCOMPARE(result.lines.at(2).quantity, 2.0f);
    QCOMPARE(cells(model, 0).at(2), QStringLiteral("szt"));
    // Shading groups by meal: four A lines white, three B lines band, the C line white again.
    QCOMPARE(shading(model), QStringLiteral("wwwwbbbw"));
    QCOMPARE(result.total, 2476.0f);
}

// Only letters A, B and C add to the total, and the sum of quantity times price is rounded to five
// decimals once. For example, 2·3 + 1·4 + 0.5·2 = 11. Each 0.000004 alone would round to 0, but
// together they make 0.000008, which rounds to 0.00001.
void TestMenuRegister::linesTotal_data()
{
    QTest::addColumn<QList<LineSpec>>("lines");
    QTest::addColumn<float>("total");

    QTest::newRow("three meals") << QList<LineSpec>{{"A", 2, 3}, {"B", 1, 4}, {"C", 0.5, 2}}
                                 << 11.0f;
    QTest::newRow("other letters do not count")
        << QList<LineSpec>{{"A", 2, 3}, {"D", 10, 10}, {"", 5, 5}} << 6.0f;
    QTest::newRow("five decimals") << QList<LineSpec>{{"A", 1, 0.123456}} << 0.12346f;
    QTest::newRow("rounded once, after adding")
        << QList<LineSpec>{{"A", 1, 0.000004}, {"B", 1, 0.000004}} << 0.00001f;
    QTest::newRow("no lines") << QList<LineSpec>{} << 0.0f;
}

void TestMenuRegister::linesTotal()
{
    QFETCH(QList<LineSpec>, lines);
    QFETCH(float, total);

    const int menu = addMenu(QStringLiteral("2026-03-05"));
    const int product = addProduct(QStringLiteral("Mleko"));
    for (const LineSpec &line : lines)
        QVERIFY(addLine(menu, product, line.letter, line.quantity, line.price));
    const MenuRegister::Lines result = readOrFail(MenuRegister::lines(db(), menu));
    // Lines with other letters are still listed even though they add nothing to the total.
    QCOMPARE(result.lines.size(), lines.size());
    QCOMPARE(result.total, total);
}

// A list that cannot be read says so instead of showing no menus or no products.
void TestMenuRegister::failedReadIsAFailure()
{
    const int menu = addMenu(QStringLiteral("2026-03-05"), 10.0, 1.0);
    QVERIFY(addLine(menu, addProduct(QStringLiteral("Mleko")), QStringLiteral("A"), 1, 2));
    // Hiding the lines table makes lines() refuse. The message starts with a fixed text and "\r",
    // and any detail follows it.
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Karmilon RENAME TO K_KarmilonGone")));
    const auto lines = MenuRegister::lines(db(), menu);
    QVERIFY(std::holds_alternative<Refusal>(lines));
    QVERIFY2(std::get<Refusal>(lines).message.startsWith(
                 QStringLiteral("Nie udało się odczytać składu karmilonu - Przerywam !\r")),
             qPrintable(std::get<Refusal>(lines).message));

    bool read = false;
    // menuOfDay and menu read only K_Karmilony, so they still work here. read is set true even
    // when no menu is found (03-06), which separates "none" from "could not read".
    QCOMPARE(MenuRegister::menuOfDay(db(), QStringLiteral("2026-03-05"), &read),
             std::optional<int>(menu));
    QVERIFY(read);
    QCOMPARE(MenuRegister::menuOfDay(db(), QStringLiteral("2026-03-06"), &read), std::nullopt);
    QVERIFY(read);

    QVERIFY(MenuRegister::menu(db(), menu, &read).has_value());
    QVERIFY(read);
    QVERIFY(!MenuRegister::menu(db(), menu + 1, &read).has_value());
    QVERIFY(read);

    // With the menu table hidden, both calls return nothing and clear read, and menuList refuses
    // instead of showing an empty list.
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Karmilony RENAME TO K_KarmilonyGone")));
    QCOMPARE(MenuRegister::menuOfDay(db(), QStringLiteral("2026-03-05"), &read), std::nullopt);
    QVERIFY(!read);
    QVERIFY(!MenuRegister::menu(db(), menu, &read).has_value());
    QVERIFY(!read);
    const auto list = MenuRegister::menuList(db());
    QVERIFY(std::holds_alternative<Refusal>(list));
    QVERIFY2(std::get<Refusal>(list).message.startsWith(
                 QStringLiteral("Nie udało się odczytać listy karmilonów - Przerywam !\r")),
             qPrintable(std::get<Refusal>(list).message));
}

// meal is the index 0, 1 or 2 into Sniadanie, Obiad and Podwieczorek, as the columns list below
// gives. A comma gets one following space, and empty or blank-only text is stored as NULL.
void TestMenuRegister::setDishes_data()
{
    QTest::addColumn<int>("meal");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("commas tidied") << 1 << QStringLiteral("ziemniaki,surówka")
                                   << QVariant(QStringLiteral("ziemniaki, surówka"));
    QTest::newRow("tidy text kept")
        << 0 << QStringLiteral("kakao, bułka") << QVariant(QStringLiteral("kakao, bułka"));
    QTest::newRow("third meal") << 2 << QStringLiteral("jabłko,sok")
                                << QVariant(QStringLiteral("jabłko, sok"));
    QTest::newRow("empty") << 1 << QString() << QVariant();
    QTest::newRow("blanks only") << 2 << QStringLiteral("   ") << QVariant();
}

void TestMenuRegister::setDishes()
{
    QFETCH(int, meal);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);

    const int menu = addMenu(QStringLiteral("2026-03-05"));
    // Prefills all three meals so the loop can check that only the chosen column changed.
    QVERIFY(db().exec(
        QStringLiteral("UPDATE K_Karmilony SET Sniadanie='s', Obiad='o', Podwieczorek='p'")));
    QVERIFY(MenuRegister::setDishes(db(), menu, meal, typed));
    // The same text again, as showing the menu passes it: nothing is written.
    const int changes = db().scalar(QStringLiteral("SELECT total_changes()")).toInt();
    QVERIFY(MenuRegister::setDishes(db(), menu, meal, typed));
    QCOMPARE(db().scalar(QStringLiteral("SELECT total_changes()")).toInt(), changes);

    const QStringList columns{QStringLiteral("Sniadanie"), QStringLiteral("Obiad"),
                              QStringLiteral("Podwieczorek")};
    const QStringList before{QStringLiteral("s"), QStringLiteral("o"), QStringLiteral("p")};
    for (int m = 0; m < 3; ++m) {
        const QVariant value = db().scalar(QStringLiteral("SELECT ") + columns.at(m) +
                                               QStringLiteral(" FROM K_Karmilony WHERE ID=?"),
                                           {menu});
        if (m != meal) {
            QCOMPARE(value.toString(), before.at(m));
        } else if (stored.isNull()) {
            QVERIFY2(value.isNull(), qPrintable(value.toString()));
        } else {
            QVERIFY(!value.isNull());
            QCOMPARE(value.toString(), stored.toString());
        }
    }
}

// A menu may be issued only when it is open and its cost is known and not zero.
void TestMenuRegister::mayIssue_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QVariant>("cost");
    QTest::addColumn<bool>("issued");

    QTest::newRow("open and costed") << true << QVariant(12.5f) << true;
    QTest::newRow("open, cost unknown") << true << QVariant() << false;
    QTest::newRow("open, costs nothing") << true << QVariant(0.0f) << false;
    QTest::newRow("closed and costed") << false << QVariant(12.5f) << false;
}

void TestMenuRegister::mayIssue()
{
    QFETCH(bool, open);
    QFETCH(QVariant, cost);
    QFETCH(bool, issued);

    // cost stays unset when the data row has no valid QVariant, matching a menu whose cost is
    // unknown.
    MenuRegister::Menu menu;
    menu.open = open;
    if (cost.isValid())
        menu.cost = cost.toFloat();
    QCOMPARE(MenuRegister::mayIssue(menu), issued);
}

void TestMenuRegister::compositionRefusal()
{
    // The store is empty right after init, so composing is refused.
    const std::optional<Refusal> empty = MenuRegister::compositionRefusal(db());
    QVERIFY(empty);
    QCOMPARE(empty->message,
             QStringLiteral("Magazyn jest pusty. Przed skomponowaniem karmilonu uzupełnij "
                            "magazn - Przerywam !"));

    QVERIFY(addProduct(QStringLiteral("Mleko")));
    QCOMPARE(MenuRegister::compositionRefusal(db()), std::nullopt);

    // A store that cannot be counted is not an empty one.
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Magazyn RENAME TO K_MagazynGone")));
    const std::optional<Refusal> unread = MenuRegister::compositionRefusal(db());
    QVERIFY(unread);
    QVERIFY2(unread->message.startsWith(
                 QStringLiteral("Nie udało się odczytać magazynu - Przerywam !\r")),
             qPrintable(unread->message));
}

// Only an unknown cost blocks closing; a zero cost may close, unlike mayIssue, where zero refuses.
void TestMenuRegister::closingRefusal_data()
{
    QTest::addColumn<QVariant>("cost");
    QTest::addColumn<QString>("refusal"); // empty: may be closed

    QTest::newRow("cost unknown") << QVariant()
                                  << QStringLiteral(
                                         "Nie można zamknąć niezakończonego posiłku  (znak ? w "
                                         "polu Koszt) - Przerywam !");
    QTest::newRow("costed") << QVariant(130.0f) << QString();
    QTest::newRow("costs nothing") << QVariant(0.0f) << QString();
}

void TestMenuRegister::closingRefusal()
{
    QFETCH(QVariant, cost);
    QFETCH(QString, refusal);

    const int menu = addMenu(QStringLiteral("2026-03-05"), cost);
    const MenuRegister::MenuList list = readOrFail(MenuRegister::menuList(db()));
    QCOMPARE(list.entries.size(), 1);
    QCOMPARE(list.entries.at(0).id, menu);
    // value_or(QString()) turns "no refusal" into an empty string, so one data column covers both
    // outcomes.
    QCOMPARE(MenuRegister::closingRefusal(list.entries.at(0)).value_or(QString()), refusal);
}

// From 2026-01-05 to 2026-03-05 is 26 + 28 + 5 = 59 days, and from 01-03 it is 61. A closed menu
// is refused before the two months are up, whether planning or not. An open menu is refused when
// issuing, at any age, but may be deleted while planning.
void TestMenuRegister::deletionRefusal_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("planning");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("refusal"); // empty: may be deleted

    // Today is 2026-03-05.
    QTest::newRow("closed today") << false << false << "2026-03-05" << twoMonths;
    QTest::newRow("closed today, planning") << false << true << "2026-03-05" << twoMonths;
    QTest::newRow("closed 59 days ago") << false << false << "2026-01-05" << twoMonths;
    QTest::newRow("closed 61 days ago") << false << false << "2026-01-03" << QString();
    QTest::newRow("closed 61 days ago, planning") << false << true << "2026-01-03" << QString();
    QTest::newRow("closed a year ago") << false << false << "2025-03-05" << QString();
    QTest::newRow("open, issuing") << true << false << "2026-03-05" << notClosed;
    QTest::newRow("open and old, issuing") << true << false << "2025-03-05" << notClosed;
    QTest::newRow("open, planning") << true << true << "2026-03-05" << QString();
    QTest::newRow("open and ahead, planning") << true << true << "2026-03-20" << QString();
}

void TestMenuRegister::deletionRefusal()
{
    QFETCH(bool, open);
    QFETCH(bool, planning);
    QFETCH(QString, date);
    QFETCH(QString, refusal);

    MenuRegister::Menu menu;
    // Only id, date and open are set; today comes in as a parameter rather than from the clock.
    menu.id = 1;
    menu.date = date;
    menu.open = open;
    QCOMPARE(MenuRegister::deletionRefusal(menu, planning, QDate(2026, 3, 5)).value_or(QString()),
             refusal);
}

void TestMenuRegister::deleteQuestion()
{
    MenuRegister::Menu menu;
    menu.date = QStringLiteral("2026-03-05");
    QCOMPARE(MenuRegister::deleteQuestion(menu),
             QStringLiteral("Czy usunąć karmilon na dzień 2026-03-05 ?"));
}

void TestMenuRegister::removeTakesTheLines()
{
    const int product = addProduct(QStringLiteral("Mleko"));
    const int gone = addMenu(QStringLiteral("2026-03-05"), 10.0, 1.0);
    const int kept = addMenu(QStringLiteral("2026-03-06"), 10.0, 1.0);
    for (const char *letter : {"A", "B", "C"}) {
        QVERIFY(addLine(gone, product, QLatin1String(letter), 1, 2));
        QVERIFY(addLine(kept, product, QLatin1String(letter), 1, 2));
    }

    // Removes the menu row and all its lines, leaves the other menu and its three lines in place,
    // and neither lookup finds the removed menu afterwards.
    QVERIFY(MenuRegister::remove(db(), gone));
    QCOMPARE(count(QStringLiteral("K_Karmilony"), QStringLiteral("ID=?"), {gone}), 0);
    QCOMPARE(count(QStringLiteral("K_Karmilon"), QStringLiteral("IDK=?"), {gone}), 0);
    QCOMPARE(count(QStringLiteral("K_Karmilony"), QStringLiteral("ID=?"), {kept}), 1);
    QCOMPARE(count(QStringLiteral("K_Karmilon"), QStringLiteral("IDK=?"), {kept}), 3);
    QVERIFY(!MenuRegister::menu(db(), gone));
    QCOMPARE(MenuRegister::menuOfDay(db(), QStringLiteral("2026-03-05")), std::nullopt);
}

// When the menu itself cannot go, its lines stay with it.
void TestMenuRegister::removeIsOneStep()
{
    const int menu = addMenu(QStringLiteral("2026-03-05"), 10.0, 1.0);
    QVERIFY(addLine(menu, addProduct(QStringLiteral("Mleko")), QStringLiteral("A"), 1, 2));
    // The trigger aborts every delete on K_Karmilony. The snapshots are taken after it exists and
    // before remove, so they hold the state remove must leave.
    QVERIFY(db().exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON K_Karmilony "
                                     "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    const QString menus = tableText(QStringLiteral("K_Karmilony"));
    const QString lines = tableText(QStringLiteral("K_Karmilon"));

    QVERIFY(!MenuRegister::remove(db(), menu));
    QCOMPARE(tableText(QStringLiteral("K_Karmilony")), menus);
    QCOMPARE(tableText(QStringLiteral("K_Karmilon")), lines);
}

// Closing takes the next number from NumerRaportu and writes the last one used back. Here 41 gives
// 42 and then 43, in the order close is called, not by menu date.
void TestMenuRegister::closeNumbersConsecutively()
{
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Ustawienia SET NumerRaportu=41")));
    const int first = addMenu(QStringLiteral("2026-03-04"), 10.0, 1.0);
    const int second = addMenu(QStringLiteral("2026-03-05"), 10.0, 1.0);

    QCOMPARE(MenuRegister::close(db(), second), std::optional<int>(42));
    QCOMPARE(MenuRegister::close(db(), first), std::optional<int>(43));

    const auto stored = [this](int id, const char *column) {
        return db().scalar(QStringLiteral("SELECT ") + QLatin1String(column) +
                               QStringLiteral(" FROM K_Karmilony WHERE ID=?"),
                           {id});
    };
    QCOMPARE(stored(second, "CzyEdit").toInt(), 0);
    QCOMPARE(stored(second, "Numer").toInt(), 42);
    QCOMPARE(stored(first, "CzyEdit").toInt(), 0);
    QCOMPARE(stored(first, "Numer").toInt(), 43);
    QCOMPARE(db().scalar(QStringLiteral("SELECT NumerRaportu FROM K_Ustawienia")).toInt(), 43);
    QCOMPARE(MenuRegister::menu(db(), first)->open, false);
}

void TestMenuRegister::closingAClosedMenuChangesNothing()
{
    const int menu = addMenu(QStringLiteral("2026-03-05"), 10.0, 1.0);
    // Fresh settings give 1 to the first close.
    QCOMPARE(MenuRegister::close(db(), menu), std::optional<int>(1));
    const QString menus = tableText(QStringLiteral("K_Karmilony"));
    const QString settings = tableText(QStringLiteral("K_Ustawienia"));

    // Closing a closed menu or an unknown id returns nullopt and changes neither the menu nor the
    // settings table.
    QCOMPARE(MenuRegister::close(db(), menu), std::nullopt);
    QCOMPARE(MenuRegister::close(db(), menu + 100), std::nullopt);
    QCOMPARE(tableText(QStringLiteral("K_Karmilony")), menus);
    QCOMPARE(tableText(QStringLiteral("K_Ustawienia")), settings);
}

// Runs the tests without a GUI application object; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMenuRegister)
#include "tst_menuregister.moc"
