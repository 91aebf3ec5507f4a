#include "core/database.h"
#include "core/numbers.h"
#include "core/recordtablemodel.h"
#include "testdatabase.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/stockledger.h"

#include <QTest>

#include <memory>

using StockLedger::CardLine;
using StockLedger::Movement;
using StockLedger::Totals;

namespace {

// The cells of every row as the grid shows them.
QList<QStringList> texts(const RecordTableModel<CardLine> &model)
{
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.cellText(row, column);
        rows << cells;
    }
    return rows;
}

} // namespace

class TestStockLedger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void movementValue_data();
    void movementValue();
    void keptValues();
    void apply_data();
    void apply();

    void recordWritesRowAndProduct();
    void recordRoundsStoredFigures();
    void recordUnknownProductWritesNothing();
    void recordFailingUpdateWritesNothing();

    void stockCard();
    void stockCardIssueKinds_data();
    void stockCardIssueKinds();
    void stockCardShowsTheLedgerAsCheckReplaysIt();
    void stockCardFollowsTheOneReplay_data();
    void stockCardFollowsTheOneReplay();
    void stockCardOfEmptiedStock_data();
    void stockCardOfEmptiedStock();
    void stockCardOfUnknownProduct();
    void recentCard();
    void unreadableLedgerIsAFailure();
    void remarks();

    void monthSums_data();
    void monthSums();

    void consistentLedgerHasNoMismatch();
    void mismatches_data();
    void mismatches();
    void afterTableEdit_data();
    void afterTableEdit();
    void afterTableEditUnreadable();
    void replayFollowsWritingOrder();

private:
    Database &db() { return m_fixture->db(); }
    int addMovement(int productId, const QString &kind, const QString &date, float quantity,
                    float price, const QString &document = QStringLiteral("D"));
    int rowCount(const QString &table);

    std::unique_ptr<TestDatabase> m_fixture;
};

void TestStockLedger::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestStockLedger::cleanup()
{
    m_fixture.reset();
}

int TestStockLedger::addMovement(int productId, const QString &kind, const QString &date,
                                 float quantity, float price, const QString &document)
{
    const Movement movement{productId, QVariant(), QVariant(), document,   date,
                            quantity,  price,      kind,       QVariant(), QVariant()};
    if (!StockLedger::record(db(), movement))
        return -1;
    return db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Przyjmie")).toInt();
}

int TestStockLedger::rowCount(const QString &table)
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

void TestStockLedger::movementValue_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("expected");

    // Quantity 4, price 2.5 throughout.
    QTest::newRow("delivery") << "P" << 10.0f;
    QTest::newRow("carried over") << "R" << 10.0f;
    QTest::newRow("issue A") << "A" << 10.0f;
    QTest::newRow("issue B") << "B" << 10.0f;
    QTest::newRow("issue C") << "C" << 10.0f;
    QTest::newRow("correction is its price alone") << "K" << 2.5f;
}

void TestStockLedger::movementValue()
{
    QFETCH(QString, kind);
    QFETCH(float, expected);
    QCOMPARE(StockLedger::movementValue(kind, 4.0f, 2.5f), expected);
}

// A carried-over state is worth the value it keeps, and a delivery the value its price cannot
// give back; an issue and a correction are worth what their quantity and price make, whatever
// they keep.
void TestStockLedger::keptValues()
{
    // Compared in double precision: as floats, 99,999 would pass for 100.
    QCOMPARE(double(StockLedger::movementValue(QStringLiteral("P"), 300, 0.33333f, 100.0f)), 100.0);
    QCOMPARE(StockLedger::movementValue(QStringLiteral("P"), 300, 0.33333f, QVariant()),
             300 * 0.33333f);
    // Priced by the unit, or a value the price gives back to 3 decimals: quantity x price.
    QCOMPARE(StockLedger::movementValue(QStringLiteral("P"), 3, 3.33333f, 10.0f), 3 * 3.33333f);
    QCOMPARE(StockLedger::movementValue(QStringLiteral("P"), 0.5f, 1.2345f, 0.617f),
             0.5f * 1.2345f);
    QCOMPARE(StockLedger::movementValue(QStringLiteral("R"), 5, 1.80001f, 9.0f), 9.0f);
    QCOMPARE(StockLedger::movementValue(QStringLiteral("A"), -4, 2.5f, -9.0f), -10.0f);
    QCOMPARE(StockLedger::movementValue(QStringLiteral("K"), 0, 3.5f, 1.0f), 3.5f);
    const Totals after = StockLedger::apply(Totals{10, 20}, QStringLiteral("P"), 300, 0.33333f,
                                            Numbers::toStored(100.0f));
    QCOMPARE(double(after.quantity), 310.0);
    QCOMPARE(double(after.value), 120.0);
}

void TestStockLedger::apply_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("stan");
    QTest::addColumn<float>("wartosc");
    QTest::addColumn<float>("quantity");
    QTest::addColumn<float>("price");
    QTest::addColumn<float>("expectedStan");
    QTest::addColumn<float>("expectedWartosc");

    QTest::newRow("delivery adds") << "P" << 10.0f << 25.0f << 4.0f << 3.0f << 14.0f << 37.0f;
    QTest::newRow("carried over adds") << "R" << 0.0f << 0.0f << 12.5f << 2.0f << 12.5f << 25.0f;
    QTest::newRow("issue lowers") << "A" << 10.0f << 25.0f << -4.0f << 2.5f << 6.0f << 15.0f;
    QTest::newRow("correction adds its price as value")
        << "K" << 10.0f << 25.0f << 2.0f << 3.0f << 12.0f << 28.0f;
    QTest::newRow("correction of value only")
        << "K" << 10.0f << 25.0f << 0.0f << 3.5f << 10.0f << 28.5f;

    // Leaving no stock behind leaves no value behind, except for incoming stock.
    QTest::newRow("issue A empties with value left over")
        << "A" << 10.0f << 25.0f << -10.0f << 2.4f << 0.0f << 0.0f;
    QTest::newRow("issue B empties") << "B" << 10.0f << 25.0f << -10.0f << 2.4f << 0.0f << 0.0f;
    QTest::newRow("issue C empties") << "C" << 10.0f << 25.0f << -10.0f << 2.4f << 0.0f << 0.0f;
    QTest::newRow("correction empties") << "K" << 10.0f << 25.0f << -10.0f << 0.0f << 0.0f << 0.0f;
    QTest::newRow("correction to 0.004 counts as empty")
        << "K" << 10.0f << 25.0f << -9.996f << -1.0f << 0.004f << 0.0f;
    QTest::newRow("correction to -0.004 counts as empty")
        << "K" << 10.0f << 25.0f << -10.004f << 0.0f << -0.004f << 0.0f;
    // 0.005 is held just below the tie, so it rounds to 0.00 as well.
    QTest::newRow("issue to 0.005 counts as empty")
        << "A" << 10.0f << 25.0f << -9.995f << 2.0f << 0.005f << 0.0f;
    QTest::newRow("correction to 0.006 keeps the value")
        << "K" << 10.0f << 25.0f << -9.994f << 0.0f << 0.006f << 25.0f;
    QTest::newRow("value added to empty stock vanishes")
        << "K" << 0.0f << 0.0f << 0.0f << 5.0f << 0.0f << 0.0f;
    QTest::newRow("delivery into negative stock keeps the value")
        << "P" << -5.0f << -10.0f << 5.0f << 3.0f << 0.0f << 5.0f;
    QTest::newRow("carried over to zero keeps the value")
        << "R" << -5.0f << -10.0f << 5.0f << 3.0f << 0.0f << 5.0f;
    QTest::newRow("issue into negative stock")
        << "A" << 1.0f << 2.0f << -3.0f << 2.0f << -2.0f << -4.0f;

    QTest::newRow("quantity to 3 decimals")
        << "P" << 0.0f << 0.0f << 1.2344f << 1.0f << 1.234f << 1.234f;
    QTest::newRow("value to 3 decimals") << "P" << 0.0f << 0.0f << 3.0f << 0.33333f << 3.0f << 1.0f;
    QTest::newRow("quantity tie to even")
        << "P" << 0.0f << 0.0f << 0.0625f << 1.0f << 0.062f << 0.062f;
    QTest::newRow("value tie to even, down")
        << "P" << 0.0f << 0.0f << 1.0f << 0.0625f << 1.0f << 0.062f;
    QTest::newRow("value tie to even, up")
        << "P" << 0.0f << 0.0f << 1.0f << 0.1875f << 1.0f << 0.188f;
    QTest::newRow("sum rounded, not the parts")
        << "P" << 0.0004f << 0.0004f << 0.0004f << 1.0f << 0.001f << 0.001f;
}

void TestStockLedger::apply()
{
    QFETCH(QString, kind);
    QFETCH(float, stan);
    QFETCH(float, wartosc);
    QFETCH(float, quantity);
    QFETCH(float, price);
    QFETCH(float, expectedStan);
    QFETCH(float, expectedWartosc);

    const Totals after = StockLedger::apply(Totals{stan, wartosc}, kind, quantity, price);
    QCOMPARE(after.quantity, expectedStan);
    QCOMPARE(after.value, expectedWartosc);
}

void TestStockLedger::recordWritesRowAndProduct()
{
    const int id = m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 2, 5);
    const int other = m_fixture->addProduct(QStringLiteral("Cukier"), QStringLiteral("kg"), 1, 3);
    const Movement movement{id,
                            4,
                            17,
                            QStringLiteral("FV 1/2024"),
                            QStringLiteral("2024-03-05"),
                            10,
                            2.5f,
                            QStringLiteral("P"),
                            QStringLiteral("uwaga"),
                            25.0};
    const std::optional<Totals> after = StockLedger::record(db(), movement);
    QVERIFY(after);
    QCOMPARE(after->quantity, 12.0f);
    QCOMPARE(after->value, 30.0f);

    const std::optional<Totals> stored = StockLedger::totalsOf(db(), id);
    QVERIFY(stored);
    QCOMPARE(stored->quantity, 12.0f);
    QCOMPARE(stored->value, 30.0f);
    const std::optional<Totals> untouched = StockLedger::totalsOf(db(), other);
    QVERIFY(untouched);
    QCOMPARE(untouched->quantity, 1.0f);
    QCOMPARE(untouched->value, 3.0f);

    std::optional<QSqlQuery> row = db().select(
        QStringLiteral("SELECT IDP, IDD, IDK, Dokument, Data, Ilosc, Cena, Indeks, Uwagi, Wartosc "
                       "FROM K_Przyjmie"));
    QVERIFY(row && row->next());
    QCOMPARE(row->value(0).toInt(), id);
    QCOMPARE(row->value(1).toInt(), 4);
    QCOMPARE(row->value(2).toInt(), 17);
    QCOMPARE(row->value(3).toString(), QStringLiteral("FV 1/2024"));
    QCOMPARE(row->value(4).toString(), QStringLiteral("2024-03-05"));
    QCOMPARE(row->value(5).toDouble(), 10.0);
    QCOMPARE(row->value(6).toDouble(), 2.5);
    QCOMPARE(row->value(7).toString(), QStringLiteral("P"));
    QCOMPARE(row->value(8).toString(), QStringLiteral("uwaga"));
    QCOMPARE(row->value(9).toDouble(), 25.0);
    QVERIFY(!row->next());
}

void TestStockLedger::recordRoundsStoredFigures()
{
    const int id = m_fixture->addProduct(QStringLiteral("Mąka"));
    const Movement movement{id,
                            QVariant(),
                            QVariant(),
                            QStringLiteral("FV"),
                            QStringLiteral("2024-03-05"),
                            1.23456f,
                            2.1234567f,
                            QStringLiteral("P"),
                            QVariant(),
                            QVariant()};
    QVERIFY(StockLedger::record(db(), movement));
    std::optional<QSqlQuery> row = db().select(QStringLiteral(
        "SELECT Ilosc, Cena, Wartosc IS NULL, IDD IS NULL, IDK IS NULL, Uwagi IS NULL "
        "FROM K_Przyjmie"));
    QVERIFY(row && row->next());
    QCOMPARE(float(row->value(0).toDouble()), 1.235f);
    QCOMPARE(float(row->value(1).toDouble()), 2.12346f);
    QVERIFY(row->value(2).toBool());
    QVERIFY(row->value(3).toBool());
    QVERIFY(row->value(4).toBool());
    QVERIFY(row->value(5).toBool());
    // The product takes the stored figures: 1.235 x 2.12346 = 2.6224731.
    const std::optional<Totals> totals = StockLedger::totalsOf(db(), id);
    QVERIFY(totals);
    QCOMPARE(totals->quantity, 1.235f);
    QCOMPARE(totals->value, 2.622f);
}

void TestStockLedger::recordUnknownProductWritesNothing()
{
    const int id = m_fixture->addProduct(QStringLiteral("Mąka"));
    QVERIFY(
        !StockLedger::record(db(), Movement{id + 100, QVariant(), QVariant(), QStringLiteral("FV"),
                                            QStringLiteral("2024-03-05"), 1, 1, QStringLiteral("P"),
                                            QVariant(), QVariant()}));
    QCOMPARE(rowCount(QStringLiteral("K_Przyjmie")), 0);
}

void TestStockLedger::recordFailingUpdateWritesNothing()
{
    const int id = m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 3, 6);
    QVERIFY(addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-01"), 1, 1) > 0);
    // The product can no longer be written: the ledger row written before must go too.
    QVERIFY(db().exec(QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON K_Magazyn "
                                     "BEGIN SELECT RAISE(ABORT, 'frozen'); END")));
    QVERIFY(!StockLedger::record(db(), Movement{id, QVariant(), QVariant(), QStringLiteral("FV"),
                                                QStringLiteral("2024-03-05"), 5, 2,
                                                QStringLiteral("P"), QVariant(), QVariant()}));
    QCOMPARE(rowCount(QStringLiteral("K_Przyjmie")), 1);
    const std::optional<Totals> totals = StockLedger::totalsOf(db(), id);
    QVERIFY(totals);
    QCOMPARE(totals->quantity, 4.0f);
    QCOMPARE(totals->value, 7.0f);
    QCOMPARE(db().transactionDepth(), 0);
}

void TestStockLedger::stockCard()
{
    const int id = m_fixture->addProduct(QStringLiteral("Masło"));
    const int other = m_fixture->addProduct(QStringLiteral("Cukier"));
    // Written out of date order; the card goes by the order of writing, newest first, as the
    // stock moved.
    const int carried = addMovement(id, QStringLiteral("R"), QStringLiteral("2024-03-01"), 10, 2.5f,
                                    QStringLiteral("Bilans otwarcia"));
    const int issue = addMovement(id, QStringLiteral("A"), QStringLiteral("2024-03-10"), -2, 2.5f,
                                  QStringLiteral("A1523"));
    QVERIFY(addMovement(other, QStringLiteral("P"), QStringLiteral("2024-03-07"), 3, 4) > 0);
    const int delivery = addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-05"), 2,
                                     617.25f, QStringLiteral("FV 2"));
    const int correction = addMovement(id, QStringLiteral("K"), QStringLiteral("2024-03-10"), -1,
                                       -2, QStringLiteral("Korekta"));

    const std::optional<QList<CardLine>> lines = StockLedger::stockCard(db(), id);
    QVERIFY(lines);
    QCOMPARE(lines->size(), 4);
    QCOMPARE(lines->at(2).quantity, -2.0f);
    QCOMPARE(lines->at(2).after.quantity, 8.0f);
    QCOMPARE(lines->at(2).after.value, 20.0f);
    QCOMPARE(lines->at(0).after.quantity, StockLedger::totalsOf(db(), id)->quantity);
    QCOMPARE(lines->at(0).after.value, StockLedger::totalsOf(db(), id)->value);

    RecordTableModel<CardLine> model(StockLedger::cardLayout());
    model.setRecords(*lines);
    const QList<QStringList> rows = texts(model);
    QCOMPARE(model.keyAt(0), correction);
    QCOMPARE(rows.at(0), QStringList({"Korekta", "", "Korekta", "o:", "-1,00", "", "Korekta",
                                      "o:", "-2,00", "", "2024-03-10", "Korekta"}));
    QCOMPARE(model.rowBackground(0), QColor(255, 255, 0));

    QCOMPARE(model.keyAt(1), delivery);
    QCOMPARE(rows.at(1), QStringList({"617,25", "", "2,00", "", "10,00", "", "1 234,50", "",
                                      "1 254,50", "", "2024-03-05", "FV 2"}));
    QCOMPARE(model.keyAt(2), issue);
    QCOMPARE(rows.at(2), QStringList({"2,50", "", "", "2,00", "8,00", "", "", "-5,00", "20,00", "",
                                      "2024-03-10", "A1523"}));
    QCOMPARE(model.keyAt(3), carried);
    QCOMPARE(rows.at(3), QStringList({"2,50", "", "10,00", "", "10,00", "", "25,00", "", "25,00",
                                      "", "2024-03-01", "Bilans otwarcia"}));
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY2(!model.rowBackground(i).isValid(), qPrintable(QString::number(i)));
}

void TestStockLedger::stockCardIssueKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("A") << "A";
    QTest::newRow("B") << "B";
    QTest::newRow("C") << "C";
}

void TestStockLedger::stockCardIssueKinds()
{
    QFETCH(QString, kind);
    const int id = m_fixture->addProduct(QStringLiteral("Jaja"));
    QVERIFY(addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-01"), 1500, 0.8f) > 0);
    QVERIFY(addMovement(id, kind, QStringLiteral("2024-03-02"), -1234.5f, 0.8f,
                        kind + QStringLiteral("77")) > 0);

    RecordTableModel<CardLine> model(StockLedger::cardLayout());
    model.setRecords(StockLedger::stockCard(db(), id).value_or(QList<CardLine>()));
    const QList<QStringList> rows = texts(model);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), QStringList({"0,80", "", "", "1 234,50", "265,50", "", "", "-987,60",
                                      "212,40", "", "2024-03-02", kind + "77"}));
    QCOMPARE(rows.at(1), QStringList({"0,80", "", "1 500,00", "", "1 500,00", "", "1 200,00", "",
                                      "1 200,00", "", "2024-03-01", "D"}));
}

// Stock the product holds apart from its ledger (taken over from before it, or changed by hand)
// is not spread over the card: the card shows what the ledger adds up to, the figures `check`
// compares, and the difference stays for `check` and the recomputation to find.
void TestStockLedger::stockCardShowsTheLedgerAsCheckReplaysIt()
{
    const int id = m_fixture->addProduct(QStringLiteral("Ryż"), QStringLiteral("kg"), 5, 12);
    QVERIFY(addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-01"), 10, 2.5f) > 0);
    QVERIFY(addMovement(id, QStringLiteral("A"), QStringLiteral("2024-03-02"), -3, 2.5f) > 0);

    const QList<CardLine> lines = StockLedger::stockCard(db(), id).value_or(QList<CardLine>());
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).after.quantity, 7.0f);
    QCOMPARE(lines.at(0).after.value, 17.5f);
    QCOMPARE(lines.at(1).after.quantity, 10.0f);
    QCOMPARE(lines.at(1).after.value, 25.0f);
    const QList<LedgerConsistency::Mismatch> found = LedgerConsistency::findMismatches(db());
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().ledgerQuantity, double(lines.at(0).after.quantity));
    QCOMPARE(found.first().ledgerValue, double(lines.at(0).after.value));
}

void TestStockLedger::stockCardFollowsTheOneReplay_data()
{
    QTest::addColumn<bool>("deliveryAfterCorrection");
    QTest::addColumn<QList<int>>("cardOrder"); // movements by the order they were written: 0, 1, 2
    QTest::addColumn<QList<float>>("quantities"); // after each row of the card
    QTest::addColumn<QList<float>>("values");

    // 10 at 2,00 on 03-10; a delivery of 5 at 3,00 back-dated to 03-11; a correction of -10
    // worth -19,00 on 03-12. Written in that order the correction leaves 5 worth 16,00.
    QTest::newRow("written in date order")
        << false << QList<int>{2, 1, 0} << QList<float>{5, 15, 10} << QList<float>{16, 35, 20};
    // The correction written before the back-dated delivery emptied the stock, so the zero rule
    // took the 1,00 it left: the product holds 5 worth 15,00. Replayed by date the correction
    // would leave 5 worth 16,00, and a card made to meet 15,00 would show the first delivery's
    // 10 at 2,00 as worth 19,00.
    QTest::newRow("back-dated delivery after the emptying correction")
        << true << QList<int>{2, 1, 0} << QList<float>{5, 0, 10} << QList<float>{15, 0, 20};
}

// The card's running figures are the one replay `check` and the recomputation use, row for row:
// in the order the movements were written, the zero rule where it struck.
void TestStockLedger::stockCardFollowsTheOneReplay()
{
    QFETCH(bool, deliveryAfterCorrection);
    QFETCH(QList<int>, cardOrder);
    QFETCH(QList<float>, quantities);
    QFETCH(QList<float>, values);

    const int id = m_fixture->addProduct(QStringLiteral("Kasza"));
    QList<int> written;
    written << addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-10"), 10, 2);
    const auto correct = [&] {
        written << addMovement(id, QStringLiteral("K"), QStringLiteral("2024-03-12"), -10, -19,
                               QStringLiteral("Korekta"));
    };
    if (!deliveryAfterCorrection)
        written << addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-11"), 5, 3);
    correct();
    if (deliveryAfterCorrection)
        written << addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-11"), 5, 3);
    QVERIFY(!written.contains(-1));

    bool read = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &read).isEmpty());
    QVERIFY(read);
    const QList<CardLine> card = StockLedger::stockCard(db(), id).value_or(QList<CardLine>());
    QCOMPARE(card.size(), 3);
    QList<int> order;
    QList<float> cardQuantities;
    QList<float> cardValues;
    for (const CardLine &line : card) {
        order << written.indexOf(line.id);
        cardQuantities << line.after.quantity;
        cardValues << line.after.value;
    }
    QCOMPARE(order, cardOrder);
    QCOMPARE(cardQuantities, quantities);
    QCOMPARE(cardValues, values);
    // The newest row shows what the product holds, as the replay of `check` ends.
    const std::optional<Totals> product = StockLedger::totalsOf(db(), id);
    QVERIFY(product);
    QCOMPARE(card.first().after.quantity, product->quantity);
    QCOMPARE(card.first().after.value, product->value);
    const std::optional<QHash<int, LedgerConsistency::Replay>> replayed =
        LedgerConsistency::replay(db());
    QVERIFY(replayed);
    QCOMPARE(replayed->value(id).totals.value, card.first().after.value);
}

void TestStockLedger::stockCardOfEmptiedStock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("quantity");
    QTest::addColumn<float>("price");

    QTest::newRow("emptied by an issue") << "A" << -10.0f << 2.4f;
    QTest::newRow("emptied by a correction") << "K" << -10.0f << 0.0f;
}

void TestStockLedger::stockCardOfEmptiedStock()
{
    QFETCH(QString, kind);
    QFETCH(float, quantity);
    QFETCH(float, price);

    // The last movement left no stock and so no value, yet the delivery before it
    // still shows the stock it made: 10 at 2,50.
    const int id = m_fixture->addProduct(QStringLiteral("Kasza"));
    QVERIFY(addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-01"), 10, 2.5f) > 0);
    QVERIFY(addMovement(id, kind, QStringLiteral("2024-03-02"), quantity, price) > 0);
    const std::optional<Totals> totals = StockLedger::totalsOf(db(), id);
    QVERIFY(totals);
    QCOMPARE(totals->value, 0.0f);

    const QList<CardLine> lines = StockLedger::stockCard(db(), id).value_or(QList<CardLine>());
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1).after.quantity, 10.0f);
    QCOMPARE(lines.at(1).after.value, 25.0f);
}

void TestStockLedger::stockCardOfUnknownProduct()
{
    const int id = m_fixture->addProduct(QStringLiteral("Kasza"));
    QVERIFY(addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-01"), 10, 2.5f) > 0);
    const std::optional<QList<CardLine>> unknown = StockLedger::stockCard(db(), id + 1);
    QVERIFY(unknown);
    QVERIFY(unknown->isEmpty());
    const std::optional<QList<CardLine>> none =
        StockLedger::stockCard(db(), m_fixture->addProduct(QStringLiteral("Pusty")));
    QVERIFY(none);
    QVERIFY(none->isEmpty());
}

void TestStockLedger::recentCard()
{
    const int id = m_fixture->addProduct(QStringLiteral("Masło"));
    QVERIFY(addMovement(id, QStringLiteral("R"), QStringLiteral("2024-03-01"), 10, 2.5f) > 0);
    const int correction =
        addMovement(id, QStringLiteral("K"), QStringLiteral("2024-03-02"), -1, -2);
    // Behind the delivery dialog every movement but a delivery is an issue, on no colour.
    RecordTableModel<CardLine> model(StockLedger::recentCardLayout());
    model.setRecords(StockLedger::recentCard(db(), id).value_or(QList<CardLine>()));
    const QList<QStringList> rows = texts(model);
    QCOMPARE(model.keyAt(0), correction);
    QCOMPARE(
        rows,
        QList<QStringList>(
            {{"-2,00", "", "", "1,00", "9,00", "", "", "2,00", "23,00", "", "2024-03-02", "D"},
             {"2,50", "", "", "10,00", "10,00", "", "", "25,00", "25,00", "", "2024-03-01", "D"}}));
    QVERIFY(!model.rowBackground(0).isValid());
    QCOMPARE(model.columnHeader(4), QStringLiteral("Ilość         Stan"));

    for (int i = 0; i < 25; ++i)
        QVERIFY(addMovement(id, QStringLiteral("P"), QStringLiteral("2024-01-01"), 1, 1) > 0);
    const QList<CardLine> recent = StockLedger::recentCard(db(), id).value_or(QList<CardLine>());
    QCOMPARE(recent.size(), 20);
    QVERIFY(recent.first().id > recent.last().id);
}

// A ledger that cannot be read is told apart from a product without movements, and a month's
// sums from a month without deliveries.
void TestStockLedger::unreadableLedgerIsAFailure()
{
    const int id = m_fixture->addProduct(QStringLiteral("Kasza"));
    QVERIFY(addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-01"), 10, 2.5f) > 0);
    QCOMPARE(StockLedger::monthDeliveryValue(db(), QDate(2024, 3, 1)).value_or(-1), 25.0);
    QCOMPARE(StockLedger::monthCorrectionValue(db(), QDate(2024, 3, 1)).value_or(-1), 0.0);
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Przyjmie RENAME TO K_PrzyjmieStare")));
    QVERIFY(!StockLedger::monthDeliveryValue(db(), QDate(2024, 3, 1)));
    QVERIFY(!StockLedger::monthCorrectionValue(db(), QDate(2024, 3, 1)));
    QVERIFY(!StockLedger::stockCard(db(), id));
    QVERIFY(!StockLedger::recentCard(db(), id));
}

void TestStockLedger::remarks()
{
    const int id = m_fixture->addProduct(QStringLiteral("Olej"));
    const int delivery = addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-01"), 1, 1);
    QVERIFY(
        StockLedger::record(db(), Movement{id, 0, QVariant(), QStringLiteral("Korekta"),
                                           QStringLiteral("2024-03-02"), -1, 0, QStringLiteral("K"),
                                           QStringLiteral("Stłuczona butelka"), QVariant()}));
    const int correction = db().scalar(QStringLiteral("SELECT MAX(ID) FROM K_Przyjmie")).toInt();
    QCOMPARE(StockLedger::remarksOf(db(), correction), QStringLiteral("Stłuczona butelka"));
    QCOMPARE(StockLedger::remarksOf(db(), delivery), QString());
    QCOMPARE(StockLedger::remarksOf(db(), correction + 1), QString());
}

void TestStockLedger::monthSums_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<double>("deliveries");
    QTest::addColumn<double>("corrections");

    // 20 + 0.125: the sum of the lines as the deliveries report prints them, 20,00 + 0,13, so
    // that the monthly summary's receipts equal that report's total.
    QTest::newRow("March, mid-month") << QDate(2024, 3, 17) << 20.13 << 3.5;
    QTest::newRow("March, first day") << QDate(2024, 3, 1) << 20.13 << 3.5;
    QTest::newRow("March, last day") << QDate(2024, 3, 31) << 20.13 << 3.5;
    QTest::newRow("leap February") << QDate(2024, 2, 10) << 7.0 << -1.25;
    QTest::newRow("April") << QDate(2024, 4, 30) << 100.0 << 0.0;
    QTest::newRow("empty month") << QDate(2024, 6, 1) << 0.0 << 0.0;
    QTest::newRow("same month a year before") << QDate(2023, 3, 15) << 0.0 << 0.0;
}

void TestStockLedger::monthSums()
{
    QFETCH(QDate, day);
    QFETCH(double, deliveries);
    QFETCH(double, corrections);

    const int id = m_fixture->addProduct(QStringLiteral("Mleko"));
    const auto add = [&](const char *kind, const char *date, float quantity, float price) {
        return addMovement(id, QString::fromLatin1(kind), QString::fromLatin1(date), quantity,
                           price) > 0;
    };
    QVERIFY(add("P", "2024-02-01", 1, 3));
    QVERIFY(add("P", "2024-02-29", 2, 2));
    QVERIFY(add("K", "2024-02-29", 0, -1.25f));
    QVERIFY(add("P", "2024-03-01", 2, 10));
    QVERIFY(add("P", "2024-03-31", 1, 0.125f));
    QVERIFY(add("K", "2024-03-15", 5, 1.5f));
    QVERIFY(add("K", "2024-03-31", 0, 2));
    // Neither a carried-over state nor an issue counts as a delivery.
    QVERIFY(add("R", "2024-03-01", 40, 1));
    QVERIFY(add("A", "2024-03-20", -3, 2));
    QVERIFY(add("P", "2024-04-01", 50, 2));

    QCOMPARE(float(StockLedger::monthDeliveryValue(db(), day).value_or(-1)), float(deliveries));
    QCOMPARE(float(StockLedger::monthCorrectionValue(db(), day).value_or(-1)), float(corrections));
}

void TestStockLedger::consistentLedgerHasNoMismatch()
{
    const int first = m_fixture->addProduct(QStringLiteral("Mleko"));
    const int second = m_fixture->addProduct(QStringLiteral("Chleb"));
    m_fixture->addProduct(QStringLiteral("Bez ruchów"));
    QVERIFY(addMovement(first, QStringLiteral("P"), QStringLiteral("2024-03-01"), 10, 2.5f) > 0);
    QVERIFY(addMovement(first, QStringLiteral("A"), QStringLiteral("2024-03-02"), -10, 2.4f) > 0);
    QVERIFY(addMovement(first, QStringLiteral("R"), QStringLiteral("2024-03-03"), 3, 1.1f) > 0);
    QVERIFY(addMovement(second, QStringLiteral("P"), QStringLiteral("2024-03-01"), 0.333f,
                        3.33333f) > 0);
    QVERIFY(addMovement(second, QStringLiteral("K"), QStringLiteral("2024-03-02"), 0, 0.5f) > 0);

    bool ok = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &ok).isEmpty());
    QVERIFY(ok);
}

void TestStockLedger::mismatches_data()
{
    QTest::addColumn<double>("stanChange");
    QTest::addColumn<double>("wartoscChange");
    QTest::addColumn<bool>("reported");

    QTest::newRow("quantity off") << 0.5 << 0.0 << true;
    QTest::newRow("value off") << 0.0 << -0.02 << true;
    QTest::newRow("within the tolerance") << 0.005 << 0.005 << false;
}

void TestStockLedger::mismatches()
{
    QFETCH(double, stanChange);
    QFETCH(double, wartoscChange);
    QFETCH(bool, reported);

    const int id = m_fixture->addProduct(QStringLiteral("Mleko"));
    const int other = m_fixture->addProduct(QStringLiteral("Chleb"));
    QVERIFY(addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-01"), 10, 2.5f) > 0);
    QVERIFY(addMovement(id, QStringLiteral("A"), QStringLiteral("2024-03-02"), -4, 2.5f) > 0);
    QVERIFY(addMovement(other, QStringLiteral("P"), QStringLiteral("2024-03-01"), 1, 1) > 0);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Stan=Stan+?, Wartosc=Wartosc+? "
                                     "WHERE ID=?"),
                      {stanChange, wartoscChange, id}));

    bool ok = false;
    const QList<LedgerConsistency::Mismatch> found = LedgerConsistency::findMismatches(db(), &ok);
    QVERIFY(ok);
    if (!reported) {
        QVERIFY(found.isEmpty());
        return;
    }
    QCOMPARE(found.size(), 1);
    const LedgerConsistency::Mismatch &m = found.first();
    QCOMPARE(m.productId, id);
    QCOMPARE(m.name, QStringLiteral("Mleko"));
    QCOMPARE(float(m.quantity), float(6 + stanChange));
    QCOMPARE(float(m.ledgerQuantity), 6.0f);
    QCOMPARE(float(m.value), float(15 + wartoscChange));
    QCOMPARE(float(m.ledgerValue), 15.0f);
}

void TestStockLedger::afterTableEdit_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("outOfStep");
    QTest::addColumn<QString>("expected");

    QTest::newRow("products agree with the ledger") << "K_Magazyn" << 0 << QString();
    QTest::newRow("a table without stock figures") << "K_Dostawcy" << 2 << QString();
    QTest::newRow("one product apart")
        << "K_Magazyn" << 1
        << QStringLiteral("Stan lub wartość 1 produktu nie zgadza się teraz z kartoteką "
                          "magazynową:\rP1");
    QTest::newRow("a ledger row changed")
        << "K_Przyjmie" << 2
        << QStringLiteral("Stan lub wartość 2 produktów nie zgadza się teraz z kartoteką "
                          "magazynową:\rP1\rP2");
    // Only the first five are named; the count is of them all.
    QTest::newRow("more than five apart")
        << "K_Magazyn" << 7
        << QStringLiteral("Stan lub wartość 7 produktów nie zgadza się teraz z kartoteką "
                          "magazynową:\rP1\rP2\rP3\rP4\rP5");
}

void TestStockLedger::afterTableEdit()
{
    QFETCH(QString, table);
    QFETCH(int, outOfStep);
    QFETCH(QString, expected);

    for (int n = 1; n <= 8; ++n) {
        const int id = m_fixture->addProduct(QStringLiteral("P%1").arg(n));
        QVERIFY(addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-01"), 2, 1.5f) > 0);
        if (n <= outOfStep)
            QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Stan=Stan+1 WHERE ID=?"), {id}));
    }
    QCOMPARE(LedgerConsistency::afterTableEdit(db(), table), expected);
}

void TestStockLedger::afterTableEditUnreadable()
{
    // A ledger that cannot be read is said so, never taken for one that agrees.
    QVERIFY(db().exec(QStringLiteral("DROP TABLE K_Przyjmie")));
    QVERIFY(LedgerConsistency::afterTableEdit(db(), QStringLiteral("K_Magazyn"))
                .startsWith(QStringLiteral("Nie udało się sprawdzić kartotek magazynowych.\r")));
}

void TestStockLedger::replayFollowsWritingOrder()
{
    // An issue dated before the delivery but written after it emptied the stock
    // and wiped the value left over; replayed by date it would leave 1,00.
    const int id = m_fixture->addProduct(QStringLiteral("Mleko"));
    QVERIFY(addMovement(id, QStringLiteral("P"), QStringLiteral("2024-03-10"), 10, 2.5f) > 0);
    QVERIFY(addMovement(id, QStringLiteral("A"), QStringLiteral("2024-03-01"), -10, 2.4f) > 0);
    QVERIFY(LedgerConsistency::findMismatches(db()).isEmpty());

    // A product with stock but no ledger at all is out of step.
    const int orphan = m_fixture->addProduct(QStringLiteral("Sól"), QStringLiteral("kg"), 2, 3);
    const QList<LedgerConsistency::Mismatch> found = LedgerConsistency::findMismatches(db());
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().productId, orphan);
    QCOMPARE(found.first().ledgerQuantity, 0.0);
    QCOMPARE(found.first().ledgerValue, 0.0);
}

QTEST_GUILESS_MAIN(TestStockLedger)
#include "tst_stockledger.moc"
