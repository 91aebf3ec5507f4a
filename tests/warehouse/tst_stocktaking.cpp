#include "core/database.h"
#include "killedchild.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/stocktaking.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(Stocktaking::Item)

class TestStocktaking : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void differences_data();
    void differences();
    void counts_data();
    void counts();
    void itemsInNameOrder();
    void postedAsOneStep();
    void refusedCountWritesNothing();
    void draftKeepsWhatWasTyped();
    void killedMidwayLeavesFileAsBefore();

private:
    Database &db() { return m_fixture->db(); }
    // A product brought in by a delivery, so that its ledger agrees with it.
    int deliver(const QString &name, const QString &quantity, const QString &price);
    QHash<int, float> countsOf(const QList<std::pair<QString, float>> &counted);

    std::unique_ptr<TestDatabase> m_fixture;
    const QDate m_today{2026, 12, 13};
};

void TestStocktaking::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

int TestStocktaking::deliver(const QString &name, const QString &quantity, const QString &price)
{
    Delivery::Input input;
    input.document = QStringLiteral("FV 1");
    input.date = QStringLiteral("2026-12-01");
    input.name = name;
    input.unit = QStringLiteral("kg");
    input.quantity = quantity;
    input.price = price;
    const auto outcome = Delivery::record(db(), input);
    const auto *line = std::get_if<Delivery::Recorded>(&outcome);
    return line ? line->productId : 0;
}

QHash<int, float> TestStocktaking::countsOf(const QList<std::pair<QString, float>> &counted)
{
    QHash<int, float> counts;
    for (const auto &[name, quantity] : counted)
        counts.insert(
            db().scalar(QStringLiteral("SELECT ID FROM K_Magazyn WHERE Nazwa=?"), {name}).toInt(),
            quantity);
    return counts;
}

// Valued at the product's average price, the count to the grosz; nothing left takes the whole
// value; a product holding nothing is valued at its last price; the same count changes nothing.
void TestStocktaking::differences_data()
{
    QTest::addColumn<float>("book");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("lastPrice");
    QTest::addColumn<float>("counted");
    QTest::addColumn<float>("quantity");
    QTest::addColumn<float>("gained");
    QTest::addColumn<bool>("refused");
    QTest::newRow("shortage") << 10.0f << 25.0f << 2.0f << 8.0f << -2.0f << -5.0f << false;
    QTest::newRow("surplus") << 10.0f << 25.0f << 2.0f << 12.5f << 2.5f << 6.25f << false;
    QTest::newRow("counted to nothing")
        << 3.0f << 10.005f << 3.0f << 0.0f << -3.0f << -10.005f << false;
    QTest::newRow("average kept to the grosz")
        << 3.0f << 10.005f << 3.0f << 2.0f << -1.0f << -3.335f << false;
    QTest::newRow("same count") << 3.0f << 10.005f << 3.0f << 3.0f << 0.0f << 0.0f << false;
    QTest::newRow("nothing held, last price")
        << 0.0f << 0.0f << 3.2f << 5.0f << 5.0f << 16.0f << false;
    QTest::newRow("stock below zero")
        << -2.0f << -5.0f << 2.5f << 1.0f << 3.0f << 7.5f << false;
    QTest::newRow("negative value") << 10.0f << -5.0f << 2.0f << 8.0f << 0.0f << 0.0f << true;
}

void TestStocktaking::differences()
{
    QFETCH(float, book);
    QFETCH(float, value);
    QFETCH(float, lastPrice);
    QFETCH(float, counted);
    Stocktaking::Item item;
    item.name = QStringLiteral("Mąka");
    item.book = book;
    item.value = value;
    item.lastPrice = lastPrice;
    const auto found = Stocktaking::difference(item, counted);
    QFETCH(bool, refused);
    QCOMPARE(std::holds_alternative<Refusal>(found), refused);
    if (refused) {
        QVERIFY(std::get<Refusal>(found).message.contains(QStringLiteral("MĄKA")));
        return;
    }
    QTEST(std::get<Stocktaking::Difference>(found).quantity, "quantity");
    QTEST(std::get<Stocktaking::Difference>(found).value, "gained");
}

void TestStocktaking::counts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<float>("quantity");
    QTest::addColumn<QString>("refusal"); // a word of it; empty: taken
    QTest::newRow("not counted") << QStringLiteral("  ") << false << 0.0f << QString();
    QTest::newRow("decimal comma") << QStringLiteral("12,5") << true << 12.5f << QString();
    QTest::newRow("grouped") << QStringLiteral(" 1 234,250 ") << true << 1234.25f << QString();
    QTest::newRow("zero") << QStringLiteral("0") << true << 0.0f << QString();
    QTest::newRow("letter") << QStringLiteral("12a") << false << 0.0f
                            << QStringLiteral("nie jest liczbą");
    QTest::newRow("negative") << QStringLiteral("-1") << false << 0.0f
                              << QStringLiteral("ujemna");
    QTest::newRow("above the bound") << QStringLiteral("100000") << false << 0.0f
                                     << QStringLiteral("mniejsza od 100 000");
    QTest::newRow("too many decimals") << QStringLiteral("1,2345") << false << 0.0f
                                       << QStringLiteral("po przecinku");
}

void TestStocktaking::counts()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    const auto parsed = Stocktaking::parseCount(typed, QStringLiteral("Mąka"));
    if (!refusal.isEmpty()) {
        QVERIFY(std::holds_alternative<Refusal>(parsed));
        QVERIFY2(std::get<Refusal>(parsed).message.contains(refusal),
                 qPrintable(std::get<Refusal>(parsed).message));
        return;
    }
    const std::optional<float> counted = std::get<std::optional<float>>(parsed);
    QTEST(counted.has_value(), "counted");
    if (counted)
        QTEST(*counted, "quantity");
}

void TestStocktaking::itemsInNameOrder()
{
    deliver(QStringLiteral("Żelatyna"), QStringLiteral("1"), QStringLiteral("10"));
    deliver(QStringLiteral("Łosoś"), QStringLiteral("2"), QStringLiteral("40"));
    deliver(QStringLiteral("Mąka"), QStringLiteral("5"), QStringLiteral("3"));
    QVERIFY(m_fixture->addProduct(QStringLiteral("Ananas")) > 0);
    const auto all = Stocktaking::items(db());
    QVERIFY(all);
    QStringList names;
    for (const Stocktaking::Item &item : *all)
        names << item.name;
    QCOMPARE(names, (QStringList{QStringLiteral("Ananas"), QStringLiteral("Łosoś"),
                                 QStringLiteral("Mąka"), QStringLiteral("Żelatyna")}));
    const auto held = Stocktaking::items(db(), {true, 0});
    QVERIFY(held);
    QCOMPARE(held->size(), 3);
    QCOMPARE(held->at(0).value, 80.0f);
}

// Each differing count becomes a correction with the day's reason; a product not counted and a
// count equal to the book write nothing; the ledger agrees with the products after it.
void TestStocktaking::postedAsOneStep()
{
    const int flour = deliver(QStringLiteral("Mąka"), QStringLiteral("10"), QStringLiteral("2,5"));
    const int salt = deliver(QStringLiteral("Sól"), QStringLiteral("4"), QStringLiteral("1,2"));
    deliver(QStringLiteral("Cukier"), QStringLiteral("6"), QStringLiteral("4"));
    deliver(QStringLiteral("Ryż"), QStringLiteral("3"), QStringLiteral("6"));
    QVERIFY(Stocktaking::saveDraft(db(), {m_today, {{flour, QStringLiteral("8")}}}));
    const auto items = Stocktaking::items(db());
    QVERIFY(items);
    const QHash<int, float> counts = countsOf({{QStringLiteral("Mąka"), 8.0f},
                                               {QStringLiteral("Sól"), 5.0f},
                                               {QStringLiteral("Cukier"), 6.0f}});
    const auto posted = Stocktaking::post(db(), m_today, *items, counts);
    QVERIFY(std::holds_alternative<Stocktaking::Posted>(posted));
    const auto &result = std::get<Stocktaking::Posted>(posted);
    QCOMPARE(result.corrections, 2);
    QCOMPARE(result.totals.counted, 3);
    QCOMPARE(result.totals.differing, 2);
    QCOMPARE(result.totals.shortages, 5.0);
    QCOMPARE(result.totals.surpluses, double(1.2f)); // summed from the kept figures

    std::optional<QSqlQuery> rows = db().select(QStringLiteral(
        "SELECT IDP, Ilosc, Cena, Uwagi, Data FROM K_Przyjmie WHERE Indeks='K' "
        "ORDER BY IDP"));
    QVERIFY(rows);
    QList<QStringList> written;
    while (rows->next())
        written << QStringList{rows->value(0).toString(), rows->value(1).toString(),
                               rows->value(2).toString(), rows->value(3).toString(),
                               rows->value(4).toString()};
    const QList<QStringList> expected{
        {QString::number(flour), QStringLiteral("-2"), QStringLiteral("-5"),
         QStringLiteral("Spis z natury 2026-12-13"), QStringLiteral("2026-12-13")},
        {QString::number(salt), QStringLiteral("1"), QStringLiteral("1.2000000476837158"),
         QStringLiteral("Spis z natury 2026-12-13"), QStringLiteral("2026-12-13")}};
    QCOMPARE(written, expected);
    QCOMPARE(db().scalar(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=?"), {flour})
                 .toFloat(),
             8.0f);
    bool read = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &read).isEmpty());
    QVERIFY(read);
    QVERIFY(Stocktaking::draft(db())->typed.isEmpty());
}

void TestStocktaking::refusedCountWritesNothing()
{
    deliver(QStringLiteral("Mąka"), QStringLiteral("10"), QStringLiteral("2,5"));
    const int odd = m_fixture->addProduct(QStringLiteral("Sól"), QStringLiteral("kg"), 2, -3);
    QVERIFY(odd > 0);
    const QString before = databaseText(db());
    const auto items = Stocktaking::items(db());
    QVERIFY(items);
    const auto posted =
        Stocktaking::post(db(), m_today, *items,
                          countsOf({{QStringLiteral("Mąka"), 8.0f}, {QStringLiteral("Sól"), 1.0f}}));
    QVERIFY(std::holds_alternative<Refusal>(posted));
    QVERIFY(std::get<Refusal>(posted).message.contains(QStringLiteral("SÓL")));
    QCOMPARE(databaseText(db()), before);
}

void TestStocktaking::draftKeepsWhatWasTyped()
{
    QCOMPARE(Stocktaking::draft(db())->typed.size(), 0);
    const Stocktaking::Draft typed{m_today, {{3, QStringLiteral("12,50")}, {7, QStringLiteral("1 000")},
                                             {9, QStringLiteral("  ")}}};
    QVERIFY(Stocktaking::saveDraft(db(), typed));
    const std::optional<Stocktaking::Draft> kept = Stocktaking::draft(db());
    QVERIFY(kept);
    QCOMPARE(kept->date, m_today);
    QCOMPARE(kept->typed, (QHash<int, QString>{{3, QStringLiteral("12,50")},
                                               {7, QStringLiteral("1 000")}}));
    QVERIFY(Stocktaking::dropDraft(db()));
    QVERIFY(Stocktaking::draft(db())->typed.isEmpty());
}

// The power going between any two statements of the posting: the file is as before, the draft
// with it, and the ledger agrees with the products.
void TestStocktaking::killedMidwayLeavesFileAsBefore()
{
    deliver(QStringLiteral("Mąka"), QStringLiteral("10"), QStringLiteral("2,5"));
    deliver(QStringLiteral("Sól"), QStringLiteral("4"), QStringLiteral("1,2"));
    deliver(QStringLiteral("Ryż"), QStringLiteral("3"), QStringLiteral("6"));
    const QHash<int, float> counts = countsOf({{QStringLiteral("Mąka"), 8.0f},
                                               {QStringLiteral("Sól"), 5.0f},
                                               {QStringLiteral("Ryż"), 0.0f}});
    QVERIFY(Stocktaking::saveDraft(db(), {m_today, {{1, QStringLiteral("8")}}}));
    const QString before = databaseText(db());
    const QDate today = m_today;
    const QString complaint = KilledChild::killBeforeEveryStatement(
        m_fixture->path(),
        [counts, today](Database &child) {
            const auto items = Stocktaking::items(child);
            if (items)
                Stocktaking::post(child, today, *items, counts);
        },
        [&] { return KilledChild::unchangedAndConsistent(db(), before); });
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

QTEST_GUILESS_MAIN(TestStocktaking)
#include "tst_stocktaking.moc"
