#include "core/database.h"
#include "core/schema.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QTemporaryDir>
#include <QTest>

class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void newDatabaseHasEveryTableAndColumnInOrder();
    void columnsHaveTheirDeclaredTypesAndNullRules();
    void upgradeTwiceChangesNothing();
    void olderDatabaseIsCompletedWithoutLosingRows();
    void missingOrderedFlagMarksOldLinesOrdered();
    void failedColumnIsReportedAndTheRestGoesOn();
    void addColumnStatement_data();
    void addColumnStatement();
    void lookupIndexesExist();

private:
    QString schemaText(Database &db);
};

QString TestSchema::schemaText(Database &db)
{
    return db
        .scalar(QStringLiteral(
            "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)"))
        .toString();
}

void TestSchema::newDatabaseHasEveryTableAndColumnInOrder()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database &db = fixture.db();
    QCOMPARE(db.tables(), QStringList(Schema::tableNames()));
    for (const QString &table : Schema::tableNames()) {
        const QList<Database::Column> columns = db.columns(table);
        const QList<Schema::ColumnDef> expected = Schema::fullColumns(table);
        QCOMPARE(columns.size(), expected.size());
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(columns.at(i).name, expected.at(i).name);
        QVERIFY2(columns.first().primaryKey, qPrintable(table));
        QCOMPARE(columns.last().name, QStringLiteral("IDTemp"));
    }
    // Auto-numbered keys are not reused after a delete.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES ('a')")));
    QVERIFY(db.exec(QStringLiteral("DELETE FROM K_Dostawcy")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES ('b')")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT ID FROM K_Dostawcy")).toInt(), 2);
}

void TestSchema::columnsHaveTheirDeclaredTypesAndNullRules()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QHash<QString, Database::Column> menu;
    for (const Database::Column &column : db.columns(QStringLiteral("K_Karmilony")))
        menu.insert(column.name, column);
    QCOMPARE(menu.value(QStringLiteral("Data")).declaredType.toLower(),
             QStringLiteral("varchar (10)"));
    // SQLite reports the standard type names in capitals.
    QCOMPARE(menu.value(QStringLiteral("Sniadanie")).declaredType.toLower(),
             QStringLiteral("text"));
    QCOMPARE(menu.value(QStringLiteral("IleS")).declaredType.toLower(), QStringLiteral("smallint"));
    QCOMPARE(menu.value(QStringLiteral("SS")).declaredType.toLower(), QStringLiteral("real"));
    QCOMPARE(menu.value(QStringLiteral("Numer")).declaredType.toLower(), QStringLiteral("int"));
    QCOMPARE(menu.value(QStringLiteral("CzyEdit")).declaredType.toLower(), QStringLiteral("bit"));
    QVERIFY(menu.value(QStringLiteral("CzyEdit")).notNull);
    QCOMPARE(menu.value(QStringLiteral("CzyEdit")).defaultValue, QStringLiteral("0"));
    QVERIFY(!menu.value(QStringLiteral("SS")).notNull);

    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Karmilon (IDK) VALUES (1)")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT Wydane FROM K_Karmilon")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Zamowione FROM K_Karmilon")).toInt(), 0);
}

void TestSchema::upgradeTwiceChangesNothing()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    const QString before = schemaText(db);
    const int changesBefore = db.scalar(QStringLiteral("SELECT total_changes()")).toInt();
    ScriptedPrompter prompter;
    QVERIFY(Schema::upgrade(db, prompter));
    QVERIFY(prompter.messages().isEmpty());
    QCOMPARE(schemaText(db), before);
    QCOMPARE(db.scalar(QStringLiteral("SELECT total_changes()")).toInt(), changesBefore);
}

void TestSchema::olderDatabaseIsCompletedWithoutLosingRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Karmilon.mdb"));
    QVERIFY(Database::createEmptyFile(path));
    Database db;
    QVERIFY(db.open(path, Database::Mode::Exclusive));
    // An older layout: names in another letter case, columns missing.
    QVERIFY(db.exec(QStringLiteral(
        "CREATE TABLE k_magazyn (ID INTEGER PRIMARY KEY AUTOINCREMENT, nazwa varchar (50) "
        "NULL, Stan real NULL)")));
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO k_magazyn (nazwa, Stan) VALUES ('Mąka', 12.5), ('Cukier', 3)")));
    QVERIFY(
        db.exec(QStringLiteral("CREATE TABLE K_Dostawcy (ID INTEGER PRIMARY KEY AUTOINCREMENT)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy DEFAULT VALUES")));

    ScriptedPrompter prompter;
    QVERIFY(Schema::upgrade(db, prompter));
    QVERIFY(prompter.texts().isEmpty());

    QCOMPARE(db.tables().size(), Schema::tableNames().size());
    // An older file gains the tables added since, the allergens of its products among them.
    QStringList allergenColumns;
    for (const Database::Column &column : db.columns(QStringLiteral("K_MagazynAlergeny")))
        allergenColumns << column.name;
    QCOMPARE(allergenColumns, (QStringList{"ID", "IDM", "Alergen", "IDTemp"}));
    QVERIFY(!db.tables().contains(QStringLiteral("K_Magazyn"))); // kept under its own spelling
    QStringList names;
    for (const Database::Column &column : db.columns(QStringLiteral("K_Magazyn")))
        names << column.name;
    QCOMPARE(names, (QStringList{"ID", "nazwa", "Stan", "IDD", "Jednostka", "Wartosc", "IDE",
                                 "Przelicznik", "Round", "LastCena", "IDTemp"}));
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT group_concat(nazwa || '=' || Stan, ';') FROM K_Magazyn"))
            .toString(),
        QStringLiteral("Mąka=12.5;Cukier=3.0"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Dostawcy")).toInt(), 1);
    QCOMPARE(db.columns(QStringLiteral("K_Dostawcy")).size(), 7);
}

void TestSchema::missingOrderedFlagMarksOldLinesOrdered()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(db.exec(QStringLiteral("DROP TABLE K_Karmilon")));
    QVERIFY(db.exec(QStringLiteral(
        "CREATE TABLE K_Karmilon (ID INTEGER PRIMARY KEY AUTOINCREMENT, IDK int NULL, "
        "IDP int NULL, Ilosc real NULL, Cena real NULL, Indeks varchar (1) NULL, "
        "Wydane bit NOT NULL DEFAULT 0)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP) VALUES (1, 1), (1, 2)")));

    ScriptedPrompter prompter;
    QVERIFY(Schema::upgrade(db, prompter));
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon WHERE Zamowione=-1")).toInt(), 2);
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP) VALUES (2, 3)")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT Zamowione FROM K_Karmilon WHERE IDK=2")).toInt(), 0);

    // The data step belongs to adding the column: a second upgrade leaves new lines alone.
    QVERIFY(Schema::upgrade(db, prompter));
    QCOMPARE(db.scalar(QStringLiteral("SELECT Zamowione FROM K_Karmilon WHERE IDK=2")).toInt(), 0);
}

void TestSchema::failedColumnIsReportedAndTheRestGoesOn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Karmilon.mdb"));
    QVERIFY(Database::createEmptyFile(path));
    Database db;
    QVERIFY(db.open(path, Database::Mode::Exclusive));
    // A view under a table's name: the table cannot be created, nor its columns added.
    QVERIFY(db.exec(QStringLiteral("CREATE VIEW K_Dostawcy AS SELECT 1 AS ID")));

    ScriptedPrompter prompter;
    QVERIFY(!Schema::upgrade(db, prompter));
    QCOMPARE(prompter.messages().size(), 6); // Nazwa, Tele1..3, Poczta, IDTemp
    const ScriptedPrompter::Message first = prompter.messages().first();
    QVERIFY(first.text.startsWith(QStringLiteral("Błąd przy tworzeniu pola.\rNumer błędu: ")));
    QVERIFY(first.text.contains(QStringLiteral("\rOpis błędu: ")));
    QCOMPARE(first.alignment, Alignment::Center);
    // Every other table is complete.
    QCOMPARE(db.tables().size(), Schema::tableNames().size() - 1);
    QCOMPARE(db.columns(QStringLiteral("K_WartoscEnerg")).size(), 7);
}

void TestSchema::addColumnStatement_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("varchar") << "varchar" << 50
                             << "ALTER TABLE [K_Magazyn] ADD [Nazwa] varchar (50) NULL";
    QTest::newRow("real") << "real" << 0 << "ALTER TABLE [K_Magazyn] ADD [Nazwa] real NULL";
    QTest::newRow("bit") << "bit" << 0
                         << "ALTER TABLE [K_Magazyn] ADD [Nazwa] bit NOT NULL DEFAULT 0";
}

void TestSchema::addColumnStatement()
{
    QFETCH(QString, type);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(Schema::addColumnSql(QStringLiteral("K_Magazyn"), {QStringLiteral("Nazwa"), type, n}),
             expected);
}

void TestSchema::lookupIndexesExist()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QString plan;
    std::optional<QSqlQuery> steps = db.select(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM K_Przyjmie WHERE IDP=5 ORDER BY ID"));
    QVERIFY(steps);
    while (steps->next())
        plan += steps->value(3).toString();
    QVERIFY2(plan.contains(QStringLiteral("ix_K_Przyjmie_IDP")), qPrintable(plan));
    QVERIFY(Schema::hasTable(db, QStringLiteral("k_przyjmie")));
    QVERIFY(Schema::hasColumn(db, QStringLiteral("K_PRZYJMIE"), QStringLiteral("ilosc")));
    QVERIFY(!Schema::hasColumn(db, QStringLiteral("K_Brak"), QStringLiteral("ID")));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
