#include "core/backup.h"
#include "core/database.h"
#include "core/numbers.h"
#include "killedchild.h"
#include "scriptedprompter.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/stockledger.h"
#include "warehouse/warehousevalue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using WarehouseValue::MonthStart;
using WarehouseValue::Run;

namespace {

// One menu of the register: its date and whether it is still open (unissued).
struct MenuDay
{
    QString date;
    bool open = false;
};

} // namespace

Q_DECLARE_METATYPE(MenuDay)
Q_DECLARE_METATYPE(MonthStart)

class TestWarehouseValue : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void totalOfTheWarehouse();
    void monthStart_data();
    void monthStart();

    void changeOpeningRefusals_data();
    void changeOpeningRefusals();
    void changeOpeningWritesTheLatestRow();
    void changeNeedsARegisterRow();

    void recomputeReplaysTheLedger_data();
    void recomputeReplaysTheLedger();
    void recomputeOnAConsistentDatabaseChangesNothing();
    void clearingCarriesEachProductOver();
    void carriedValueThatItsPriceCannotCarry();
    void cancelLeavesEverythingAsBefore_data();
    void cancelLeavesEverythingAsBefore();

    void clearingAsksAfterACopy();
    void clearingWithoutMenusAsksNothing();
    void clearingStopsWhenTheCopyFails();

    void killedClearingLeavesFileAsBefore();
    void killedRecomputeLeavesFileAsBefore();

private:
    Database &db() { return m_fixture->db(); }
    int move(int productId, const QString &kind, float quantity, float price,
             const QString &date = QStringLiteral("2024-03-01"));
    void addMenu(const MenuDay &menu);
    // `count` products with a few hundred seeded movements each way: deliveries, issues and
    // corrections, as the program writes them.
    void buildBusyLedger(int products, int movementsEach);
    bool consistent();
    float column(const QString &sql, const QVariantList &params = {});

    std::unique_ptr<TestDatabase> m_fixture;
    const QDate m_today{2024, 3, 12};
};

void TestWarehouseValue::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    Backup::setEnabled(true);
}

void TestWarehouseValue::cleanup()
{
    m_fixture.reset();
}

int TestWarehouseValue::move(int productId, const QString &kind, float quantity, float price,
                             const QString &date)
{
    const StockLedger::Movement movement{productId,  QVariant(), QVariant(), QStringLiteral("D"),
                                         date,       quantity,   price,      kind,
                                         QVariant(), QVariant()};
    if (!StockLedger::record(db(), movement))
        return -1;
    return db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Przyjmie")).toInt();
}

void TestWarehouseValue::addMenu(const MenuDay &menu)
{
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, ?)"),
                      {menu.date, menu.open ? -1 : 0}));
}

void TestWarehouseValue::buildBusyLedger(int products, int movementsEach)
{
    QRandomGenerator random(20240312u);
    Database::Transaction transaction(db());
    QVERIFY(transaction.isActive());
    for (int p = 0; p < products; ++p) {
        const int id = m_fixture->addProduct(QStringLiteral("Produkt %1").arg(p));
        QVERIFY(id > 0);
        for (int m = 0; m < movementsEach; ++m) {
            const QString date = QDate(2023, 1, 1).addDays(m).toString(Qt::ISODate);
            const float stock =
                db().scalar(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=?"), {id})
                    .toFloat();
            const int kind = random.bounded(10);
            if (kind < 4 || stock < 1) {
                QVERIFY(move(id, StockLedger::delivery, 1 + random.bounded(400) / 8.0f,
                             0.5f + random.bounded(900) / 97.0f, date) > 0);
            } else if (kind < 9) {
                // Now and then the whole stock, which takes its value to 0.
                const float issued =
                    kind == 8 ? stock : std::min(stock, 0.25f * random.bounded(20));
                QVERIFY(move(id, QStringLiteral("A"), -issued, 0.5f + random.bounded(900) / 97.0f,
                             date) > 0);
            } else {
                QVERIFY(move(id, StockLedger::correction, -0.125f, -0.37f, date) > 0);
            }
        }
    }
    QVERIFY(transaction.commit());
}

bool TestWarehouseValue::consistent()
{
    bool ok = false;
    return LedgerConsistency::findMismatches(db(), &ok).isEmpty() && ok;
}

float TestWarehouseValue::column(const QString &sql, const QVariantList &params)
{
    return Numbers::fromStored(db().scalar(sql, params));
}

void TestWarehouseValue::totalOfTheWarehouse()
{
    QCOMPARE(WarehouseValue::total(db()), std::optional<float>(0.0f));
    QVERIFY(m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 10, 25.125f) > 0);
    QVERIFY(m_fixture->addProduct(QStringLiteral("Cukier"), QStringLiteral("kg"), 4, 12.5f) > 0);
    // 37,625 to 2 decimals, the tie to the even neighbour.
    QCOMPARE(WarehouseValue::total(db()), std::optional<float>(37.62f));
}

void TestWarehouseValue::monthStart_data()
{
    QTest::addColumn<bool>("withProducts");
    QTest::addColumn<QStringList>("openings");
    QTest::addColumn<QString>("lastDataM");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<MenuDay>>("menus");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<MonthStart>("outcome");
    QTest::addColumn<bool>("recorded");

    const QStringList none;
    const QStringList february{QStringLiteral("2024-02-01")};
    const QStringList empty{WarehouseValue::emptyRegisterQuestion};
    const QStringList newMonth{WarehouseValue::newMonthQuestion};
    const QDate march(2024, 3, 12);

    QTest::newRow("empty register, no products")
        << false << none << "2024-02-01" << march << QList<MenuDay>() << true << none
        << MonthStart::Nothing << false;
    QTest::newRow("empty register, no") << true << none << "2024-02-01" << march << QList<MenuDay>()
                                        << false << empty << MonthStart::Nothing << false;
    QTest::newRow("empty register, yes")
        << true << none << "2024-03-01" << march << QList<MenuDay>() << true << empty
        << MonthStart::FirstRecorded << true;
    QTest::newRow("same month") << true << february << "2024-03-02" << march << QList<MenuDay>()
                                << true << none << MonthStart::Nothing << false;
    QTest::newRow("new month, no") << true << february << "2024-02-01" << march << QList<MenuDay>()
                                   << false << newMonth << MonthStart::Nothing << false;
    QTest::newRow("new month, yes") << true << february << "2024-02-01" << march
                                    << QList<MenuDay>{{QStringLiteral("2024-02-20"), false},
                                                      {QStringLiteral("2024-03-13"), true}}
                                    << true << newMonth << MonthStart::MonthRecorded << true;
    QTest::newRow("open menu of February")
        << true << february << "2024-02-01" << march
        << QList<MenuDay>{{QStringLiteral("2024-02-29"), true}} << true << newMonth
        << MonthStart::UnissuedMenus << false;
    // The month number of December is larger than January's: the year decides.
    QTest::newRow("January, open menu of December")
        << true << february << "2023-12-01" << QDate(2024, 1, 3)
        << QList<MenuDay>{{QStringLiteral("2023-12-28"), true}} << true << newMonth
        << MonthStart::UnissuedMenus << false;
    QTest::newRow("January after December")
        << true << february << "2023-12-05" << QDate(2024, 1, 3) << QList<MenuDay>() << true
        << newMonth << MonthStart::MonthRecorded << true;
    // The clock set back a year: March of 2024 is no new month after November of 2024.
    QTest::newRow("clock set back") << true << february << "2024-11-05" << march << QList<MenuDay>()
                                    << true << none << MonthStart::Nothing << false;
    QTest::newRow("unreadable LastDataM")
        << true << february << "2024-13-45" << march << QList<MenuDay>() << true << newMonth
        << MonthStart::MonthRecorded << true;
}

void TestWarehouseValue::monthStart()
{
    QFETCH(bool, withProducts);
    QFETCH(QStringList, openings);
    QFETCH(QString, lastDataM);
    QFETCH(QDate, today);
    QFETCH(QList<MenuDay>, menus);
    QFETCH(bool, answer);
    QFETCH(QStringList, questions);
    QFETCH(MonthStart, outcome);
    QFETCH(bool, recorded);

    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_Ustawienia (LastDataM) VALUES (?)"), {lastDataM}));
    if (withProducts) {
        QVERIFY(m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 10, 25.5f) > 0);
        QVERIFY(m_fixture->addProduct(QStringLiteral("Sól"), QStringLiteral("kg"), 2, 1.257f) > 0);
    }
    for (const QString &day : openings)
        QVERIFY(db().exec(
            QStringLiteral("INSERT INTO K_WartoscMagazyn (Data, WartoscM) VALUES (?, 100)"),
            {day}));
    for (const MenuDay &menu : menus)
        addMenu(menu);
    const QString before = databaseText(db());

    ScriptedPrompter prompter;
    prompter.answer(answer);
    const WarehouseValue::MonthStartResult result =
        WarehouseValue::checkMonthStart(db(), prompter, today);
    QCOMPARE(prompter.texts(), questions);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.failure, QString());
    if (!recorded) {
        QCOMPARE(databaseText(db()), before);
        return;
    }
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscMagazyn")).toInt(),
             openings.size() + 1);
    QCOMPARE(db().scalar(QStringLiteral("SELECT Data FROM K_WartoscMagazyn ORDER BY ID DESC "
                                        "LIMIT 1"))
                 .toString(),
             today.toString(Qt::ISODate));
    // 25,5 + 1,257 = 26,757, to 2 decimals.
    QCOMPARE(column(QStringLiteral("SELECT WartoscM FROM K_WartoscMagazyn ORDER BY ID DESC "
                                   "LIMIT 1")),
             26.76f);
    QCOMPARE(db().scalar(QStringLiteral("SELECT LastDataM FROM K_Ustawienia")).toString(),
             today.toString(Qt::ISODate));
}

void TestWarehouseValue::changeOpeningRefusals_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");

    const QString notNumber = WarehouseValue::notNumberRefusal;
    const QString badDate = WarehouseValue::invalidDateRefusal;
    QTest::newRow("letters") << "abc"
                             << "2024-03-01" << notNumber << WarehouseValue::valueField;
    QTest::newRow("empty value") << ""
                                 << "2024-03-01" << notNumber << WarehouseValue::valueField;
    QTest::newRow("blank inside a figure")
        << "12 34,00"
        << "2024-03-01" << notNumber << WarehouseValue::valueField;
    // The value is checked first.
    QTest::newRow("letters and bad date")
        << "1,2,3"
        << "2024-02-30" << notNumber << WarehouseValue::valueField;
    QTest::newRow("30 February") << "100"
                                 << "2024-02-30" << badDate << WarehouseValue::dateField;
    QTest::newRow("letters in date") << "100"
                                     << "dzisiaj" << badDate << WarehouseValue::dateField;
    QTest::newRow("empty date") << "100"
                                << "" << badDate << WarehouseValue::dateField;
}

void TestWarehouseValue::changeOpeningRefusals()
{
    QFETCH(QString, value);
    QFETCH(QString, date);
    QFETCH(QString, message);
    QFETCH(QString, field);

    QVERIFY(db().exec(QStringLiteral(
        "INSERT INTO K_WartoscMagazyn (Data, WartoscM) VALUES ('2024-03-01', 1500.25)")));
    const auto latest = WarehouseValue::latestOpening(db());
    QVERIFY(std::holds_alternative<WarehouseValue::Opening>(latest));
    const QString before = databaseText(db());
    const std::optional<Refusal> refusal = WarehouseValue::changeOpening(
        db(), std::get<WarehouseValue::Opening>(latest).id, value, date);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->field, field);
    QCOMPARE(databaseText(db()), before);
}

void TestWarehouseValue::changeOpeningWritesTheLatestRow()
{
    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_Ustawienia (LastDataM) VALUES ('2024-03-01')")));
    const int product = m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 10, 20);
    // Written out of date order: the latest is the row of the latest day.
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_WartoscMagazyn (Data, WartoscM) VALUES "
                                     "('2024-03-01', 300), ('2024-01-01', 100), "
                                     "('2024-02-01', 200)")));
    const auto latest = WarehouseValue::latestOpening(db());
    QVERIFY(std::holds_alternative<WarehouseValue::Opening>(latest));
    const WarehouseValue::Opening opening = std::get<WarehouseValue::Opening>(latest);
    QCOMPARE(opening.date, QStringLiteral("2024-03-01"));
    QCOMPARE(opening.value, 300.0f);

    const QString products = tableText(db(), QStringLiteral("K_Magazyn"));
    const QString settings = tableText(db(), QStringLiteral("K_Ustawienia"));
    QCOMPARE(WarehouseValue::changeOpening(db(), opening.id, QStringLiteral(" 1234,5675 "),
                                           QStringLiteral("2024-2-5")),
             std::nullopt);
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT Data FROM K_WartoscMagazyn WHERE ID=?"), {opening.id})
            .toString(),
        QStringLiteral("2024-02-05"));
    QCOMPARE(
        column(QStringLiteral("SELECT WartoscM FROM K_WartoscMagazyn WHERE ID=?"), {opening.id}),
        Numbers::roundTo(1234.5675f, 3));
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), products);
    QCOMPARE(tableText(db(), QStringLiteral("K_Ustawienia")), settings);
    QVERIFY(product > 0);
}

void TestWarehouseValue::changeNeedsARegisterRow()
{
    const auto latest = WarehouseValue::latestOpening(db());
    QVERIFY(std::holds_alternative<Refusal>(latest));
    QCOMPARE(std::get<Refusal>(latest).message,
             QStringLiteral("Brak zapisów wartości magazynowych - Przerywam!"));
}

void TestWarehouseValue::recomputeReplaysTheLedger_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QList<float>>("quantities");
    QTest::addColumn<QList<float>>("prices");
    QTest::addColumn<float>("stock");
    QTest::addColumn<float>("value");

    QTest::newRow("issue and correction") << QStringList{"P", "A", "K"} << QList<float>{10, -4, -1}
                                          << QList<float>{2, 2, -3} << 5.0f << 9.0f;
    // Plain sums would leave 20,00 on a product with nothing in stock.
    QTest::newRow("zero rule") << QStringList{"P", "K", "K"} << QList<float>{10, -2, -8}
                               << QList<float>{2.5f, -5, 0} << 0.0f << 0.0f;
    QTest::newRow("no movements") << QStringList() << QList<float>() << QList<float>() << 0.0f
                                  << 0.0f;
}

void TestWarehouseValue::recomputeReplaysTheLedger()
{
    QFETCH(QStringList, kinds);
    QFETCH(QList<float>, quantities);
    QFETCH(QList<float>, prices);
    QFETCH(float, stock);
    QFETCH(float, value);

    const int id = m_fixture->addProduct(QStringLiteral("Mąka"));
    for (int i = 0; i < kinds.size(); ++i)
        QVERIFY(move(id, kinds.at(i), quantities.at(i), prices.at(i)) > 0);
    // Totals taken apart from the ledger, as a hand edit would leave them.
    QVERIFY(
        db().exec(QStringLiteral("UPDATE K_Magazyn SET Stan=77, Wartosc=123.5 WHERE ID=?"), {id}));
    const QString ledger = tableText(db(), QStringLiteral("K_Przyjmie"));

    const WarehouseValue::RunResult result = WarehouseValue::recompute(db());
    QCOMPARE(result.outcome, Run::Done);
    QCOMPARE(result.changedProducts, 1);
    QCOMPARE(column(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=?"), {id}), stock);
    QCOMPARE(column(QStringLiteral("SELECT Wartosc FROM K_Magazyn WHERE ID=?"), {id}), value);
    QCOMPARE(tableText(db(), QStringLiteral("K_Przyjmie")), ledger);
    QVERIFY(consistent());
}

void TestWarehouseValue::recomputeOnAConsistentDatabaseChangesNothing()
{
    buildBusyLedger(20, 60);
    QVERIFY(consistent());
    const QString before = databaseText(db());
    const WarehouseValue::RunResult result = WarehouseValue::recompute(db());
    QCOMPARE(result.outcome, Run::Done);
    QCOMPARE(result.changedProducts, 0);
    QCOMPARE(databaseText(db()), before);
}

void TestWarehouseValue::clearingCarriesEachProductOver()
{
    const int flour = m_fixture->addProduct(QStringLiteral("Mąka"));
    QVERIFY(move(flour, StockLedger::delivery, 10, 2) > 0);
    QVERIFY(move(flour, QStringLiteral("A"), -4, 2) > 0);
    const int last = move(flour, StockLedger::correction, -1, -3);
    QVERIFY(last > 0);
    const int salt = m_fixture->addProduct(QStringLiteral("Sól"));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES "
                                     "('2024-03-01', 0)")));
    const QString menus = tableText(db(), QStringLiteral("K_Karmilony"));

    int lastStep = 0;
    qint64 steps = 0;
    const WarehouseValue::RunResult result =
        WarehouseValue::clearCards(db(), m_today, [&](qint64 done, qint64 total) {
            lastStep = int(done);
            steps = total;
            return true;
        });
    QCOMPARE(result.outcome, Run::Done);
    QCOMPARE(result.carriedOverRows, 2);
    QCOMPARE(steps, qint64(3 + 2));
    QCOMPARE(lastStep, 5);

    // Keys after the old ones.
    std::optional<QSqlQuery> rows = db().select(
        QStringLiteral("SELECT ID, IDP, IDD, IDK, Dokument, Data, Ilosc, Indeks, Uwagi, "
                       "Wartosc, IDTemp FROM K_Przyjmie ORDER BY IDP"));
    QVERIFY(rows);
    QList<QStringList> carried;
    while (rows->next()) {
        QVERIFY(rows->value(0).toInt() > last);
        QStringList row;
        for (int i = 1; i < 11; ++i)
            row << (rows->value(i).isNull() ? QStringLiteral("NULL") : rows->value(i).toString());
        carried << row;
    }
    const QString id1 = QString::number(flour);
    const QString id2 = QString::number(salt);
    QCOMPARE(carried, (QList<QStringList>{{id1, "NULL", "NULL", "z przeniesienia", "2024-03-12",
                                           "5", "R", "NULL", "9", "NULL"},
                                          {id2, "NULL", "NULL", "z przeniesienia", "2024-03-12",
                                           "0", "R", "NULL", "0", "NULL"}}));
    QCOMPARE(column(QStringLiteral("SELECT Cena FROM K_Przyjmie WHERE IDP=?"), {salt}), 0.0f);
    QCOMPARE(column(QStringLiteral("SELECT Cena FROM K_Przyjmie WHERE IDP=?"), {flour}), 1.8f);
    QCOMPARE(column(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=?"), {flour}), 5.0f);
    QCOMPARE(column(QStringLiteral("SELECT Wartosc FROM K_Magazyn WHERE ID=?"), {flour}), 9.0f);
    QCOMPARE(tableText(db(), QStringLiteral("K_Karmilony")), menus);
    QVERIFY(consistent());
}

void TestWarehouseValue::carriedValueThatItsPriceCannotCarry()
{
    buildBusyLedger(12, 40);
    // Stock whose value no price of 5 decimals gives back to 3 decimals.
    const int id = m_fixture->addProduct(QStringLiteral("Ziemniaki"));
    QVERIFY(move(id, StockLedger::delivery, 9000, 1.11111f) > 0);
    QVERIFY(move(id, StockLedger::delivery, 999, 2.22223f) > 0);
    const StockLedger::Totals held = *StockLedger::totalsOf(db(), id);
    const float price = Numbers::roundTo(held.value / held.quantity, 5);
    QVERIFY(std::fabs(Numbers::roundTo(held.quantity * price, 3) - held.value) >
            LedgerConsistency::tolerance);
    QVERIFY(consistent());
    const QString products = tableText(db(), QStringLiteral("K_Magazyn"));

    QCOMPARE(WarehouseValue::clearCards(db(), m_today).outcome, Run::Done);
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), products);
    QCOMPARE(column(QStringLiteral("SELECT Cena FROM K_Przyjmie WHERE IDP=?"), {id}), price);
    QCOMPARE(column(QStringLiteral("SELECT Wartosc FROM K_Przyjmie WHERE IDP=?"), {id}),
             held.value);
    QVERIFY(consistent());
    // The card and a second pass over the cleared ledger agree with the product too.
    const std::optional<QList<StockLedger::CardLine>> card = StockLedger::stockCard(db(), id);
    QVERIFY(card && card->size() == 1);
    QCOMPARE(card->first().value, held.value);
    QCOMPARE(card->first().after.value, held.value);
    // Its receipt column shows the value carried, not stock x price.
    const QString carried = Numbers::format(held.value, Numbers::Format::Grouped2);
    QVERIFY(carried != Numbers::format(held.quantity * price, Numbers::Format::Grouped2));
    QCOMPARE(StockLedger::cardLayout().columns.at(6).text(card->first()), carried);
    const QString cleared = databaseText(db());
    const WarehouseValue::RunResult again = WarehouseValue::recompute(db());
    QCOMPARE(again.changedProducts, 0);
    QCOMPARE(databaseText(db()), cleared);
}

void TestWarehouseValue::cancelLeavesEverythingAsBefore_data()
{
    QTest::addColumn<bool>("clearing");
    QTest::addColumn<int>("cancelAt");

    // Cancelled while the ledger is read, and while the products are written.
    QTest::newRow("recompute, reading") << false << 4096;
    QTest::newRow("recompute, writing") << false << 6010;
    QTest::newRow("clearing, start") << true << 0;
    QTest::newRow("clearing, writing") << true << 6010;
}

void TestWarehouseValue::cancelLeavesEverythingAsBefore()
{
    QFETCH(bool, clearing);
    QFETCH(int, cancelAt);

    buildBusyLedger(30, 200);
    // Totals a little apart, so that the recomputation has products to write.
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Wartosc=Wartosc+0.004")));
    const QString before = databaseText(db());
    const auto progress = [cancelAt](qint64 done, qint64) { return done < cancelAt; };
    const WarehouseValue::RunResult result =
        clearing ? WarehouseValue::clearCards(db(), m_today, progress)
                 : WarehouseValue::recompute(db(), progress);
    QCOMPARE(result.outcome, Run::Cancelled);
    QCOMPARE(db().transactionDepth(), 0);
    QCOMPARE(databaseText(db()), before);
}

void TestWarehouseValue::clearingAsksAfterACopy()
{
    addMenu({QStringLiteral("2024-03-01"), false});
    const QDateTime now(m_today, QTime(9, 30));
    const QString archive = Backup::archiveFolder(m_fixture->folder());
    {
        // No to the first question: no copy either.
        ScriptedPrompter prompter;
        prompter.answer(false);
        QVERIFY(!WarehouseValue::confirmClearing(db(), prompter, now));
        QCOMPARE(prompter.texts(), QStringList{WarehouseValue::clearQuestion});
        QVERIFY(QDir(archive).isEmpty());
    }
    ScriptedPrompter prompter;
    prompter.answer(true);
    prompter.answer(true);
    QVERIFY(WarehouseValue::confirmClearing(db(), prompter, now));
    const QString copy = QDir(archive).filePath(Backup::fileName(now));
    QVERIFY(QFileInfo::exists(copy));
    QVERIFY(Backup::quickCheck(copy).ok);
    QCOMPARE(prompter.texts(),
             (QStringList{WarehouseValue::clearQuestion,
                          QStringLiteral("Kopia bazy danych sprzed oczyszczenia kartotek:\r") +
                              QDir::toNativeSeparators(copy) + QStringLiteral("\r\r") +
                              WarehouseValue::clearSecondQuestion}));

    // With the copies switched off by the user the question is the plain one.
    Backup::setEnabled(false);
    ScriptedPrompter plain;
    plain.answer(true);
    plain.answer(false);
    QVERIFY(!WarehouseValue::confirmClearing(db(), plain, now.addSecs(120)));
    QCOMPARE(plain.texts(),
             (QStringList{WarehouseValue::clearQuestion, WarehouseValue::clearSecondQuestion}));
}

void TestWarehouseValue::clearingWithoutMenusAsksNothing()
{
    ScriptedPrompter prompter;
    QVERIFY(!WarehouseValue::confirmClearing(db(), prompter, QDateTime(m_today, QTime(9, 0))));
    QVERIFY(prompter.messages().isEmpty());
}

void TestWarehouseValue::clearingStopsWhenTheCopyFails()
{
    addMenu({QStringLiteral("2024-03-01"), false});
    // A file where the archive folder should be.
    QFile blocker(Backup::archiveFolder(m_fixture->folder()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedPrompter prompter;
    prompter.answer(true);
    prompter.answer(true);
    QVERIFY(!WarehouseValue::confirmClearing(db(), prompter, QDateTime(m_today, QTime(9, 0))));
    QCOMPARE(prompter.messages().size(), 2);
    QVERIFY(!prompter.messages().at(1).question);
    QVERIFY(prompter.messages().at(1).text.startsWith(
        QStringLiteral("Nie udało się zapisać kopii bazy danych przed oczyszczeniem kartotek "
                       "magazynowych.")));
}

void TestWarehouseValue::killedClearingLeavesFileAsBefore()
{
    buildBusyLedger(100, 30);
    QVERIFY(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie")).toInt() >= 3000);
    QVERIFY(consistent());
    const QString before = databaseText(db());

    int statements = 0;
    {
        const QString copy = m_fixture->folder() + QStringLiteral("/count.mdb");
        QVERIFY(QFile::copy(m_fixture->path(), copy));
        Database counting;
        QVERIFY(counting.open(copy, Database::Mode::Shared));
        counting.setStatementHook([&statements](int statement) { statements = statement; });
        QCOMPARE(WarehouseValue::clearCards(counting, m_today).outcome, Run::Done);
    }
    QVERIFY(statements > 100);

    db().close();
    // Before the first statement, the last (the commit) and a seeded sample between.
    QList<int> killPoints{1, statements - 1, statements};
    QRandomGenerator random(7u);
    for (int i = 0; i < 8; ++i)
        killPoints << 2 + random.bounded(statements - 3);
    for (int killAt : killPoints) {
        QVERIFY2(KilledChild::runUntilKilled(m_fixture->path(),
                                             [&](const QString &path) {
                                                 Database child;
                                                 if (!child.open(path, Database::Mode::Shared))
                                                     return;
                                                 child.setStatementHook([killAt](int statement) {
                                                     if (statement == killAt)
                                                         KilledChild::dieHere();
                                                 });
                                                 WarehouseValue::clearCards(child, m_today);
                                             }),
                 qPrintable(QString::number(killAt)));
        QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
        QCOMPARE(databaseText(db()), before);
        QVERIFY(consistent());
        db().close();
    }
    QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
}

void TestWarehouseValue::killedRecomputeLeavesFileAsBefore()
{
    buildBusyLedger(100, 30);
    // Within the check's tolerance, yet every product gets written.
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Wartosc=Wartosc+0.004")));
    QVERIFY(consistent());
    const QString before = databaseText(db());

    int statements = 0;
    {
        const QString copy = m_fixture->folder() + QStringLiteral("/count.mdb");
        QVERIFY(QFile::copy(m_fixture->path(), copy));
        Database counting;
        QVERIFY(counting.open(copy, Database::Mode::Shared));
        counting.setStatementHook([&statements](int statement) { statements = statement; });
        const WarehouseValue::RunResult result = WarehouseValue::recompute(counting);
        QCOMPARE(result.outcome, Run::Done);
        QCOMPARE(result.changedProducts, 100);
    }
    QVERIFY(statements > 100);

    db().close();
    QList<int> killPoints{1, statements - 1, statements};
    QRandomGenerator random(11u);
    for (int i = 0; i < 8; ++i)
        killPoints << 2 + random.bounded(statements - 3);
    for (int killAt : killPoints) {
        QVERIFY2(KilledChild::runUntilKilled(m_fixture->path(),
                                             [&](const QString &path) {
                                                 Database child;
                                                 if (!child.open(path, Database::Mode::Shared))
                                                     return;
                                                 child.setStatementHook([killAt](int statement) {
                                                     if (statement == killAt)
                                                         KilledChild::dieHere();
                                                 });
                                                 WarehouseValue::recompute(child);
                                             }),
                 qPrintable(QString::number(killAt)));
        QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
        QCOMPARE(databaseText(db()), before);
        QVERIFY(consistent());
        db().close();
    }
    QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
}

QTEST_GUILESS_MAIN(TestWarehouseValue)
#include "tst_warehousevalue.moc"
