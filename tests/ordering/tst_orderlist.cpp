/*
 * Exercises OrderList against a new TestDatabase built for each test function. The tests cover
 * adding order rows by hand, changing their quantities, topping rows up from planned menu lines
 * with addMissing, filtering by supplier, and marking and removing printed rows. Each test seeds
 * suppliers, products and K_Karmilon lines through the private helpers, then calls OrderList. It
 * checks K_Zamowienia columns read back by product key, or compares the text of the whole database
 * before and after. Throughout, an empty std::optional<Refusal> means the call succeeded. The last
 * tests force read failures and kill a child process between statements, then check that nothing
 * was half-written.
 */
#include "core/database.h"
#include "core/numbers.h"
#include "killedchild.h"
#include "ordering/orderlist.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/ledgerconsistency.h"

#include <QTest>

#include <memory>

using OrderList::Filter;

namespace {

// Refusal text for a single typed quantity that reaches the bound. A sum of a new and an existing
// quantity is refused with a different text, checked in sumOverTheBoundIsRefused.
const QString tooLarge = QStringLiteral("ILOŚĆ musi być mniejsza od 10 000 - Popraw !");

} // namespace

// Each slot is one test function; init and cleanup run around every one of them, so no test sees
// rows written by another.
class TestOrderList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void handAdditionsAddUp();
    void typedQuantities_data();
    void typedQuantities();
    void sumOverTheBoundIsRefused();
    void namesWithApostrophesAndQuotes();
    void productsSharingANameKeepTheirOwnRows();
    void rowWrittenWithoutKeyIsFoundByName();
    void changedQuantity();
    void printedRowStartsAfresh();
    void rowFollowsTheProductsSupplierAndName();
    void filterEntries();
    void filterListsProductsAndRows();
    void missingFromPlannedMenus_data();
    void missingFromPlannedMenus();
    void missingAddsToTheProductsRow();
    void secondPressAddsNothing();
    void missingConsidersTheFilteredProductsOnly();
    void deleteRules();
    void removeOrderedIgnoresTheFilter();
    void markOrderedFollowsTheFilter();
    void unreadableListIsAFailure();
    void rowThatCannotBeReadIsAFailure_data();
    void rowThatCannotBeReadIsAFailure();
    void pendingLinesAreFoundByIndex();
    void killedMidwayLeavesFileAsBefore();

private:
    // Only valid between init and cleanup, while m_fixture holds a database.
    Database &db() { return m_fixture->db(); }
    // Adds a product with the given stock, then sets its IDD and Round; no supplier leaves IDD
    // NULL.
    int product(const QString &name, float stock = 0, std::optional<int> supplier = std::nullopt,
                int rounding = 0);
    int supplier(const QString &name);
    // A planned menu's line: not valued, not ordered unless said.
    int menuLine(int productId, float quantity, bool valued = false, bool ordered = false);
    // The column name is pasted into the SQL text, so callers pass only fixed literals; the
    // product key is bound.
    QVariant orderColumn(int productId, const QString &column);
    int orderRows();
    bool ordered(int line);

    // Replaced in init and dropped in cleanup, so every test works on a new file.
    std::unique_ptr<TestDatabase> m_fixture;
};

void TestOrderList::init()
{
    // A fixture that failed to open stops the test here, before any helper dereferences it.
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestOrderList::cleanup()
{
    m_fixture.reset();
}

int TestOrderList::product(const QString &name, float stock, std::optional<int> supplier,
                           int rounding)
{
    // Stock is passed as is and stock * 2 as the fixture's fourth argument.
    const int id = m_fixture->addProduct(name, QStringLiteral("kg"), stock, stock * 2);
    // A QVariant of type Int with no value binds SQL NULL. A product without a supplier therefore
    // has IDD NULL, and Filter::withoutSupplier selects it below (see Sól in
    // filterListsProductsAndRows).
    db().exec(QStringLiteral("UPDATE K_Magazyn SET IDD=?, Round=? WHERE ID=?"),
              {supplier ? QVariant(*supplier) : QVariant(QMetaType(QMetaType::Int)), rounding, id});
    return id;
}

int TestOrderList::supplier(const QString &name)
{
    db().exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"), {name});
    // Read on the same connection right after the insert, so it returns the new supplier's key.
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

// Price is fixed at 2, so a valued line's Wartosc is quantity * 2. Zamowione is -1 for an ordered
// line and 0 otherwise, which is the convention ordered() reads back.
int TestOrderList::menuLine(int productId, float quantity, bool valued, bool ordered)
{
    db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, "
                             "Zamowione, Wartosc) VALUES (1, ?, ?, 2, 'B', 0, ?, ?)"),
              {productId, Numbers::toStored(quantity), ordered ? -1 : 0,
               valued ? QVariant(Numbers::toStored(quantity * 2))
                      : QVariant(QMetaType(QMetaType::Double))});
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

QVariant TestOrderList::orderColumn(int productId, const QString &column)
{
    // Tests rely on each product having at most one row here, so the first value found is that
    // row's.
    return db().scalar(QStringLiteral("SELECT ") + column +
                           QStringLiteral(" FROM K_Zamowienia WHERE IDE=?"),
                       {productId});
}

int TestOrderList::orderRows()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Zamowienia")).toInt();
}

bool TestOrderList::ordered(int line)
{
    // Only -1 counts as ordered; the 0 that menuLine writes for a new line reads as false.
    return db().scalar(QStringLiteral("SELECT Zamowione FROM K_Karmilon WHERE ID=?"), {line})
               .toInt() == -1;
}

// Two hand additions of 2 and 3 must merge into one row of 5 rather than two rows.
void TestOrderList::handAdditionsAddUp()
{
    const int milk = product(QStringLiteral("Mleko"), 3, supplier(QStringLiteral("Mleczarnia")), 4);
    QVERIFY(!OrderList::addByHand(db(), milk, QStringLiteral("2")));
    QVERIFY(!OrderList::addByHand(db(), milk, QStringLiteral("3")));
    QCOMPARE(orderRows(), 1);
    const std::optional<QList<OrderList::Row>> rows = OrderList::rows(db(), Filter::all());
    QVERIFY(rows);
    QCOMPARE(rows->size(), 1);
    QCOMPARE(rows->first().quantity, 5.0f);
    QCOMPARE(rows->first().name, QStringLiteral("Mleko"));
    QCOMPARE(rows->first().unit, QStringLiteral("kg"));
    QCOMPARE(rows->first().productId, std::optional<int>(milk));
    QVERIFY(!rows->first().fromMenus);
    QVERIFY(!rows->first().ordered);
    // The product's supplier and rounding mode travel with the row.
    QCOMPARE(orderColumn(milk, QStringLiteral("IDD")).toInt(),
             db().scalar(QStringLiteral("SELECT IDD FROM K_Magazyn WHERE ID=?"), {milk}).toInt());
    QCOMPARE(orderColumn(milk, QStringLiteral("Round")).toInt(), 4);
    // A row added only by hand has Przelicznik 0. Rows the planned menus added to keep it NULL
    // (see changedQuantity and missingFromPlannedMenus).
    QCOMPARE(orderColumn(milk, QStringLiteral("Przelicznik")).toInt(), 0);
    // Adding to the order must not create a second product of the same name.
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")).count(QStringLiteral("Mleko")), 1);
}

void TestOrderList::typedQuantities_data()
{
    QTest::addColumn<QString>("typed");
    // Message and field are checked for a refused figure; stored is read only when the figure is
    // taken.
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::addColumn<float>("stored");

    // Letters, an empty string and blanks are all refused as not numbers, before any sign check.
    QTest::newRow("letters") << QStringLiteral("dwa") << OrderList::notNumber << 0.0f;
    QTest::newRow("empty") << QString() << OrderList::notNumber << 0.0f;
    QTest::newRow("blanks") << QStringLiteral("   ") << OrderList::notNumber << 0.0f;
    QTest::newRow("zero") << QStringLiteral("0") << OrderList::notPositive << 0.0f;
    QTest::newRow("negative") << QStringLiteral("-2") << OrderList::notPositive << 0.0f;
    // 0,0004 rounds to zero at three decimals, so it is refused as not positive rather than stored
    // as 0.
    QTest::newRow("vanishing at 3 decimals")
        << QStringLiteral("0,0004") << OrderList::notPositive << 0.0f;
    // Exponent notation is refused as not a number, not as too large.
    QTest::newRow("exponent") << QStringLiteral("1e30") << OrderList::notNumber << 0.0f;
    QTest::newRow("thirty-one digits")
        << QStringLiteral("1000000000000000000000000000000") << tooLarge << 0.0f;
    // The bound is exclusive: 10000 is refused while 9999,999 just below it is taken.
    QTest::newRow("at the bound") << QStringLiteral("10000") << tooLarge << 0.0f;
    // Decimal comma and decimal point give the same 2.5.
    QTest::newRow("decimal comma") << QStringLiteral("2,5") << QString() << 2.5f;
    QTest::newRow("decimal point") << QStringLiteral("2.5") << QString() << 2.5f;
    QTest::newRow("three decimals") << QStringLiteral("0,125") << QString() << 0.125f;
    QTest::newRow("under the bound") << QStringLiteral("9999,999") << QString() << 9999.999f;
}

// The same figures pass or stop when a row is added and when its quantity is changed; a refused
// one writes nothing.
void TestOrderList::typedQuantities()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(float, stored);
    const int rice = product(QStringLiteral("Ryż"));
    const int groats = product(QStringLiteral("Kasza"));
    // Groats gets a row first so that changeQuantity has an existing row to work on.
    QVERIFY(!OrderList::addByHand(db(), groats, QStringLiteral("1")));
    const int row = orderColumn(groats, QStringLiteral("ID")).toInt();

    // Snapshot taken after the groats row exists, so a refusal must leave both the add and the
    // change unwritten.
    const QString before = databaseText(db());
    const std::optional<Refusal> added = OrderList::addByHand(db(), rice, typed);
    const std::optional<Refusal> changed = OrderList::changeQuantity(db(), row, typed);
    QCOMPARE(added.has_value(), !message.isEmpty());
    QCOMPARE(changed.has_value(), !message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(added->message, message);
        // Only the addition's field is compared; for the change, the message alone is checked.
        QCOMPARE(added->field, OrderList::quantityField);
        QCOMPARE(changed->message, message);
        QCOMPARE(databaseText(db()), before);
        return;
    }
    QCOMPARE(Numbers::fromStored(orderColumn(rice, QStringLiteral("Stan"))), stored);
    // The change replaces the quantity rather than adding to it: groats started at 1 and now holds
    // exactly the typed figure.
    QCOMPARE(Numbers::fromStored(orderColumn(groats, QStringLiteral("Stan"))), stored);
}

void TestOrderList::sumOverTheBoundIsRefused()
{
    const int flour = product(QStringLiteral("Mąka"));
    // 9000 alone is under the bound, so this first addition is taken.
    QVERIFY(!OrderList::addByHand(db(), flour, QStringLiteral("9000")));
    const QString before = databaseText(db());
    // 9000 + 1000 = 10000 reaches the bound, so the sum is refused even though 1000 alone is fine.
    const std::optional<Refusal> refusal =
        OrderList::addByHand(db(), flour, QStringLiteral("1000"));
    QVERIFY(refusal);
    QCOMPARE(refusal->message,
             QStringLiteral("ILOŚĆ razem z już zamawianą musi być mniejsza od 10 000 - Popraw !"));
    QCOMPARE(databaseText(db()), before);
    // 9000 + 999,5 = 9999,5 is below the bound and is stored as the sum.
    QVERIFY(!OrderList::addByHand(db(), flour, QStringLiteral("999,5")));
    QCOMPARE(Numbers::fromStored(orderColumn(flour, QStringLiteral("Stan"))), 9999.5f);
}

void TestOrderList::namesWithApostrophesAndQuotes()
{
    // Quotes, apostrophes and a statement-like tail must be stored and read back verbatim. If the
    // tail ran as SQL, the later count of K_Zamowienia rows would fail.
    const QStringList names{QStringLiteral("Ser 'Gouda'"), QStringLiteral("Sok \"Kubuś\""),
                            QStringLiteral("O'Brien's \"tea\"'); DROP TABLE K_Zamowienia; --")};
    const int supplierId = supplier(QStringLiteral("Hurtownia \"Pod Lipą\" 'Kowalski'"));
    QList<int> ids;
    for (const QString &name : names)
        ids << product(name, 1, supplierId);
    for (int i = 0; i < ids.size(); ++i) {
        // Each product has a stock of 1 and a planned line of 3.
        menuLine(ids.at(i), 3);
        QVERIFY(!OrderList::addByHand(db(), ids.at(i), QStringLiteral("1")));
        QVERIFY(!OrderList::addByHand(db(), ids.at(i), QStringLiteral("2")));
    }
    // The filter is for the quoted supplier's key, so all three products are considered.
    QVERIFY(!OrderList::addMissing(db(), Filter::supplier(supplierId)));
    const std::optional<QList<OrderList::Row>> rows =
        OrderList::rows(db(), Filter::supplier(supplierId));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 3);
    for (const OrderList::Row &row : *rows) {
        QVERIFY(names.contains(row.name));
        // 1 + 2 by hand, then the 2 the menu needs beyond the stock of 1.
        QCOMPARE(row.quantity, 5.0f);
    }
    const std::optional<QList<OrderList::FilterEntry>> entries = OrderList::filterEntries(db());
    QVERIFY(entries);
    // The supplier entries follow the two fixed ones; with one supplier, it is the last entry.
    QCOMPARE(entries->last().text, QStringLiteral("Hurtownia \"Pod Lipą\" 'Kowalski'"));
    // Marking through the entry's own filter must reach all three rows of that supplier.
    QVERIFY(!OrderList::markOrdered(db(), entries->last().filter));
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Zamowienia WHERE IDTemp=0")).toInt(), 3);
}

// Two products of one name (kept from older data) are two products: each has its own row.
void TestOrderList::productsSharingANameKeepTheirOwnRows()
{
    const int first = product(QStringLiteral("Jabłka"));
    const int second = product(QStringLiteral("Jabłka"));
    QVERIFY(!OrderList::addByHand(db(), first, QStringLiteral("2")));
    // Same name, different key: the second addition must not land on the first product's row.
    QVERIFY(!OrderList::addByHand(db(), second, QStringLiteral("3")));
    QCOMPARE(orderRows(), 2);
    QCOMPARE(Numbers::fromStored(orderColumn(first, QStringLiteral("Stan"))), 2.0f);
    QCOMPARE(Numbers::fromStored(orderColumn(second, QStringLiteral("Stan"))), 3.0f);
}

// A row written before rows carried their product's key is the product's row by its exact name,
// and takes the key.
void TestOrderList::rowWrittenWithoutKeyIsFoundByName()
{
    const int butter = product(QStringLiteral("Masło 'Extra'"));
    // Two keyless rows: one with the product's exact name and one that differs only in letter
    // case.
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Zamowienia (Nazwa, Jednostka, Stan, "
                                     "Przelicznik) VALUES (?, 'kg', 2, 0)"),
                      {QStringLiteral("Masło 'Extra'")}));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Zamowienia (Nazwa, Jednostka, Stan, "
                                     "Przelicznik) VALUES (?, 'kg', 7, 0)"),
                      {QStringLiteral("masło 'extra'")}));
    // The addition goes to the exact-name row: 2 + 3 = 5. The row count stays 2, so the
    // case-differing row is neither matched nor merged.
    QVERIFY(!OrderList::addByHand(db(), butter, QStringLiteral("3")));
    QCOMPARE(orderRows(), 2);
    QCOMPARE(Numbers::fromStored(orderColumn(butter, QStringLiteral("Stan"))), 5.0f);
    QCOMPARE(orderColumn(butter, QStringLiteral("Nazwa")).toString(),
             QStringLiteral("Masło 'Extra'"));
}

void TestOrderList::changedQuantity()
{
    const int eggs = product(QStringLiteral("Jaja"));
    menuLine(eggs, 30);
    // Stock 0 and a need of 30 make addMissing create a row of 30 for the eggs.
    QVERIFY(!OrderList::addMissing(db(), Filter::all()));
    const int row = orderColumn(eggs, QStringLiteral("ID")).toInt();
    QVERIFY(!OrderList::changeQuantity(db(), row, QStringLiteral("1234,5")));
    QCOMPARE(Numbers::fromStored(orderColumn(eggs, QStringLiteral("Stan"))), 1234.5f);
    // Still a row the planned menus added to.
    QVERIFY(orderColumn(eggs, QStringLiteral("Przelicznik")).isNull());
    // A row the planned menus added to and not yet printed cannot be removed, so a refusal is
    // returned here (see deleteRules).
    QVERIFY(OrderList::removeRow(db(), row));
}

// A printed row has gone to its supplier: what is added afterwards is a new order.
void TestOrderList::printedRowStartsAfresh()
{
    const int tea = product(QStringLiteral("Herbata"));
    QVERIFY(!OrderList::addByHand(db(), tea, QStringLiteral("5")));
    // After marking, the row's IDTemp is 0; the next addition must treat it as a new order.
    QVERIFY(!OrderList::markOrdered(db(), Filter::all()));
    QVERIFY(!OrderList::addByHand(db(), tea, QStringLiteral("3")));
    // The printed row is reused, not duplicated; its quantity becomes 3 rather than 5 + 3, and
    // IDTemp goes back to NULL.
    QCOMPARE(orderRows(), 1);
    QCOMPARE(Numbers::fromStored(orderColumn(tea, QStringLiteral("Stan"))), 3.0f);
    QVERIFY(orderColumn(tea, QStringLiteral("IDTemp")).isNull());

    QVERIFY(!OrderList::markOrdered(db(), Filter::all()));
    const int line = menuLine(tea, 4);
    // Stock is 0 and the line needs 4, so the printed row of 3 becomes a new order of 4.
    QVERIFY(!OrderList::addMissing(db(), Filter::all()));
    QCOMPARE(Numbers::fromStored(orderColumn(tea, QStringLiteral("Stan"))), 4.0f);
    QVERIFY(orderColumn(tea, QStringLiteral("IDTemp")).isNull());
    QVERIFY(ordered(line));

    // A changed quantity has not been printed either.
    QVERIFY(!OrderList::markOrdered(db(), Filter::all()));
    QVERIFY(!OrderList::changeQuantity(db(), orderColumn(tea, QStringLiteral("ID")).toInt(),
                                       QStringLiteral("6")));
    QVERIFY(orderColumn(tea, QStringLiteral("IDTemp")).isNull());
}

// A product given a supplier (or renamed) after its row was written: the next addition puts
// the row under that supplier and name, so that it is listed and printed where it is ordered.
void TestOrderList::rowFollowsTheProductsSupplierAndName()
{
    const int milk = product(QStringLiteral("Mleko"));
    QVERIFY(!OrderList::addByHand(db(), milk, QStringLiteral("2")));
    // Milk has no supplier yet, so the withoutSupplier filter marks its row as printed.
    QVERIFY(!OrderList::markOrdered(db(), Filter::withoutSupplier()));
    const int dairy = supplier(QStringLiteral("Mleczarnia"));
    // Supplier and name change on the product only; the order row still holds the old ones.
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET IDD=?, Nazwa='Mleko 3,2%' WHERE ID=?"),
                      {dairy, milk}));

    QVERIFY(!OrderList::addByHand(db(), milk, QStringLiteral("5")));
    QCOMPARE(orderRows(), 1);
    // The addition copies the product's current IDD and name onto the row.
    QCOMPARE(orderColumn(milk, QStringLiteral("IDD")).toInt(), dairy);
    QCOMPARE(orderColumn(milk, QStringLiteral("Nazwa")).toString(), QStringLiteral("Mleko 3,2%"));
    const std::optional<QList<OrderList::Row>> listed =
        OrderList::rows(db(), Filter::supplier(dairy));
    QVERIFY(listed);
    QCOMPARE(listed->size(), 1);

    // The planned menus' step does the same.
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET IDD=NULL WHERE ID=?"), {milk}));
    menuLine(milk, 10);
    QVERIFY(!OrderList::addMissing(db(), Filter::all()));
    // With IDD set back to NULL on the product, addMissing clears the row's IDD too.
    QVERIFY(orderColumn(milk, QStringLiteral("IDD")).isNull());
}

void TestOrderList::filterEntries()
{
    supplier(QStringLiteral("Zieleniak"));
    const int bakery = supplier(QStringLiteral("Piekarnia"));
    // A supplier with no name gets no entry: four suppliers give three entries after the two fixed
    // ones.
    supplier(QString());
    supplier(QStringLiteral("Łowicz"));
    const std::optional<QList<OrderList::FilterEntry>> entries = OrderList::filterEntries(db());
    QVERIFY(entries);
    QStringList texts;
    for (const OrderList::FilterEntry &entry : *entries)
        texts << entry.text;
    // First come the entry for all rows and the one for rows without supplier, then supplier names
    // sorted. Łowicz sorts before Piekarnia, so the order is not that of raw code points.
    QCOMPARE(texts,
             (QStringList{QStringLiteral(" "), QStringLiteral("Brak zdefiniowanego dostawcy"),
                          QStringLiteral("Łowicz"), QStringLiteral("Piekarnia"),
                          QStringLiteral("Zieleniak")}));
    QVERIFY(entries->at(0).filter == Filter::all());
    QVERIFY(entries->at(1).filter == Filter::withoutSupplier());
    // Index 3 is Piekarnia in the sorted list above.
    QVERIFY(entries->at(3).filter == Filter::supplier(bakery));
}

void TestOrderList::filterListsProductsAndRows()
{
    const int bakery = supplier(QStringLiteral("Piekarnia"));
    const int dairy = supplier(QStringLiteral("Mleczarnia"));
    // Stocks vary and one product has no supplier, so each filter picks a different subset.
    const int bread = product(QStringLiteral("Chleb"), 2, bakery);
    const int rolls = product(QStringLiteral("Bułki"), 0, bakery);
    const int milk = product(QStringLiteral("Mleko"), 1, dairy);
    const int salt = product(QStringLiteral("Sól"), 1);
    for (const int id : {bread, rolls, milk, salt})
        QVERIFY(!OrderList::addByHand(db(), id, QStringLiteral("1")));

    // std::optional::value throws if the read fails, which makes the test fail instead of reading
    // an empty list.
    const auto names = [this](const Filter &filter, bool products) {
        QStringList found;
        if (products) {
            const QList<OrderList::Product> listed = OrderList::products(db(), filter).value();
            for (const OrderList::Product &p : listed)
                found << p.name;
        } else {
            const QList<OrderList::Row> listed = OrderList::rows(db(), filter).value();
            for (const OrderList::Row &r : listed)
                found << r.name;
        }
        return found;
    };
    // products() and rows() must apply the same filter and give the same name order.
    for (const bool products : {true, false}) {
        QCOMPARE(names(Filter::all(), products),
                 (QStringList{QStringLiteral("Bułki"), QStringLiteral("Chleb"),
                              QStringLiteral("Mleko"), QStringLiteral("Sól")}));
        QCOMPARE(names(Filter::supplier(bakery), products),
                 (QStringList{QStringLiteral("Bułki"), QStringLiteral("Chleb")}));
        QCOMPARE(names(Filter::withoutSupplier(), products), QStringList{QStringLiteral("Sól")});
        // An unknown supplier key gives an empty list, not a failure.
        QCOMPARE(names(Filter::supplier(999), products), QStringList());
    }
    const QList<OrderList::Product> all = OrderList::products(db(), Filter::all()).value();
    // Search is case-sensitive: "le" first matches Chleb at index 1, "Le" matches nothing and
    // gives -1, and "ł" matches Bułki at 0.
    QCOMPARE(OrderList::firstContaining(all, QStringLiteral("le")), 1);
    QCOMPARE(OrderList::firstContaining(all, QStringLiteral("Le")), -1);
    QCOMPARE(OrderList::firstContaining(all, QStringLiteral("ł")), 0);
}

void TestOrderList::missingFromPlannedMenus_data()
{
    QTest::addColumn<float>("stock");
    QTest::addColumn<QList<float>>("lines");
    QTest::addColumn<int>("rounding");
    // Expected row quantity; 0 means no row should be written at all.
    QTest::addColumn<float>("ordered"); // 0: no row

    // Needs of 6 + 4 = 10 against a stock of 10 leave nothing to order.
    QTest::newRow("stock covers the need") << 10.0f << QList<float>{6, 4} << 0 << 0.0f;
    QTest::newRow("stock 4, need 10") << 4.0f << QList<float>{6, 4} << 0 << 6.0f;
    // 6 + 4,3 − 4 = 6,3 missing, rounded up to half units gives 6,5.
    QTest::newRow("to half units") << 4.0f << QList<float>{6, 4.3f} << 1 << 6.5f;
    // 6,27 − 4 = 2,27, rounded up to tenths gives 2,3.
    QTest::newRow("to tenths") << 4.0f << QList<float>{6.27f} << 4 << 2.3f;
    QTest::newRow("whole units, never less than missing")
        << 4.0f << QList<float>{6.1f} << 0 << 3.0f;
    // Even 0,04 missing makes a full step of 1.
    QTest::newRow("a small need makes one step") << 0.0f << QList<float>{0.04f} << 0 << 1.0f;
    // 0,623 − 0,5 = 0,123, rounded up to hundredths gives 0,13.
    QTest::newRow("hundredths") << 0.5f << QList<float>{0.623f} << 7 << 0.13f;
    // A stock of −2 adds to the need: 1 − (−2) = 3.
    QTest::newRow("negative stock") << -2.0f << QList<float>{1} << 0 << 3.0f;
}

// A product whose stock does not cover what its planned lines need gets the rest, rounded up to
// its step, and those lines count as ordered; a covered product is left with its lines as they
// were.
void TestOrderList::missingFromPlannedMenus()
{
    QFETCH(float, stock);
    QFETCH(QList<float>, lines);
    QFETCH(int, rounding);
    QFETCH(float, ordered);
    // No supplier, so the product falls under Filter::all only.
    const int potatoes = product(QStringLiteral("Ziemniaki"), stock, std::nullopt, rounding);
    QList<int> counted;
    for (const float quantity : lines)
        counted << menuLine(potatoes, quantity);
    // Lines the step never counts: valued by an issue, ordered already, of no quantity.
    const QList<int> ignored{menuLine(potatoes, 50, true), menuLine(potatoes, 50, false, true),
                             menuLine(potatoes, 0)};

    OrderList::MissingAdded added;
    QVERIFY(!OrderList::addMissing(db(), Filter::all(), &added));
    if (ordered == 0) {
        // A covered product gets no row and its lines stay unordered.
        QCOMPARE(orderRows(), 0);
        QCOMPARE(added.rows, 0);
        for (const int line : counted)
            QVERIFY(!this->ordered(line));
        return;
    }
    QCOMPARE(orderRows(), 1);
    QCOMPARE(Numbers::fromStored(orderColumn(potatoes, QStringLiteral("Stan"))), ordered);
    // A row created by the planned menus keeps Przelicznik and IDTemp NULL, and copies the
    // product's Round.
    QVERIFY(orderColumn(potatoes, QStringLiteral("Przelicznik")).isNull());
    QVERIFY(orderColumn(potatoes, QStringLiteral("IDTemp")).isNull());
    QCOMPARE(orderColumn(potatoes, QStringLiteral("Round")).toInt(), rounding);
    QCOMPARE(added.rows, 1);
    // added.lines counts only the counted lines, not the three ignored ones.
    QCOMPARE(added.lines, int(counted.size()));
    for (const int line : counted)
        QVERIFY(this->ordered(line));
    // The second ignored line was created ordered, so only the valued line and the zero-quantity
    // line are checked.
    QVERIFY(!this->ordered(ignored.at(0)));
    QVERIFY(!this->ordered(ignored.at(2)));
}

void TestOrderList::missingAddsToTheProductsRow()
{
    const int carrots = product(QStringLiteral("Marchew"), 4);
    QVERIFY(!OrderList::addByHand(db(), carrots, QStringLiteral("2,25")));
    menuLine(carrots, 10);
    QVERIFY(!OrderList::addMissing(db(), Filter::all()));
    // The hand-added row is reused rather than a second row being created.
    QCOMPARE(orderRows(), 1);
    // 2,25 by hand and 6 missing, in whole units.
    QCOMPARE(Numbers::fromStored(orderColumn(carrots, QStringLiteral("Stan"))), 9.0f);
    // Planned menus added to it: it stays until printed.
    QVERIFY(orderColumn(carrots, QStringLiteral("Przelicznik")).isNull());
}

void TestOrderList::secondPressAddsNothing()
{
    const int oil = product(QStringLiteral("Olej"), 4);
    menuLine(oil, 6);
    menuLine(oil, 4);
    // Stock 4 and needs of 6 + 4 give a row of 6, and both lines are marked ordered.
    QVERIFY(!OrderList::addMissing(db(), Filter::all()));
    const QString after = databaseText(db());
    OrderList::MissingAdded added;
    QVERIFY(!OrderList::addMissing(db(), Filter::all(), &added));
    QCOMPARE(added.rows, 0);
    // Every line is marked after the first press, so a second press writes nothing at all.
    QCOMPARE(databaseText(db()), after);
    // A line planned afterwards is counted on its own.
    menuLine(oil, 5);
    QVERIFY(!OrderList::addMissing(db(), Filter::all()));
    // The new line of 5 is measured against the stock of 4 again: 6 + (5 − 4) = 7.
    QCOMPARE(Numbers::fromStored(orderColumn(oil, QStringLiteral("Stan"))), 7.0f);
}

void TestOrderList::missingConsidersTheFilteredProductsOnly()
{
    const int bakery = supplier(QStringLiteral("Piekarnia"));
    const int dairy = supplier(QStringLiteral("Mleczarnia"));
    const int bread = product(QStringLiteral("Chleb"), 0, bakery);
    const int milk = product(QStringLiteral("Mleko"), 0, dairy);
    const int salt = product(QStringLiteral("Sól"), 0);
    const int breadLine = menuLine(bread, 2);
    const int milkLine = menuLine(milk, 3);
    const int saltLine = menuLine(salt, 1);

    // Only the bakery's bread is topped up; the milk and salt lines stay unmarked.
    QVERIFY(!OrderList::addMissing(db(), Filter::supplier(bakery)));
    QCOMPARE(orderRows(), 1);
    QCOMPARE(Numbers::fromStored(orderColumn(bread, QStringLiteral("Stan"))), 2.0f);
    QVERIFY(ordered(breadLine));
    QVERIFY(!ordered(milkLine));
    QVERIFY(!ordered(saltLine));

    // The withoutSupplier filter picks salt; milk's supplier is still unfiltered.
    QVERIFY(!OrderList::addMissing(db(), Filter::withoutSupplier()));
    QCOMPARE(orderRows(), 2);
    QVERIFY(ordered(saltLine));
    QVERIFY(!ordered(milkLine));
}

void TestOrderList::deleteRules()
{
    const int byHand = product(QStringLiteral("Cukier"));
    const int planned = product(QStringLiteral("Kakao"));
    QVERIFY(!OrderList::addByHand(db(), byHand, QStringLiteral("1")));
    menuLine(planned, 2);
    QVERIFY(!OrderList::addMissing(db(), Filter::all()));
    const int handRow = orderColumn(byHand, QStringLiteral("ID")).toInt();
    const int plannedRow = orderColumn(planned, QStringLiteral("ID")).toInt();

    const QString before = databaseText(db());
    // The planned row is unprinted, so removal is refused and nothing is written.
    const std::optional<Refusal> refusal = OrderList::removeRow(db(), plannedRow);
    QVERIFY(refusal);
    QCOMPARE(refusal->message,
             QStringLiteral("Ten produkt nie został jeszcze zamówiony. Usunąć można jedynie "
                            "zamówione produkty.\rProdukt uznaje się za zamówiony po "
                            "wygenerowaniu wydruku zamówienia - Przerywam !"));
    QCOMPARE(databaseText(db()), before);

    // A row added only by hand can be removed at any time.
    QVERIFY(!OrderList::removeRow(db(), handRow));
    QCOMPARE(orderRows(), 1);
    QVERIFY(!OrderList::markOrdered(db(), Filter::all()));
    // Once printed, the planned row can be removed.
    QVERIFY(!OrderList::removeRow(db(), plannedRow));
    QCOMPARE(orderRows(), 0);
    // A row gone already is nothing to refuse.
    QVERIFY(!OrderList::removeRow(db(), plannedRow));
}

void TestOrderList::removeOrderedIgnoresTheFilter()
{
    const int bakery = supplier(QStringLiteral("Piekarnia"));
    const int dairy = supplier(QStringLiteral("Mleczarnia"));
    const int bread = product(QStringLiteral("Chleb"), 0, bakery);
    const int milk = product(QStringLiteral("Mleko"), 0, dairy);
    const int butter = product(QStringLiteral("Masło"), 0, dairy);
    for (const int id : {bread, milk})
        QVERIFY(!OrderList::addByHand(db(), id, QStringLiteral("1")));
    // Bread and milk are printed; butter is added afterwards and stays unprinted.
    QVERIFY(!OrderList::markOrdered(db(), Filter::all()));
    QVERIFY(!OrderList::addByHand(db(), butter, QStringLiteral("1")));
    // Removal takes every printed row whatever the supplier and leaves the unprinted butter row.
    QVERIFY(!OrderList::removeOrdered(db()));
    QCOMPARE(orderRows(), 1);
    QVERIFY(orderColumn(butter, QStringLiteral("ID")).isValid());
}

void TestOrderList::markOrderedFollowsTheFilter()
{
    const int bakery = supplier(QStringLiteral("Piekarnia"));
    const int dairy = supplier(QStringLiteral("Mleczarnia"));
    const int bread = product(QStringLiteral("Chleb"), 0, bakery);
    const int milk = product(QStringLiteral("Mleko"), 0, dairy);
    const int salt = product(QStringLiteral("Sól"));
    for (const int id : {bread, milk, salt})
        QVERIFY(!OrderList::addByHand(db(), id, QStringLiteral("1")));
    // Only milk's row gets IDTemp 0; the other rows stay NULL.
    QVERIFY(!OrderList::markOrdered(db(), Filter::supplier(dairy)));
    QVERIFY(orderColumn(bread, QStringLiteral("IDTemp")).isNull());
    QCOMPARE(orderColumn(milk, QStringLiteral("IDTemp")).toInt(), 0);
    QVERIFY(orderColumn(salt, QStringLiteral("IDTemp")).isNull());
    QVERIFY(!OrderList::markOrdered(db(), Filter::withoutSupplier()));
    QCOMPARE(orderColumn(salt, QStringLiteral("IDTemp")).toInt(), 0);
    QVERIFY(orderColumn(bread, QStringLiteral("IDTemp")).isNull());
    // Marked rows printed again stay marked.
    QVERIFY(!OrderList::markOrdered(db(), Filter::all()));
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Zamowienia WHERE IDTemp=0")).toInt(), 3);
}

void TestOrderList::unreadableListIsAFailure()
{
    const int rice = product(QStringLiteral("Ryż"));
    // Renaming the table makes every statement on K_Zamowienia fail.
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Zamowienia RENAME TO K_Inne")));
    // A failed read gives no list at all rather than an empty one.
    QVERIFY(!OrderList::rows(db(), Filter::all()));
    const std::optional<Refusal> refusal = OrderList::addByHand(db(), rice, QStringLiteral("1"));
    QVERIFY(refusal);
    // A write that cannot read the table returns a refusal whose message begins with the failure
    // text.
    QVERIFY(refusal->message.startsWith(QStringLiteral("Nie udało się")));
    // removeOrdered and markOrdered report the failure as a refusal too.
    QVERIFY(OrderList::removeOrdered(db()));
    QVERIFY(OrderList::markOrdered(db(), Filter::all()));
}

// Years of issued lines are not read to find the few the planned menus still need.
void TestOrderList::pendingLinesAreFoundByIndex()
{
    for (const QString &sql :
         {QStringLiteral("SELECT IDP, SUM(Ilosc) FROM K_Karmilon WHERE Zamowione=0 AND Ilosc>0 "
                         "AND Wartosc IS NULL GROUP BY IDP"),
          QStringLiteral("UPDATE K_Karmilon SET Zamowione=-1 WHERE IDP=5 AND Zamowione=0 AND "
                         "Ilosc>0 AND Wartosc IS NULL")}) {
        // SQLite's EXPLAIN QUERY PLAN puts each step's description in column 3.
        std::optional<QSqlQuery> steps = db().select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QVERIFY(steps);
        QString plan;
        while (steps->next())
            plan += steps->value(3).toString();
        // The plan text is attached to the failure so that a full scan can be seen.
        QVERIFY2(plan.contains(QStringLiteral("ix_K_Karmilon_pending")), qPrintable(plan));
    }
}

// The power going between any two statements of the planned-menus step: the file is as before,
// no line is marked without its order and the ledger still agrees with the products.
void TestOrderList::killedMidwayLeavesFileAsBefore()
{
    // Builds the same file in any fixture: four products with two lines of 3 each, plus one hand
    // row for key 1.
    const auto fill = [](TestDatabase &fixture) {
        Database &database = fixture.db();
        for (int n = 0; n < 4; ++n) {
            const int id = fixture.addProduct(QStringLiteral("Produkt '%1'").arg(n));
            for (int line = 0; line < 2; ++line)
                database.exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, "
                                             "Indeks, Wydane, Zamowione) VALUES (1, ?, 3, 2, "
                                             "'A', 0, 0)"),
                              {id});
        }
        OrderList::addByHand(database, 1, QStringLiteral("2"));
    };
    fill(*m_fixture);
    const QString before = databaseText(db());
    int statements = 0;
    {
        // A separate file is used to count the statements of one full run without touching the
        // fixture's file.
        TestDatabase counting;
        fill(counting);
        // The hook reports each statement's number; keeping the last gives the total for the run.
        counting.db().setStatementHook([&statements](int statement) { statements = statement; });
        QVERIFY(!OrderList::addMissing(counting.db(), Filter::all()));
        counting.db().setStatementHook({});
        // All 4 × 2 lines are marked in the uninterrupted run.
        QCOMPARE(counting.db()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon WHERE "
                                            "Zamowione=-1"))
                     .toInt(),
                 8);
    }
    // More than 8 statements means there are several points inside the step at which to stop.
    QVERIFY(statements > 8);

    // The parent's connection is closed so that the child alone has the file open while it runs.
    db().close();
    // One child per statement number, each dying at that statement of addMissing.
    for (int killAt = 1; killAt <= statements; ++killAt) {
        QVERIFY2(KilledChild::runUntilKilled(m_fixture->path(),
                                             [killAt](const QString &path) {
                                                 // If the child cannot open the file, it returns
                                                 // without running the step.
                                                 Database child;
                                                 if (!child.open(path, Database::Mode::Shared))
                                                     return;
                                                 child.setStatementHook([killAt](int statement) {
                                                     if (statement == killAt)
                                                         KilledChild::dieHere();
                                                 });
                                                 OrderList::addMissing(child, Filter::all());
                                             }),
                 qPrintable(QString::number(killAt)));
        QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
        // Whatever statement the child died at, the reopened file must equal the snapshot taken
        // before.
        QCOMPARE(databaseText(db()), before);
        bool ok = false;
        // findMismatches reports success through ok; an empty list is only meaningful when ok is
        // true.
        QVERIFY(LedgerConsistency::findMismatches(db(), &ok).isEmpty());
        QVERIFY(ok);
        db().close();
    }
    // Reopened after the loop so the fixture ends the test with an open connection.
    QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
}

void TestOrderList::rowThatCannotBeReadIsAFailure_data()
{
    // step chooses the OrderList call; table and column name the column whose read is made to
    // fail.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");

    QTest::newRow("suppliers of the filter") << "filter"
                                             << "K_Dostawcy"
                                             << "Nazwa";
    QTest::newRow("products") << "products"
                              << "K_Magazyn"
                              << "Stan";
    QTest::newRow("order rows") << "rows"
                                << "K_Zamowienia"
                                << "Stan";
    QTest::newRow("needs of the planned menus") << "missing"
                                                << "K_Karmilon"
                                                << "Ilosc";
    QTest::newRow("the product's own row") << "add"
                                           << "K_Zamowienia"
                                           << "Stan";
}

// For each step, a read that fails partway through must end as a failure or refusal, not as a
// shorter result.
void TestOrderList::rowThatCannotBeReadIsAFailure()
{
    QFETCH(QString, step);
    QFETCH(QString, table);
    QFETCH(QString, column);

    // Keys and names in the same order, so that the second row is read second whichever way a
    // read goes through the table: by key or by a name's index.
    supplier(QStringLiteral("Bakalie"));
    const int grocer = supplier(QStringLiteral("Owocarnia"));
    supplier(QStringLiteral("Rzeźnik"));
    // All three products go to the middle supplier so every table has at least three rows to read.
    const int peas = product(QStringLiteral("Groch"), 0, grocer);
    const int flour = product(QStringLiteral("Mąka"), 0, grocer);
    const int rice = product(QStringLiteral("Ryż"), 0, grocer);
    for (const int id : {peas, flour, rice}) {
        menuLine(id, 2);
        // Each product gets a planned line of 2 and a hand row of 1, so K_Karmilon and
        // K_Zamowienia both hold three rows.
        QVERIFY(!OrderList::addByHand(db(), id, QStringLiteral("1")));
    }
    // The table name is pasted into the SQL text with arg and quoted as an identifier.
    const int first = db().scalar(QStringLiteral("SELECT MIN(ID) FROM \"%1\"").arg(table)).toInt();
    // The second row fails: the first is read, so only a loop that looks can tell.
    QVERIFY(
        m_fixture->failReadsFrom(table, column, step == QLatin1String("add") ? first : first + 1));

    if (step == QLatin1String("filter")) {
        // The suppliers' read fails, so filterEntries returns no list.
        QVERIFY(!OrderList::filterEntries(db()));
    } else if (step == QLatin1String("products")) {
        QVERIFY(!OrderList::products(db(), Filter::all()));
    } else if (step == QLatin1String("rows")) {
        QVERIFY(!OrderList::rows(db(), Filter::all()));
    } else {
        // missing and add return refusals instead of empty optionals, so their message is checked.
        const std::optional<Refusal> refusal =
            step == QLatin1String("missing")
                ? OrderList::addMissing(db(), Filter::all())
                : OrderList::addByHand(db(), rice, QStringLiteral("1"));
        QVERIFY(refusal);
        // The message is shown when the prefix does not match.
        QVERIFY2(refusal->message.startsWith(QStringLiteral("Nie udało się odczytać")),
                 qPrintable(refusal->message));
    }
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestOrderList)
#include "tst_orderlist.moc"
