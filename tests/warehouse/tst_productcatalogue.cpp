#include "core/database.h"
#include "core/recordtablemodel.h"
#include "testdatabase.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/productgroups.h"
#include "warehouse/stockledger.h"

#include <QTest>

#include <memory>

using ProductCatalogue::Edit;

class TestProductCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stockList();
    void stockListOfEmptyStore();
    void unreadableStoreIsAFailure();
    void findFirstContaining_data();
    void findFirstContaining();

    void unitMeansTen_data();
    void unitMeansTen();
    void factorHint_data();
    void factorHint();

    void saveRefusals_data();
    void saveRefusals();
    void saveWithPattern();
    void renaming_data();
    void renaming();
    void saveWithoutPatternStoresNoFactor_data();
    void saveWithoutPatternStoresNoFactor();

    void deletionRefusal_data();
    void deletionRefusal();
    void deletionRefusedWhenAUseCannotBeChecked_data();
    void deletionRefusedWhenAUseCannotBeChecked();
    void removeTakesMovementsAlong();
    void groupsSavedWithTheProduct();
    void failedRemoveKeepsEverything();

private:
    Database &db() { return m_fixture->db(); }
    int rowCount(const QString &table);
    QString productRow(int id);

    std::unique_ptr<TestDatabase> m_fixture;
};

void TestProductCatalogue::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestProductCatalogue::cleanup()
{
    m_fixture.reset();
}

int TestProductCatalogue::rowCount(const QString &table)
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Every column of the product, Null shown as "-".
QString TestProductCatalogue::productRow(int id)
{
    return db()
        .scalar(QStringLiteral(
                    "SELECT Nazwa || '|' || Jednostka || '|' || Stan || '|' || Wartosc || '|' || "
                    "ifnull(IDE, '-') || '|' || ifnull(Przelicznik, '-') || '|' || "
                    "ifnull(IDD, '-') || '|' || ifnull(Round, '-') || '|' || ifnull(LastCena, '-') "
                    "FROM K_Magazyn WHERE ID=?"),
                {id})
        .toString();
}

void TestProductCatalogue::stockList()
{
    m_fixture->addProduct(QStringLiteral("Żurek"), QStringLiteral("l"), 3, 12.6f);
    m_fixture->addProduct(QStringLiteral("Masło"), QStringLiteral("kg"), 1234.5f, 1000000);
    m_fixture->addProduct(QStringLiteral("Łosoś"), QStringLiteral("kg"), -2, -50.25f);
    m_fixture->addProduct(QStringLiteral("mąka"), QStringLiteral("kg"), 0, 0);
    m_fixture->addProduct(QStringLiteral("Ananas"), QStringLiteral("szt."), 0.005f, 0.125f);
    m_fixture->addProduct(QStringLiteral("Lody"), QStringLiteral("opak."), 7, 14);
    m_fixture->addProduct(QStringLiteral("Ziemniaki"), QStringLiteral("kg"), 100, 150);

    const std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(db());
    QVERIFY(list);
    // Polish order: Ł after L, ą after a, Ż after Z, letter case aside; figures as stored.
    QStringList names;
    for (const ProductCatalogue::StockItem &item : list->items)
        names << item.name;
    QCOMPARE(names,
             QStringList({"Ananas", "Lody", "Łosoś", "Masło", "mąka", "Ziemniaki", "Żurek"}));
    const ProductCatalogue::StockItem &butter = list->items.at(3);
    const int masło =
        db().scalar(QStringLiteral("SELECT ID FROM K_Magazyn WHERE Nazwa='Masło'")).toInt();
    QCOMPARE(butter.id, masło);
    QCOMPARE(butter.unit, QStringLiteral("kg"));
    QCOMPARE(butter.quantity, 1234.5f);
    QCOMPARE(butter.value, 1000000.0f);
    QCOMPARE(list->items.at(0).quantity, 0.005f);
    // The total of the values as shown: 0,125 counts as the 0,13 the list shows.
    QCOMPARE(list->totalValue, 1000126.48);

    // As the grid shows them: numbered, halves away from zero, grouped thousands.
    RecordTableModel<ProductCatalogue::StockItem> model(ProductCatalogue::stockLayout());
    model.setRecords(list->items);
    QList<QStringList> cells;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column)
            texts << model.cellText(row, column);
        cells << texts;
    }
    QCOMPARE(cells, QList<QStringList>({{"1", "Ananas", "szt.", "0,01", "0,13"},
                                        {"2", "Lody", "opak.", "7,00", "14,00"},
                                        {"3", "Łosoś", "kg", "-2,00", "-50,25"},
                                        {"4", "Masło", "kg", "1 234,50", "1 000 000,00"},
                                        {"5", "mąka", "kg", "0,00", "0,00"},
                                        {"6", "Ziemniaki", "kg", "100,00", "150,00"},
                                        {"7", "Żurek", "l", "3,00", "12,60"}}));
    QCOMPARE(model.keyAt(3), masło);
}

void TestProductCatalogue::stockListOfEmptyStore()
{
    const std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(db());
    QVERIFY(list);
    QVERIFY(list->items.isEmpty());
    QCOMPARE(list->totalValue, 0.0);
    QCOMPARE(ProductCatalogue::findFirstContaining(list->items, QStringLiteral("a")), -1);
}

// A store that cannot be read is not an empty store worth 0,00.
void TestProductCatalogue::unreadableStoreIsAFailure()
{
    m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 4, 10);
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE K_Magazyn RENAME TO K_MagazynStary")));
    QVERIFY(!ProductCatalogue::stockList(db()));
    QVERIFY(!ProductCatalogue::productNames(db()));
    QVERIFY(!ProductCatalogue::units(db()));
}

void TestProductCatalogue::findFirstContaining_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("empty text") << "" << 0;
    QTest::newRow("whole name") << "Chleb" << 0;
    QTest::newRow("first of two rows containing it") << "ml" << 1;
    QTest::newRow("capital M") << "Mleko" << 2;
    QTest::newRow("inside the name") << "leko 2%" << 2;
    QTest::newRow("letter case counts") << "mleko" << -1;
    QTest::newRow("Polish capital") << "Śmie" << 3;
    QTest::newRow("Polish small letter is another letter") << "śmie" << -1;
    QTest::newRow("not in a unit") << "szt" << -1;
    QTest::newRow("nothing") << "xyz" << -1;
}

void TestProductCatalogue::findFirstContaining()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    const QList<ProductCatalogue::StockItem> items{
        {1, "Chleb", "szt", 0, 0},
        {2, "Kefir 400 ml", "szt", 0, 0},
        {3, "Mleko 2% ml", "l", 0, 0},
        {4, "Śmietana 18%", "szt", 0, 0},
    };
    QCOMPARE(ProductCatalogue::findFirstContaining(items, text), expected);
}

void TestProductCatalogue::unitMeansTen_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("withoutKilo");
    QTest::addColumn<bool>("withKilo");

    QTest::newRow("kg") << "kg" << true << true;
    QTest::newRow("KG") << "KG" << true << true;
    QTest::newRow("Kg") << "Kg" << true << true;
    QTest::newRow("l") << "l" << true << true;
    QTest::newRow("L") << "L" << true << true;
    QTest::newRow("kilogram") << "kilogram" << true << true;
    QTest::newRow("KiloGram") << "KiloGram" << true << true;
    QTest::newRow("litr") << "litr" << true << true;
    QTest::newRow("LITR") << "LITR" << true << true;
    QTest::newRow("kilo") << "kilo" << false << true;
    QTest::newRow("KILO") << "KILO" << false << true;
    QTest::newRow("g") << "g" << false << false;
    QTest::newRow("ml") << "ml" << false << false;
    QTest::newRow("litry") << "litry" << false << false;
    QTest::newRow("kilogramy") << "kilogramy" << false << false;
    QTest::newRow("szt.") << "szt." << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestProductCatalogue::unitMeansTen()
{
    QFETCH(QString, unit);
    QFETCH(bool, withoutKilo);
    QFETCH(bool, withKilo);
    QCOMPARE(ProductCatalogue::unitMeansTen(unit, false), withoutKilo);
    QCOMPARE(ProductCatalogue::unitMeansTen(unit, true), withKilo);
}

void TestProductCatalogue::factorHint_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("expected");

    QTest::newRow("kg") << "kg"
                        << " * 100 [ml] lub [g] wzorca = 1 [kg]";
    QTest::newRow("piece") << "szt."
                           << " * 100 [ml] lub [g] wzorca = 1 [szt.]";
    QTest::newRow("no unit") << ""
                             << "nie wskazano jednostki produktu";
}

void TestProductCatalogue::factorHint()
{
    QFETCH(QString, unit);
    QFETCH(QString, expected);
    QCOMPARE(ProductCatalogue::factorHint(unit), expected);
}

void TestProductCatalogue::saveRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");

    const QString noName = QStringLiteral("Nie wprowadzono NAZWY TOWARU - Popraw !");
    const QString noUnit = QStringLiteral("Nie wprowadzono JEDNOSTKI - Popraw !");
    const QString noFactor = QStringLiteral("Nie wprowadzono PRZELICZNIKA - Popraw !");

    QTest::newRow("no name") << ""
                             << "kg" << false << "" << noName << ProductCatalogue::nameField;
    QTest::newRow("nothing at all") << ""
                                    << "" << true << "abc" << noName << ProductCatalogue::nameField;
    QTest::newRow("no unit") << "Mąka"
                             << "" << false << "" << noUnit << ProductCatalogue::unitField;
    QTest::newRow("no unit, bad factor")
        << "Mąka"
        << "" << true << "x" << noUnit << ProductCatalogue::unitField;
    QTest::newRow("pattern, factor letters")
        << "Mąka"
        << "kg" << true << "abc" << noFactor << ProductCatalogue::factorField;
    QTest::newRow("pattern, no factor")
        << "Mąka"
        << "kg" << true << "" << noFactor << ProductCatalogue::factorField;
    QTest::newRow("pattern, factor blanks")
        << "Mąka"
        << "kg" << true << "   " << noFactor << ProductCatalogue::factorField;
    QTest::newRow("pattern, factor with exponent")
        << "Mąka"
        << "kg" << true << "1e3" << noFactor << ProductCatalogue::factorField;
    const QString factorOutOfBound =
        QStringLiteral("PRZELICZNIK musi wynosić między -1 000 a 1 000 - Popraw !");
    QTest::newRow("pattern, factor too large")
        << "Mąka"
        << "kg" << true << "1000" << factorOutOfBound << ProductCatalogue::factorField;
    QTest::newRow("pattern, factor too large below zero")
        << "Mąka"
        << "kg" << true << "-1000" << factorOutOfBound << ProductCatalogue::factorField;
}

void TestProductCatalogue::saveRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(bool, pattern);
    QFETCH(QString, factor);
    QFETCH(QString, message);
    QFETCH(QString, field);

    const int id =
        m_fixture->addProduct(QStringLiteral("Mąka pszenna"), QStringLiteral("kg"), 4, 10);
    const QString before = productRow(id);
    const Edit edit{name, unit, pattern ? std::optional<int>(3) : std::nullopt, factor, 2, 1};
    const std::optional<Refusal> refusal = ProductCatalogue::save(db(), id, edit);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->field, field);
    QCOMPARE(productRow(id), before);
}

void TestProductCatalogue::saveWithPattern()
{
    const int id = m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 4, 10);
    const int other = m_fixture->addProduct(QStringLiteral("Cukier"), QStringLiteral("kg"), 1, 2);
    const QString otherBefore = productRow(other);
    QVERIFY(StockLedger::record(db(), {id, QVariant(), QVariant(), QStringLiteral("FV"),
                                       QStringLiteral("2024-03-01"), 1, 2, QStringLiteral("P"),
                                       QVariant(), QVariant()}));
    const Edit edit{QStringLiteral("Mąka pszenna \"Basia\" typ ' 450'"),
                    QStringLiteral("kilogram"),
                    12,
                    QStringLiteral("2,5"),
                    7,
                    3};
    const std::optional<Refusal> refusal = ProductCatalogue::save(db(), id, edit);
    QVERIFY2(!refusal, refusal ? qPrintable(refusal->message) : "");

    const std::optional<ProductCatalogue::Product> saved = ProductCatalogue::product(db(), id);
    QVERIFY(saved);
    QCOMPARE(saved->name, edit.name);
    QCOMPARE(saved->unit, edit.unit);
    QCOMPARE(saved->patternId, std::optional<int>(12));
    QVERIFY(saved->factor);
    QCOMPARE(*saved->factor, 2.5f);
    QCOMPARE(saved->supplierId, std::optional<int>(7));
    QCOMPARE(saved->round, 3);
    // The stock is the ledger's business, never the editor's.
    QCOMPARE(saved->quantity, 5.0f);
    QCOMPARE(saved->value, 12.0f);
    QCOMPARE(rowCount(QStringLiteral("K_Przyjmie")), 1);
    QCOMPARE(productRow(other), otherBefore);
}

namespace {
// Fifty characters: as long as a name is kept.
const QString eggsName = QStringLiteral("Jaja kurze z wolnego wybiegu, rozmiar L, klasa A..");
} // namespace

void TestProductCatalogue::renaming_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sharedBefore"); // older data holds a second "Mąka pszenna"
    QTest::addColumn<bool>("taken");

    QTest::newRow("another product's name") << eggsName << false << false;
    QTest::newRow("another product's name once cut to 50")
        << eggsName + QStringLiteral(" 30 szt") << false << false;
    QTest::newRow("a new name") << "Mąka tortowa" << false << true;
    QTest::newRow("its own name") << "Mąka pszenna" << false << true;
    QTest::newRow("another product's name in other letters") << eggsName.toLower() << false << true;
    QTest::newRow("a name shared in older data stays") << "Mąka pszenna" << true << true;
    QTest::newRow("a name shared in older data, renamed to another's") << eggsName << true << false;
}

// Deliveries find a product by its name: a second product of a name would take the first one's
// deliveries, and a rename must never turn one product into another unseen.
void TestProductCatalogue::renaming()
{
    QFETCH(QString, name);
    QFETCH(bool, sharedBefore);
    QFETCH(bool, taken);

    QCOMPARE(eggsName.size(), 50);
    const int id =
        m_fixture->addProduct(QStringLiteral("Mąka pszenna"), QStringLiteral("kg"), 4, 10);
    const int eggs = m_fixture->addProduct(eggsName, QStringLiteral("szt"), 30, 24);
    if (sharedBefore)
        m_fixture->addProduct(QStringLiteral("Mąka pszenna"), QStringLiteral("kg"), 1, 2);
    const QString before = productRow(id) + QLatin1Char('\n') + productRow(eggs);

    const Edit edit{name, QStringLiteral("kg"), std::nullopt, QString(), std::nullopt, 2};
    const std::optional<Refusal> refusal = ProductCatalogue::save(db(), id, edit);
    if (taken) {
        QVERIFY2(!refusal, refusal ? qPrintable(refusal->message) : "");
        QCOMPARE(ProductCatalogue::product(db(), id)->name, name);
        QCOMPARE(ProductCatalogue::product(db(), id)->round, 2);
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->message,
             QStringLiteral("Inny towar w magazynie ma już taką NAZWĘ TOWARU - Popraw !"));
    QCOMPARE(refusal->field, ProductCatalogue::nameField);
    QCOMPARE(productRow(id) + QLatin1Char('\n') + productRow(eggs), before);
}

void TestProductCatalogue::saveWithoutPatternStoresNoFactor_data()
{
    QTest::addColumn<QString>("factor");
    QTest::newRow("number") << "2,5";
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
}

void TestProductCatalogue::saveWithoutPatternStoresNoFactor()
{
    QFETCH(QString, factor);

    const int id = m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 4, 10);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET IDE=5, Przelicznik=3, IDD=9 WHERE ID=?"),
                      {id}));
    const Edit edit{
        QStringLiteral("Mąka"), QStringLiteral("kg"), std::nullopt, factor, std::nullopt, 0};
    const std::optional<Refusal> refusal = ProductCatalogue::save(db(), id, edit);
    QVERIFY2(!refusal, refusal ? qPrintable(refusal->message) : "");
    QCOMPARE(productRow(id), QStringLiteral("Mąka|kg|4.0|10.0|-|-|-|0|0.0"));
}

void TestProductCatalogue::deletionRefusal_data()
{
    QTest::addColumn<bool>("movements");
    QTest::addColumn<float>("stan");
    QTest::addColumn<bool>("planning");
    QTest::addColumn<int>("menuCzyEdit"); // CzyEdit of a menu using the product; 1: none
    QTest::addColumn<int>("template_");   // 1..3: which K_WzorDoP holds it; 0: none
    QTest::addColumn<QString>("expected");

    const QString nonZero =
        QStringLiteral("Nie można usunąć z magazynu pozycji o niezerowym stanie - Przerywam !");
    const QString planned = QStringLiteral("Nie można usunąć z magazynu pozycji, która jest "
                                           "częścią zaplanowanego karmilonu - Przerywam !");
    const QString inTemplate = QStringLiteral("Nie można usunąć z magazynu pozycji, która jest "
                                              "składnikiem karmilonu wzorcowego - Przerywam !");
    const QString inMenu = QStringLiteral(
        "Nie można usunąć z magazynu pozycji, która jest składnikiem karmilonu - Przerywam !");
    const int noMenu = 1;

    QTest::newRow("free") << false << 0.0f << true << noMenu << 0 << QString();
    QTest::newRow("stock with movements") << true << 2.0f << false << noMenu << 0 << nonZero;
    QTest::newRow("tiny stock with movements") << true << 0.001f << false << noMenu << 0 << nonZero;
    QTest::newRow("negative stock with movements")
        << true << -1.0f << false << noMenu << 0 << nonZero;
    QTest::newRow("stock before everything else") << true << 2.0f << true << -1 << 1 << nonZero;
    QTest::newRow("old movements, empty stock") << true << 0.0f << true << noMenu << 0 << QString();
    QTest::newRow("stock without movements") << false << 5.0f << true << noMenu << 0 << QString();

    QTest::newRow("planned menu") << false << 0.0f << true << -1 << 0 << planned;
    QTest::newRow("planned menu and template") << false << 0.0f << true << -1 << 2 << planned;
    QTest::newRow("planned menu, not planning") << false << 0.0f << false << -1 << 0 << inMenu;
    QTest::newRow("closed menu, planning") << false << 0.0f << true << 0 << 0 << inMenu;
    QTest::newRow("closed menu, not planning") << false << 0.0f << false << 0 << 0 << inMenu;

    QTest::newRow("template 1") << false << 0.0f << true << noMenu << 1 << inTemplate;
    QTest::newRow("template 2") << false << 0.0f << true << noMenu << 2 << inTemplate;
    QTest::newRow("template 3") << false << 0.0f << true << noMenu << 3 << inTemplate;
    QTest::newRow("template before a closed menu") << false << 0.0f << true << 0 << 3 << inTemplate;
    QTest::newRow("template, not planning") << false << 0.0f << false << noMenu << 2 << QString();
    QTest::newRow("template and closed menu, not planning")
        << false << 0.0f << false << 0 << 2 << inMenu;
}

void TestProductCatalogue::deletionRefusal()
{
    QFETCH(bool, movements);
    QFETCH(float, stan);
    QFETCH(bool, planning);
    QFETCH(int, menuCzyEdit);
    QFETCH(int, template_);
    QFETCH(QString, expected);

    // Keys of other tables apart from the product's, so that a mixed-up column shows.
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Magazyn (ID, Nazwa, Jednostka, Stan, Wartosc) "
                                     "VALUES (500, 'Inny', 'kg', 0, 0)")));
    const int id =
        m_fixture->addProduct(QStringLiteral("Kasza"), QStringLiteral("kg"), stan, stan * 2);
    const int other = 500;
    if (movements) {
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Przyjmie (IDP, Dokument, Data, Ilosc, "
                                         "Cena, Indeks) VALUES (?, 'FV', '2023-01-01', 3, 1, 'P')"),
                          {id}));
    }
    // Rows that only look like the product's: another product, or its key in another column.
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (ID, Data, CzyEdit) VALUES "
                                     "(?, '2024-03-01', -1)"),
                      {id}));
    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Indeks) VALUES (?, ?, 'A')"),
                  {id, other}));
    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_WzorDoP1 (IDP, IDM) VALUES (?, ?)"), {id, other}));
    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_WzorDoP3 (IDP, IDM) VALUES (?, ?)"), {id, other}));

    if (menuCzyEdit != 1) {
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (ID, Data, CzyEdit) VALUES "
                                         "(900, '2024-03-02', ?)"),
                          {menuCzyEdit}));
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Indeks) VALUES "
                                         "(900, ?, 'B')"),
                          {id}));
    }
    if (template_ > 0) {
        QVERIFY(db().exec(
            QStringLiteral("INSERT INTO K_WzorDoP%1 (IDP, IDM) VALUES (800, ?)").arg(template_),
            {id}));
    }

    const std::optional<QString> refusal = ProductCatalogue::deletionRefusal(db(), id, planning);
    QCOMPARE(refusal.value_or(QString()), expected);
}

void TestProductCatalogue::deletionRefusedWhenAUseCannotBeChecked_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("planning");
    QTest::newRow("ledger") << "K_Przyjmie" << false;
    QTest::newRow("menu lines") << "K_Karmilon" << false;
    QTest::newRow("planned menus") << "K_Karmilony" << true;
    QTest::newRow("template lines") << "K_WzorDoP2" << true;
}

// A check that cannot be read must not pass for "not used": the product stays.
void TestProductCatalogue::deletionRefusedWhenAUseCannotBeChecked()
{
    QFETCH(QString, table);
    QFETCH(bool, planning);

    const int id = m_fixture->addProduct(QStringLiteral("Kasza"), QStringLiteral("kg"), 0, 0);
    QVERIFY(!ProductCatalogue::deletionRefusal(db(), id, planning));
    QVERIFY(db().exec(QStringLiteral("ALTER TABLE %1 RENAME TO Przeniesiona").arg(table)));
    const std::optional<QString> refusal = ProductCatalogue::deletionRefusal(db(), id, planning);
    QVERIFY(refusal);
    QVERIFY2(
        refusal->startsWith(QStringLiteral("Nie udało się sprawdzić produktu - Przerywam !\r")),
        qPrintable(*refusal));
}

void TestProductCatalogue::removeTakesMovementsAlong()
{
    const int id = m_fixture->addProduct(QStringLiteral("Kasza"), QStringLiteral("kg"), 0, 0);
    const int other = m_fixture->addProduct(QStringLiteral("Ryż"), QStringLiteral("kg"), 0, 0);
    const auto deliver = [&](int product) {
        return StockLedger::record(db(), {product, QVariant(), QVariant(), QStringLiteral("FV"),
                                          QStringLiteral("2024-03-01"), 2, 3, QStringLiteral("P"),
                                          QVariant(), QVariant()})
            .has_value();
    };
    QVERIFY(deliver(id));
    QVERIFY(deliver(other));
    QVERIFY(deliver(id));
    QVERIFY(StockLedger::record(db(), {id, 0, QVariant(), QStringLiteral("Korekta"),
                                       QStringLiteral("2024-03-02"), -4, 0, QStringLiteral("K"),
                                       QStringLiteral("inwentaryzacja"), QVariant()}));
    QVERIFY(!ProductCatalogue::deletionRefusal(db(), id, true));
    const FoodGroups::Mask grains = FoodGroups::bit(FoodGroups::Cereals);
    QVERIFY(ProductGroups::write(db(), id, grains | FoodGroups::bit(FoodGroups::WholeGrain)));
    QVERIFY(ProductGroups::write(db(), other, grains));

    QVERIFY(ProductCatalogue::remove(db(), id));
    QVERIFY(!ProductCatalogue::product(db(), id));
    QCOMPARE(rowCount(QStringLiteral("K_Magazyn")), 1);
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(IDP) FROM K_Przyjmie")).toString(),
             QString::number(other));
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(IDM) FROM K_MagazynGrupy")).toString(),
             QString::number(other));
}

// The editor's food groups go with the product in one step: a save without them keeps those
// stored, and a failed write of the groups keeps the product as it was.
void TestProductCatalogue::groupsSavedWithTheProduct()
{
    const int id = m_fixture->addProduct(QStringLiteral("Marchew"), QStringLiteral("kg"), 0, 0);
    Edit edit{QStringLiteral("Marchew młoda"),
              QStringLiteral("kg"),
              std::nullopt,
              QString(),
              std::nullopt,
              0,
              std::nullopt,
              FoodGroups::bit(FoodGroups::Vegetables)};
    QVERIFY(!ProductCatalogue::save(db(), id, edit));
    QCOMPARE(ProductGroups::of(db(), id),
             std::optional<FoodGroups::Mask>(FoodGroups::bit(FoodGroups::Vegetables)));

    edit.groups.reset();
    edit.name = QStringLiteral("Marchew");
    QVERIFY(!ProductCatalogue::save(db(), id, edit));
    QCOMPARE(ProductGroups::of(db(), id),
             std::optional<FoodGroups::Mask>(FoodGroups::bit(FoodGroups::Vegetables)));

    QVERIFY(db().exec(QStringLiteral("CREATE TRIGGER kept BEFORE INSERT ON K_MagazynGrupy "
                                     "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    edit.name = QStringLiteral("Marchew myta");
    edit.groups = FoodGroups::bit(FoodGroups::Vegetables) | FoodGroups::bit(FoodGroups::Fruit);
    QVERIFY(ProductCatalogue::save(db(), id, edit));
    QCOMPARE(ProductCatalogue::product(db(), id)->name, QStringLiteral("Marchew"));
    QCOMPARE(ProductGroups::of(db(), id),
             std::optional<FoodGroups::Mask>(FoodGroups::bit(FoodGroups::Vegetables)));
    QCOMPARE(db().transactionDepth(), 0);
}

void TestProductCatalogue::failedRemoveKeepsEverything()
{
    const int id = m_fixture->addProduct(QStringLiteral("Kasza"), QStringLiteral("kg"), 0, 0);
    QVERIFY(StockLedger::record(db(), {id, QVariant(), QVariant(), QStringLiteral("FV"),
                                       QStringLiteral("2024-03-01"), 2, 3, QStringLiteral("P"),
                                       QVariant(), QVariant()}));
    QVERIFY(db().exec(QStringLiteral("CREATE TRIGGER kept BEFORE DELETE ON K_Magazyn "
                                     "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    QVERIFY(!ProductCatalogue::remove(db(), id));
    QVERIFY(ProductCatalogue::product(db(), id));
    QCOMPARE(rowCount(QStringLiteral("K_Przyjmie")), 1);
    QCOMPARE(db().transactionDepth(), 0);
}

QTEST_GUILESS_MAIN(TestProductCatalogue)
#include "tst_productcatalogue.moc"
