#include "core/schema.h"
#include "core/tablebrowser.h"
#include "tablesnapshot.h"
#include "testdatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace TableBrowser;

class TestTableBrowser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsTheProgramsTables();
    void passesTheModelTester();
    void filters_data();
    void filters();
    void unknownNamesAreRefused();
    void sortsByAColumn();
    void everyRowIsReachable();
    void rowThatCannotBeReadIsAFailure_data();
    void rowThatCannotBeReadIsAFailure();
    void typedValues_data();
    void typedValues();
    void aValueThatDoesNotFitWritesNothing();
    void valueOutsideItsColumn_data();
    void valueOutsideItsColumn();
    void identifierColumnsAreNotEdited();

private:
    void addProduct(const QString &name, double stock);
    Database &db() { return m_fixture->db(); }
    int fetchAll(Model &model);

    std::unique_ptr<TestDatabase> m_fixture;
};

void TestTableBrowser::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    addProduct(QStringLiteral("Mąka"), 2.5);
    addProduct(QStringLiteral("Kasza O'Neill"), 0);
    addProduct(QStringLiteral("Jaja"), 0);
}

void TestTableBrowser::cleanup()
{
    m_fixture.reset();
}

void TestTableBrowser::addProduct(const QString &name, double stock)
{
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Stan) VALUES (?, ?)"),
                      {name, stock}));
}

int TestTableBrowser::fetchAll(Model &model)
{
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    return model.rowCount();
}

void TestTableBrowser::listsTheProgramsTables()
{
    QVERIFY(db().exec(QStringLiteral("CREATE TABLE R_Archiwum (ID INTEGER PRIMARY KEY)")));
    QVERIFY(db().exec(QStringLiteral("CREATE TABLE Obca (ID INTEGER PRIMARY KEY)")));
    const std::optional<QStringList> shown = tables(db());
    QVERIFY(shown);
    QCOMPARE(shown->size(), Schema::tableNames().size() + 1);
    QVERIFY(shown->contains(QStringLiteral("K_Magazyn")));
    QVERIFY(shown->contains(QStringLiteral("R_Archiwum")));
    QVERIFY(!shown->contains(QStringLiteral("Obca")));
}

void TestTableBrowser::passesTheModelTester()
{
    Model model(db());
    QVERIFY(model.setView({QStringLiteral("K_Magazyn"), {}, {}, {}}));
    // The tester fetches on demand itself as a view would.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(fetchAll(model), 3);
    QVERIFY(model.setView({QStringLiteral("K_Przyjmie"), {}, {}, {}}));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Lp"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ID"));
}

void TestTableBrowser::filters_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("text, Polish letters") << "Nazwa"
                                          << "Mąka" << QStringList{"Mąka"};
    QTest::newRow("text with an apostrophe") << "Nazwa"
                                             << "Kasza O'Neill" << QStringList{"Kasza O'Neill"};
    QTest::newRow("an injection attempt is just a value") << "Nazwa"
                                                          << "x' OR '1'='1" << QStringList{};
    QTest::newRow("number") << "Stan"
                            << "0" << QStringList{"Kasza O'Neill", "Jaja"};
    QTest::newRow("number with a comma") << "Stan"
                                         << "2,5" << QStringList{"Mąka"};
    QTest::newRow("no number in a number column") << "Stan"
                                                  << "abc" << QStringList{};
}

void TestTableBrowser::filters()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QStringList, names);
    const QString before = tableText(db(), QStringLiteral("K_Magazyn"));
    Model model(db());
    QVERIFY(model.setView({QStringLiteral("K_Magazyn"), {}, column, value}));
    QCOMPARE(model.totalRows(), names.size());
    fetchAll(model);
    const int nameColumn = model.columnNames().indexOf(QStringLiteral("Nazwa")) + 1;
    QStringList seen;
    for (int row = 0; row < model.rowCount(); ++row)
        seen << model.data(model.index(row, nameColumn)).toString();
    QCOMPARE(seen, names);
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), before);
}

void TestTableBrowser::unknownNamesAreRefused()
{
    Model model(db());
    QVERIFY(!model.setView({QStringLiteral("K_Magazyn; DROP TABLE K_Magazyn"), {}, {}, {}}));
    QVERIFY(!model.setView({QStringLiteral("K_Magazyn"), QStringLiteral("Nazwa; --"), {}, {}}));
    QVERIFY(!model.setView({QStringLiteral("K_Magazyn"), {}, QStringLiteral("1=1 OR Nazwa"), {}}));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QVERIFY(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn")).toInt() == 3);
}

void TestTableBrowser::sortsByAColumn()
{
    Model model(db());
    QVERIFY(model.setView({QStringLiteral("K_Magazyn"), QStringLiteral("Nazwa"), {}, {}}));
    fetchAll(model);
    const int nameColumn = model.columnNames().indexOf(QStringLiteral("Nazwa")) + 1;
    QCOMPARE(model.data(model.index(0, nameColumn)).toString(), QStringLiteral("Jaja"));
    QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("3"));
}

void TestTableBrowser::everyRowIsReachable()
{
    Database::Transaction transaction(db());
    for (int i = 0; i < 1500; ++i)
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"),
                          {QStringLiteral("Dostawca %1").arg(i)}));
    QVERIFY(transaction.commit());
    Model model(db());
    QVERIFY(model.setView({QStringLiteral("K_Dostawcy"), {}, {}, {}}));
    QCOMPARE(model.totalRows(), 1500);
    QCOMPARE(model.rowCount(), 0);
    model.fetchMore(QModelIndex());
    QCOMPARE(model.rowCount(), Model::pageSize);
    QCOMPARE(fetchAll(model), 1500);
    QCOMPARE(model.data(model.index(1499, 0)).toString(), QStringLiteral("1500"));
}

void TestTableBrowser::typedValues_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored"); // invalid: refused
    const int boolean = int(Kind::Boolean);
    QTest::newRow("fałsz") << boolean << "fałsz" << QVariant(0);
    QTest::newRow("FAŁSZ") << boolean << "FAŁSZ" << QVariant(0);
    QTest::newRow("False") << boolean << "False" << QVariant(0);
    QTest::newRow("f") << boolean << "f" << QVariant(0);
    QTest::newRow("0") << boolean << "0" << QVariant(0);
    QTest::newRow("tak") << boolean << "tak" << QVariant(-1);
    QTest::newRow("1") << boolean << "1" << QVariant(-1);
    QTest::newRow("real with a comma") << int(Kind::Real) << "2,5" << QVariant(2.5);
    QTest::newRow("real with a point") << int(Kind::Real) << "2.5" << QVariant(2.5);
    QTest::newRow("letters in a real") << int(Kind::Real) << "abc" << QVariant();
    QTest::newRow("whole number") << int(Kind::Integer) << "42" << QVariant(42);
    QTest::newRow("fraction in a whole number") << int(Kind::Integer) << "4,2" << QVariant();
    QTest::newRow("text as typed") << int(Kind::Text) << "O'Neill" << QVariant("O'Neill");
}

void TestTableBrowser::typedValues()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QVariant, stored);
    const std::optional<QVariant> value = storedValue(Kind(kind), text);
    QCOMPARE(value.has_value(), stored.isValid());
    if (value)
        QCOMPARE(value->toString(), stored.toString());
}

void TestTableBrowser::aValueThatDoesNotFitWritesNothing()
{
    Model model(db());
    QVERIFY(model.setView({QStringLiteral("K_Magazyn"), {}, {}, {}}));
    fetchAll(model);
    const int stockColumn = model.columnNames().indexOf(QStringLiteral("Stan")) + 1;
    const QString before = tableText(db(), QStringLiteral("K_Magazyn"));
    const std::optional<QString> refusal = model.setCell(0, stockColumn, QStringLiteral("abc"));
    QVERIFY(refusal);
    QVERIFY(refusal->contains(QStringLiteral("Stan")));
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), before);
    QCOMPARE(model.data(model.index(0, stockColumn)).toString(), QStringLiteral("2,5"));

    QVERIFY(!model.setCell(0, stockColumn, QStringLiteral("3,25")));
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE Nazwa='Mąka'")).toDouble(),
        3.25);
    QCOMPARE(model.data(model.index(0, stockColumn)).toString(), QStringLiteral("3,25"));
    const int nameColumn = model.columnNames().indexOf(QStringLiteral("Nazwa")) + 1;
    QVERIFY(!model.setCell(1, nameColumn, QStringLiteral("Kasza '); DROP TABLE K_Magazyn; --")));
    QCOMPARE(db().scalar(QStringLiteral("SELECT Nazwa FROM K_Magazyn WHERE ID=2")).toString(),
             QStringLiteral("Kasza '); DROP TABLE K_Magazyn; --"));
}

void TestTableBrowser::identifierColumnsAreNotEdited()
{
    Model model(db());
    QVERIFY(model.setView({QStringLiteral("K_Magazyn"), {}, {}, {}}));
    fetchAll(model);
    const QString before = tableText(db(), QStringLiteral("K_Magazyn"));
    QVERIFY(model.setCell(0, 0, QStringLiteral("9")));
    QVERIFY(model.setCell(0, 1, QStringLiteral("9")));
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), before);
}

void TestTableBrowser::rowThatCannotBeReadIsAFailure_data()
{
    QTest::addColumn<QString>("sortColumn");
    QTest::addColumn<int>("firstFailing");

    QTest::newRow("in the first page") << QString() << 100;
    QTest::newRow("in the second page") << QString() << 300;
    QTest::newRow("sorted") << QStringLiteral("Nazwa") << 300;
}

void TestTableBrowser::rowThatCannotBeReadIsAFailure()
{
    QFETCH(QString, sortColumn);
    QFETCH(int, firstFailing);

    Database::Transaction transaction(db());
    for (int i = 0; i < 600; ++i)
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"),
                          {QStringLiteral("Dostawca %1").arg(i, 3, 10, QLatin1Char('0'))}));
    QVERIFY(transaction.commit());
    // A column computed from the row, unreadable from one row on: the table stays a table the
    // browser lists, but reading its rows fails there, as on a damaged page.
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Dostawcy ADD COLUMN Uszkodzona int GENERATED "
                                     "ALWAYS AS (CASE WHEN ID>=%1 THEN abs(-9223372036854775807-1) "
                                     "END) VIRTUAL")
                          .arg(firstFailing)));
    Model model(db());
    QVERIFY(model.setView({QStringLiteral("K_Dostawcy"), sortColumn, {}, {}}));
    QCOMPARE(model.totalRows(), 600);
    QSignalSpy failures(&model, &Model::readFailed);
    fetchAll(model);
    QVERIFY(model.rowCount() < firstFailing);
    QCOMPARE(failures.count(), 1);
    QVERIFY2(failures.first().first().toString().contains(QStringLiteral("overflow")),
             qPrintable(failures.first().first().toString()));
    QVERIFY(!model.canFetchMore(QModelIndex()));
}

void TestTableBrowser::valueOutsideItsColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: written; %1 the column's declared type

    const QString fifty(50, QLatin1Char('m'));
    QTest::newRow("name of 50 characters") << "Nazwa" << fifty << QString();
    QTest::newRow("name of 51 characters")
        << "Nazwa" << fifty + QStringLiteral("ą")
        << "Kolumna Nazwa (%1) mieści najwyżej 50 znaków, a wpisany tekst ma 51 - "
           "Popraw !";
    QTest::newRow("unit of 10 characters")
        << "Jednostka" << QStringLiteral("opakowanie") << QString();
    QTest::newRow("unit of 11 characters")
        << "Jednostka" << QStringLiteral("opakowanias")
        << "Kolumna Jednostka (%1) mieści najwyżej 10 znaków, a wpisany tekst ma 11 - "
           "Popraw !";
    QTest::newRow("smallint at its top") << "Round" << QStringLiteral("32767") << QString();
    QTest::newRow("smallint at its bottom") << "Round" << QStringLiteral("-32768") << QString();
    QTest::newRow("smallint over its top")
        << "Round" << QStringLiteral("32768")
        << "Kolumna Round (%1) mieści liczby od -32 768 do 32 767 - Popraw !";
    QTest::newRow("smallint under its bottom")
        << "Round" << QStringLiteral("-40000")
        << "Kolumna Round (%1) mieści liczby od -32 768 do 32 767 - Popraw !";
    QTest::newRow("int over its top")
        << "IDD" << QStringLiteral("2147483648")
        << "Kolumna IDD (%1) mieści liczby od -2 147 483 648 do 2 147 483 647 - Popraw !";
}

void TestTableBrowser::valueOutsideItsColumn()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    Model model(db());
    QVERIFY(model.setView({QStringLiteral("K_Magazyn"), {}, {}, {}}));
    fetchAll(model);
    const int gridColumn = model.columnNames().indexOf(column) + 1;
    QVERIFY(gridColumn > 0);
    const QString declared = model.column(gridColumn).declaredType;
    QVERIFY(declared.startsWith(column == QLatin1String("Round") ? QLatin1String("smallint")
                                : column == QLatin1String("IDD") ? QLatin1String("int")
                                                                 : QLatin1String("varchar"),
                                Qt::CaseInsensitive));
    const QString before = tableText(db(), QStringLiteral("K_Magazyn"));
    const std::optional<QString> refused = model.setCell(0, gridColumn, text);
    QCOMPARE(refused.value_or(QString()), refusal.isEmpty() ? refusal : refusal.arg(declared));
    if (refused)
        QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), before);
    else
        QCOMPARE(db().scalar(QStringLiteral("SELECT \"%1\" FROM K_Magazyn WHERE ID=1").arg(column))
                     .toString(),
                 text);
}

QTEST_GUILESS_MAIN(TestTableBrowser)
#include "tst_tablebrowser.moc"
