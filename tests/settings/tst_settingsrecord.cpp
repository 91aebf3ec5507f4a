/*
 * Tests SettingsRecord, which keeps one settings row in K_Ustawienia in step with its in-memory
 * getters. Each test builds its own TestDatabase, seeds the row with SettingsRecord::initialise,
 * then calls load() and the setters. It checks results both through the record and through direct
 * SQL, and a second record loaded afresh must agree with the first. Rows in K_Karmilony stand in
 * for menus and decide whether the planning mode may change. Unchanged values must write nothing,
 * which is measured through total_changes().
 */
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
    void mealNames_data();
    void mealNames();
    void planningRefusedWhileMenusAreOpen_data();
    void planningRefusedWhileMenusAreOpen();
    void planningStoredWhenMenusAreClosed();
    void sameValueWritesNothing();
    void perMealStored();
    void perMealBox_data();
    void perMealBox();
    void noMealNamed();
};

namespace {

// A fixed day, so that the LastDataM checks compare against a known ISO string and never against
// the clock.
const QDate today(2026, 12, 1);

// SQLite's total_changes() counts every row written on this connection so far, so equal readings
// before and after a call prove that the call wrote nothing.
int changes(Database &db)
{
    return db.scalar(QStringLiteral("SELECT total_changes()")).toInt();
}

// The tests pass 0 for a closed menu and -1 for one that must block a change of planning mode.
bool addMenu(Database &db, const QString &date, int czyEdit)
{
    return db.exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, ?)"),
                   {date, czyEdit});
}

} // namespace

// A second initialise with a later date must neither add a row nor move LastDataM forward, so the
// stored date stays the first one.
void TestSettingsRecord::newRecordGetsDefaults()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(SettingsRecord::initialise(db, today));
    QVERIFY(SettingsRecord::initialise(db, today.addDays(5)));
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
    // A partly filled row: initialise must fill only the NULL columns and keep P1, CzyPlanowanie,
    // NumerRaportu and IDTemp as they are.
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO K_Ustawienia (P1, P2, P3, CzyPlanowanie, PdoP, NumerRaportu, "
        "LastDataM, IDTemp) VALUES ('Śniadanie', NULL, NULL, 1, NULL, 57, NULL, 1)")));
    QVERIFY(SettingsRecord::initialise(db, today));
    std::optional<QSqlQuery> row =
        db.select(QStringLiteral("SELECT P1, P2, P3, CzyPlanowanie, PdoP, NumerRaportu, LastDataM, "
                                 "IDTemp FROM K_Ustawienia"));
    QVERIFY(row && row->next());
    QCOMPARE(row->value(0).toString(), QStringLiteral("Śniadanie"));
    // NULL names on an existing row get the "Posiłek II/III" names, not the names that a brand-new
    // row receives.
    QCOMPARE(row->value(1).toString(), QStringLiteral("Posiłek II"));
    QCOMPARE(row->value(2).toString(), QStringLiteral("Posiłek III"));
    QCOMPARE(row->value(3).toInt(), 1);
    // A NULL PdoP becomes 0, while the non-NULL 57 in NumerRaportu survives untouched.
    QCOMPARE(row->value(4).toInt(), 0);
    QCOMPARE(row->value(5).toInt(), 57);
    QCOMPARE(row->value(6).toString(), QStringLiteral("2026-12-01"));
    QCOMPARE(row->value(7).toInt(), 1);
}

void TestSettingsRecord::onlyTheFirstRecordIsUsed()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    // Two rows: only the row with ID 5 is completed, and the row with ID 9 keeps its NULL P1.
    QVERIFY(db.exec(
        QStringLiteral("INSERT INTO K_Ustawienia (ID, P1) VALUES (5, 'Pierwszy'), (9, NULL)")));
    QVERIFY(SettingsRecord::initialise(db, today));
    QCOMPARE(db.scalar(QStringLiteral("SELECT P2 FROM K_Ustawienia WHERE ID=5")).toString(),
             QStringLiteral("Posiłek II"));
    QVERIFY(db.scalar(QStringLiteral("SELECT P1 FROM K_Ustawienia WHERE ID=9")).isNull());
}

void TestSettingsRecord::mealNames_data()
{
    QTest::addColumn<int>("meal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored");

    // An empty QString switches a meal off, and the column is then stored as NULL rather than as
    // an empty string.
    QTest::newRow("first switched off") << 1 << QString() << QVariant();
    QTest::newRow("third switched off") << 3 << QString() << QVariant();
    QTest::newRow("renamed") << 2 << QStringLiteral("Drugie śniadanie")
                             << QVariant(QStringLiteral("Drugie śniadanie"));
    // "Podwieczorek słodki!" is exactly 20 characters, so it is stored whole.
    QTest::newRow("twenty letters") << 3 << QStringLiteral("Podwieczorek słodki!")
                                    << QVariant(QStringLiteral("Podwieczorek słodki!"));
    // 25 characters are cut to the first 20, giving "Podwieczorek dla mal".
    QTest::newRow("longer than twenty") << 1 << QStringLiteral("Podwieczorek dla maluchów")
                                        << QVariant(QStringLiteral("Podwieczorek dla mal"));
}

void TestSettingsRecord::mealNames()
{
    QFETCH(int, meal);
    QFETCH(QString, text);
    QFETCH(QVariant, stored);

    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(SettingsRecord::initialise(db, today));
    SettingsRecord settings(db);
    QVERIFY(settings.load());
    QVERIFY(settings.setMealName(meal, text));

    // The column name comes from the meal number, so meal 2 reads P2.
    const QVariant column = db.scalar(QStringLiteral("SELECT P%1 FROM K_Ustawienia").arg(meal));
    QCOMPARE(column.isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(column.toString(), stored.toString());

    // What the record says and what a fresh read of the row says agree.
    SettingsRecord reread(db);
    QVERIFY(reread.load());
    for (const SettingsRecord *record : {&settings, &reread}) {
        QCOMPARE(record->mealName(meal).has_value(), !stored.isNull());
        if (!stored.isNull())
            QCOMPARE(*record->mealName(meal), stored.toString());
        // Only one meal changes on a fresh record, so the count of switched-off meals is 1 when it
        // was switched off and 0 when it was renamed.
        QCOMPARE(record->switchedOffMeals(), stored.isNull() ? 1 : 0);
    }
    // The other meals keep their names.
    for (int other = 1; other <= 3; ++other) {
        // A new row's names are expected to equal newMealNames, so that array must match what
        // initialise writes.
        if (other != meal)
            QCOMPARE(reread.mealName(other),
                     std::optional<QString>(SettingsRecord::newMealNames[other - 1]));
    }
}

void TestSettingsRecord::planningRefusedWhileMenusAreOpen_data()
{
    QTest::addColumn<bool>("planning");

    QTest::newRow("switching on") << false;
    QTest::newRow("switching off") << true;
}

void TestSettingsRecord::planningRefusedWhileMenusAreOpen()
{
    QFETCH(bool, planning);

    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(SettingsRecord::initialise(db, today));
    // The mode is written into the row before load(), so the record starts in the state under
    // test.
    QVERIFY(db.exec(QStringLiteral("UPDATE K_Ustawienia SET CzyPlanowanie=?"), {planning ? 1 : 0}));
    QVERIFY(addMenu(db, QStringLiteral("2026-11-30"), 0));
    // One menu with -1 beside a closed one is enough to refuse the change.
    QVERIFY(addMenu(db, QStringLiteral("2026-12-01"), -1));
    SettingsRecord settings(db);
    QVERIFY(settings.load());
    QCOMPARE(settings.planning(), planning);

    const int before = changes(db);
    // setPlanning returns a message on refusal and std::nullopt on success, and it refuses in both
    // directions.
    const std::optional<QString> refusal = settings.setPlanning(!planning);
    QVERIFY(refusal);
    QCOMPARE(*refusal,
             QStringLiteral("Program odnalazł niezamkniete (niewydane) karmilony.\r"
                            "By zmienić tryb pracy programu, wszystkie zaplanowane karmilony "
                            "muszą być zamknięte (wydane)."));
    // On refusal nothing is written, and the in-memory value below keeps the old mode.
    QCOMPARE(changes(db), before);
    QCOMPARE(settings.planning(), planning);
    QCOMPARE(db.scalar(QStringLiteral("SELECT CzyPlanowanie FROM K_Ustawienia")).toInt(),
             planning ? 1 : 0);
}

void TestSettingsRecord::planningStoredWhenMenusAreClosed()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(SettingsRecord::initialise(db, today));
    QVERIFY(addMenu(db, QStringLiteral("2026-11-30"), 0));
    QVERIFY(addMenu(db, QStringLiteral("2026-12-01"), 0));
    SettingsRecord settings(db);
    QVERIFY(settings.load());

    // Every menu has CzyEdit 0, so the switch is accepted and persisted, as the fresh reread
    // shows.
    QCOMPARE(settings.setPlanning(true), std::nullopt);
    QVERIFY(settings.planning());
    QCOMPARE(db.scalar(QStringLiteral("SELECT CzyPlanowanie FROM K_Ustawienia")).toInt(), 1);
    SettingsRecord reread(db);
    QVERIFY(reread.load());
    QVERIFY(reread.planning());

    QCOMPARE(settings.setPlanning(false), std::nullopt);
    QCOMPARE(db.scalar(QStringLiteral("SELECT CzyPlanowanie FROM K_Ustawienia")).toInt(), 0);
}

void TestSettingsRecord::sameValueWritesNothing()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(SettingsRecord::initialise(db, today));
    QVERIFY(addMenu(db, QStringLiteral("2026-12-01"), -1));
    SettingsRecord settings(db);
    QVERIFY(settings.load());

    // Open menus do not matter when the mode stays as it is.
    const int before = changes(db);
    // Setting the current value returns success even with an open menu present, and it leaves
    // total_changes() unchanged.
    QCOMPARE(settings.setPlanning(false), std::nullopt);
    QVERIFY(settings.setPerMeal(false));
    QCOMPARE(changes(db), before);

    // The row is changed behind the record's back and then reloaded; the counter is read after
    // load() so that only the setters are measured.
    QVERIFY(db.exec(QStringLiteral("UPDATE K_Ustawienia SET CzyPlanowanie=1, PdoP=1")));
    QVERIFY(settings.load());
    const int afterReload = changes(db);
    QCOMPARE(settings.setPlanning(true), std::nullopt);
    QVERIFY(settings.setPerMeal(true));
    QCOMPARE(changes(db), afterReload);
}

void TestSettingsRecord::perMealStored()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(SettingsRecord::initialise(db, today));
    SettingsRecord settings(db);
    QVERIFY(settings.load());

    // setPerMeal reports success as a bool and stores PdoP as 1 or 0.
    QVERIFY(settings.setPerMeal(true));
    QVERIFY(settings.perMeal());
    QCOMPARE(db.scalar(QStringLiteral("SELECT PdoP FROM K_Ustawienia")).toInt(), 1);
    SettingsRecord reread(db);
    QVERIFY(reread.load());
    QVERIFY(reread.perMeal());

    QVERIFY(settings.setPerMeal(false));
    QVERIFY(!settings.perMeal());
    QCOMPARE(db.scalar(QStringLiteral("SELECT PdoP FROM K_Ustawienia")).toInt(), 0);
}

void TestSettingsRecord::perMealBox_data()
{
    QTest::addColumn<QList<int>>("switchedOff");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("forceUnchecked");
    QTest::addColumn<bool>("nameFirstMeal");

    // With two or three meals named the box is enabled; with exactly one named it is disabled and
    // forced unchecked. nameFirstMeal stays false here and is covered by noMealNamed.
    QTest::newRow("all named") << QList<int>{} << true << false << false;
    QTest::newRow("first off") << QList<int>{1} << true << false << false;
    QTest::newRow("second off") << QList<int>{2} << true << false << false;
    QTest::newRow("third off") << QList<int>{3} << true << false << false;
    QTest::newRow("only third named") << QList<int>{1, 2} << false << true << false;
    QTest::newRow("only second named") << QList<int>{1, 3} << false << true << false;
    QTest::newRow("only first named") << QList<int>{2, 3} << false << true << false;
}

void TestSettingsRecord::perMealBox()
{
    QFETCH(QList<int>, switchedOff);
    QFETCH(bool, enabled);
    QFETCH(bool, forceUnchecked);
    QFETCH(bool, nameFirstMeal);

    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(SettingsRecord::initialise(db, today));
    SettingsRecord settings(db);
    QVERIFY(settings.load());
    // Each listed meal is switched off by giving it an empty name.
    for (const int meal : switchedOff)
        QVERIFY(settings.setMealName(meal, QString()));

    const SettingsRecord::PerMealBox rule = settings.perMealBox();
    QCOMPARE(rule.enabled, enabled);
    QCOMPARE(rule.forceUnchecked, forceUnchecked);
    QCOMPARE(rule.nameFirstMeal, nameFirstMeal);
}

void TestSettingsRecord::noMealNamed()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(SettingsRecord::initialise(db, today));
    SettingsRecord settings(db);
    QVERIFY(settings.load());
    for (int meal = 1; meal <= 3; ++meal)
        QVERIFY(settings.setMealName(meal, QString()));
    // With all three meals off, the count is 3 and the box asks for the first meal to be named.
    QCOMPARE(settings.switchedOffMeals(), 3);
    QVERIFY(settings.perMealBox().nameFirstMeal);

    // Once the first has its name again the box stands as for one meal named.
    QVERIFY(settings.setMealName(1, SettingsRecord::startMealNames[0]));
    const SettingsRecord::PerMealBox rule = settings.perMealBox();
    QVERIFY(!rule.nameFirstMeal);
    QVERIFY(!rule.enabled);
    QVERIFY(rule.forceUnchecked);
}

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "tst_settingsrecord.moc"
