#include "core/database.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"
#include "warehouse/deliveryregister.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/productcatalogue.h"

#include <QTest>

#include <functional>

using Read = std::function<bool(Database &)>; // true when the read reported its failure
Q_DECLARE_METATYPE(Read)

// A read that fails halfway (a damaged page) is reported as failed, never taken for the end of
// the data: a list, a total or a check built on half the rows would look whole.
class TestWarehouseReads : public QObject
{
    Q_OBJECT

private slots:
    void failedReadIsReported_data();
    void failedReadIsReported();
};

void TestWarehouseReads::failedReadIsReported_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<Read>("read");
    const DeliveryRegister::Filter month{QDate(2026, 12, 1), QDate(2026, 12, 31), std::nullopt, {}};
    QTest::newRow("stock list") << QStringLiteral("K_Magazyn") << QStringLiteral("Wartosc")
                                << Read([](Database &db) { return !ProductCatalogue::stockList(db); });
    QTest::newRow("units offered") << QStringLiteral("K_Magazyn") << QStringLiteral("Jednostka")
                                   << Read([](Database &db) { return !ProductCatalogue::units(db); });
    QTest::newRow("delivery lines")
        << QStringLiteral("K_Przyjmie") << QStringLiteral("Ilosc")
        << Read([month](Database &db) { return !DeliveryRegister::lines(db, month); });
    QTest::newRow("delivery documents")
        << QStringLiteral("K_Przyjmie") << QStringLiteral("Dokument")
        << Read([](Database &db) { return !DeliveryRegister::documents(db, std::nullopt); });
    QTest::newRow("check, ledger") << QStringLiteral("K_Przyjmie") << QStringLiteral("Ilosc")
                                   << Read([](Database &db) {
                                          bool ok = true;
                                          LedgerConsistency::findMismatches(db, &ok);
                                          return !ok;
                                      });
    QTest::newRow("check, products") << QStringLiteral("K_Magazyn") << QStringLiteral("Stan")
                                     << Read([](Database &db) {
                                            bool ok = true;
                                            LedgerConsistency::findMismatches(db, &ok);
                                            return !ok;
                                        });
}

void TestWarehouseReads::failedReadIsReported()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(Read, read);
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    for (const QString &name : {QStringLiteral("Cukier"), QStringLiteral("Mąka"),
                                QStringLiteral("Sól")}) {
        Delivery::Input input;
        input.document = QStringLiteral("FV ") + name;
        input.date = QStringLiteral("2026-12-01");
        input.name = name;
        input.unit = QStringLiteral("kg");
        input.quantity = QStringLiteral("2");
        input.price = QStringLiteral("3");
        QVERIFY(std::holds_alternative<Delivery::Recorded>(Delivery::record(fixture.db(), input)));
    }
    QVERIFY(!read(fixture.db())); // whole, it reads
    QVERIFY(fixture.failReadsFrom(table, column, 2));
    QVERIFY(read(fixture.db()));
}

QTEST_GUILESS_MAIN(TestWarehouseReads)
#include "tst_warehousereads.moc"
