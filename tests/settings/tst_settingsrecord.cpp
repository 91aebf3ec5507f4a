#include "core/database.h"
#include "settings/settingsrecord.h"
#include "testdatabase.h"

#include <QTest>

class TestSettingsRecord : public QObject
{
    Q_OBJECT

private slots:
    void newRecordGetsDefaults();
    void nullFieldsOfExistingRecordAreFilled();
    void onlyTheFirstRecordIsUsed();
};

namespace {
const QDate today(2026, 12, 1);
}

void TestSettingsRecord::newRecordGetsDefaults()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(SettingsRecord::InicjujUstawienia(db, today));
    QVERIFY(SettingsRecord::InicjujUstawienia(db, today.addDays(5)));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Ustawienia")).toInt(), 1);
    QCOMPARE(
        db.scalar(QStringLiteral(
                      "SELECT P1 || '|' || P2 || '|' || P3 || '|' || LastDataM FROM K_Ustawienia"))
            .toString(),
        QStringLiteral("Śniadanie|Obiad|Podwieczorek|2026-12-01"));
}

void TestSettingsRecord::nullFieldsOfExistingRecordAreFilled()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO K_Ustawienia (P1, P2, P3, CzyPlanowanie, PdoP, NumerRaportu, "
        "LastDataM, IDTemp) VALUES ('Śniadanie', NULL, NULL, 1, NULL, 57, NULL, 1)")));
    QVERIFY(SettingsRecord::InicjujUstawienia(db, today));
    std::optional<QSqlQuery> row =
        db.select(QStringLiteral("SELECT P1, P2, P3, CzyPlanowanie, PdoP, NumerRaportu, LastDataM, "
                                 "IDTemp FROM K_Ustawienia"));
    QVERIFY(row && row->next());
    QCOMPARE(row->value(0).toString(), QStringLiteral("Śniadanie"));
    QCOMPARE(row->value(1).toString(), QStringLiteral("Posiłek II"));
    QCOMPARE(row->value(2).toString(), QStringLiteral("Posiłek III"));
    QCOMPARE(row->value(3).toInt(), 1);
    QCOMPARE(row->value(4).toInt(), 0);
    QCOMPARE(row->value(5).toInt(), 57);
    QCOMPARE(row->value(6).toString(), QStringLiteral("2026-12-01"));
    QCOMPARE(row->value(7).toInt(), 1);
}

void TestSettingsRecord::onlyTheFirstRecordIsUsed()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(db.exec(
        QStringLiteral("INSERT INTO K_Ustawienia (ID, P1) VALUES (5, 'Pierwszy'), (9, NULL)")));
    QVERIFY(SettingsRecord::InicjujUstawienia(db, today));
    QCOMPARE(db.scalar(QStringLiteral("SELECT P2 FROM K_Ustawienia WHERE ID=5")).toString(),
             QStringLiteral("Posiłek II"));
    QVERIFY(db.scalar(QStringLiteral("SELECT P1 FROM K_Ustawienia WHERE ID=9")).isNull());
}

QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "tst_settingsrecord.moc"
