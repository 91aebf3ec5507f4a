#include "core/database.h"
#include "testdatabase.h"
#include "warehouse/productgroups.h"

#include <QTest>

using FoodGroups::bit;

// A product's own food groups as stored: replaced whole, rows no window writes passed over, a
// failed read never taken for no groups.
class TestProductGroups : public QObject
{
    Q_OBJECT

private slots:
    void replaceAndSkipDamagedRows();
};

void TestProductGroups::replaceAndSkipDamagedRows()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database &db = fixture.db();
    const int salad = fixture.addProduct(QStringLiteral("Sałatka owocowa"));
    const int bread = fixture.addProduct(QStringLiteral("Chleb razowy"));
    QCOMPARE(ProductGroups::of(db, salad), std::optional<FoodGroups::Mask>(FoodGroups::none));

    const FoodGroups::Mask fruitAndVeg = bit(FoodGroups::Fruit) | bit(FoodGroups::Vegetables);
    QVERIFY(ProductGroups::write(db, salad, fruitAndVeg | bit(FoodGroups::Nuts)));
    QVERIFY(ProductGroups::write(db, salad, fruitAndVeg));
    QVERIFY(ProductGroups::write(db, bread, bit(FoodGroups::WholeGrain)));
    QCOMPARE(ProductGroups::of(db, salad), std::optional<FoodGroups::Mask>(fruitAndVeg));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_MagazynGrupy")).toInt(), 3);

    // A row no window writes (group 0 or 14) counts as no group rather than a wrong one.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_MagazynGrupy (IDM, Grupa) VALUES (?, 14), "
                                   "(?, 0)"),
                    {bread, bread}));
    const std::optional<QHash<int, FoodGroups::Mask>> all = ProductGroups::ofAll(db);
    QVERIFY(all);
    QCOMPARE(all->value(salad), fruitAndVeg);
    QCOMPARE(all->value(bread), bit(FoodGroups::WholeGrain));

    QVERIFY(ProductGroups::write(db, bread, FoodGroups::none));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_MagazynGrupy WHERE IDM=?"), {bread})
                 .toInt(),
             0);

    QVERIFY(fixture.failReadsFrom(QStringLiteral("K_MagazynGrupy"), QStringLiteral("Grupa"), 1));
    QVERIFY(!ProductGroups::of(db, salad));
    QVERIFY(!ProductGroups::ofAll(db));
}

QTEST_GUILESS_MAIN(TestProductGroups)
#include "tst_productgroups.moc"
