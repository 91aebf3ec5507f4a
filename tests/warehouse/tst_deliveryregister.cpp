/*
 * Tests the warehouse delivery register and the correction of delivery lines against a test
 * database that init builds fresh for every slot: three products, two suppliers and six ledger
 * rows in K_Przyjmie, with product totals in K_Magazyn. The register tests read lines, totals,
 * document lists and the table layout, filtered by period, supplier and document. The correction
 * tests take a product's newest ledger line, ask for presets and a consistency panel, then save
 * edited text fields and check the row, the product's totals and the ledger's agreement. Every
 * refusal must leave the tables' text unchanged, and so must a save that is cut off before any of
 * its statements.
 */
#include "core/database.h"
#include "core/numbers.h"
#include "core/recordtablemodel.h"
#include "killedchild.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/deliverycorrection.h"
#include "warehouse/deliveryregister.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/stockledger.h"

#include <QTest>

#include <memory>

namespace {

// These IDs are compared with what addProduct returns in init, so the products must be added in
// this order; the supplier IDs are written explicitly into K_Dostawcy.
constexpr int flour = 1;  // "Mąka": 10 x 2,00 from Piekarnia 'Kłos' on WZ7
constexpr int butter = 2; // "Masło": 4 x 8,00 on WZ7, then 2 issued
constexpr int apples = 3; // "Jabłka": 5 x 3,00 on FV 1/2024 in March, none left after an issue
constexpr int kloss = 7;  // Piekarnia 'Kłos'
constexpr int hurt = 8;   // Hurtownia "Smak"

using Line = DeliveryCorrection::DeliveryLine;

} // namespace

// Each slot runs between init and cleanup, so every test starts from the same freshly built
// database and none depends on another's changes.
class TestDeliveryRegister : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void month_data();
    void month();
    void registerLines_data();
    void registerLines();
    void registerLayout();
    void documents_data();
    void documents();
    void openingChangesNoSupplier();

    void newestDelivery();
    void presetsKeepEveryDigit();
    void presetsAndConsistency_data();
    void presetsAndConsistency();
    void correctionRefusals_data();
    void correctionRefusals();
    void correction_data();
    void correction();

    void renameRefusals_data();
    void renameRefusals();
    void renameEveryProduct();
    void killedCorrectionLeavesFileAsBefore();

private:
    // Only valid between init and cleanup, while m_fixture holds a database.
    Database &db() { return m_fixture->db(); }
    QString everything();
    Line newestOf(int product);
    QString row(int id);
    QString totals(int product);

    // Owns the test database; replaced in init and released in cleanup.
    std::unique_ptr<TestDatabase> m_fixture;
};

void TestDeliveryRegister::init()
{
    // Rebuilding the fixture per test keeps saves and renames in one test from reaching the next.
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    // The figures after the unit are the product's starting totals; for butter, 4 delivered less 2
    // issued at 8,00 leaves 2 worth 16, and apples, 5 in and 5 out, start at zero.
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 10, 20, 2), flour);
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Masło"), QStringLiteral("kg"), 2, 16, 8),
             butter);
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Jabłka"), QStringLiteral("kg"), 0, 0, 3),
             apples);
    // Both supplier names contain quote characters, which the supplier filter cases rely on.
    QVERIFY(db().exec(
        QStringLiteral("INSERT INTO K_Dostawcy (ID, Nazwa) VALUES (?, ?), (?, ?)"),
        {kloss, QStringLiteral("Piekarnia 'Kłos'"), hurt, QStringLiteral("Hurtownia \"Smak\"")}));
    // Rows 3 and 5 are issues: negative quantity and value, no supplier and a different Indeks.
    // Row 6 is dated before row 1 yet has the higher ID for flour, which the newestDelivery and
    // correction tests depend on. The doubled quotes store FV '1'/2024.
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Przyjmie (ID, IDP, IDD, Dokument, Data, Ilosc, "
                                     "Cena, Indeks, Wartosc) VALUES "
                                     "(1, 1, 7, 'WZ7', '2024-02-14', 10, 2, 'P', 20), "
                                     "(2, 2, 7, 'WZ7', '2024-02-29', 4, 8, 'P', 32), "
                                     "(3, 2, NULL, 'A15', '2024-03-01', -2, 8, 'A', -16), "
                                     "(4, 3, 8, 'FV ''1''/2024', '2024-03-01', 5, 3, 'P', 15), "
                                     "(5, 3, NULL, 'B16', '2024-03-02', -5, 3, 'B', -15), "
                                     "(6, 1, 8, 'WZ8', '2024-01-31', 1, 1, 'P', 1)")));
    // The totals above are what the ledger adds up to, except flour's older January line.
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Stan=11, Wartosc=21 WHERE ID=1")));
}

void TestDeliveryRegister::cleanup()
{
    m_fixture.reset();
}

// Text of all three tables the tests touch, compared before and after a read or a refusal to show
// nothing was written.
QString TestDeliveryRegister::everything()
{
    return tableText(db(), QStringLiteral("K_Magazyn")) + QStringLiteral("\n--\n") +
           tableText(db(), QStringLiteral("K_Przyjmie")) + QStringLiteral("\n--\n") +
           tableText(db(), QStringLiteral("K_Dostawcy"));
}

// Returns the product's newest delivery line, or a default Line when newestDelivery answers with a
// refusal or with nothing; the tests that need a real line assert id > 0 first.
Line TestDeliveryRegister::newestOf(int product)
{
    const auto found = DeliveryCorrection::newestDelivery(db(), product);
    const Line *line = std::get_if<Line>(&found);
    return line ? *line : Line{};
}

// The row's supplier, document, date and figures; figures as they read back.
QString TestDeliveryRegister::row(int id)
{
    std::optional<QSqlQuery> found = db().select(
        QStringLiteral("SELECT IDD, Dokument, Data, Ilosc, Cena, Wartosc FROM K_Przyjmie "
                       "WHERE ID=?"),
        {id});
    // An empty string covers both a failed query and a missing row, and never equals an expected
    // row.
    if (!found || !found->next())
        return QString();
    // A NULL supplier prints as NULL, so issue rows and lines saved without a supplier stay
    // distinct from supplier IDs.
    QStringList cells{found->value(0).isNull() ? QStringLiteral("NULL")
                                               : found->value(0).toString(),
                      found->value(1).toString(), found->value(2).toString()};
    // Columns 3 to 5 go through fromStored and plainText, so the decimal mark is a comma and
    // trailing zeros drop: a line of 8 at 2,50 worth 20 reads back as "8 2,5 20".
    for (int column = 3; column < 6; ++column)
        cells << Numbers::plainText(Numbers::fromStored(found->value(column)));
    return cells.join(QLatin1Char(' '));
}

// The product's stock, value and last price from K_Magazyn, formatted like row's figures; empty
// when the product is missing.
QString TestDeliveryRegister::totals(int product)
{
    std::optional<QSqlQuery> found = db().select(
        QStringLiteral("SELECT Stan, Wartosc, LastCena FROM K_Magazyn WHERE ID=?"), {product});
    if (!found || !found->next())
        return QString();
    QStringList cells;
    for (int column = 0; column < 3; ++column)
        cells << Numbers::plainText(Numbers::fromStored(found->value(column)));
    return cells.join(QLatin1Char(' '));
}

// Covers a leap February, a common one ending on the 28th, and the last day of a year, so the
// period's end never spills into the next month or year.
void TestDeliveryRegister::month_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("leap February") << QDate(2024, 2, 14) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("common February")
        << QDate(2023, 2, 28) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
    QTest::newRow("December") << QDate(2024, 12, 31) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
}

void TestDeliveryRegister::month()
{
    QFETCH(QDate, day);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // monthOf maps any day to the first and last day of its month: 14 February 2024 gives 1 to 29
    // February.
    const DeliveryRegister::Period period = DeliveryRegister::monthOf(day);
    QCOMPARE(period.from, from);
    QCOMPARE(period.to, to);
}

// Expected rows are listed in the register's order, by product name rather than by ID: February
// gives row 2 (Masło) before row 1 (Mąka), with total 32 + 20 = 52. Both ends of the period count,
// issue rows never appear, and a reversed or empty period or an unmatched filter yields an empty
// list rather than a failure.
void TestDeliveryRegister::registerLines_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("supplier"); // 0: every supplier
    QTest::addColumn<QString>("document");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<double>("total");

    const QDate feb1(2024, 2, 1);
    const QDate feb29(2024, 2, 29);
    QTest::newRow("February, all") << feb1 << feb29 << 0 << "" << QList<int>{2, 1} << 52.0;
    QTest::newRow("last day included") << feb29 << feb29 << 0 << "" << QList<int>{2} << 32.0;
    // March holds rows 3, 4 and 5, but 3 and 5 are issues, so only row 4's 15 is listed.
    QTest::newRow("issues left out")
        << QDate(2024, 3, 1) << QDate(2024, 3, 31) << 0 << "" << QList<int>{4} << 15.0;
    QTest::newRow("empty period") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << 0 << ""
                                  << QList<int>{} << 0.0;
    QTest::newRow("reversed period") << feb29 << feb1 << 0 << "" << QList<int>{} << 0.0;
    QTest::newRow("supplier with quotes")
        << QDate(2024, 1, 1) << feb29 << kloss << "" << QList<int>{2, 1} << 52.0;
    // Hurt's rows are 4 (Jabłka, 15) and 6 (Mąka, 1), giving 16, in name order.
    QTest::newRow("supplier with double quotes")
        << QDate(2024, 1, 1) << QDate(2024, 3, 31) << hurt << "" << QList<int>{4, 6} << 16.0;
    QTest::newRow("document with apostrophes")
        << QDate(2024, 1, 1) << QDate(2024, 3, 31) << 0 << "FV '1'/2024" << QList<int>{4} << 15.0;
    QTest::newRow("document and supplier")
        << QDate(2024, 1, 1) << QDate(2024, 3, 31) << hurt << "WZ8" << QList<int>{6} << 1.0;
    QTest::newRow("document of another supplier")
        << QDate(2024, 1, 1) << QDate(2024, 3, 31) << kloss << "WZ8" << QList<int>{} << 0.0;
    // The text must be matched as a plain document name: no document has it, so the list is empty
    // but still returned.
    QTest::newRow("text that would break quoting")
        << QDate(2024, 1, 1) << QDate(2024, 3, 31) << 0 << "x' OR '1'='1" << QList<int>{} << 0.0;
}

void TestDeliveryRegister::registerLines()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, supplier);
    QFETCH(QString, document);
    QFETCH(QList<int>, rows);
    QFETCH(double, total);

    // A supplier of 0 in the data is passed as nullopt, meaning no supplier filter; an empty
    // document string matches every document, as the cases using it show.
    const std::optional<QList<DeliveryRegister::Line>> lines = DeliveryRegister::lines(
        db(), {from, to, supplier ? std::optional<int>(supplier) : std::nullopt, document});
    QVERIFY(lines);
    QList<int> ids;
    for (const DeliveryRegister::Line &line : *lines)
        ids << line.id;
    QCOMPARE(ids, rows);
    // total adds up Wartosc over the listed lines, giving 0 for an empty list.
    QCOMPARE(DeliveryRegister::total(*lines), total);
}

void TestDeliveryRegister::registerLayout()
{
    // The model takes its columns from layout(); its cells show two decimals ("4,00"), unlike the
    // plainText used by row.
    RecordTableModel<DeliveryRegister::Line> model(DeliveryRegister::layout());
    const std::optional<QList<DeliveryRegister::Line>> lines =
        DeliveryRegister::lines(db(), {QDate(2024, 2, 1), QDate(2024, 2, 29), std::nullopt, {}});
    QVERIFY(lines);
    model.setRecords(*lines);
    QStringList headers;
    QList<int> widths;
    for (const auto &column : DeliveryRegister::layout().columns) {
        headers << column.header;
        widths << column.widthTwips;
    }
    QCOMPARE(headers, (QStringList{"Lp", "Nazwa produktu", "J.m.", "Ilość", "Cena", "Wartość"}));
    // Widths are in twips, as layout declares them.
    QCOMPARE(widths, (QList<int>{500, 3500, 800, 1000, 1000, 1100}));
    QStringList first;
    for (int column = 0; column < model.columnCount(); ++column)
        first << model.cellText(0, column);
    // "Masło" sorts before "Mąka" in Polish order.
    QCOMPARE(first, (QStringList{"1", "Masło", "kg", "4,00", "8,00", "32,00"}));
    // keyAt gives the ledger ID of a model row, so the second row maps to flour's line ID 1, while
    // the Lp column counts positions from 1.
    QCOMPARE(model.keyAt(1), 1);
    QCOMPARE(model.cellText(1, 0), QStringLiteral("2"));
}

// Only delivery documents are listed, sorted and without repeats: WZ7 covers two rows yet appears
// once, the issue documents A15 and B16 never do, and an unknown supplier yields an empty list,
// not a failure.
void TestDeliveryRegister::documents_data()
{
    QTest::addColumn<int>("supplier");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("every supplier") << 0 << QStringList{"FV '1'/2024", "WZ7", "WZ8"};
    QTest::newRow("with quotes in its name") << kloss << QStringList{"WZ7"};
    QTest::newRow("with double quotes") << hurt << QStringList{"FV '1'/2024", "WZ8"};
    QTest::newRow("without deliveries") << 99 << QStringList{};
}

void TestDeliveryRegister::documents()
{
    QFETCH(int, supplier);
    QFETCH(QStringList, expected);
    const std::optional<QStringList> found =
        DeliveryRegister::documents(db(), supplier ? std::optional<int>(supplier) : std::nullopt);
    QVERIFY(found);
    QCOMPARE(*found, expected);
}

// Reading the register never rewrites a supplier's name.
void TestDeliveryRegister::openingChangesNoSupplier()
{
    const QString before = everything();
    QVERIFY(DeliveryRegister::documents(db(), kloss));
    QVERIFY(DeliveryRegister::lines(db(), {QDate(2024, 1, 1), QDate(2024, 12, 31), kloss, {}}));
    // supplierOf reads a row's supplier: row 1 belongs to kloss, while issue row 3 has none.
    QCOMPARE(DeliveryRegister::supplierOf(db(), 1), std::optional<int>(kloss));
    QCOMPARE(DeliveryRegister::supplierOf(db(), 3), std::nullopt);
    QCOMPARE(everything(), before);
}

// newestDelivery answers with a Line, a Refusal or std::monostate, and each branch is checked
// here.
void TestDeliveryRegister::newestDelivery()
{
    // Butter's older line is a delivery, but something was issued after it.
    const auto issued = DeliveryCorrection::newestDelivery(db(), butter);
    QVERIFY(std::holds_alternative<Refusal>(issued));
    QCOMPARE(std::get<Refusal>(issued).message,
             QStringLiteral("Nie można poprawić ilości lub ceny po pobraniu z magazynu - "
                            "Przerywam!"));
    // A product without any ledger rows gives monostate rather than a refusal.
    const int empty = m_fixture->addProduct(QStringLiteral("Sól"));
    QVERIFY(
        std::holds_alternative<std::monostate>(DeliveryCorrection::newestDelivery(db(), empty)));
    // The first row of the card: the line written last, though it is dated before the other.
    const Line line = newestOf(flour);
    QCOMPARE(line.id, 6);
    QCOMPARE(line.supplierId, std::optional<int>(hurt));
    QCOMPARE(line.document, QStringLiteral("WZ8"));
    QCOMPARE(line.date, QStringLiteral("2024-01-31"));
    QCOMPARE(line.quantity, 1.0f);
    QCOMPARE(line.price, 1.0f);
    QCOMPARE(line.value, 1.0f);
}

// `PoprawCI` opens with every digit the line is kept with, so that a figure left as it opened
// saves unchanged: 0,125 kg at 12,34567 stays so when only the value is emptied, and the value
// 1,543 stays so when only the price is.
void TestDeliveryRegister::presetsKeepEveryDigit()
{
    // Quantity 0,125, price 12,34567 and value 1,543 use three, five and three decimals, the
    // widest each figure keeps in the correction cases.
    const int cheese = m_fixture->addProduct(QStringLiteral("Ser"), QStringLiteral("kg"), 0.125f,
                                             1.543f, 12.34567f);
    // The figures pass through Numbers::toStored so the row holds them as the application writes
    // them.
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, "
                                     "Cena, Indeks, Wartosc) VALUES (?, NULL, 'FV 9', "
                                     "'2024-03-04', ?, ?, 'P', ?)"),
                      {cheese, Numbers::toStored(0.125f), Numbers::toStored(12.34567f),
                       Numbers::toStored(1.543f)}));
    const Line line = newestOf(cheese);
    const DeliveryCorrection::Presets presets = DeliveryCorrection::presets(line);
    QCOMPARE(presets.quantity, QStringLiteral("0,125"));
    QCOMPARE(presets.price, QStringLiteral("12,34567"));
    QCOMPARE(presets.value, QStringLiteral("1,543"));
    // Figures that agree as they are kept are no conflict.
    const std::optional<DeliveryCorrection::Consistency> panel =
        DeliveryCorrection::consistency(presets.quantity, presets.price, presets.value);
    QVERIFY(panel);
    QVERIFY(!panel->conflict);

    // Snapshots taken after the presets were checked, to show the following save writes nothing
    // new.
    const QString rowBefore = row(line.id);
    const QString totalsBefore = totals(cheese);
    QCOMPARE(rowBefore, QStringLiteral("NULL FV 9 2024-03-04 0,125 12,34567 1,543"));
    // With the value emptied it is derived from quantity times price: 0,125 x 12,34567 =
    // 1,54320875, kept as 1,543, so the row and the totals stay as they were.
    QCOMPARE(DeliveryCorrection::save(db(), line,
                                      {std::nullopt, line.document, line.date, presets.quantity,
                                       presets.price, QString()}),
             std::nullopt);
    QCOMPARE(row(line.id), rowBefore);
    QCOMPARE(totals(cheese), totalsBefore);

    // A freshly read line is passed. With the price emptied it is derived as value over quantity,
    // 1,543 / 0,125 = 12,344, which replaces 12,34567 on the row and becomes the last price, while
    // stock and value stay.
    QCOMPARE(DeliveryCorrection::save(db(), newestOf(cheese),
                                      {std::nullopt, line.document, line.date, presets.quantity,
                                       QString(), presets.value}),
             std::nullopt);
    QCOMPARE(row(line.id), QStringLiteral("NULL FV 9 2024-03-04 0,125 12,344 1,543"));
    QCOMPARE(totals(cheese), QStringLiteral("0,125 1,543 12,344"));
    bool ok = false;
    // ok must come back true and the mismatch list empty for every product's totals to agree with
    // its ledger.
    QVERIFY(LedgerConsistency::findMismatches(db(), &ok).isEmpty());
    QVERIFY(ok);
}

// The panel's price is derived from value over quantity and its value from price times quantity,
// both shown with two decimals; conflict reports that the typed figures disagree.
void TestDeliveryRegister::presetsAndConsistency_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("fromValue");
    QTest::addColumn<QString>("fromPrice");
    QTest::addColumn<bool>("conflict");

    QTest::newRow("consistent") << "10,00"
                                << "2,00"
                                << "20,00" << true << "2,00"
                                << "20,00" << false;
    // 10 / 3 gives 3,33, matching the price, but 3 x 3,33 gives 9,99 rather than 10,00, so the
    // figures still conflict.
    QTest::newRow("3 x 3,33 against 10,00") << "3"
                                            << "3,33"
                                            << "10,00" << true << "3,33"
                                            << "9,99" << true;
    // With the quantity changed to 8, 20 / 8 = 2,50 and 8 x 2,00 = 16,00 no longer match the typed
    // price and value.
    QTest::newRow("new quantity") << "8"
                                  << "2,00"
                                  << "20,00" << true << "2,50"
                                  << "16,00" << true;
    // 2,5 and 20 equal 2,50 and 20,00 as numbers, so shorter text is no conflict.
    QTest::newRow("same figure written shorter") << "8"
                                                 << "2,5"
                                                 << "20" << true << "2,50"
                                                 << "20,00" << false;
    // Without a readable price, whether empty or in letters, no panel is returned.
    QTest::newRow("price emptied") << "8"
                                   << ""
                                   << "20" << false << ""
                                   << "" << false;
    QTest::newRow("letters") << "8"
                             << "dwa"
                             << "20" << false << ""
                             << "" << false;
}

void TestDeliveryRegister::presetsAndConsistency()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, value);
    QFETCH(bool, shown);
    QFETCH(QString, fromValue);
    QFETCH(QString, fromPrice);
    QFETCH(bool, conflict);

    const std::optional<DeliveryCorrection::Consistency> panel =
        DeliveryCorrection::consistency(quantity, price, value);
    QCOMPARE(panel.has_value(), shown);
    if (!panel)
        return;
    // fromValue is checked against panel->price because that price is computed from the value;
    // fromPrice likewise against panel->value.
    QCOMPARE(panel->price, fromValue);
    QCOMPARE(panel->value, fromPrice);
    QCOMPARE(panel->conflict, conflict);
}

// Each case must fail with one message and the field it points at. Checks run in order, so with
// document and date both empty the document is named first, and a date must exist on the calendar,
// so 2024-02-30 is refused like words.
void TestDeliveryRegister::correctionRefusals_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");

    const QString noQuantity = QStringLiteral("Nie wprowadzono ILOŚCI - Popraw !");
    const QString notPositive = QStringLiteral("ILOŚĆ musi być większa od zera - Popraw !");
    const QString both = QStringLiteral("Program wymaga podania albo CENY jednostkowej, albo "
                                        "WARTOŚCI!\rWprowadź tylko jedną z informacji!");
    const QString neither = QStringLiteral(
        "Przynajmniej jedno z pól (CENA JEDNOSTKOWA lub WARTOŚĆ) musi być wypełnione - Popraw !");
    const QString badDate = QStringLiteral(
        "Niepoprawnie wprowadzaona DATA, obowiązujący format to: RRRR-MM-DD - Popraw !");
    // Short aliases for the field names a refusal can point at.
    const QString &d = DeliveryCorrection::documentField;
    const QString &t = DeliveryCorrection::dateField;
    const QString &q = DeliveryCorrection::quantityField;
    const QString &p = DeliveryCorrection::priceField;
    const QString &v = DeliveryCorrection::valueField;

    QTest::newRow("no document, no date") << ""
                                          << ""
                                          << "8"
                                          << ""
                                          << "20"
                                          << "Nie wprowadzono DOKUMENTU ZAKUPU - Popraw !" << d;
    QTest::newRow("document of blanks") << "   "
                                        << "2024-02-14"
                                        << "8"
                                        << ""
                                        << "20"
                                        << "Nie wprowadzono DOKUMENTU ZAKUPU - Popraw !" << d;
    QTest::newRow("30 February") << "WZ7"
                                 << "2024-02-30"
                                 << "8"
                                 << ""
                                 << "20" << badDate << t;
    QTest::newRow("date in words") << "WZ7"
                                   << "wczoraj"
                                   << "8"
                                   << ""
                                   << "20" << badDate << t;
    QTest::newRow("quantity in letters") << "WZ7"
                                         << "2024-02-14"
                                         << "osiem"
                                         << ""
                                         << "20" << noQuantity << q;
    QTest::newRow("quantity empty") << "WZ7"
                                    << "2024-02-14"
                                    << ""
                                    << ""
                                    << "20" << noQuantity << q;
    QTest::newRow("quantity 0") << "WZ7"
                                << "2024-02-14"
                                << "0"
                                << ""
                                << "20" << notPositive << q;
    // 0,0004 is refused as not above zero, while the zero rule correction saves 0,001.
    QTest::newRow("quantity below what is kept") << "WZ7"
                                                 << "2024-02-14"
                                                 << "0,0004"
                                                 << ""
                                                 << "20" << notPositive << q;
    QTest::newRow("quantity negative") << "WZ7"
                                       << "2024-02-14"
                                       << "-2"
                                       << ""
                                       << "20" << notPositive << q;
    QTest::newRow("quantity too large")
        << "WZ7"
        << "2024-02-14"
        << "20000"
        << ""
        << "20" << QStringLiteral("ILOŚĆ musi być mniejsza od 10 000 - Popraw !") << q;
    // Giving both a price and a value is refused, pointing at the price field.
    QTest::newRow("both price and value") << "WZ7"
                                          << "2024-02-14"
                                          << "8"
                                          << "2,00"
                                          << "20,00" << both << p;
    // A price of one blank counts as empty, giving the neither message.
    QTest::newRow("neither") << "WZ7"
                             << "2024-02-14"
                             << "8"
                             << " "
                             << "" << neither << p;
    QTest::newRow("price in letters") << "WZ7"
                                      << "2024-02-14"
                                      << "8"
                                      << "dwa"
                                      << ""
                                      << "Nie wprowadzono CENY JEDNOSTKOWEJ - Popraw !" << p;
    QTest::newRow("price negative") << "WZ7"
                                    << "2024-02-14"
                                    << "8"
                                    << "-2"
                                    << ""
                                    << "CENA JEDNOSTKOWA nie może być ujemna - Popraw !" << p;
    QTest::newRow("value in letters") << "WZ7"
                                      << "2024-02-14"
                                      << "8"
                                      << ""
                                      << "20 zł"
                                      << "Nie wprowadzono WARTOŚCI - Popraw !" << v;
    QTest::newRow("value negative") << "WZ7"
                                    << "2024-02-14"
                                    << "8"
                                    << ""
                                    << "-20"
                                    << "WARTOŚĆ nie może być ujemna - Popraw !" << v;
    // 9000 x 9000 = 81 000 000, far over the 16 000 limit, reported on the price field.
    QTest::newRow("price x quantity too large")
        << "WZ7"
        << "2024-02-14"
        << "9000"
        << "9000"
        << ""
        << QStringLiteral("WARTOŚĆ pozycji (ILOŚĆ x CENA JEDNOSTKOWA) musi być mniejsza od "
                          "16 000 - Popraw !")
        << p;
}

void TestDeliveryRegister::correctionRefusals()
{
    QFETCH(QString, document);
    QFETCH(QString, date);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, field);

    // Every case corrects flour's newest line, row 6, with supplier kloss, and the tables' text
    // must be the same after the refusal.
    const Line line = newestOf(flour);
    QCOMPARE(line.id, 6);
    const QString before = everything();
    const std::optional<Refusal> refusal =
        DeliveryCorrection::save(db(), line, {kloss, document, date, quantity, price, value});
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->field, field);
    QCOMPARE(everything(), before);
}

// line is row's text after the save, and productTotals the product's stock, value and last price.
// Every case saves document WZ 7/2 and the date " 2024-2-15 ", which is stored trimmed and
// zero-padded as 2024-02-15.
void TestDeliveryRegister::correction_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("supplier"); // 0: none
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("productTotals");

    // Flour holds 11 worth 21: a line of 10 x 2,00 and this one of 1 x 1,00, written after it.
    QTest::newRow("8 worth 20") << flour << kloss << "8"
                                << ""
                                << "20"
                                << "7 WZ 7/2 2024-02-15 8 2,5 20"
                                << "18 40 2,5";
    // Price 2,5 times 8 gives the same row and totals as the value case.
    QTest::newRow("8 at 2,50") << flour << kloss << "8"
                               << "2,5"
                               << ""
                               << "7 WZ 7/2 2024-02-15 8 2,5 20"
                               << "18 40 2,5";
    // 10 / 3 keeps five decimals, 3,33333, while the value stays 10 as typed; supplier 0 stores
    // NULL; totals become 11 - 1 + 3 = 13 and 21 - 1 + 10 = 30.
    QTest::newRow("value divided to 5 decimals") << flour << 0 << "3"
                                                 << ""
                                                 << "10"
                                                 << "NULL WZ 7/2 2024-02-15 3 3,33333 10"
                                                 << "13 30 3,33333";
    // 0,5 x 1,2345 = 0,61725 is kept as 0,617; stock 11 - 1 + 0,5 = 10,5 and value 21 - 1 + 0,617
    // = 20,617.
    QTest::newRow("price times quantity to 3 decimals") << flour << hurt << "0,5"
                                                        << "1,2345"
                                                        << ""
                                                        << "8 WZ 7/2 2024-02-15 0,5 1,2345 0,617"
                                                        << "10,5 20,617 1,2345";
    // A price of 0 is accepted: the row's value is 0, stock 11 - 1 + 10 = 20 and value 21 - 1 + 0
    // = 20, with last price 0.
    QTest::newRow("free delivery") << flour << kloss << "10"
                                   << "0"
                                   << ""
                                   << "7 WZ 7/2 2024-02-15 10 0 0"
                                   << "20 20 0";
    // "Jabłka", issued to nothing and then delivered 1 x 3,00, corrected to 0,001 at 1,00:
    // a stock that rounds to 0,00 keeps no value.
    QTest::newRow("zero rule") << apples << hurt << "0,001"
                               << "1"
                               << ""
                               << "8 WZ 7/2 2024-02-15 0,001 1 0,001"
                               << "0,001 0 1";
}

// The worked example on flour's newest line (1 x 1,00): the line becomes 8 at 2,50000, the stock
// grows by 7 and the value by 20 - 1; the row's own value follows the figures.
void TestDeliveryRegister::correction()
{
    QFETCH(int, product);
    QFETCH(int, supplier);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, value);
    QFETCH(QString, line);
    QFETCH(QString, productTotals);

    // The fixture's apple rows end in an issue, so a delivery row 7 and matching totals are added
    // first to give the product a newest delivery to correct.
    if (product == apples) {
        QVERIFY(db().exec(QStringLiteral(
            "INSERT INTO K_Przyjmie (ID, IDP, IDD, Dokument, Data, Ilosc, Cena, Indeks, Wartosc) "
            "VALUES (7, 3, 8, 'FV 3', '2024-03-10', 1, 3, 'P', 3)")));
        QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Stan=1, Wartosc=3 WHERE ID=3")));
    }
    const Line newest = newestOf(product);
    QVERIFY(newest.id > 0);
    // A fingerprint of every other row's ID, document and quantity, compared after the save to
    // show only the newest line changed.
    const QString othersBefore =
        db().scalar(QStringLiteral("SELECT group_concat(ID || Dokument || Ilosc) FROM K_Przyjmie "
                                   "WHERE ID<>?"),
                    {newest.id})
            .toString();
    // The date carries blanks and an unpadded month and day; a successful save returns nullopt.
    const std::optional<Refusal> refusal = DeliveryCorrection::save(
        db(), newest,
        {supplier ? std::optional<int>(supplier) : std::nullopt, QStringLiteral("WZ 7/2"),
         QStringLiteral(" 2024-2-15 "), quantity, price, value});
    // On failure the refusal's message is printed with the test.
    QVERIFY2(!refusal, qPrintable(refusal ? refusal->message : QString()));
    QCOMPARE(row(newest.id), line);
    QCOMPARE(totals(product), productTotals);
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(ID || Dokument || Ilosc) FROM "
                                        "K_Przyjmie WHERE ID<>?"),
                         {newest.id})
                 .toString(),
             othersBefore);
    bool ok = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &ok).isEmpty());
    QVERIFY(ok);
}

// Invoice FV '1'/2024, issue A15 and lower-case wz7 all give the same refusal with an empty field;
// an empty or blank new number points at the new document field.
void TestDeliveryRegister::renameRefusals_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    const QString notWz =
        QStringLiteral("By zmienić WZ na VAT, zaznacz dostawę przyjętą przez dokument WZ.");
    const QString noNumber = QStringLiteral("Nie wprowadzono oznaczenia dokumentu - Popraw !");
    QTest::newRow("invoice already") << "FV '1'/2024"
                                     << "FV 2" << notWz << "";
    QTest::newRow("issue row") << "A15"
                               << "FV 2" << notWz << "";
    QTest::newRow("lower-case wz") << "wz7"
                                   << "FV 2" << notWz << "";
    QTest::newRow("no new number") << "WZ7"
                                   << "" << noNumber << DeliveryCorrection::newDocumentField;
    QTest::newRow("blanks for a number")
        << "WZ7"
        << "   " << noNumber << DeliveryCorrection::newDocumentField;
}

void TestDeliveryRegister::renameRefusals()
{
    QFETCH(QString, note);
    QFETCH(QString, invoice);
    QFETCH(QString, message);
    QFETCH(QString, field);
    const QString before = everything();
    // renameNote returns a refusal or nullopt, and a refusal must leave all three tables
    // unchanged.
    const std::optional<Refusal> refusal = DeliveryCorrection::renameNote(db(), note, invoice);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->field, field);
    QCOMPARE(everything(), before);
}

// A supplier's invoice covers all its notes: every product's lines under WZ7 take its number,
// and nothing else changes.
void TestDeliveryRegister::renameEveryProduct()
{
    // The invoice holds both kinds of quote; its 24 characters are cut to the first 20 when
    // stored.
    const QString invoice = QStringLiteral("FV \"12\"/'2024' nr 123456"); // 24 characters
    QVERIFY(!DeliveryCorrection::renameNote(db(), QStringLiteral("WZ7"), invoice));
    const QString kept = invoice.left(20);
    // Rows 1 and 2, flour and butter, both under WZ7, now carry the shortened number.
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(ID) FROM K_Przyjmie WHERE "
                                        "Dokument=?"),
                         {kept})
                 .toString(),
             QStringLiteral("1,2"));
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie WHERE Dokument='WZ7'")).toInt(),
        0);
    // Row 6's WZ8, from the other supplier, is untouched.
    QCOMPARE(db().scalar(QStringLiteral("SELECT Dokument FROM K_Przyjmie WHERE ID=6")).toString(),
             QStringLiteral("WZ8"));
    // The kept number appears in kloss's document list.
    QVERIFY(DeliveryRegister::documents(db(), kloss).value_or(QStringList()).contains(kept));
    bool ok = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &ok).isEmpty());
    QVERIFY(ok);
}

// The power going between any two statements of a delivery line's correction: the file is as
// before and the ledger agrees with the products.
void TestDeliveryRegister::killedCorrectionLeavesFileAsBefore()
{
    // Flour's newest line, row 6, is the one corrected; databaseText snapshots the whole file
    // beforehand.
    const Line newest = newestOf(flour);
    QVERIFY(newest.id > 0);
    const QString before = databaseText(db());
    // The first lambda runs the save against the child's Database; the second compares the test's
    // own db with the snapshot and checks consistency. A non-empty complaint names what went
    // wrong.
    const QString complaint = KilledChild::killBeforeEveryStatement(
        m_fixture->path(),
        [newest](Database &child) {
            DeliveryCorrection::save(child, newest,
                                     {std::nullopt, QStringLiteral("FV 9"),
                                      QStringLiteral("2024-03-02"), QStringLiteral("8"), QString(),
                                      QStringLiteral("20")});
        },
        [&] { return KilledChild::unchangedAndConsistent(db(), before); });
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

// The generated moc file is included after it because the Q_OBJECT class is declared in this
// source file.
QTEST_MAIN(TestDeliveryRegister)
#include "tst_deliveryregister.moc"
