#include "core/database.h"
#include "core/recordtablemodel.h"
#include "settings/suppliers.h"
#include "testdatabase.h"

#include <QTest>

using Suppliers::Entry;
using Suppliers::Supplier;

class TestSuppliers : public QObject
{
    Q_OBJECT

private slots:
    void columns();
    void emptyNameRefused();
    void duplicateNames_data();
    void duplicateNames();
    void editingASupplier();
    void nameOnlyLeavesTheRestNull();
    void fullEntry();
    void firstSupplierIsRowOne();
    void listInPolishOrder();
    void removeKeepsDeliveries();
    void failedReadIsAFailure();
    void rowThatCannotBeReadIsAFailure();
};

namespace {

Entry supplier(const QString &name)
{
    return Entry{name, QString(), QString(), QString(), QString()};
}

int supplierCount(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Dostawcy")).toInt();
}

int idOf(Database &db, const QString &name)
{
    const QVariant id =
        db.scalar(QStringLiteral("SELECT ID FROM K_Dostawcy WHERE Nazwa=?"), {name});
    return id.isValid() ? id.toInt() : -1;
}

QString suppliers(Database &db)
{
    return db
        .scalar(QStringLiteral(
            "SELECT group_concat(line, '|') FROM (SELECT ID || ':' || Nazwa || ':' || "
            "ifnull(Tele1, '-') || ':' || ifnull(Tele2, '-') || ':' || ifnull(Tele3, '-') || ':' "
            "|| ifnull(Poczta, '-') AS line FROM K_Dostawcy ORDER BY ID)"))
        .toString();
}

// Every row as the grid shows it; no rows when the list could not be read.
QList<QStringList> shownRows(Database &db)
{
    RecordTableModel<Supplier> model(Suppliers::layout());
    model.setRecords(Suppliers::list(db).value_or(QList<Supplier>()));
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

void TestSuppliers::columns()
{
    QStringList headers;
    QList<int> widths;
    for (const ListColumn<Supplier> &column : Suppliers::layout().columns) {
        headers << column.header;
        widths << column.widthTwips;
    }
    QCOMPARE(headers,
             QStringList({QStringLiteral("Lp"), QStringLiteral("Nazwa dostawcy"),
                          QStringLiteral("Tel."), QStringLiteral("Fax."), QStringLiteral("Kom."),
                          QStringLiteral("Poczta (mail)"), QStringLiteral("NIP")}));
    QCOMPARE(widths, QList<int>({500, 3000, 1050, 1050, 1050, 1700, 1300}));
}

void TestSuppliers::emptyNameRefused()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    const std::optional<Refusal> refusal =
        Suppliers::save(fixture.db(),
                        Entry{QString(), QStringLiteral("123"), QStringLiteral("456"),
                              QStringLiteral("789"), QStringLiteral("a@b.pl")},
                        std::nullopt);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, QStringLiteral("Nie wprowadzono NAZWY DOSTAWCY - Popraw !"));
    QCOMPARE(refusal->field, QStringLiteral("supplierNameField"));
    QCOMPARE(supplierCount(fixture.db()), 0);
}

void TestSuppliers::duplicateNames_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");

    QTest::newRow("same") << "Piekarnia"
                          << "Piekarnia";
    QTest::newRow("plain letters") << "Piekarnia"
                                   << "PIEKARNIA";
    QTest::newRow("Polish letters") << "Hurtownia Łąka"
                                    << "HURTOWNIA łĄKA";
    QTest::newRow("quote") << "Sklep 'U Zosi'"
                           << "sklep 'u zosi'";
}

void TestSuppliers::duplicateNames()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);

    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!Suppliers::save(db, supplier(existing), std::nullopt));
    QVERIFY(!Suppliers::save(db, supplier(QStringLiteral("Inny")), std::nullopt));
    const QString before = suppliers(db);

    const std::optional<Refusal> refusal = Suppliers::save(
        db, Entry{typed, QStringLiteral("111"), QString(), QString(), QString()}, std::nullopt);
    QVERIFY(refusal);
    QCOMPARE(refusal->message,
             QStringLiteral("Dostawca istnieje, wprowadź inną nazwę - Przerywam !"));
    QCOMPARE(refusal->field, Suppliers::nameField);
    QCOMPARE(suppliers(db), before);

    // Renaming another supplier to the name is refused the same way.
    const std::optional<Refusal> renamed =
        Suppliers::save(db, supplier(typed), idOf(db, QStringLiteral("Inny")));
    QVERIFY(renamed);
    QCOMPARE(renamed->message, Suppliers::duplicateRefusal);
    QCOMPARE(suppliers(db), before);
}

void TestSuppliers::editingASupplier()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!Suppliers::save(db, supplier(QStringLiteral("Mleczarnia Łowicz")), std::nullopt));
    QVERIFY(!Suppliers::save(db, supplier(QStringLiteral("Piekarnia")), std::nullopt));
    const int id = idOf(db, QStringLiteral("Mleczarnia Łowicz"));

    const Entry edited{QStringLiteral("MLECZARNIA ŁOWICZ"), QStringLiteral("46 837 00 00"),
                       QString(), QStringLiteral("600 100 200"), QString()};
    const std::optional<Refusal> refusal = Suppliers::save(db, edited, id);
    QVERIFY2(!refusal, refusal ? qPrintable(refusal->message) : "");
    QCOMPARE(supplierCount(db), 2);
    const std::optional<Entry> stored = Suppliers::entryOf(db, id);
    QVERIFY(stored);
    QCOMPARE(stored->name, edited.name);
    QCOMPARE(stored->phone, edited.phone);
    QCOMPARE(stored->mobile, edited.mobile);

    // Emptying a field on editing puts Null back.
    QVERIFY(!Suppliers::save(db, supplier(edited.name), id));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Dostawcy WHERE ID=? AND Tele1 IS "
                                      "NULL AND Tele3 IS NULL"),
                       {id})
                 .toInt(),
             1);
}

void TestSuppliers::nameOnlyLeavesTheRestNull()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!Suppliers::save(db, supplier(QStringLiteral("Warzywniak")), std::nullopt));

    std::optional<QSqlQuery> row =
        db.select(QStringLiteral("SELECT Tele1, Tele2, Tele3, Poczta FROM K_Dostawcy"));
    QVERIFY(row && row->next());
    for (int i = 0; i < 4; ++i)
        QVERIFY2(row->value(i).isNull(), qPrintable(QString::number(i)));

    const QList<QStringList> rows = shownRows(db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first(), QStringList({QStringLiteral("1"), QStringLiteral("Warzywniak"),
                                        QString(), QString(), QString(), QString(), QString()}));
}

void TestSuppliers::fullEntry()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    const Entry entry{QStringLiteral("Hurtownia \"Smak\""), QStringLiteral("22 111 22 33"),
                      QStringLiteral("22 111 22 34"),       QStringLiteral("601 202 303"),
                      QStringLiteral("biuro@smak.pl"),      QStringLiteral("5260001246")};
    QVERIFY(!Suppliers::save(db, entry, std::nullopt));
    const int id = idOf(db, entry.name);

    const std::optional<QList<Supplier>> listed = Suppliers::list(db);
    QVERIFY(listed);
    QCOMPARE(listed->size(), 1);
    QCOMPARE(listed->first().id, id);
    QCOMPARE(shownRows(db).value(0), QStringList({QStringLiteral("1"), entry.name, entry.phone,
                                                  entry.fax, entry.mobile, entry.mail, entry.nip}));

    const std::optional<Entry> stored = Suppliers::entryOf(db, id);
    QVERIFY(stored);
    QCOMPARE(stored->name, entry.name);
    QCOMPARE(stored->phone, entry.phone);
    QCOMPARE(stored->fax, entry.fax);
    QCOMPARE(stored->mobile, entry.mobile);
    QCOMPARE(stored->nip, entry.nip);
    QCOMPARE(stored->mail, entry.mail);
    QVERIFY(!Suppliers::entryOf(db, id + 1));
}

void TestSuppliers::firstSupplierIsRowOne()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QCOMPARE(Suppliers::list(db).value_or(QList<Supplier>{{}}).size(), 0);
    QVERIFY(!Suppliers::save(db, supplier(QStringLiteral("Piekarnia")), std::nullopt));

    RecordTableModel<Supplier> model(Suppliers::layout());
    model.setRecords(Suppliers::list(db).value_or(QList<Supplier>()));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.cellText(0, 0), QStringLiteral("1"));
    QCOMPARE(model.keyAt(0), idOf(db, QStringLiteral("Piekarnia")));
}

void TestSuppliers::listInPolishOrder()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    const QStringList polishOrder{QStringLiteral("Las"),        QStringLiteral("Łąka"),
                                  QStringLiteral("mleczarnia"), QStringLiteral("Ogrodnik"),
                                  QStringLiteral("Sad"),        QStringLiteral("Śliwa")};
    for (const int i : {5, 1, 3, 0, 4, 2})
        QVERIFY(!Suppliers::save(db, supplier(polishOrder.at(i)), std::nullopt));

    const std::optional<QList<Supplier>> listed = Suppliers::list(db);
    QVERIFY(listed);
    QCOMPARE(listed->size(), polishOrder.size());
    for (int i = 0; i < listed->size(); ++i) {
        QCOMPARE(listed->at(i).name, polishOrder.at(i));
        QCOMPARE(listed->at(i).id, idOf(db, polishOrder.at(i)));
    }
}

void TestSuppliers::removeKeepsDeliveries()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!Suppliers::save(db, supplier(QStringLiteral("Piekarnia")), std::nullopt));
    QVERIFY(!Suppliers::save(db, supplier(QStringLiteral("Mleczarnia")), std::nullopt));
    const int bakery = idOf(db, QStringLiteral("Piekarnia"));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, IDD) VALUES ('Chleb', ?)"),
                    {bakery}));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Przyjmie (IDP, IDD, Data, Ilosc) VALUES (1, ?, "
                                   "'2026-11-02', 10), (1, ?, '2026-11-09', 12)"),
                    {bakery, bakery}));

    QVERIFY(Suppliers::remove(db, bakery));
    QCOMPARE(idOf(db, QStringLiteral("Piekarnia")), -1);
    QCOMPARE(supplierCount(db), 1);
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie WHERE IDD=?"), {bakery}).toInt(),
        2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDD FROM K_Magazyn")).toInt(), bakery);
    QCOMPARE(Suppliers::list(db).value_or(QList<Supplier>()).size(), 1);
}

// A list that cannot be read is no empty list, and a name that cannot be checked is not free.
void TestSuppliers::failedReadIsAFailure()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(db.exec(QStringLiteral("ALTER TABLE K_Dostawcy RENAME TO K_Stare")));

    QVERIFY(!Suppliers::list(db));
    const std::optional<Refusal> refusal =
        Suppliers::save(db, supplier(QStringLiteral("Piekarnia")), std::nullopt);
    QVERIFY(refusal);
    QVERIFY2(refusal->message.startsWith(
                 QStringLiteral("Nie udało się sprawdzić nazwy dostawcy - Przerywam !\r")),
             qPrintable(refusal->message));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Stare")).toInt(), 0);
}

// The second row unreadable: the list is not the first row alone, and a name not read is not
// taken for free.
void TestSuppliers::rowThatCannotBeReadIsAFailure()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    for (const char *name : {"Piekarnia A", "Piekarnia B", "Piekarnia C"})
        QVERIFY(!Suppliers::save(db, supplier(QString::fromUtf8(name)), std::nullopt));
    QVERIFY(fixture.failReadsFrom(QStringLiteral("K_Dostawcy"), QStringLiteral("Nazwa"),
                                  idOf(db, QStringLiteral("Piekarnia B"))));

    QVERIFY(!Suppliers::list(db));
    const std::optional<Refusal> refusal =
        Suppliers::save(db, supplier(QStringLiteral("Piekarnia C")), std::nullopt);
    QVERIFY(refusal);
    QVERIFY2(refusal->message.startsWith(
                 QStringLiteral("Nie udało się sprawdzić nazwy dostawcy - Przerywam !\r")),
             qPrintable(refusal->message));
}

QTEST_GUILESS_MAIN(TestSuppliers)
#include "tst_suppliers.moc"
