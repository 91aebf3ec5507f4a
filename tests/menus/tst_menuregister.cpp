#include "core/database.h"
#include "menus/menuregister.h"
#include "settings/settingsrecord.h"
#include "tablesnapshot.h"
#include "testdatabase.h"

#include <QTest>

#include <memory>

namespace {

const QColor white(255, 255, 255);
const QColor band(230, 255, 255);

const QString twoMonths =
    QStringLiteral("Karmilony może być usunięty dopiero po dwóch miesiącach - Przerywam !");
const QString notClosed = QStringLiteral("Nie mozna usunąć niezamkniętego karmilonu - Przerywam !");

struct LineSpec
{
    QString letter;
    double quantity = 0;
    double price = 0;
};

// Background of each row as a letter: 'w' white, 'b' the band colour, '?' anything else.
QString shading(const QList<TextTableModel::Row> &rows)
{
    QString result;
    for (const TextTableModel::Row &row : rows)
        result += row.background == white  ? QLatin1Char('w')
                  : row.background == band ? QLatin1Char('b')
                                           : QLatin1Char('?');
    return result;
}

} // namespace

Q_DECLARE_METATYPE(QList<LineSpec>)

class TestMenuRegister : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void columns();
    void listNewestFirst();
    void listBandsByWeek_data();
    void listBandsByWeek();

    void linesByMealThenName();
    void linesTotal_data();
    void linesTotal();

    void setDishes_data();
    void setDishes();

    void deletionRefusal_data();
    void deletionRefusal();
    void deleteQuestion();
    void removeTakesTheLines();
    void removeIsOneStep();

    void closeNumbersConsecutively();
    void closingAClosedMenuChangesNothing();

private:
    Database &db() { return m_fixture->db(); }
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
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMenuRegister::addProduct(const QString &name, const QString &unit)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, Round, "
                                  "LastCena) VALUES (?, ?, 0, 0, 7, 1)"),
                   {name, unit}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMenuRegister::addLine(int menuId, int productId, const QString &letter, double quantity,
                              double price)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, "
                                  "Zamowione) VALUES (?, ?, ?, ?, ?, 0, 0)"),
                   {menuId, productId, quantity, price, letter}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

// Every column of every row, to see that nothing was touched.
QString TestMenuRegister::tableText(const QString &table)
{
    return ::tableText(db(), table);
}

int TestMenuRegister::count(const QString &table, const QString &condition,
                            const QVariantList &params)
{
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") +
                    condition,
                params)
        .toInt();
}

void TestMenuRegister::columns()
{
    const auto describe = [](const QList<TextTableModel::Column> &columns) {
        QStringList result;
        for (const TextTableModel::Column &column : columns)
            result << column.header + QLatin1Char(' ') + QString::number(column.widthTwips);
        return result;
    };
    QCOMPARE(describe(MenuRegister::listColumns()),
             QStringList({QStringLiteral("Na dzień 1400"), QStringLiteral("Wartość 1000"),
                          QStringLiteral("Średni koszt 1000")}));
    QCOMPARE(describe(MenuRegister::lineColumns()),
             QStringList({QStringLiteral("Lp 500"), QStringLiteral("Nazwa 3500"),
                          QStringLiteral("J.m. 800"), QStringLiteral("Cena 800"),
                          QStringLiteral("Ilość 800"), QStringLiteral("Wartość 850")}));
}

void TestMenuRegister::listNewestFirst()
{
    const int middle = addMenu(QStringLiteral("2026-03-03"), 1234.5, 5.5, false);
    const int newest = addMenu(QStringLiteral("2026-03-04"));
    const int oldest = addMenu(QStringLiteral("2026-03-02"), 20.0, QVariant(), true);

    const MenuRegister::MenuList list = MenuRegister::menuList(db(), QDate(2026, 3, 5));
    QCOMPARE(list.rows.size(), 3);
    QCOMPARE(list.rows.at(0).key, newest);
    QCOMPARE(list.rows.at(1).key, middle);
    QCOMPARE(list.rows.at(2).key, oldest);
    QCOMPARE(list.rows.at(0).cells,
             QStringList({QStringLiteral("2026-03-04"), QStringLiteral("?"), QStringLiteral("?")}));
    QCOMPARE(list.rows.at(1).cells,
             QStringList({QStringLiteral("2026-03-03"), QStringLiteral("1 234,50"),
                          QStringLiteral("5,50")}));
    QCOMPARE(list.rows.at(2).cells, QStringList({QStringLiteral("2026-03-02"),
                                                 QStringLiteral("20,00"), QStringLiteral("?")}));
    // Only the closed menu carries the marker.
    QCOMPARE(list.rows.at(0).marked, false);
    QCOMPARE(list.rows.at(1).marked, true);
    QCOMPARE(list.rows.at(2).marked, false);
    // A menu without a cost adds nothing.
    QCOMPARE(list.total, 1254.5);
}

void TestMenuRegister::listBandsByWeek_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("shades"); // newest first

    const QDate march(2026, 3, 10);
    QTest::newRow("one week") << march << QStringList{"2026-03-02", "2026-03-03", "2026-03-04"}
                              << QStringLiteral("www");
    QTest::newRow("weeks alternate")
        << march << QStringList{"2026-01-01", "2026-01-08", "2026-01-09", "2026-01-15"}
        << QStringLiteral("wbbw");
    // 1 January 2026 is a Thursday: its weeks run Thursday to Wednesday.
    QTest::newRow("weeks counted from 1 January")
        << march << QStringList{"2026-01-04", "2026-01-05", "2026-01-07", "2026-01-08"}
        << QStringLiteral("wbbb");
    QTest::newRow("a week without menus between")
        << march << QStringList{"2026-01-01", "2026-01-15", "2026-01-16"} << QStringLiteral("wwb");
    QTest::newRow("new year in today's year")
        << march << QStringList{"2025-12-31", "2026-01-01"} << QStringLiteral("wb");
    QTest::newRow("new year seen from the year before")
        << QDate(2025, 6, 1) << QStringList{"2025-12-31", "2026-01-01"} << QStringLiteral("ww");
    QTest::newRow("weeks before 1 January")
        << march << QStringList{"2025-12-24", "2025-12-25", "2025-12-31"} << QStringLiteral("wwb");
}

void TestMenuRegister::listBandsByWeek()
{
    QFETCH(QDate, today);
    QFETCH(QStringList, dates);
    QFETCH(QString, shades);

    for (const QString &date : dates)
        QVERIFY(addMenu(date, 10.0, 1.0));
    QCOMPARE(shading(MenuRegister::menuList(db(), today).rows), shades);
}

void TestMenuRegister::linesByMealThenName()
{
    const int menu = addMenu(QStringLiteral("2026-03-05"));
    const int other = addMenu(QStringLiteral("2026-03-06"));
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
        const bool priced = line.name == QStringLiteral("Masło");
        QVERIFY(addLine(
            menu, addProduct(line.name, priced ? QStringLiteral("kg") : QStringLiteral("szt")),
            QLatin1String(line.letter), priced ? 2.0 : 1.0, priced ? 1234.5 : 1.0));
    }

    const MenuRegister::Lines result = MenuRegister::lines(db(), menu);
    QStringList order;
    QStringList numbers;
    for (const TextTableModel::Row &row : result.rows) {
        numbers << row.cells.at(0);
        order << row.cells.at(1);
    }
    QCOMPARE(order,
             QStringList({QStringLiteral("Lody"), QStringLiteral("Łosoś"), QStringLiteral("Masło"),
                          QStringLiteral("Żurek"), QStringLiteral("Ser"), QStringLiteral("Sól"),
                          QStringLiteral("Śliwki"), QStringLiteral("Chleb")}));
    QCOMPARE(numbers, QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(result.rows.at(2).cells,
             QStringList({QStringLiteral("3"), QStringLiteral("Masło"), QStringLiteral("kg"),
                          QStringLiteral("1 234,50"), QStringLiteral("2,00"),
                          QStringLiteral("2 469,00")}));
    QCOMPARE(result.rows.at(0).cells.at(2), QStringLiteral("szt"));
    QCOMPARE(shading(result.rows), QStringLiteral("wwwwbbbw"));
    QCOMPARE(result.total, 2476.0f);
}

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
    const MenuRegister::Lines result = MenuRegister::lines(db(), menu);
    QCOMPARE(result.rows.size(), lines.size());
    QCOMPARE(result.total, total);
}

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
    QVERIFY(db().exec(
        QStringLiteral("UPDATE K_Karmilony SET Sniadanie='s', Obiad='o', Podwieczorek='p'")));
    QVERIFY(MenuRegister::setDishes(db(), menu, meal, typed));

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
    QVERIFY(db().exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON K_Karmilony "
                                     "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    const QString menus = tableText(QStringLiteral("K_Karmilony"));
    const QString lines = tableText(QStringLiteral("K_Karmilon"));

    QVERIFY(!MenuRegister::remove(db(), menu));
    QCOMPARE(tableText(QStringLiteral("K_Karmilony")), menus);
    QCOMPARE(tableText(QStringLiteral("K_Karmilon")), lines);
}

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
    QCOMPARE(MenuRegister::close(db(), menu), std::optional<int>(1));
    const QString menus = tableText(QStringLiteral("K_Karmilony"));
    const QString settings = tableText(QStringLiteral("K_Ustawienia"));

    QCOMPARE(MenuRegister::close(db(), menu), std::nullopt);
    QCOMPARE(MenuRegister::close(db(), menu + 100), std::nullopt);
    QCOMPARE(tableText(QStringLiteral("K_Karmilony")), menus);
    QCOMPARE(tableText(QStringLiteral("K_Ustawienia")), settings);
}

QTEST_GUILESS_MAIN(TestMenuRegister)
#include "tst_menuregister.moc"
