/*
 * Exercises allergen bookkeeping for menus against a fresh database per test. Declarations are
 * written through ProductAllergens, and menu rows and lines are inserted straight into K_Karmilony
 * and K_Karmilon. MenuAllergens then turns them into a Day of three Meals, each with a mask that
 * is the union over the products on its lines with a quantity above zero. A Meal also names, once
 * each, products whose data is incomplete (never checked, holding an unknown number, or deleted),
 * and that list drives the "(dane niepełne)" suffix of the texts a menu shows. init builds the
 * TestDatabase and cleanup destroys it, so the helpers menu, line and declare work only while a
 * test runs; further tests cover the stored option of avoided allergens, the one-statement read of
 * a period and how asServed spreads meals.
 */
#include "core/database.h"
#include "menus/menuallergens.h"
#include "settings/allergens.h"
#include "settings/kitchenoptions.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/productallergens.h"
#include "warehouse/productcatalogue.h"

#include <QTest>

#include <memory>

using Allergens::bit;
using MenuAllergens::Meal;

namespace {

// ORs bit(n) into an empty mask for each number, so order and repeats do not matter: {7, 1, 14}
// and {1, 7, 14} give the same mask. A number outside 1 to 14 adds nothing, since bit returns none
// for it, as catalogue checks for 0 and 15.
Allergens::Mask maskOf(std::initializer_list<int> numbers)
{
    Allergens::Mask mask = Allergens::none;
    for (const int number : numbers)
        mask |= bit(number);
    return mask;
}

} // namespace

// A product's allergens and what they make of a menu's meals: the union over the lines used,
// unchecked and vanished products named, the texts a menu prints.
class TestMenuAllergens : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts from a new TestDatabase; if it is not valid, QVERIFY fails here and the
    // test function is not run.
    void init();
    void cleanup();

    void catalogue();
    void productRowsRoundTrip_data();
    void productRowsRoundTrip();
    void mealsAndDay();
    void incompleteData_data();
    void incompleteData();
    void printedTexts_data();
    void printedTexts();
    void periodIsOneReadPerMenu();
    void deletedProductTakesItsRows();
    void avoidedAllergensAskFirst();
    void proposedLines();
    void asServed_data();
    void asServed();

private:
    // Usable only between init and cleanup, while m_fixture holds a database.
    Database &db() { return m_fixture->db(); }
    // Returns the id of a new menu with CzyEdit -1, the value the composer tests use for an open
    // day, or -1 when the insert fails.
    int menu(const QString &date);
    // Writes one planned line with price 1 and nothing issued or ordered; the meal letter goes
    // into Indeks. A failing QVERIFY here returns only from this helper, though the test is marked
    // failed.
    void line(int menuId, int productId, const char *meal, double quantity);
    // Stores the mask as a checked declaration, which replaces whatever rows the product had
    // before, as productRowsRoundTrip shows.
    void declare(int productId, const Allergens::Mask mask);

    std::unique_ptr<TestDatabase> m_fixture;
};

void TestMenuAllergens::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestMenuAllergens::cleanup()
{
    m_fixture.reset();
}

int TestMenuAllergens::menu(const QString &date)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, -1)"),
                   {date}))
        return -1;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

void TestMenuAllergens::line(int menuId, int productId, const char *meal, double quantity)
{
    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, "
                                 "Zamowione) VALUES (?, ?, ?, 1, ?, 0, 0)"),
                  {menuId, productId, quantity, QString::fromLatin1(meal)}));
}

void TestMenuAllergens::declare(int productId, const Allergens::Mask mask)
{
    QVERIFY(ProductAllergens::write(db(), productId, ProductAllergens::checkedWith(mask)));
}

// Pins the catalogue: fourteen entries numbered 1 to 14 in order, an empty name and no bit for 0
// and 15, and numbersText that sorts ascending and joins with ", ", so {7, 1, 14} prints as "1, 7,
// 14".
void TestMenuAllergens::catalogue()
{
    QCOMPARE(Allergens::all().size(), std::size_t(14));
    for (int n = 1; n <= 14; ++n)
        QCOMPARE(Allergens::all()[n - 1].number, n);
    QCOMPARE(Allergens::name(1), QStringLiteral("zboża zawierające gluten"));
    QCOMPARE(Allergens::name(7), QStringLiteral("mleko (łącznie z laktozą)"));
    QCOMPARE(Allergens::name(14), QStringLiteral("mięczaki"));
    QCOMPARE(Allergens::name(0), QString());
    QCOMPARE(Allergens::name(15), QString());
    QCOMPARE(bit(0), Allergens::none);
    QCOMPARE(bit(15), Allergens::none);
    QCOMPARE(Allergens::numbers(Allergens::every).size(), 14);
    QCOMPARE(Allergens::numbersText(maskOf({7, 1, 14})), QStringLiteral("1, 7, 14"));
}

// The rows column is what K_MagazynAlergeny holds for the product, joined in ascending order. An
// unchecked product has no rows at all, a checked product without allergens has a single 0 row,
// and any other declaration has one row per number.
void TestMenuAllergens::productRowsRoundTrip_data()
{
    QTest::addColumn<ProductAllergens::Declared>("declared");
    QTest::addColumn<QString>("rows");

    QTest::newRow("not checked") << ProductAllergens::Declared{} << QString();
    QTest::newRow("checked, none")
        << ProductAllergens::checkedWith(Allergens::none) << QStringLiteral("0");
    QTest::newRow("milk and eggs")
        << ProductAllergens::checkedWith(maskOf({3, 7})) << QStringLiteral("3,7");
    QTest::newRow("all fourteen") << ProductAllergens::checkedWith(Allergens::every)
                                  << QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14");
}

// A second product is declared first, so the test also shows that writing one product's
// declaration leaves another's rows alone, and that of and ofAll read back exactly what was
// written.
void TestMenuAllergens::productRowsRoundTrip()
{
    QFETCH(ProductAllergens::Declared, declared);
    QFETCH(QString, rows);

    const int butter = m_fixture->addProduct(QStringLiteral("Masło"));
    const int other = m_fixture->addProduct(QStringLiteral("Jaja"));
    declare(other, maskOf({3}));
    // Written over an earlier declaration, which must go entirely.
    declare(butter, maskOf({1, 2, 4}));
    QVERIFY(ProductAllergens::write(db(), butter, declared));
    // The inner ORDER BY makes group_concat deterministic; with no rows group_concat yields NULL,
    // which toString turns into the empty string the unchecked row expects.
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(Alergen, ',') FROM (SELECT Alergen "
                                        "FROM K_MagazynAlergeny WHERE IDM=? ORDER BY Alergen)"),
                         {butter})
                 .toString(),
             rows);
    QCOMPARE(ProductAllergens::of(db(), butter), std::optional(declared));
    QCOMPARE(ProductAllergens::of(db(), other),
             std::optional(ProductAllergens::checkedWith(bit(3))));
    const auto all = ProductAllergens::ofAll(db());
    QVERIFY(all);
    QCOMPARE(all->value(butter), declared);
}

// Worked case: meal A is flour {1} plus milk {7}, giving {1, 7}; meal B is milk {7} plus egg {3},
// giving {3, 7}; meal C has an apple with no allergens and celery at quantity 0, giving nothing;
// the day total is {1, 3, 7}.
void TestMenuAllergens::mealsAndDay()
{
    const int flour = m_fixture->addProduct(QStringLiteral("Mąka pszenna"));
    const int milk = m_fixture->addProduct(QStringLiteral("Mleko"));
    const int egg = m_fixture->addProduct(QStringLiteral("Jaja"));
    const int apple = m_fixture->addProduct(QStringLiteral("Jabłka"));
    const int celery = m_fixture->addProduct(QStringLiteral("Seler"));
    declare(flour, maskOf({1}));
    declare(milk, maskOf({7}));
    declare(egg, maskOf({3}));
    declare(apple, Allergens::none);
    declare(celery, maskOf({9}));
    const int id = menu(QStringLiteral("2026-03-02"));
    line(id, flour, "A", 0.5);
    line(id, milk, "A", 2);
    line(id, milk, "B", 1); // the same product in two meals counts in both
    line(id, egg, "B", 0.3);
    line(id, apple, "C", 1);
    line(id, celery, "C", 0); // planned at 0: not in the meal

    const std::optional<MenuAllergens::Day> day = MenuAllergens::ofMenu(db(), id);
    QVERIFY(day);
    QCOMPARE((*day)[0].mask, maskOf({1, 7}));
    QCOMPARE((*day)[1].mask, maskOf({3, 7}));
    QCOMPARE((*day)[2].mask, Allergens::none);
    // Every meal counts as used because each has at least one line above zero, and none holds an
    // unchecked product.
    for (const Meal &meal : *day) {
        QVERIFY(meal.complete());
        QVERIFY(meal.used);
    }
    QCOMPARE(MenuAllergens::printedText((*day)[2]), QStringLiteral("Alergeny: brak"));
    const Meal total = MenuAllergens::dayTotal(*day);
    QCOMPARE(total.mask, maskOf({1, 3, 7}));
    QCOMPARE(MenuAllergens::printedText(total), QStringLiteral("Alergeny: 1, 3, 7"));

    // A menu without lines has meals that use nothing and contain nothing.
    const std::optional<MenuAllergens::Day> empty =
        MenuAllergens::ofMenu(db(), menu(QStringLiteral("2026-03-03")));
    // ofMenu still returns a Day, not nullopt, for a menu with no lines.
    QVERIFY(empty);
    QVERIFY(!(*empty)[0].used);
    QCOMPARE((*empty)[0].mask, Allergens::none);
}

void TestMenuAllergens::incompleteData_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("never checked") << QStringLiteral("unchecked");
    QTest::newRow("unknown number stored") << QStringLiteral("damaged");
    QTest::newRow("product gone") << QStringLiteral("gone");
}

// Cheese sits twice in meal A yet is named once. Whichever way its data is incomplete, meal A
// keeps milk's 7 as its mask, meal B stays complete and only the day total is incomplete. In the
// damaged case a valid 7 is stored beside the unknown 99, so one bad row is enough to make the
// product unchecked; a deleted product is named by its id.
void TestMenuAllergens::incompleteData()
{
    QFETCH(QString, kind);
    const int milk = m_fixture->addProduct(QStringLiteral("Mleko"));
    const int cheese = m_fixture->addProduct(QStringLiteral("Ser"));
    declare(milk, maskOf({7}));
    QString named = QStringLiteral("Ser");
    if (kind == QLatin1String("damaged")) {
        declare(cheese, maskOf({7}));
        QVERIFY(
            db().exec(QStringLiteral("INSERT INTO K_MagazynAlergeny (IDM, Alergen) VALUES (?, 99)"),
                      {cheese}));
    } else if (kind == QLatin1String("gone")) {
        QVERIFY(db().exec(QStringLiteral("DELETE FROM K_Magazyn WHERE ID=?"), {cheese}));
        named = QStringLiteral("produkt usunięty (ID %1)").arg(cheese);
    }
    const int id = menu(QStringLiteral("2026-03-02"));
    line(id, milk, "A", 1);
    line(id, cheese, "A", 0.2);
    line(id, cheese, "A", 0.1);
    line(id, milk, "B", 1);

    const std::optional<MenuAllergens::Day> day = MenuAllergens::ofMenu(db(), id);
    QVERIFY(day);
    QCOMPARE((*day)[0].unchecked, QStringList{named});
    QCOMPARE((*day)[0].mask, maskOf({7}));
    QCOMPARE(MenuAllergens::printedText((*day)[0]), QStringLiteral("Alergeny: 7 (dane niepełne)"));
    QCOMPARE(MenuAllergens::uncheckedText((*day)[0]),
             QStringLiteral("Nie sprawdzono alergenów: ") + named);
    QVERIFY((*day)[1].complete());
    QVERIFY(!MenuAllergens::dayTotal(*day).complete());
}

void TestMenuAllergens::printedTexts_data()
{
    QTest::addColumn<Meal>("meal");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("printed");

    // Meal is brace-initialised as {mask, unchecked names, used}. cellText gives "brak" only for
    // an empty mask with nothing unchecked, and in every row printedText is cellText behind
    // "Alergeny: ".
    QTest::newRow("none") << Meal{} << "brak"
                          << "Alergeny: brak";
    QTest::newRow("some") << Meal{maskOf({12, 1}), {}, true} << "1, 12"
                          << "Alergeny: 1, 12";
    QTest::newRow("unchecked only")
        << Meal{Allergens::none, {QStringLiteral("Sól")}, true} << "(dane niepełne)"
        << "Alergeny: (dane niepełne)";
    QTest::newRow("known and unchecked")
        << Meal{maskOf({3}), {QStringLiteral("Sól")}, true} << "3 (dane niepełne)"
        << "Alergeny: 3 (dane niepełne)";
}

void TestMenuAllergens::printedTexts()
{
    QFETCH(Meal, meal);
    QFETCH(QString, cell);
    QFETCH(QString, printed);
    QCOMPARE(MenuAllergens::cellText(meal), cell);
    QCOMPARE(MenuAllergens::printedText(meal), printed);
}

// Three menus, one of them outside the queried range. The statement hook counts each statement the
// database runs, so reading both days must take exactly one statement; the result is keyed by menu
// id.
void TestMenuAllergens::periodIsOneReadPerMenu()
{
    const int milk = m_fixture->addProduct(QStringLiteral("Mleko"));
    const int fish = m_fixture->addProduct(QStringLiteral("Dorsz"));
    declare(milk, maskOf({7}));
    declare(fish, maskOf({4}));
    const int monday = menu(QStringLiteral("2026-03-02"));
    const int tuesday = menu(QStringLiteral("2026-03-03"));
    const int later = menu(QStringLiteral("2026-03-10"));
    line(monday, milk, "A", 1);
    line(tuesday, fish, "B", 1);
    line(later, fish, "A", 1);
    int statements = 0;
    db().setStatementHook([&](int) { ++statements; });
    const auto days =
        MenuAllergens::ofPeriod(db(), QStringLiteral("2026-03-02"), QStringLiteral("2026-03-08"));
    // Cleared at once so that only ofPeriod's statements are counted and the hook stops referring
    // to the local counter.
    db().setStatementHook({});
    QVERIFY(days);
    QCOMPARE(statements, 1);
    QCOMPARE(days->size(), 2);
    QCOMPARE(days->value(monday)[0].mask, maskOf({7}));
    QCOMPARE(days->value(tuesday)[1].mask, maskOf({4}));
    QVERIFY(!days->contains(later));
}

// ProductCatalogue::remove takes the product's allergen rows with it: after milk goes, the one row
// left belongs to egg, so group_concat yields egg's id alone. A trigger then aborts the K_Magazyn
// delete, and the whole database must match its earlier text.
void TestMenuAllergens::deletedProductTakesItsRows()
{
    const int milk = m_fixture->addProduct(QStringLiteral("Mleko"));
    const int egg = m_fixture->addProduct(QStringLiteral("Jaja"));
    declare(milk, maskOf({7}));
    declare(egg, maskOf({3}));
    QVERIFY(ProductCatalogue::remove(db(), milk));
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(IDM) FROM K_MagazynAlergeny")).toInt(),
             egg);

    // A delete that fails after the rows went leaves them in place.
    QVERIFY(db().exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON K_Magazyn BEGIN "
                                     "SELECT RAISE(ABORT, 'zablokowane'); END")));
    const QString before = databaseText(db());
    QVERIFY(!ProductCatalogue::remove(db(), egg));
    QCOMPARE(databaseText(db()), before);
}

// An absent option reads as no avoided allergens. avoidedQuestion returns an empty string when
// there is nothing to ask, but nullopt when the options cannot be read, as after K_Opcje is
// dropped.
void TestMenuAllergens::avoidedAllergensAskFirst()
{
    const int peanut = m_fixture->addProduct(QStringLiteral("Masło orzechowe"));
    const int milk = m_fixture->addProduct(QStringLiteral("Mleko"));
    const int salt = m_fixture->addProduct(QStringLiteral("Sól"));
    declare(peanut, maskOf({5, 8}));
    declare(milk, maskOf({7}));
    // Never chosen: nothing is avoided.
    QCOMPARE(KitchenOptions::avoidedAllergens(db()), std::optional(Allergens::none));
    QCOMPARE(MenuAllergens::avoidedQuestion(db(), peanut), std::optional(QString()));

    // Setting the option twice keeps a single K_Opcje row, and the mask is stored ascending,
    // "5,8", whichever order it was given in.
    QVERIFY(KitchenOptions::setAvoidedAllergens(db(), maskOf({5, 8})));
    QVERIFY(KitchenOptions::setAvoidedAllergens(db(), maskOf({8, 5})));
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) || '/' || Wartosc FROM K_Opcje")).toString(),
        QStringLiteral("1/5,8"));
    QCOMPARE(KitchenOptions::avoidedAllergens(db()), std::optional(maskOf({5, 8})));
    // The question names the product in capitals and lists each avoided allergen it contains as
    // "number. name", with lines split by "\r". Milk's 7 is not avoided and salt has no
    // declaration, so neither asks anything.
    QCOMPARE(MenuAllergens::avoidedQuestion(db(), peanut),
             std::optional(QStringLiteral("Produkt MASŁO ORZECHOWE zawiera alergeny, których "
                                          "kuchnia unika:\r5. orzeszki ziemne (arachidowe)\r8. "
                                          "orzechy\rCzy mimo to dodać go do karmilonu ?")));
    QCOMPARE(MenuAllergens::avoidedQuestion(db(), milk), std::optional(QString()));
    QCOMPARE(MenuAllergens::avoidedQuestion(db(), salt), std::optional(QString()));

    QVERIFY(db().exec(QStringLiteral("DROP TABLE K_Opcje")));
    QCOMPARE(MenuAllergens::avoidedQuestion(db(), peanut), std::nullopt);
}

// Lines a window proposes before anything is written: the same union from the products alone.
void TestMenuAllergens::proposedLines()
{
    const int flour = m_fixture->addProduct(QStringLiteral("Mąka"));
    const int egg = m_fixture->addProduct(QStringLiteral("Jaja"));
    const int salt = m_fixture->addProduct(QStringLiteral("Sól"));
    declare(flour, maskOf({1}));
    declare(egg, maskOf({3}));
    // Each Line is {product id, meal index, quantity}. Egg at 0 in meal 1 adds nothing. Id 4242
    // matches no product, so meal 1 names it as deleted and keeps an empty mask. Salt was never
    // declared and is named once for its two lines in meal 2.
    const QList<MenuAllergens::Line> lines{{flour, 0, 0.5f}, {egg, 0, 0.2f},   {egg, 1, 0},
                                           {salt, 2, 0.01f}, {salt, 2, 0.02f}, {4242, 1, 1}};
    const std::optional<MenuAllergens::Day> day = MenuAllergens::ofLines(db(), lines);
    QVERIFY(day);
    QCOMPARE((*day)[0].mask, maskOf({1, 3}));
    QVERIFY((*day)[0].complete());
    QCOMPARE((*day)[1].unchecked, QStringList{QStringLiteral("produkt usunięty (ID 4242)")});
    QCOMPARE((*day)[1].mask, Allergens::none);
    QCOMPARE((*day)[2].unchecked, QStringList{QStringLiteral("Sól")});
    // No lines give a default Day, not nullopt.
    QCOMPARE(MenuAllergens::ofLines(db(), {}), std::optional(MenuAllergens::Day{}));
}

using Served = std::array<bool, 3>;

// When only the first meal has products, its allergens 1 and 7 show on every served meal and
// "brak" on the rest. When later meals have products of their own, each keeps its own, even a meal
// flagged as not served. A served meal without products then shows "brak".
void TestMenuAllergens::asServed_data()
{
    QTest::addColumn<MenuAllergens::Day>("day");
    QTest::addColumn<Served>("served");
    QTest::addColumn<QStringList>("shown");

    MenuAllergens::Day firstOnly;
    firstOnly[0] = Meal{maskOf({1, 7}), {}, true};
    MenuAllergens::Day mealsGiven = firstOnly;
    mealsGiven[1] = Meal{maskOf({4}), {}, true};

    QTest::newRow("products without meals, three served")
        << firstOnly << Served{true, true, true} << QStringList{"1, 7", "1, 7", "1, 7"};
    QTest::newRow("products without meals, third not served")
        << firstOnly << Served{true, true, false} << QStringList{"1, 7", "1, 7", "brak"};
    QTest::newRow("only the first meal served")
        << firstOnly << Served{true, false, false} << QStringList{"1, 7", "brak", "brak"};
    QTest::newRow("products with their meals")
        << mealsGiven << Served{true, true, true} << QStringList{"1, 7", "4", "brak"};
    QTest::newRow("a meal with products counts as served")
        << mealsGiven << Served{true, false, false} << QStringList{"1, 7", "4", "brak"};
}

// Compares the cell text of each resulting meal, so a row fails on any difference in mask or
// completeness.
void TestMenuAllergens::asServed()
{
    QFETCH(MenuAllergens::Day, day);
    QFETCH(Served, served);
    QFETCH(QStringList, shown);
    const MenuAllergens::Day result = MenuAllergens::asServed(day, served);
    QStringList texts;
    for (const Meal &meal : result)
        texts << MenuAllergens::cellText(meal);
    QCOMPARE(texts, shown);
}

// Runs the tests without a GUI application; the moc include is required because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestMenuAllergens)
#include "tst_menuallergens.moc"
