#include "core/database.h"
#include "settings/foodallergens.h"
#include "testdatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using Allergens::bit;

// The allergens suggested for the foods of the nutrition table: the built-in list, its parsing,
// the table it fills and the suggestion for a product's pattern.
class TestFoodAllergens : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void builtInNamesAreTheDefaultFoods();
    void fillOnceAndSuggest();
};

void TestFoodAllergens::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("milk"); // the mask of "Mleko", -1 when absent

    QTest::newRow("one line") << "Mleko\t7\n" << 1 << int(bit(7));
    QTest::newRow("none of them") << "Mleko\t0\n" << 1 << 0;
    QTest::newRow("several, blanks, CR") << "Mleko\t 1, 7 \r\n" << 1 << int(bit(1) | bit(7));
    QTest::newRow("comment and empty lines") << "# uwaga\n\nMleko\t7" << 1 << int(bit(7));
    QTest::newRow("unknown number drops the line") << "Mleko\t7,15\nSer\t7\n" << 1 << -1;
    QTest::newRow("letters drop the line") << "Mleko\tmleko\n" << 0 << -1;
    QTest::newRow("no tab") << "Mleko 7\n" << 0 << -1;
}

void TestFoodAllergens::parse()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(int, milk);
    const QHash<QString, Allergens::Mask> parsed = FoodAllergens::parse(text);
    QCOMPARE(parsed.size(), size);
    QCOMPARE(parsed.contains(QStringLiteral("Mleko")) ? int(parsed.value(QStringLiteral("Mleko")))
                                                      : -1,
             milk);
}

// Every suggestion names a food of the default table exactly, so that none is lost to a typing
// slip; the foods left without one are the few whose makers decide their allergens.
void TestFoodAllergens::builtInNamesAreTheDefaultFoods()
{
    QFile file(QStringLiteral(KARMILON_TEST_DIR "/../data/EBTW.psql"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    static const QRegularExpression nameOf(QStringLiteral("VALUES \\('((?:[^']|'')*)'"));
    QSet<QString> foods;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = nameOf.match(line);
        if (match.hasMatch())
            foods.insert(match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")));
    }
    QCOMPARE(foods.size(), 525);
    const QHash<QString, Allergens::Mask> &suggested = FoodAllergens::builtIn();
    for (auto food = suggested.cbegin(); food != suggested.cend(); ++food)
        QVERIFY2(foods.contains(food.key()), qPrintable(food.key()));
    QVERIFY(suggested.size() > 450);
    QCOMPARE(suggested.value(QStringLiteral("Mleko 2% tłuszczu")), bit(7));
    QCOMPARE(suggested.value(QStringLiteral("Mąka pszenna typ 450")), bit(1));
    QCOMPARE(suggested.value(QStringLiteral("Dorsz filet")), bit(4));
    QCOMPARE(suggested.value(QStringLiteral("Seler korzeń")), bit(9));
    QCOMPARE(suggested.value(QStringLiteral("Naleśniki z serem")), bit(1) | bit(3) | bit(7));
    QVERIFY(suggested.contains(QStringLiteral("Jabłko")));
    QCOMPARE(suggested.value(QStringLiteral("Jabłko")), Allergens::none);
    QVERIFY(!suggested.contains(QStringLiteral("Parówki wieprzowe")));
}

void TestFoodAllergens::fillOnceAndSuggest()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database &db = fixture.db();
    QVERIFY(FoodAllergens::fillIfEmpty(db));
    const int rows =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscEnergAlergeny")).toInt();
    QVERIFY(rows >= FoodAllergens::builtIn().size());
    // A kitchen's own change is kept: a second start fills nothing.
    QVERIFY(db.exec(QStringLiteral("DELETE FROM K_WartoscEnergAlergeny WHERE Nazwa='Jabłko'")));
    QVERIFY(FoodAllergens::fillIfEmpty(db));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscEnergAlergeny")).toInt(),
             rows - 1);

    const auto food = [&](const QString &name) {
        db.exec(
            QStringLiteral("INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES (?, 1, 1, 1, 1)"),
            {name});
        return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    };
    const std::optional<FoodAllergens::Suggestion> cake =
        FoodAllergens::forFood(db, food(QStringLiteral("Sernik")));
    QVERIFY(cake && cake->found);
    QCOMPARE(cake->mask, bit(1) | bit(3) | bit(7));
    const std::optional<FoodAllergens::Suggestion> rice =
        FoodAllergens::forFood(db, food(QStringLiteral("Ryż biały")));
    QVERIFY(rice && rice->found);
    QCOMPARE(rice->mask, Allergens::none);
    const std::optional<FoodAllergens::Suggestion> ham =
        FoodAllergens::forFood(db, food(QStringLiteral("Szynka gotowana")));
    QVERIFY(ham && !ham->found);
    const std::optional<FoodAllergens::Suggestion> apple =
        FoodAllergens::forFood(db, food(QStringLiteral("Jabłko")));
    QVERIFY(apple && !apple->found);
}

QTEST_GUILESS_MAIN(TestFoodAllergens)
#include "tst_foodallergens.moc"
