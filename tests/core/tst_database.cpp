/*
 * Tests the Database wrapper against a fresh TestDatabase in each case. It covers bound
 * parameters, and how scalar() tells a null result from an empty result and from an error. It
 * covers transactions that roll back unless committed and that nest one step inside another. It
 * also covers opening files without creating or changing them, exclusive opening, and the table
 * and column catalogue. Database::Transaction is a scope guard, so each block's closing brace is
 * where an uncommitted step is undone.
 */
#include "core/database.h"
#include "core/schema.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDatabase_ : public QObject
{
    Q_OBJECT

private slots:
    // Each row is text that would break or change a statement if pasted into SQL, or that stresses
    // the encoding or the length.
    void boundTextRoundTrips_data();
    void boundTextRoundTrips();
    void emptySumAndScalar();
    void transactionRollsBackUnlessCommitted();
    void nestedTransactionUndoesOnlyItsStep();
    void openNeverCreatesOrTouchesFiles();
    void exclusiveOpenKeepsOthersOut();
    void catalogueListsTablesAndDeclaredTypes();
};

void TestDatabase_::boundTextRoundTrips_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("apostrophe") << "Pierogi ruskie 'domowe'";
    QTest::newRow("double quotes") << "Ser \"Gouda\"";
    QTest::newRow("percent and underscore") << "Mleko 2%_tłuszczu";
    QTest::newRow("statement separator") << "x'); DELETE FROM K_Magazyn; --";
    QTest::newRow("polish letters") << "Źdźbło żółć gęślą jaźń";
    QTest::newRow("empty") << "";
    QTest::newRow("very long") << QString(5000, QChar(0x0105));
}

void TestDatabase_::boundTextRoundTrips()
{
    QFETCH(QString, name);
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database &db = fixture.db();
    // The first row takes ID 1, so the bound text lands at ID 2. The total of two shows that the
    // statement-separator row deleted nothing.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa) VALUES ('Inny')")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa) VALUES (?)"), {name}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn")).toInt(), 2);
    // Exactly one match for '=' shows that the '%' and '_' row is compared as plain text.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn WHERE Nazwa=?"), {name}).toInt(),
        1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Nazwa FROM K_Magazyn WHERE ID=2")).toString(), name);
}

void TestDatabase_::emptySumAndScalar()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    // SUM over no rows yields one row holding NULL, so the result is valid but null and converts
    // to 0.0. A select with no rows gives an invalid QVariant instead, and so does a failed
    // statement.
    const QVariant sum = db.scalar(QStringLiteral("SELECT SUM(Stan) FROM K_Magazyn"));
    QVERIFY(sum.isValid());
    QVERIFY(sum.isNull());
    QCOMPARE(sum.toDouble(), 0.0);
    QVERIFY(!db.scalar(QStringLiteral("SELECT ID FROM K_Magazyn")).isValid());
    QVERIFY(!db.scalar(QStringLiteral("SELECT nonsense FROM nowhere")).isValid());
    // The reason is the statement's own, not the echo of running an unprepared one.
    QVERIFY2(db.lastError().contains(QStringLiteral("nowhere")), qPrintable(db.lastError()));
    QVERIFY(!db.exec(QStringLiteral("UPDATE K_Brak SET X=1")));
    // A failed exec reports the same way, naming the unknown table.
    QVERIFY2(db.lastError().contains(QStringLiteral("K_Brak")), qPrintable(db.lastError()));
}

void TestDatabase_::transactionRollsBackUnlessCommitted()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    {
        // Leaving the block without commit() rolls the insert back and returns the depth to 0.
        Database::Transaction transaction(db);
        QVERIFY(transaction.isActive());
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES ('A')")));
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Dostawcy")).toInt(), 0);
    QCOMPARE(db.transactionDepth(), 0);
    {
        Database::Transaction transaction(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES ('B')")));
        QVERIFY(transaction.commit());
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT Nazwa FROM K_Dostawcy")).toString(),
             QStringLiteral("B"));
}

void TestDatabase_::nestedTransactionUndoesOnlyItsStep()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    Database::Transaction outer(db);
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES ('zostaje')")));
    {
        // The inner guard raises the depth to 2. Ending it without commit() undoes only its own
        // insert, and the outer step's row stays.
        Database::Transaction inner(db);
        QVERIFY(inner.isActive());
        QCOMPARE(db.transactionDepth(), 2);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES ('cofnięty')")));
    }
    {
        // A committed inner step becomes part of the outer one, which still has to commit for the
        // row to last.
        Database::Transaction inner(db);
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES ('zatwierdzony')")));
        QVERIFY(inner.commit());
    }
    QVERIFY(outer.commit());
    // group_concat over the rows in ID order gives the surviving names joined by '|'.
    QCOMPARE(db.scalar(QStringLiteral(
                           "SELECT group_concat(Nazwa, '|') FROM (SELECT Nazwa FROM K_Dostawcy "
                           "ORDER BY ID)"))
                 .toString(),
             QStringLiteral("zostaje|zatwierdzony"));
}

void TestDatabase_::openNeverCreatesOrTouchesFiles()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Karmilon.mdb"));
    Database db;
    // Opening a missing path fails and creates no file.
    QVERIFY(!db.open(missing, Database::Mode::Shared));
    QVERIFY(!QFile::exists(missing));

    const QString foreign = dir.filePath(QStringLiteral("inny.mdb"));
    // A file carrying another database format's header. Opening it must fail with a message naming
    // that format and must leave every byte as it was.
    const QByteArray content =
        QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, 'x');
    {
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QVERIFY(!db.open(foreign, Database::Mode::Exclusive));
    QVERIFY(db.lastError().contains(QStringLiteral("Microsoft Access")));
    QFile file(foreign);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);

    // createEmptyFile makes a new file that open() accepts, and refuses a path that already
    // exists.
    QVERIFY(Database::createEmptyFile(dir.filePath(QStringLiteral("nowa.mdb"))));
    QVERIFY(!Database::createEmptyFile(foreign));
    QVERIFY(db.open(dir.filePath(QStringLiteral("nowa.mdb")), Database::Mode::Shared));
}

void TestDatabase_::exclusiveOpenKeepsOthersOut()
{
    TestDatabase fixture;
    // The fixture's own connection is closed first, so that holder is the only one with the file.
    fixture.db().close();
    Database holder;
    QVERIFY(holder.open(fixture.path(), Database::Mode::Exclusive));
    Database other;
    QVERIFY(!other.open(fixture.path(), Database::Mode::Exclusive));
    holder.close();
    // Once holder closes, the lock is released and the second connection gets in.
    QVERIFY(other.open(fixture.path(), Database::Mode::Exclusive));
}

void TestDatabase_::catalogueListsTablesAndDeclaredTypes()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QCOMPARE(db.tables().size(), Schema::tableNames().size());
    // The table list matches the schema's count and leaves out SQLite's internal sqlite_sequence
    // table.
    QVERIFY(!db.tables().contains(QStringLiteral("sqlite_sequence")));
    const QList<Database::Column> columns = db.columns(QStringLiteral("K_Dostawcy"));
    QCOMPARE(columns.size(), 7);
    QCOMPARE(columns.at(1).name, QStringLiteral("Nazwa"));
    // Declared types come back as written in the schema, spacing included. Column 0 is flagged as
    // the primary key.
    QCOMPARE(columns.at(1).declaredType, QStringLiteral("varchar (50)"));
    QVERIFY(columns.at(0).primaryKey);
    // An unknown table gives an empty column list.
    QVERIFY(db.columns(QStringLiteral("K_Brak")).isEmpty());
}

QTEST_GUILESS_MAIN(TestDatabase_)
#include "tst_database.moc"
