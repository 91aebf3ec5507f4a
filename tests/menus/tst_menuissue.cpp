#include "core/database.h"
#include "core/numbers.h"
#include "killedchild.h"
#include "kitchenfixture.h"
#include "menus/menuissue.h"
#include "tablesnapshot.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/stockcorrection.h"
#include "warehouse/stockissue.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace {

struct Receipt
{
    float quantity;
    float price;
};
using Receipts = QList<Receipt>;
using Needs = QList<std::pair<float, QString>>; // a line's quantity and meal letter
using Levels = QList<StockIssue::Level>;

QString figure(float value)
{
    return QString::number(double(value), 'f', 3);
}

QString levelsText(const Levels &levels)
{
    QStringList parts;
    for (const StockIssue::Level &level : levels)
        parts << figure(level.available) + QLatin1Char('@') + figure(level.price);
    return parts.join(QLatin1Char(' '));
}

// The whole dialog: the menu priced and issued, one line moved to its dearer price, confirmed.
bool issueRepricedAndConfirmed(Database &database, int menuId)
{
    MenuIssue issue(database);
    if (issue.begin(menuId))
        return false;
    const auto view = issue.view();
    if (!std::holds_alternative<MenuIssue::View>(view))
        return false;
    const MenuIssue::Line line = std::get<MenuIssue::View>(view).lines.constFirst();
    const auto prices = issue.prices(line);
    return std::holds_alternative<QList<float>>(prices) &&
           !issue.changePrice(line, std::get<QList<float>>(prices).constLast()) && !issue.confirm();
}

} // namespace

Q_DECLARE_METATYPE(Receipts)
Q_DECLARE_METATYPE(Levels)
Q_DECLARE_METATYPE(Needs)

// Issuing a planned menu from the store: pricing by level, splitting, the shortage, the price
// change, the confirmation, and a cancellation or a killed process leaving nothing behind.
class TestMenuIssue : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void levelsAgreeWithStock_data();
    void levelsAgreeWithStock();
    void linesSplitByLevel_data();
    void linesSplitByLevel();
    void correctionsFormNoLevelAndIssuingAllEmptiesTheProduct();
    void shortageShowsWhatIsMissingAndCancelRestores();
    void shortLineShowsItsNeedOnce_data();
    void shortLineShowsItsNeedOnce();
    void priceChangeMovesEveryFigure();
    void singleLevelOffersNoOtherPrice();
    void confirmationWritesFiguresAndNumbersTheMenu();
    void deletedProductLeavesItsLineUnpriced();
    void closedMenuIsNotIssued();
    void killedMidwayLeavesFileAsBefore();

private:
    Database &db() { return m_fixture->db(); }
    int deliver(const QString &name, const Receipts &receipts);
    int plan(const QString &date, const QList<std::tuple<int, float, QString>> &lines,
             std::array<int, 3> children = {10, 10, 10}, std::array<int, 3> staff = {2, 2, 2});
    QString lines(int menuId);
    QString movements(int productId);
    StockLedger::Totals totals(int productId);
    void checkLedger();

    std::unique_ptr<KitchenFixture> m_fixture;
};

void TestMenuIssue::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate(2026, 3, 5));
    QVERIFY(m_fixture->ready());
}

void TestMenuIssue::cleanup()
{
    m_fixture.reset();
}

int TestMenuIssue::deliver(const QString &name, const Receipts &receipts)
{
    int id = 0;
    for (const Receipt &receipt : receipts) {
        id = m_fixture->deliver(name, receipt.quantity, receipt.price, QStringLiteral("FV 1"));
        if (id < 0)
            return -1;
    }
    return id;
}

int TestMenuIssue::plan(const QString &date, const QList<std::tuple<int, float, QString>> &lines,
                        std::array<int, 3> children, std::array<int, 3> staff)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit, IleS, IleO, IleP, "
                                  "IleSP, IleOP, IlePP, Koszt, SKoszt) VALUES (?, -1, ?, ?, ?, ?, "
                                  "?, ?, 1, 1)"),
                   {date, children[0], children[1], children[2], staff[0], staff[1], staff[2]}))
        return -1;
    const int menuId = db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    for (const auto &[productId, quantity, letter] : lines) {
        if (!db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                      "Wydane, Zamowione) VALUES (?, ?, ?, 1.5, ?, 0, 0)"),
                       {menuId, productId, Numbers::toStored(quantity), letter}))
            return -1;
    }
    return menuId;
}

// The menu's lines in writing order: quantity@price=value, meal letter.
QString TestMenuIssue::lines(int menuId)
{
    std::optional<QSqlQuery> rows = db().select(
        QStringLiteral(
            "SELECT Ilosc, Cena, Wartosc, Indeks FROM K_Karmilon WHERE IDK=? ORDER BY ID"),
        {menuId});
    QStringList parts;
    while (rows && rows->next())
        parts << figure(Numbers::fromStored(rows->value(0))) + QLatin1Char('@') +
                     figure(Numbers::fromStored(rows->value(1))) + QLatin1Char('=') +
                     (rows->value(2).isNull() ? QStringLiteral("NULL")
                                              : figure(Numbers::fromStored(rows->value(2)))) +
                     rows->value(3).toString();
    return parts.join(QLatin1Char(' '));
}

// The product's issue movements: document, quantity@price=value, menu, date.
QString TestMenuIssue::movements(int productId)
{
    std::optional<QSqlQuery> rows = db().select(
        QStringLiteral("SELECT Dokument, Ilosc, Cena, Wartosc, IDK, Data FROM K_Przyjmie WHERE "
                       "IDP=? AND Indeks IN ('A', 'B', 'C') ORDER BY ID"),
        {productId});
    QStringList parts;
    while (rows && rows->next())
        parts << rows->value(0).toString() + QLatin1Char(':') +
                     figure(Numbers::fromStored(rows->value(1))) + QLatin1Char('@') +
                     figure(Numbers::fromStored(rows->value(2))) + QLatin1Char('=') +
                     figure(Numbers::fromStored(rows->value(3))) + QLatin1Char('/') +
                     rows->value(4).toString() + QLatin1Char('/') + rows->value(5).toString();
    return parts.join(QLatin1Char(' '));
}

StockLedger::Totals TestMenuIssue::totals(int productId)
{
    return StockLedger::totalsOf(db(), productId).value_or(StockLedger::Totals{-1, -1});
}

void TestMenuIssue::checkLedger()
{
    bool ok = false;
    const QList<LedgerConsistency::Mismatch> mismatches =
        LedgerConsistency::findMismatches(db(), &ok);
    QVERIFY(ok);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.value(0).name));
}

void TestMenuIssue::levelsAgreeWithStock_data()
{
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<float>("stock");
    QTest::addColumn<QString>("agreed");

    const Levels two{{2.0f, 4}, {2.5f, 10}};
    QTest::newRow("as the ledger") << two << 14.0f << "4.000@2.000 10.000@2.500";
    QTest::newRow("shortfall off the dearest") << two << 11.0f << "4.000@2.000 7.000@2.500";
    QTest::newRow("dearest emptied, then the next") << two << 3.0f << "3.000@2.000 0.000@2.500";
    QTest::newRow("no stock") << two << 0.0f << "0.000@2.000 0.000@2.500";
    QTest::newRow("negative stock") << two << -2.0f << "0.000@2.000 0.000@2.500";
    QTest::newRow("surplus joins the dearest") << two << 16.5f << "4.000@2.000 12.500@2.500";
    QTest::newRow("a used-up level stays used up")
        << Levels{{2.0f, -1}, {2.5f, 5}} << 4.0f << "-1.000@2.000 4.000@2.500";
    QTest::newRow("surplus on a dearest level issued below zero")
        << Levels{{2.0f, 3}, {2.5f, -1}} << 5.0f << "3.000@2.000 2.000@2.500";
    QTest::newRow("no level") << Levels{} << 5.0f << "";
}

void TestMenuIssue::levelsAgreeWithStock()
{
    QFETCH(Levels, levels);
    QFETCH(float, stock);
    QFETCH(QString, agreed);
    QCOMPARE(levelsText(StockIssue::agreeWithStock(levels, stock)), agreed);
}

void TestMenuIssue::linesSplitByLevel_data()
{
    QTest::addColumn<Receipts>("receipts");
    QTest::addColumn<float>("need");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("issues"); // %1, %2: the planned line's key, the split line's
    QTest::addColumn<float>("stock");
    QTest::addColumn<float>("value");

    const Receipts two{{4, 2.0f}, {10, 2.5f}};
    QTest::newRow("split over two levels")
        << two << 6.0f << "4.000@2.000=8.000A 2.000@2.500=5.000A"
        << "A%1:-4.000@2.000=-8.000 A%2:-2.000@2.500=-5.000" << 8.0f << 20.0f;
    QTest::newRow("exactly the cheapest level") << two << 4.0f << "4.000@2.000=8.000A"
                                                << "A%1:-4.000@2.000=-8.000" << 10.0f << 25.0f;
    QTest::newRow("inside the cheapest level") << two << 3.5f << "3.500@2.000=7.000A"
                                               << "A%1:-3.500@2.000=-7.000" << 10.5f << 26.0f;
    QTest::newRow("everything") << two << 14.0f << "4.000@2.000=8.000A 10.000@2.500=25.000A"
                                << "A%1:-4.000@2.000=-8.000 A%2:-10.000@2.500=-25.000" << 0.0f
                                << 0.0f;
    QTest::newRow("cheapest first whatever the order of delivery")
        << Receipts{{5, 3.0f}, {1, 1.25f}} << 2.0f << "1.000@1.250=1.250A 1.000@3.000=3.000A"
        << "A%1:-1.000@1.250=-1.250 A%2:-1.000@3.000=-3.000" << 4.0f << 12.0f;
}

void TestMenuIssue::linesSplitByLevel()
{
    QFETCH(Receipts, receipts);
    QFETCH(float, need);
    const int product = deliver(QStringLiteral("Mleko"), receipts);
    QVERIFY(product > 0);
    const int menuId = plan(QStringLiteral("2026-03-09"), {{product, need, QStringLiteral("A")}});
    const int planned = db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Karmilon")).toInt();

    MenuIssue issue(db());
    QCOMPARE(issue.begin(menuId), std::nullopt);
    QTEST(lines(menuId), "lines");
    QFETCH(QString, issues);
    QString expected = issues;
    expected.replace(QStringLiteral("%1"), QString::number(planned))
        .replace(QStringLiteral("%2"), QString::number(planned + 1));
    QStringList withMenu;
    for (const QString &part : expected.split(QLatin1Char(' ')))
        withMenu << part + QStringLiteral("/%1/2026-03-09").arg(menuId);
    QCOMPARE(movements(product), withMenu.join(QLatin1Char(' ')));
    QFETCH(float, stock);
    QFETCH(float, value);
    QCOMPARE(totals(product).quantity, stock);
    QCOMPARE(totals(product).value, value);
    checkLedger();
    QCOMPARE(issue.confirm(), std::nullopt);
    checkLedger();
}

void TestMenuIssue::correctionsFormNoLevelAndIssuingAllEmptiesTheProduct()
{
    const int product = deliver(QStringLiteral("Mleko"), {{4, 2.0f}, {10, 2.5f}});
    // Three lost at the dearest price, then the value put right by hand.
    QCOMPARE(StockCorrection::save(db(), product, QStringLiteral("-3"), QStringLiteral("-7,5"),
                                   QStringLiteral("spis"), QDate(2026, 3, 2)),
             std::nullopt);
    QCOMPARE(StockCorrection::save(db(), product, QStringLiteral("0"), QStringLiteral("0,37"),
                                   QStringLiteral("spis"), QDate(2026, 3, 2)),
             std::nullopt);
    QCOMPARE(levelsText(StockIssue::levels(db(), product).value_or(Levels())),
             QStringLiteral("4.000@2.000 7.000@2.500"));

    const int menuId = plan(QStringLiteral("2026-03-09"), {{product, 11, QStringLiteral("B")}});
    MenuIssue issue(db());
    QCOMPARE(issue.begin(menuId), std::nullopt);
    QCOMPARE(lines(menuId), QStringLiteral("4.000@2.000=8.000B 7.000@2.500=17.500B"));
    QCOMPARE(issue.confirm(), std::nullopt);
    QCOMPARE(totals(product).quantity, 0.0f);
    QCOMPARE(totals(product).value, 0.0f);
    checkLedger();
}

void TestMenuIssue::shortageShowsWhatIsMissingAndCancelRestores()
{
    const int product = deliver(QStringLiteral("Mleko"), {{3, 2.0f}});
    const int other = deliver(QStringLiteral("Cukier"), {{10, 4.0f}});
    const int menuId = plan(QStringLiteral("2026-03-09"),
                            {{product, 5, QStringLiteral("A")}, {other, 1, QStringLiteral("A")}});
    const QString before = databaseText(db());

    MenuIssue issue(db());
    QCOMPARE(issue.begin(menuId), std::nullopt);
    checkLedger();
    const auto read = issue.view();
    QVERIFY(std::holds_alternative<MenuIssue::View>(read));
    const MenuIssue::View &view = std::get<MenuIssue::View>(read);
    QVERIFY(view.shortage);
    // No cost is shown for a menu that cannot be issued.
    QCOMPARE(view.shownFigures().has_value(), false);
    QCOMPARE(view.lines.size(), 2);
    // Cukier before Mleko; the short line shows the whole need, "?" for its price and value.
    const ListLayout<MenuIssue::Line> layout = MenuIssue::layout();
    const MenuIssue::Line &shortLine = view.lines.at(1);
    QCOMPARE(shortLine.name, QStringLiteral("Mleko"));
    QStringList cells;
    for (int c = 1; c < layout.columns.size(); ++c)
        cells << layout.columns.at(c).text(shortLine);
    QCOMPARE(cells.join(QLatin1Char('|')), QStringLiteral("Mleko|kg|?|5,00|?"));
    QVERIFY(layout.marked(shortLine));
    QVERIFY(!layout.marked(view.lines.at(0)));
    QCOMPARE(MenuIssue::shortageMessage(shortLine),
             QStringLiteral("Aby zrealizować karmilon\rStan magazynu dla: MLEKO\r Trzeba "
                            "uzupełnić o:  2,00 [kg]"));
    QVERIFY(std::holds_alternative<Refusal>(issue.prices(shortLine)));
    QVERIFY(issue.confirm().has_value());
    QCOMPARE(totals(product).quantity, 0.0f);

    issue.cancel();
    QCOMPARE(databaseText(db()), before);
    QCOMPARE(totals(product).quantity, 3.0f);
}

void TestMenuIssue::shortLineShowsItsNeedOnce_data()
{
    QTest::addColumn<Receipts>("receipts");
    QTest::addColumn<Needs>("needs");
    QTest::addColumn<QString>("quantities"); // the "Ilość" cells, in the list's order
    QTest::addColumn<QString>("missing");    // "Trzeba uzupełnić o:"

    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    QTest::newRow("no stock, need 5") << Receipts{} << Needs{{5, a}} << "5,00"
                                      << "5,00";
    QTest::newRow("stock 3, need 5") << Receipts{{3, 2.0f}} << Needs{{5, a}} << "5,00"
                                     << "2,00";
    QTest::newRow("stock 3, lines A 5 and B 3")
        << Receipts{{3, 2.0f}} << Needs{{5, a}, {3, b}} << "5,00 3,00"
        << "5,00";
    QTest::newRow("stock used up by the first line")
        << Receipts{{4, 2.0f}} << Needs{{4, a}, {2, b}} << "4,00 2,00"
        << "2,00";
    QTest::newRow("two levels, still short")
        << Receipts{{2, 1.0f}, {1, 2.0f}} << Needs{{6, a}} << "5,00 1,00"
        << "3,00";
}

// A short line shows the whole quantity its meal needs, once: a line that received nothing is
// not counted twice (no stock and a need of 5 showed 10,00).
void TestMenuIssue::shortLineShowsItsNeedOnce()
{
    QFETCH(Receipts, receipts);
    QFETCH(Needs, needs);
    QFETCH(QString, quantities);
    QFETCH(QString, missing);

    const int product = receipts.isEmpty() ? m_fixture->addProduct(QStringLiteral("Mleko"))
                                           : deliver(QStringLiteral("Mleko"), receipts);
    QVERIFY(product > 0);
    QList<std::tuple<int, float, QString>> planned;
    for (const auto &[quantity, letter] : needs)
        planned.append({product, quantity, letter});
    const int menuId = plan(QStringLiteral("2026-03-09"), planned);
    QVERIFY(menuId > 0);

    MenuIssue issue(db());
    QCOMPARE(issue.begin(menuId), std::nullopt);
    const auto read = issue.view();
    QVERIFY(std::holds_alternative<MenuIssue::View>(read));
    const MenuIssue::View &view = std::get<MenuIssue::View>(read);
    QVERIFY(view.shortage);
    const ListLayout<MenuIssue::Line> layout = MenuIssue::layout();
    QStringList cells;
    for (const MenuIssue::Line &line : view.lines)
        cells << layout.columns.at(4).text(line);
    QCOMPARE(cells.join(QLatin1Char(' ')), quantities);
    QVERIFY(
        MenuIssue::shortageMessage(view.lines.first())
            .endsWith(QStringLiteral("Trzeba uzupełnić o:  ") + missing + QStringLiteral(" [kg]")));
    checkLedger();
    issue.cancel();
}

void TestMenuIssue::priceChangeMovesEveryFigure()
{
    const int product = deliver(QStringLiteral("Mleko"), {{10, 2.0f}, {10, 2.5f}});
    const int menuId = plan(QStringLiteral("2026-03-09"), {{product, 2, QStringLiteral("C")}});
    MenuIssue issue(db());
    QCOMPARE(issue.begin(menuId), std::nullopt);
    const float valueBefore = totals(product).value;
    const MenuIssue::Line line = std::get<MenuIssue::View>(issue.view()).lines.at(0);
    QCOMPARE(line.price, 2.0f);
    const auto offered = issue.prices(line);
    QVERIFY(std::holds_alternative<QList<float>>(offered));
    QCOMPARE(std::get<QList<float>>(offered), (QList<float>{2.0f, 2.5f}));

    QCOMPARE(issue.changePrice(line, 2.5f), std::nullopt);
    QCOMPARE(totals(product).value, valueBefore - 1.0f);
    QCOMPARE(lines(menuId), QStringLiteral("2.000@2.500=5.000C"));
    QCOMPARE(movements(product),
             QStringLiteral("C%1:-2.000@2.500=-5.000/%2/2026-03-09").arg(line.id).arg(menuId));
    checkLedger();
    // A price no level holds enough at is refused and changes nothing.
    const QString after = databaseText(db());
    QVERIFY(issue.changePrice(line, 3.0f).has_value());
    QCOMPARE(databaseText(db()), after);
}

void TestMenuIssue::singleLevelOffersNoOtherPrice()
{
    const int product = deliver(QStringLiteral("Mleko"), {{10, 2.0f}, {1, 2.5f}});
    const int menuId = plan(QStringLiteral("2026-03-09"), {{product, 2, QStringLiteral("A")}});
    MenuIssue issue(db());
    QCOMPARE(issue.begin(menuId), std::nullopt);
    // 2,50 holds one unit, less than the line's two.
    const auto offered = issue.prices(std::get<MenuIssue::View>(issue.view()).lines.at(0));
    QVERIFY(std::holds_alternative<Refusal>(offered));
    QCOMPARE(std::get<Refusal>(offered).message,
             QStringLiteral("Dla wskazanego produktu nie można ustalić innej ceny !"));
}

void TestMenuIssue::confirmationWritesFiguresAndNumbersTheMenu()
{
    const int milk = deliver(QStringLiteral("Mleko"), {{20, 2.0f}});
    const int sugar = deliver(QStringLiteral("Cukier"), {{20, 3.0f}});
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Ustawienia SET NumerRaportu=41")));
    const int menuId = plan(QStringLiteral("2026-03-09"),
                            {{milk, 3, QStringLiteral("A")},
                             {sugar, 1, QStringLiteral("A")},
                             {milk, 1, QStringLiteral("B")},
                             {sugar, 2, QStringLiteral("C")}},
                            {7, 0, 0}, {2, 0, 0});
    MenuIssue issue(db());
    QCOMPARE(issue.begin(menuId), std::nullopt);
    const MenuIssue::View view = std::get<MenuIssue::View>(issue.view());
    QVERIFY(!view.shortage);
    // Breakfast 9,00 for 9 portions; lunch and the snack have no portions.
    QCOMPARE(view.figures.portionCost, (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
    QCOMPARE(view.figures.total, 17.0f);
    QCOMPARE(view.figures.portion, 1.0f);
    QVERIFY(view.shownFigures().has_value());
    QCOMPARE(view.shownFigures()->total, 17.0f);
    QCOMPARE(issue.confirm(), std::nullopt);
    QVERIFY(!issue.isOpen());
    std::optional<QSqlQuery> row =
        db().select(QStringLiteral("SELECT SS, KS, SO, KO, SP, KP, Koszt, SKoszt, CzyEdit, Numer "
                                   "FROM K_Karmilony WHERE ID=?"),
                    {menuId});
    QVERIFY(row && row->next());
    QStringList stored;
    for (int c = 0; c < 10; ++c)
        stored << row->value(c).toString();
    QCOMPARE(stored.join(QLatin1Char('|')), QStringLiteral("1|9|0|2|0|6|17|1|0|42"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT NumerRaportu FROM K_Ustawienia")).toInt(), 42);
    QCOMPARE(db().transactionDepth(), 0);
    checkLedger();
}

void TestMenuIssue::deletedProductLeavesItsLineUnpriced()
{
    const int milk = deliver(QStringLiteral("Mleko"), {{20, 2.0f}});
    const int menuId = plan(QStringLiteral("2026-03-09"),
                            {{milk, 3, QStringLiteral("A")}, {9999, 2, QStringLiteral("A")}});
    MenuIssue issue(db());
    QCOMPARE(issue.begin(menuId), std::nullopt);
    QCOMPARE(lines(menuId), QStringLiteral("3.000@2.000=6.000A 2.000@1.500=NULLA"));
    QVERIFY(!std::get<MenuIssue::View>(issue.view()).shortage);
}

void TestMenuIssue::closedMenuIsNotIssued()
{
    const int milk = deliver(QStringLiteral("Mleko"), {{20, 2.0f}});
    const int menuId = plan(QStringLiteral("2026-03-09"), {{milk, 3, QStringLiteral("A")}});
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Karmilony SET CzyEdit=0")));
    const QString before = databaseText(db());
    MenuIssue issue(db());
    QCOMPARE(issue.begin(menuId)->message, MenuIssue::noMenuRefusal);
    QCOMPARE(databaseText(db()), before);
}

void TestMenuIssue::killedMidwayLeavesFileAsBefore()
{
    // A thirty-line menu over products bought at two prices each: many lines split.
    QList<int> products;
    for (int p = 0; p < 10; ++p)
        products << deliver(QStringLiteral("Produkt %1").arg(p), {{3, 2.0f + p}, {30, 2.5f + p}});
    QList<std::tuple<int, float, QString>> planned;
    for (int l = 0; l < 30; ++l)
        planned.append(
            {products.at(l % 10), 1.5f + float(l % 4), QString(QLatin1Char(char('A' + l % 3)))});
    const int menuId = plan(QStringLiteral("2026-03-09"), planned);
    const QString before = databaseText(db());
    const QString pristine = m_fixture->path() + QStringLiteral(".before");
    db().close();
    QVERIFY(QFile::copy(m_fixture->path(), pristine));

    // The whole issue, begun and confirmed, counted once.
    int statements = 0;
    QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
    db().setStatementHook([&statements](int statement) { statements = statement; });
    QVERIFY(issueRepricedAndConfirmed(db(), menuId));
    db().setStatementHook({});
    db().close();
    QVERIFY(statements > 100);
    QVERIFY(QFile::remove(m_fixture->path()));
    QVERIFY(QFile::copy(pristine, m_fixture->path()));

    const auto issueMenu = [menuId](const QString &path, int killAt) {
        Database child;
        if (!child.open(path, Database::Mode::Shared))
            return;
        child.setStatementHook([killAt](int statement) {
            if (statement == killAt)
                KilledChild::dieHere();
        });
        issueRepricedAndConfirmed(child, menuId);
    };
    // The first statements, the last ones up to the commit, and a fixed sample between.
    QList<int> killPoints{1, 2, 3, statements - 2, statements - 1, statements};
    QRandomGenerator random(20261213);
    for (int i = 0; i < 24; ++i)
        killPoints << int(random.bounded(4, statements - 2));
    for (const int killAt : killPoints) {
        QVERIFY2(KilledChild::runUntilKilled(m_fixture->path(),
                                             [&](const QString &path) { issueMenu(path, killAt); }),
                 qPrintable(QString::number(killAt)));
        QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
        QCOMPARE(databaseText(db()), before);
        checkLedger();
        QCOMPARE(db().scalar(QStringLiteral("SELECT CzyEdit FROM K_Karmilony WHERE ID=?"), {menuId})
                     .toInt(),
                 -1);
        db().close();
    }
    QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
}

QTEST_GUILESS_MAIN(TestMenuIssue)
#include "tst_menuissue.moc"
