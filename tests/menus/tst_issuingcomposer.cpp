#include "core/database.h"
#include "core/numbers.h"
#include "killedchild.h"
#include "kitchenfixture.h"
#include "menus/menucomposer.h"
#include "scriptedprompter.h"
#include "settings/settingsrecord.h"
#include "tablesnapshot.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/stockcorrection.h"
#include "warehouse/stockledger.h"
#include "warehouse/warehousevalue.h"

#include <QFile>
#include <QTest>

#include <memory>
#include <variant>

namespace {

const QString day = QStringLiteral("2026-03-05");
const QString notNumber = QStringLiteral("Pole ILE POBRAĆ nie jest liczbą - Popraw !");
const QString noMeal = QStringLiteral("Nie zaznaczono do jakiego POSIŁKU pobrać - Popraw !");
const QString notPositive =
    QStringLiteral("Nie można pobrać ujemnej lub zerowej ilości - Popraw !");
const QString moreThanStock =
    QStringLiteral("Nie można pobrać więcej niż jest w magazynie - Popraw !");

MenuComposer::MealNames meals()
{
    return {QStringLiteral("Śniadanie"), QStringLiteral("Obiad"), QStringLiteral("Podwieczorek")};
}

// Three dishes, ten children at lunch.
MenuComposer::SaveInput lunchForTen()
{
    MenuComposer::SaveInput input;
    input.dishes = {QStringLiteral("Kakao"), QStringLiteral("Zupa"), QStringLiteral("Jabłko")};
    input.children = {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("0")};
    input.staff = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    return input;
}

using Answers = QList<bool>;
using Marks = std::array<bool, 3>;

} // namespace

Q_DECLARE_METATYPE(Marks)

// The composer in issuing mode: a line leaves the store with its issue movement at a price still
// held, removing it gives back exactly what it took, and the window's one transaction.
class TestIssuingComposer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pricesHeldCheapestFirst();
    void lineRefusals_data();
    void lineRefusals();
    void lineAndMovementWrittenAtOnce_data();
    void lineAndMovementWrittenAtOnce();
    void moreThanThePriceHoldsWritesNothing();
    void removalGivesBackWhatTheLineTook();
    void removalGivesBackCarriedOverValue();
    void removalAfterClearingGivesBackWhatTheLineTook();
    void correctedStockCanAllBeIssued();
    void cancelLeavesTheFileAsBefore();
    void saveWithoutMealsNeedsPortions();
    void savedMenuClosesWithTheNextNumber();
    void finishIssuing_data();
    void finishIssuing();
    void failedCommitKeepsNothing();
    void mealDescriptions();
    void warehouseListsOnlyStock();
    void killedMidwayLeavesFileAsBefore();

private:
    Database &db() { return m_fixture->db(); }
    int deliver(const QString &name, float quantity, float price);
    std::unique_ptr<MenuComposer> composer(bool perMeal = true);
    QVariant value(const QString &sql, const QVariantList &params = {});
    void checkLedger();

    std::unique_ptr<KitchenFixture> m_fixture;
};

void TestIssuingComposer::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate(2026, 3, 5));
    QVERIFY(m_fixture->ready());
}

void TestIssuingComposer::cleanup()
{
    m_fixture.reset();
}

int TestIssuingComposer::deliver(const QString &name, float quantity, float price)
{
    const int product = m_fixture->deliver(name, quantity, price, QStringLiteral("FV 7"));
    // Issued to the hundredth.
    return product > 0 && m_fixture->setRound(product, 7) ? product : -1;
}

std::unique_ptr<MenuComposer> TestIssuingComposer::composer(bool perMeal)
{
    auto made = std::make_unique<MenuComposer>(db(), meals(), MenuComposer::Mode::Issuing, perMeal);
    made->setDate(day);
    return made;
}

QVariant TestIssuingComposer::value(const QString &sql, const QVariantList &params)
{
    return db().scalar(sql, params);
}

void TestIssuingComposer::checkLedger()
{
    bool ok = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &ok).isEmpty());
    QVERIFY(ok);
}

void TestIssuingComposer::pricesHeldCheapestFirst()
{
    const int product = deliver(QStringLiteral("Mleko"), 4, 2.6f);
    QCOMPARE(deliver(QStringLiteral("Mleko"), 3, 2.5f), product);
    // A price holding only what rounds to 0,00 is not offered.
    QCOMPARE(deliver(QStringLiteral("Mleko"), 1.004f, 1.0f), product);
    auto issuing = composer();
    QCOMPARE(issuing->addIssuedLine({product, 1, 0, 1.0f}), std::nullopt);

    const auto read = issuing->stockPrices(product);
    QVERIFY(std::holds_alternative<QList<MenuComposer::StockPrice>>(read));
    const auto &prices = std::get<QList<MenuComposer::StockPrice>>(read);
    const ListLayout<MenuComposer::StockPrice> layout = MenuComposer::stockPriceLayout();
    QStringList rows;
    for (const MenuComposer::StockPrice &price : prices) {
        QStringList cells;
        for (const auto &column : layout.columns)
            cells << column.text(price);
        rows << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(rows, (QStringList{QStringLiteral("Mleko|2,50000|3,00"),
                                QStringLiteral("Mleko|2,60000|4,00")}));
    // 3,5 at 2,50 is more than that price holds.
    QCOMPARE(MenuComposer::issuedLineRefusal(QStringLiteral("3,5"), true, QStringLiteral("Obiad"),
                                             7, prices.at(0).available)
                 ->message,
             moreThanStock);
}

void TestIssuingComposer::lineRefusals_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("mealShown");
    QTest::addColumn<QString>("meal");
    QTest::addColumn<int>("round");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<QString>("field");

    const QString q = MenuComposer::quantityField;
    const QString obiad = QStringLiteral("Obiad");
    QTest::newRow("letters") << "dużo" << true << obiad << 7 << notNumber << q;
    QTest::newRow("empty") << "" << true << obiad << 7 << notNumber << q;
    QTest::newRow("exponent") << "1e30" << true << obiad << 7 << notNumber << q;
    QTest::newRow("no meal") << "1" << true << "" << 7 << noMeal << MenuComposer::mealField;
    QTest::newRow("no meal asked") << "1" << false << "" << 7 << ""
                                   << "";
    QTest::newRow("zero") << "0" << true << obiad << 7 << notPositive << q;
    QTest::newRow("negative") << "-2" << true << obiad << 7 << notPositive << q;
    QTest::newRow("rounds to nothing") << "0,3" << true << obiad << 0 << notPositive << q;
    QTest::newRow("all the price holds") << "3" << true << obiad << 7 << ""
                                         << "";
    QTest::newRow("more than the price holds")
        << "3,01" << true << obiad << 7 << moreThanStock << q;
    QTest::newRow("rounds above what it holds")
        << "3,6" << true << obiad << 0 << moreThanStock << q;
    QTest::newRow("many decimals") << "1,123456" << true << obiad << 7 << ""
                                   << "";
    QTest::newRow("huge") << "100000000000" << true << obiad << 7 << moreThanStock << q;
}

void TestIssuingComposer::lineRefusals()
{
    QFETCH(QString, quantity);
    QFETCH(bool, mealShown);
    QFETCH(QString, meal);
    QFETCH(int, round);
    const std::optional<Refusal> refusal =
        MenuComposer::issuedLineRefusal(quantity, mealShown, meal, round, 3.0f);
    QTEST(refusal.value_or(Refusal{}).message, "message");
    QTEST(refusal.value_or(Refusal{}).field, "field");
}

void TestIssuingComposer::lineAndMovementWrittenAtOnce_data()
{
    QTest::addColumn<bool>("perMeal");
    QTest::addColumn<QString>("letter");
    QTest::newRow("for the chosen meal") << true << "B";
    QTest::newRow("for the day") << false << "A";
}

void TestIssuingComposer::lineAndMovementWrittenAtOnce()
{
    QFETCH(bool, perMeal);
    QFETCH(QString, letter);
    const int product = deliver(QStringLiteral("Mleko"), 10, 2.5f);
    auto issuing = composer(perMeal);
    QCOMPARE(issuing->addIssuedLine({product, 1.256f, 1, 2.5f}), std::nullopt);
    QVERIFY(issuing->menuId());
    const int menuId = *issuing->menuId();
    // The menu stays closed until it is saved.
    QCOMPARE(value(QStringLiteral("SELECT CzyEdit FROM K_Karmilony WHERE ID=?"), {menuId}).toInt(),
             0);
    const int lineId = value(QStringLiteral("SELECT MAX(ID) FROM K_Karmilon")).toInt();
    QCOMPARE(value(QStringLiteral("SELECT Ilosc || '@' || Cena || '/' || Indeks || Wydane || "
                                  "Zamowione || '/' || IDK FROM K_Karmilon WHERE ID=?"),
                   {lineId})
                 .toString(),
             QStringLiteral("1.25999999046326@2.5/%1-1-1/%2").arg(letter).arg(menuId));
    std::optional<QSqlQuery> movement = db().select(
        QStringLiteral("SELECT Dokument, Data, Ilosc, Cena, Indeks, IDK, Wartosc FROM K_Przyjmie "
                       "WHERE Indeks<>'P'"));
    QVERIFY(movement && movement->next());
    QCOMPARE(movement->value(0).toString(), letter + QString::number(lineId));
    QCOMPARE(movement->value(1).toString(), day);
    QCOMPARE(Numbers::fromStored(movement->value(2)), -1.26f);
    QCOMPARE(Numbers::fromStored(movement->value(3)), 2.5f);
    QCOMPARE(movement->value(4).toString(), letter);
    QCOMPARE(movement->value(5).toInt(), menuId);
    QCOMPARE(Numbers::fromStored(movement->value(6)), -3.15f);
    QVERIFY(!movement->next());
    QCOMPARE(StockLedger::totalsOf(db(), product)->quantity, 8.74f);
    QCOMPARE(StockLedger::totalsOf(db(), product)->value, 21.85f);
    checkLedger();
}

void TestIssuingComposer::moreThanThePriceHoldsWritesNothing()
{
    const int product = deliver(QStringLiteral("Mleko"), 3, 2.5f);
    QCOMPARE(deliver(QStringLiteral("Mleko"), 4, 2.6f), product);
    auto issuing = composer();
    const QString before = databaseText(db());
    QCOMPARE(issuing->addIssuedLine({product, 3.5f, 0, 2.5f})->message, moreThanStock);
    QCOMPARE(issuing->addIssuedLine({product, 1, 0, 2.55f})->message, moreThanStock);
    QCOMPARE(databaseText(db()), before);
}

void TestIssuingComposer::removalGivesBackWhatTheLineTook()
{
    // The value was put right by hand after the delivery: 2 kg worth 5,00 at a price of 2,00.
    const int product = deliver(QStringLiteral("Mleko"), 2, 2.0f);
    QCOMPARE(StockCorrection::save(db(), product, QStringLiteral("0"), QStringLiteral("1"),
                                   QStringLiteral("spis"), QDate(2026, 3, 2)),
             std::nullopt);
    const int other = deliver(QStringLiteral("Cukier"), 5, 1.235f);
    const QString before = tableText(db(), QStringLiteral("K_Magazyn"));
    auto issuing = composer();
    // Taking everything empties the value too; a line shown as 0,62 took 0,618 kg x 1,235.
    QCOMPARE(issuing->addIssuedLine({product, 2, 0, 2.0f}), std::nullopt);
    QCOMPARE(issuing->addIssuedLine({other, 0.5f, 1, 1.235f}), std::nullopt);
    QCOMPARE(StockLedger::totalsOf(db(), product)->value, 0.0f);
    const auto view = std::get<MenuComposer::LineView>(issuing->lines());
    QCOMPARE(view.lines.size(), 2);
    for (const MenuComposer::PlannedLine &line : view.lines)
        QVERIFY(issuing->removeLine(line.id));
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), before);
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie WHERE Indeks IN ('A', 'B')")).toInt(),
        0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon")).toInt(), 0);
    checkLedger();
}

// After the stock cards were cleared, a carried-over state is worth the value it carried, which
// its 5-decimal price cannot always give back (7000 g worth 100,00 at 0,01429 would be 100,03).
// Taking all of it and giving it back restores the carried value, and the ledger agrees.
void TestIssuingComposer::removalGivesBackCarriedOverValue()
{
    const int product = deliver(QStringLiteral("Mąka"), 7000, 0.01f);
    QCOMPARE(StockCorrection::save(db(), product, QStringLiteral("0"), QStringLiteral("30"),
                                   QStringLiteral("spis"), QDate(2026, 3, 2)),
             std::nullopt);
    QCOMPARE(WarehouseValue::clearCards(db(), QDate(2026, 3, 3)).outcome,
             WarehouseValue::Run::Done);
    const QString before = tableText(db(), QStringLiteral("K_Magazyn"));
    const auto prices = composer()->stockPrices(product);
    QVERIFY(std::holds_alternative<QList<MenuComposer::StockPrice>>(prices));
    const float price = std::get<QList<MenuComposer::StockPrice>>(prices).value(0).price;
    QCOMPARE(price, 0.01429f);

    auto issuing = composer();
    QCOMPARE(issuing->addIssuedLine({product, 7000, 0, price}), std::nullopt);
    QCOMPARE(StockLedger::totalsOf(db(), product)->value, 0.0f);
    checkLedger();
    const auto view = std::get<MenuComposer::LineView>(issuing->lines());
    QCOMPARE(view.lines.size(), 1);
    QVERIFY(issuing->removeLine(view.lines.at(0).id));
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), before);
    checkLedger();
}

// 10 kg delivered at 2,00, 4 kg taken for a menu kept open, the stock cards cleared (which carry
// 6 kg worth 12,00 over and leave the issue out of the ledger), the line removed: the 4 kg worth
// 8,00 it took come back, as stock carried over on the line's day, and the ledger agrees.
void TestIssuingComposer::removalAfterClearingGivesBackWhatTheLineTook()
{
    const int flour = deliver(QStringLiteral("Mąka"), 10, 2.0f);
    {
        auto issuing = composer();
        QCOMPARE(issuing->addIssuedLine({flour, 4, 1, 2.0f}), std::nullopt);
        MenuComposer::SaveInput input;
        input.dishes = {QStringLiteral("Kakao"), QStringLiteral("Naleśniki"),
                        QStringLiteral("Jabłko")};
        input.children = {QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("0")};
        input.staff = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
        QCOMPARE(issuing->save(input), std::nullopt);
    }
    QCOMPARE(StockLedger::totalsOf(db(), flour)->quantity, 6.0f);
    QCOMPARE(StockLedger::totalsOf(db(), flour)->value, 12.0f);
    QCOMPARE(WarehouseValue::clearCards(db(), QDate(2026, 3, 6)).outcome,
             WarehouseValue::Run::Done);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie WHERE Indeks='B'")).toInt(), 0);
    checkLedger();

    auto issuing = composer();
    QCOMPARE(issuing->setDate(day), MenuComposer::Day::Open);
    const auto view = std::get<MenuComposer::LineView>(issuing->lines());
    QCOMPARE(view.lines.size(), 1);
    QVERIFY(issuing->removeLine(view.lines.at(0).id));
    QCOMPARE(StockLedger::totalsOf(db(), flour)->quantity, 10.0f);
    QCOMPARE(StockLedger::totalsOf(db(), flour)->value, 20.0f);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("SELECT group_concat(Indeks || ' ' || Dokument || ' ' || Data "
                                  "|| ' ' || Ilosc || ' ' || Cena || ' ' || Wartosc, '; ') FROM "
                                  "(SELECT * FROM K_Przyjmie ORDER BY ID)"))
                 .toString(),
             QStringLiteral("R z przeniesienia 2026-03-06 6.0 2.0 12.0; "
                            "R z przeniesienia 2026-03-05 4.0 2.0 8.0"));
    checkLedger();
    // What came back can be taken again at the price it was taken at.
    const auto prices = issuing->stockPrices(flour);
    QVERIFY(std::holds_alternative<QList<MenuComposer::StockPrice>>(prices));
    QCOMPARE(std::get<QList<MenuComposer::StockPrice>>(prices).size(), 1);
    QCOMPARE(std::get<QList<MenuComposer::StockPrice>>(prices).first().available, 10.0f);
}

// Stock added by a correction after a price was issued below what its deliveries brought in
// can still be issued to the last unit.
void TestIssuingComposer::correctedStockCanAllBeIssued()
{
    const int product = deliver(QStringLiteral("Mleko"), 3, 2.0f);
    QCOMPARE(deliver(QStringLiteral("Mleko"), 1, 2.5f), product);
    QCOMPARE(StockCorrection::save(db(), product, QStringLiteral("1"), QStringLiteral("2,5"),
                                   QStringLiteral("spis"), QDate(2026, 3, 2)),
             std::nullopt);
    auto issuing = composer();
    QCOMPARE(issuing->addIssuedLine({product, 2, 0, 2.5f}), std::nullopt);
    QCOMPARE(StockCorrection::save(db(), product, QStringLiteral("2"), QStringLiteral("4"),
                                   QStringLiteral("spis"), QDate(2026, 3, 3)),
             std::nullopt);
    const auto prices = issuing->stockPrices(product);
    QVERIFY(std::holds_alternative<QList<MenuComposer::StockPrice>>(prices));
    float offered = 0;
    for (const MenuComposer::StockPrice &level : std::get<QList<MenuComposer::StockPrice>>(prices))
        offered += level.available;
    QCOMPARE(offered, 5.0f);
    for (const MenuComposer::StockPrice &level : std::get<QList<MenuComposer::StockPrice>>(prices))
        QCOMPARE(issuing->addIssuedLine({product, level.available, 0, level.price}), std::nullopt);
    QCOMPARE(StockLedger::totalsOf(db(), product)->quantity, 0.0f);
    QCOMPARE(StockLedger::totalsOf(db(), product)->value, 0.0f);
    checkLedger();
}

void TestIssuingComposer::cancelLeavesTheFileAsBefore()
{
    const int milk = deliver(QStringLiteral("Mleko"), 10, 2.5f);
    const int sugar = deliver(QStringLiteral("Cukier"), 10, 3.0f);
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_WzorP1 (Opis) VALUES ('Kakao')")));
    const QString before = databaseText(db());
    {
        auto issuing = composer();
        QVERIFY(issuing->beginIssuing());
        QCOMPARE(issuing->addIssuedLine({milk, 1, 0, 2.5f}), std::nullopt);
        QCOMPARE(issuing->addIssuedLine({sugar, 2, 1, 3.0f}), std::nullopt);
        QCOMPARE(issuing->addIssuedLine({milk, 3, 2, 2.5f}), std::nullopt);
        QVERIFY(issuing->deleteTemplate(0, 1));
        QVERIFY(databaseText(db()) != before);
        issuing->rollbackIssuing();
    }
    QCOMPARE(databaseText(db()), before);
    // A window closed any other way leaves nothing either.
    {
        auto issuing = composer();
        QVERIFY(issuing->beginIssuing());
        QCOMPARE(issuing->addIssuedLine({milk, 1, 0, 2.5f}), std::nullopt);
    }
    QCOMPARE(databaseText(db()), before);
}

void TestIssuingComposer::saveWithoutMealsNeedsPortions()
{
    const int milk = deliver(QStringLiteral("Mleko"), 10, 2.5f);
    auto issuing = composer(false);
    QCOMPARE(issuing->addIssuedLine({milk, 1, 2, 2.5f}), std::nullopt);
    MenuComposer::SaveInput input;
    input.dishes = {QStringLiteral("Kakao"), QStringLiteral("Zupa"), QStringLiteral("Jabłko")};
    input.children = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    input.staff = input.children;
    const std::optional<Refusal> refusal = issuing->save(input);
    QVERIFY(refusal);
    QCOMPARE(refusal->message,
             QStringLiteral("Gdy w karmilonie figurują jakiekolwiek produkty, liczba posiłków nie "
                            "może być zerem - Popraw !"));
    QCOMPARE(refusal->field, MenuComposer::childrenField(0));
    // Portions of any meal will do: the day has one cost.
    input.staff[2] = QStringLiteral("5");
    QCOMPARE(issuing->save(input), std::nullopt);
    QCOMPARE(value(QStringLiteral("SELECT Koszt || '/' || SKoszt || '/' || CzyEdit FROM "
                                  "K_Karmilony"))
                 .toString(),
             QStringLiteral("2.5/0.0/-1"));
}

void TestIssuingComposer::savedMenuClosesWithTheNextNumber()
{
    const int milk = deliver(QStringLiteral("Mleko"), 10, 2.5f);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Ustawienia SET NumerRaportu=8")));
    auto issuing = composer();
    QCOMPARE(issuing->addIssuedLine({milk, 2, 1, 2.5f}), std::nullopt);
    const MenuComposer::SaveInput input = lunchForTen();
    QCOMPARE(issuing->save(input), std::nullopt);
    QVERIFY(issuing->closeMenu());
    QCOMPARE(value(QStringLiteral("SELECT KO || '/' || SO || '/' || CzyEdit || '/' || Numer FROM "
                                  "K_Karmilony"))
                 .toString(),
             QStringLiteral("5.0/0.5/0/9"));
    QCOMPARE(value(QStringLiteral("SELECT NumerRaportu FROM K_Ustawienia")).toInt(), 9);
}

void TestIssuingComposer::finishIssuing_data()
{
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<Marks>("marked");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<int>("czyEdit");
    QTest::addColumn<QString>("descriptions"); // K_WzorP1..3, "|" between the tables

    const QString close = MenuComposer::closeQuestion;
    const QString breakfast = QStringLiteral("Czy zapisać Śniadanie do bazy wzorców ?");
    const QString lunch = QStringLiteral("Czy zapisać Obiad do bazy wzorców ?");
    const QString snack = QStringLiteral("Czy zapisać Podwieczorek do bazy wzorców ?");
    QTest::newRow("closed, nothing marked")
        << true << Marks{} << Answers{true} << QStringList{close} << 0 << "||";
    QTest::newRow("left open") << true << Marks{} << Answers{false} << QStringList{close} << -1
                               << "||";
    // A menu without lines is not offered to be closed.
    QTest::newRow("no lines, a meal kept") << false << Marks{false, true, false} << Answers{true}
                                           << QStringList{lunch} << -1 << "|Zupa|";
    QTest::newRow("one description declined")
        << true << Marks{true, true, true} << Answers{true, true, false, true}
        << QStringList{close, breakfast, lunch, snack} << 0 << "Kakao||Jabłko";
}

void TestIssuingComposer::finishIssuing()
{
    QFETCH(bool, withLine);
    QFETCH(Marks, marked);
    QFETCH(Answers, answers);
    QFETCH(QStringList, questions);
    QFETCH(int, czyEdit);
    QFETCH(QString, descriptions);

    const int milk = deliver(QStringLiteral("Mleko"), 10, 2.5f);
    auto issuing = composer();
    QVERIFY(issuing->beginIssuing());
    if (withLine)
        QCOMPARE(issuing->addIssuedLine({milk, 2, 1, 2.5f}), std::nullopt);
    const MenuComposer::SaveInput input = lunchForTen();
    QCOMPARE(issuing->save(input), std::nullopt);
    ScriptedPrompter prompter;
    for (const bool answer : answers)
        prompter.answer(answer);

    QVERIFY(issuing->finishIssuing(input.dishes, marked, prompter));
    QCOMPARE(prompter.texts(), questions);
    QCOMPARE(prompter.unansweredQuestions(), 0);
    QCOMPARE(db().transactionDepth(), 0);
    QCOMPARE(value(QStringLiteral("SELECT CzyEdit FROM K_Karmilony")).toInt(), czyEdit);
    QStringList kept;
    for (int m = 1; m <= 3; ++m)
        kept << value(QStringLiteral("SELECT group_concat(Opis, ',') FROM K_WzorP%1").arg(m))
                    .toString();
    QCOMPARE(kept.join(QLatin1Char('|')), descriptions);
    // What the window wrote outlives it.
    issuing.reset();
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM K_Karmilony")).toInt(), 1);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie WHERE Ilosc < 0")).toInt(),
             withLine ? 1 : 0);
    checkLedger();
}

void TestIssuingComposer::failedCommitKeepsNothing()
{
    // Without the window's transaction there is nothing to commit: the cook is told so and the
    // step reports the failure.
    auto issuing = composer();
    ScriptedPrompter prompter;
    QVERIFY(!issuing->finishIssuing({}, Marks{}, prompter));
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY(!prompter.messages().first().question);
    QVERIFY(
        prompter.messages().first().text.startsWith(QStringLiteral("Nie udało się zapisać zmian")));
}

void TestIssuingComposer::mealDescriptions()
{
    auto issuing = composer();
    QVERIFY(issuing->captureDescription(1, QStringLiteral("Zupa pomidorowa")));
    QVERIFY(issuing->captureDescription(1, QStringLiteral("Rosół")));
    QCOMPARE(tableText(db(), QStringLiteral("K_WzorP2")),
             QStringLiteral("1|Zupa pomidorowa|NULL|NULL|NULL|NULL|NULL\n"
                            "2|Rosół|NULL|NULL|NULL|NULL|NULL"));
    auto read = issuing->templates(1);
    QCOMPARE(std::get<QList<MenuComposer::MealTemplate>>(read).size(), 2);
    QCOMPARE(std::get<QList<MenuComposer::MealTemplate>>(read).at(1).description,
             QStringLiteral("Rosół"));
    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_WzorDoP2 (IDP, IDM, Ilosc) VALUES (1, 4, 0.2)")));
    const QString products = tableText(db(), QStringLiteral("K_WzorDoP2"));
    QVERIFY(issuing->deleteTemplate(1, 1));
    read = issuing->templates(1);
    QCOMPARE(std::get<QList<MenuComposer::MealTemplate>>(read).size(), 1);
    // The template's products stay behind.
    QCOMPARE(tableText(db(), QStringLiteral("K_WzorDoP2")), products);
}

void TestIssuingComposer::warehouseListsOnlyStock()
{
    deliver(QStringLiteral("Mleko"), 10, 2.5f);
    QVERIFY(m_fixture->addProduct(QStringLiteral("Sól")) > 0);
    const auto issuingRows = composer()->warehouseRows();
    QCOMPARE(std::get<QList<MenuComposer::StockItem>>(issuingRows).size(), 1);
    MenuComposer planning(db(), meals());
    QCOMPARE(std::get<QList<MenuComposer::StockItem>>(planning.warehouseRows()).size(), 2);
}

// The window's lines added and one removed, the power cut anywhere before "&Zapisz" commits.
void TestIssuingComposer::killedMidwayLeavesFileAsBefore()
{
    const int milk = deliver(QStringLiteral("Mleko"), 10, 2.5f);
    const int sugar = deliver(QStringLiteral("Cukier"), 10, 3.0f);
    const QString before = databaseText(db());
    const auto compose = [&](Database &database) {
        MenuComposer composer(database, meals(), MenuComposer::Mode::Issuing, true);
        composer.setDate(day);
        if (!composer.beginIssuing() || composer.addIssuedLine({milk, 1, 0, 2.5f}) ||
            composer.addIssuedLine({sugar, 2, 1, 3.0f}) ||
            composer.addIssuedLine({milk, 3, 2, 2.5f}))
            return false;
        const auto view = composer.lines();
        if (!std::holds_alternative<MenuComposer::LineView>(view) ||
            !composer.removeLine(std::get<MenuComposer::LineView>(view).lines.at(0).id))
            return false;
        MenuComposer::SaveInput input;
        input.dishes = {QStringLiteral("Kakao"), QStringLiteral("Zupa"), QStringLiteral("Jabłko")};
        input.children = {QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10")};
        input.staff = input.children;
        return !composer.save(input) && composer.closeMenu() && composer.commitIssuing();
    };
    const QString pristine = m_fixture->path() + QStringLiteral(".before");
    db().close();
    QVERIFY(QFile::copy(m_fixture->path(), pristine));
    QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
    int statements = 0;
    db().setStatementHook([&statements](int statement) { statements = statement; });
    QVERIFY(compose(db()));
    db().setStatementHook({});
    db().close();
    QVERIFY(statements > 20);
    QVERIFY(QFile::remove(m_fixture->path()));
    QVERIFY(QFile::copy(pristine, m_fixture->path()));

    // Every statement up to the commit, the last one.
    for (int killAt = 1; killAt <= statements; ++killAt) {
        QVERIFY2(KilledChild::runUntilKilled(m_fixture->path(),
                                             [&](const QString &path) {
                                                 Database child;
                                                 if (!child.open(path, Database::Mode::Shared))
                                                     return;
                                                 child.setStatementHook([killAt](int statement) {
                                                     if (statement == killAt)
                                                         KilledChild::dieHere();
                                                 });
                                                 compose(child);
                                             }),
                 qPrintable(QString::number(killAt)));
        QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
        QCOMPARE(databaseText(db()), before);
        checkLedger();
        db().close();
    }
    QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
}

QTEST_GUILESS_MAIN(TestIssuingComposer)
#include "tst_issuingcomposer.moc"
