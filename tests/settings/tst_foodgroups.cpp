#include "core/database.h"
#include "settings/foodgroups.h"
#include "testdatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using FoodGroups::bit;

// The food groups: the built-in suggestions for the default foods, their parsing and the
// suggestion for a product's pattern.
class TestFoodGroups : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void builtInCoversTheDefaultFoods();
    void suggestionForFood();
};

void TestFoodGroups::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("milk"); // the mask of "Mleko", -1 when absent

    QTest::newRow("one group") << "Mleko\t3\n" << 1 << int(bit(3));
    QTest::newRow("none of them") << "Mleko\t0\n" << 1 << 0;
    QTest::newRow("several, blanks, CR") << "Mleko\t 3, 12 \r\n" << 1 << int(bit(3) | bit(12));
    QTest::newRow("last group") << "Mleko\t13" << 1 << int(bit(13));
    QTest::newRow("comment and empty lines") << "# 3 mleko\n\nMleko\t3" << 1 << int(bit(3));
    QTest::newRow("group 14 drops the line") << "Mleko\t3,14\nSer\t3\n" << 1 << -1;
    QTest::newRow("negative drops the line") << "Mleko\t-1\n" << 0 << -1;
    QTest::newRow("letters drop the line") << "Mleko\tmleko\n" << 0 << -1;
    QTest::newRow("no tab") << "Mleko 3\n" << 0 << -1;
}

void TestFoodGroups::parse()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(int, milk);
    const QHash<QString, FoodGroups::Mask> parsed = FoodGroups::parse(text);
    QCOMPARE(parsed.size(), size);
    QCOMPARE(parsed.contains(QStringLiteral("Mleko")) ? int(parsed.value(QStringLiteral("Mleko")))
                                                      : -1,
             milk);
}

// Every food of the default table has its suggestion under its exact name, so that none is lost
// to a typing slip, and the file's lines all parse.
void TestFoodGroups::builtInCoversTheDefaultFoods()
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
    const QHash<QString, FoodGroups::Mask> &suggested = FoodGroups::builtIn();
    for (auto food = suggested.cbegin(); food != suggested.cend(); ++food)
        QVERIFY2(foods.contains(food.key()), qPrintable(food.key()));
    for (const QString &food : foods)
        QVERIFY2(suggested.contains(food), qPrintable(food));

    QFile tsv(QStringLiteral(KARMILON_TEST_DIR "/../data/grupy-podpowiedzi.tsv"));
    QVERIFY(tsv.open(QIODevice::ReadOnly));
    int lines = 0;
    for (const QString &line : QString::fromUtf8(tsv.readAll()).split(QLatin1Char('\n')))
        lines += !line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#'));
    QCOMPARE(suggested.size(), lines);

    QCOMPARE(suggested.value(QStringLiteral("Mleko 2% tłuszczu")), bit(FoodGroups::Dairy));
    QVERIFY(suggested.value(QStringLiteral("Dorsz filet")) & bit(FoodGroups::Fish));
    QVERIFY(suggested.value(QStringLiteral("Jabłko")) & bit(FoodGroups::Fruit));
}

void TestFoodGroups::suggestionForFood()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    Database &db = fixture.db();
    const auto food = [&](const QString &name) {
        db.exec(
            QStringLiteral("INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES (?, 1, 1, 1, 1)"),
            {name});
        return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    };
    const std::optional<FoodGroups::Suggestion> milk =
        FoodGroups::forFood(db, food(QStringLiteral("Mleko 2% tłuszczu")));
    QVERIFY(milk && milk->found);
    QCOMPARE(milk->mask, bit(FoodGroups::Dairy));
    const std::optional<FoodGroups::Suggestion> own =
        FoodGroups::forFood(db, food(QStringLiteral("Zupa pani Krysi")));
    QVERIFY(own && !own->found);
    const std::optional<FoodGroups::Suggestion> gone = FoodGroups::forFood(db, 9999);
    QVERIFY(gone && !gone->found);
}

QTEST_GUILESS_MAIN(TestFoodGroups)
#include "tst_foodgroups.moc"
