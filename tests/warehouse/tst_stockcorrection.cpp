#include "core/database.h"
#include "core/recordtablemodel.h"
#include "killedchild.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/stockcorrection.h"
#include "warehouse/stockledger.h"

#include <QTest>

#include <memory>

class TestStockCorrection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void correctionRow();
    void newTotals_data();
    void newTotals();
    void valueOnlyCountsInTheMonth();
    void unknownProductWritesNothing();
    void killedMidwayLeavesFileAsBefore();

private:
    Database &db() { return m_fixture->db(); }
    // A product with 10 in stock worth 25,00, received on 2024-03-01.
    int deliveredProduct();
    QString snapshot();

    std::unique_ptr<TestDatabase> m_fixture;
    const QDate m_today{2024, 3, 12};
};

void TestStockCorrection::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestStockCorrection::cleanup()
{
    m_fixture.reset();
}

int TestStockCorrection::deliveredProduct()
{
    Delivery::Input input;
    input.document = QStringLiteral("FV 1");
    input.date = QStringLiteral("2024-03-01");
    input.name = QStringLiteral("Mąka");
    input.unit = QStringLiteral("kg");
    input.quantity = QStringLiteral("10");
    input.price = QStringLiteral("2,5");
    const std::variant<Refusal, Delivery::Recorded> result = Delivery::record(db(), input);
    const Delivery::Recorded *done = std::get_if<Delivery::Recorded>(&result);
    return done ? done->productId : -1;
}

QString TestStockCorrection::snapshot()
{
    return db()
        .scalar(QStringLiteral(
            "SELECT (SELECT group_concat(quote(ID) || quote(Stan) || quote(Wartosc), ' ') FROM "
            "K_Magazyn) || ' / ' || (SELECT COUNT(*) FROM K_Przyjmie)"))
        .toString();
}

void TestStockCorrection::refusals_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");

    const QString badQuantity =
        QStringLiteral("Pole STAN magazynu zmień o, nie jest liczba - Popraw!");
    const QString badValue =
        QStringLiteral("Pole WARTOŚĆ magazynu zmień o, nie jest liczba - Popraw!");
    const QString noReason = QStringLiteral("Pole PRZYCZYNA nie może być puste - Popraw!");
    const QString &q = StockCorrection::quantityField;
    const QString &v = StockCorrection::valueField;
    const QString &r = StockCorrection::reasonField;

    QTest::newRow("all wrong") << "abc"
                               << "abc"
                               << "" << badQuantity << q;
    QTest::newRow("quantity empty") << ""
                                    << "0"
                                    << "ubytek" << badQuantity << q;
    QTest::newRow("quantity with exponent") << "1e3"
                                            << "0"
                                            << "ubytek" << badQuantity << q;
    QTest::newRow("quantity with unit") << "2 kg"
                                        << "0"
                                        << "ubytek" << badQuantity << q;
    QTest::newRow("value and reason wrong") << "-2"
                                            << "x"
                                            << "" << badValue << v;
    QTest::newRow("value empty") << "0"
                                 << ""
                                 << "ubytek" << badValue << v;
    QTest::newRow("value with currency") << "0"
                                         << "5 zł"
                                         << "ubytek" << badValue << v;
    QTest::newRow("no reason") << "-2"
                               << "-5,00"
                               << "" << noReason << r;

    const QString blankReason =
        QStringLiteral("Pole PRZYCZYNA musi zawierać opis, nie same odstępy - Popraw!");
    QTest::newRow("reason of blanks") << "-2"
                                      << "-5,00"
                                      << "   " << blankReason << r;
    QTest::newRow("reason of lines and tabs") << "-2"
                                              << "-5,00"
                                              << " \n\t\n " << blankReason << r;

    const QString quantityOutOfBound = QStringLiteral(
        "Pole STAN magazynu zmień o, musi wynosić między -100 000 a 100 000 - Popraw!");
    const QString valueOutOfBound = QStringLiteral(
        "Pole WARTOŚĆ magazynu zmień o, musi wynosić między -100 000 a 100 000 - Popraw!");
    QTest::newRow("a billion more") << "1000000000"
                                    << "0"
                                    << "ubytek" << quantityOutOfBound << q;
    QTest::newRow("quantity at the bound") << "100000"
                                           << "0"
                                           << "ubytek" << quantityOutOfBound << q;
    QTest::newRow("quantity at the bound below zero") << "-100000"
                                                      << "abc"
                                                      << "" << quantityOutOfBound << q;
    QTest::newRow("value at the bound") << "0"
                                        << "100000"
                                        << "ubytek" << valueOutOfBound << v;
    QTest::newRow("value at the bound below zero") << "0"
                                                   << "-100000,5"
                                                   << "" << valueOutOfBound << v;
    // Single precision keeps 3 decimals only below 16 384, 2 only below 131 072.
    QTest::newRow("quantity with decimals it cannot keep")
        << "20000,001"
        << "0"
        << "ubytek"
        << QStringLiteral("Pole STAN magazynu zmień o, przy tej wielkości nie może mieć tylu cyfr "
                          "po przecinku - Popraw!")
        << q;
    QTest::newRow("value with decimals it cannot keep")
        << "0"
        << "50000,123"
        << "ubytek"
        << QStringLiteral("Pole WARTOŚĆ magazynu zmień o, przy tej wielkości nie może mieć tylu "
                          "cyfr po przecinku - Popraw!")
        << v;
}

void TestStockCorrection::refusals()
{
    QFETCH(QString, quantity);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    QFETCH(QString, field);

    const int id = deliveredProduct();
    QVERIFY(id > 0);
    const QString before = snapshot();
    const std::optional<Refusal> refusal =
        StockCorrection::save(db(), id, quantity, value, reason, m_today);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->field, field);
    QCOMPARE(snapshot(), before);
}

void TestStockCorrection::correctionRow()
{
    const int id = deliveredProduct();
    QVERIFY(id > 0);
    const std::optional<Refusal> refusal =
        StockCorrection::save(db(), id, QStringLiteral("-2"), QStringLiteral("-5,00"),
                              QStringLiteral("Worek rozdarty przy rozładunku"), m_today);
    QVERIFY2(!refusal, refusal ? qPrintable(refusal->message) : "");

    const std::optional<StockLedger::Totals> totals = StockLedger::totalsOf(db(), id);
    QVERIFY(totals);
    QCOMPARE(totals->quantity, 8.0f);
    QCOMPARE(totals->value, 20.0f);

    std::optional<QSqlQuery> row =
        db().select(QStringLiteral("SELECT ID, IDP, IDD, IDK IS NULL, Dokument, Data, Ilosc, Cena, "
                                   "Indeks, Uwagi FROM K_Przyjmie ORDER BY ID DESC LIMIT 1"));
    QVERIFY(row && row->next());
    const int movementId = row->value(0).toInt();
    QCOMPARE(row->value(1).toInt(), id);
    QVERIFY(!row->value(2).isNull());
    QCOMPARE(row->value(2).toInt(), 0);
    QVERIFY(row->value(3).toBool());
    QCOMPARE(row->value(4).toString(), QStringLiteral("Korekta"));
    QCOMPARE(row->value(5).toString(), QStringLiteral("2024-03-12"));
    QCOMPARE(row->value(6).toDouble(), -2.0);
    QCOMPARE(row->value(7).toDouble(), -5.0);
    QCOMPARE(row->value(8).toString(), QStringLiteral("K"));
    QCOMPARE(row->value(9).toString(), QStringLiteral("Worek rozdarty przy rozładunku"));

    // On the card: the yellow band with its reason behind it.
    RecordTableModel<StockLedger::CardLine> card(StockLedger::cardLayout());
    card.setRecords(StockLedger::stockCard(db(), id).value_or(QList<StockLedger::CardLine>()));
    QCOMPARE(card.rowCount(), 2);
    QCOMPARE(card.record(0).id, movementId);
    QCOMPARE(card.rowBackground(0), StockLedger::correctionColour);
    QCOMPARE(StockLedger::remarksOf(db(), movementId),
             QStringLiteral("Worek rozdarty przy rozładunku"));
    QVERIFY(LedgerConsistency::findMismatches(db()).isEmpty());
}

void TestStockCorrection::newTotals_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("value");
    QTest::addColumn<float>("stan");
    QTest::addColumn<float>("wartosc");

    // From 10 in stock worth 25,00.
    QTest::newRow("less of both") << "-2"
                                  << "-5,00" << 8.0f << 20.0f;
    QTest::newRow("emptied, value follows") << "-10"
                                            << "0" << 0.0f << 0.0f;
    QTest::newRow("emptied to below a hundredth") << "-9,996"
                                                  << "0" << 0.004f << 0.0f;
    QTest::newRow("a hundredth left keeps the value") << "-9,99"
                                                      << "0" << 0.01f << 25.0f;
    QTest::newRow("value only") << "0"
                                << "3,50" << 10.0f << 28.5f;
    QTest::newRow("decimal point") << "1.5"
                                   << "2.25" << 11.5f << 27.25f;
    QTest::newRow("more stock") << "+2,5"
                                << "+6" << 12.5f << 31.0f;
    QTest::newRow("below zero") << "-15"
                                << "-30" << -5.0f << -5.0f;
    QTest::newRow("quantity to 3 decimals") << "0,0004"
                                            << "0" << 10.0f << 25.0f;
    QTest::newRow("value to 3 decimals") << "0"
                                         << "0,0625" << 10.0f << 25.062f;
    QTest::newRow("blanks around") << " -1 "
                                   << " -2,5 " << 9.0f << 22.5f;
    QTest::newRow("largest changes") << "-99999,99"
                                     << "99999,99" << -99989.99f << 100024.99f;
}

void TestStockCorrection::newTotals()
{
    QFETCH(QString, quantity);
    QFETCH(QString, value);
    QFETCH(float, stan);
    QFETCH(float, wartosc);

    const int id = deliveredProduct();
    QVERIFY(id > 0);
    const std::optional<Refusal> refusal =
        StockCorrection::save(db(), id, quantity, value, QStringLiteral("inwentaryzacja"), m_today);
    QVERIFY2(!refusal, refusal ? qPrintable(refusal->message) : "");
    const std::optional<StockLedger::Totals> totals = StockLedger::totalsOf(db(), id);
    QVERIFY(totals);
    QCOMPARE(totals->quantity, stan);
    QCOMPARE(totals->value, wartosc);
    QVERIFY(LedgerConsistency::findMismatches(db()).isEmpty());
}

void TestStockCorrection::valueOnlyCountsInTheMonth()
{
    const int id = deliveredProduct();
    QVERIFY(id > 0);
    QVERIFY(!StockCorrection::save(db(), id, QStringLiteral("0"), QStringLiteral("3,50"),
                                   QStringLiteral("przecena"), m_today));
    QVERIFY(!StockCorrection::save(db(), id, QStringLiteral("-1"), QStringLiteral("-1"),
                                   QStringLiteral("następny miesiąc"), QDate(2024, 4, 1)));
    QCOMPARE(StockLedger::monthCorrectionValue(db(), m_today).value_or(0), 3.5);
    QCOMPARE(StockLedger::monthCorrectionValue(db(), QDate(2024, 4, 20)).value_or(0), -1.0);
    // A correction is no delivery.
    QCOMPARE(StockLedger::monthDeliveryValue(db(), m_today).value_or(0), 25.0);
}

void TestStockCorrection::unknownProductWritesNothing()
{
    const int id = deliveredProduct();
    QVERIFY(id > 0);
    const QString before = snapshot();
    const std::optional<Refusal> refusal = StockCorrection::save(
        db(), id + 1, QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("ubytek"), m_today);
    QVERIFY(refusal);
    QVERIFY(
        refusal->message.startsWith(QStringLiteral("Nie udało się zapisać korekty - Przerywam !")));
    QCOMPARE(snapshot(), before);
}

// The power going between any two statements of a correction: the file is as before and the
// ledger agrees with the products.
void TestStockCorrection::killedMidwayLeavesFileAsBefore()
{
    const int id = deliveredProduct();
    const QString before = databaseText(db());
    const QDate today = m_today;
    const QString complaint = KilledChild::killBeforeEveryStatement(
        m_fixture->path(),
        [id, today](Database &child) {
            StockCorrection::save(child, id, QStringLiteral("-2"), QStringLiteral("-5,00"),
                                  QStringLiteral("Ubytek"), today);
        },
        [&] { return KilledChild::unchangedAndConsistent(db(), before); });
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

QTEST_GUILESS_MAIN(TestStockCorrection)
#include "tst_stockcorrection.moc"
