#include "core/database.h"
#include "killedchild.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/stockledger.h"
#include "warehouse/warehousevalue.h"

#include <QTest>

#include <functional>
#include <memory>

using Delivery::Input;
using Delivery::Recorded;

Q_DECLARE_METATYPE(Input)

namespace {

const QString documentMissing =
    QStringLiteral("Nie wprowadzono DOKUMENTU ZAKUPU.\r"
                   "Automatyczne WZ może być wystawione tylko przy zdefiniowanym dostawcy.\r"
                   "Wprwadź oznaczenie dokumentu lub zdefiniuj dostawcę !");
const QString badDate =
    QStringLiteral("Niepoprawnie wprowadzaona DATA, obowiązujący format to: RRRR-MM-DD - Popraw !");
const QString noName = QStringLiteral("Nie wprowadzono NAZWY TOWARU - Popraw !");
const QString noUnit = QStringLiteral("Nie wprowadzono JEDNOSTKI - Popraw !");
const QString quantityNotNumber = QStringLiteral("ILOŚCI nie jest liczbą - Popraw !");
const QString quantityNotPositive = QStringLiteral("ILOŚĆ musi być większa od zera - Popraw !");
const QString priceAndValue =
    QStringLiteral("Program wymaga podania albo CENY jednostkowej, albo WARTOŚCI - Popraw !");
const QString neitherPriceNorValue = QStringLiteral(
    "Przynajmniej jedno z pól (CENA JEDNOSTKOWA lub WARTOŚĆ) musi być wypełnione - Popraw !");
const QString priceNotNumber = QStringLiteral("CENA JEDNOSTKOWA nie jest liczbą - Popraw !");
const QString valueNotNumber = QStringLiteral("WARTOŚĆ nie jest liczbą - Popraw !");
const QString discountNotNumber = QStringLiteral("RABAT nie jest liczbą - Popraw !");
const QString discountOutOfRange = QStringLiteral("RABAT musi wynosić od 0 do 100 % - Popraw !");
const QString otherUnit = QStringLiteral(
    "Próbujesz wprowadzić na magazyn towar, który już w nim jest, ale z inna jednostką.\r"
    "Program nie przelicza jednostek, więc taka sytuacja jest niedopuszczalna.\r"
    "Zmień nazwę towaru lub wprowadź poprawną jednostkę - Przerywam!");
const QString factorNotNumber = QStringLiteral("PRZELICZNIK nie jest liczbą - Popraw !");
const QString priceNegative = QStringLiteral("CENA JEDNOSTKOWA nie może być ujemna - Popraw !");
const QString valueNegative = QStringLiteral("WARTOŚĆ nie może być ujemna - Popraw !");
const QString quantityTooLarge = QStringLiteral("ILOŚĆ musi być mniejsza od 10 000 - Popraw !");
const QString priceTooLarge =
    QStringLiteral("CENA JEDNOSTKOWA musi być mniejsza od 10 000 - Popraw !");
const QString priceTooPrecise = QStringLiteral(
    "CENA JEDNOSTKOWA tej wielkości nie może mieć tylu cyfr po przecinku - Popraw !");
const QString valueTooLarge = QStringLiteral("WARTOŚĆ musi być mniejsza od 16 000 - Popraw !");
const QString lineValueTooLarge = QStringLiteral(
    "WARTOŚĆ pozycji (ILOŚĆ x CENA JEDNOSTKOWA) musi być mniejsza od 16 000 - Popraw !");
const QString linePriceTooLarge =
    QStringLiteral("CENA JEDNOSTKOWA (WARTOŚĆ / ILOŚĆ) musi być mniejsza od 10 000 - Popraw !");
const QString factorOutOfBound =
    QStringLiteral("PRZELICZNIK musi wynosić między -1 000 a 1 000 - Popraw !");

// A stored or worked-out figure to 3 decimals, exactly.
QString thousandths(const QVariant &figure)
{
    return QString::number(figure.toDouble(), 'f', 3);
}

QString thousandths(float figure)
{
    return QString::number(double(figure), 'f', 3);
}

Input line(const QString &name = QStringLiteral("Mleko"), const QString &unit = QStringLiteral("l"))
{
    Input input;
    input.document = QStringLiteral("FV 1/03/2024");
    input.date = QStringLiteral("2024-03-05");
    input.name = name;
    input.unit = unit;
    input.quantity = QStringLiteral("10");
    input.price = QStringLiteral("2,5");
    return input;
}

const Recorded *recorded(const std::variant<Refusal, Recorded> &result)
{
    return std::get_if<Recorded>(&result);
}

QString refusalText(const std::variant<Refusal, Recorded> &result)
{
    const Refusal *refusal = std::get_if<Refusal>(&result);
    return refusal ? refusal->message : QString();
}

} // namespace

class TestDelivery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void badInput_data();
    void badInput();

    void workedNumbers_data();
    void workedNumbers();
    void figureBounds_data();
    void figureBounds();
    void newProductAndLedgerRow();
    void secondDelivery();
    void deliveryByValueAddsTheValue();
    void issuingStep_data();
    void issuingStep();
    void documentFromSupplier_data();
    void documentFromSupplier();
    void typedDates_data();
    void typedDates();
    void namesKeepLetterCase();
    void namesWithQuotes();
    void longTextsCutToColumns_data();
    void longTextsCutToColumns();
    void failedWriteLeavesNothing();
    void lockedFileWritesNothing();
    void killedMidwayLeavesFileAsBefore();
    void newProductTakesItsAllergens();

private:
    Database &db() { return m_fixture->db(); }
    QString snapshot();
    QVariant lastMovement(const QString &column);
    QVariant productColumn(int id, const QString &column);
    int productCount();

    std::unique_ptr<TestDatabase> m_fixture;
};

void TestDelivery::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestDelivery::cleanup()
{
    m_fixture.reset();
}

// Both tables the delivery writes, every column of every row.
QString TestDelivery::snapshot()
{
    const QVariant products = db().scalar(QStringLiteral(
        "SELECT group_concat(r, '\n') FROM (SELECT quote(ID) || quote(Nazwa) || quote(Jednostka) "
        "|| quote(Stan) || quote(Wartosc) || quote(IDE) || quote(Przelicznik) || quote(IDD) || "
        "quote(Round) || quote(LastCena) AS r FROM K_Magazyn ORDER BY ID)"));
    const QVariant movements = db().scalar(QStringLiteral(
        "SELECT group_concat(r, '\n') FROM (SELECT quote(ID) || quote(IDP) || quote(IDD) || "
        "quote(IDK) || quote(Dokument) || quote(Data) || quote(Ilosc) || quote(Cena) || "
        "quote(Indeks) || quote(Uwagi) || quote(Wartosc) AS r FROM K_Przyjmie ORDER BY ID)"));
    return products.toString() + QStringLiteral("\n--\n") + movements.toString();
}

QVariant TestDelivery::lastMovement(const QString &column)
{
    return db().scalar(QStringLiteral("SELECT ") + column +
                       QStringLiteral(" FROM K_Przyjmie ORDER BY ID DESC LIMIT 1"));
}

QVariant TestDelivery::productColumn(int id, const QString &column)
{
    return db().scalar(
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM K_Magazyn WHERE ID=?"), {id});
}

int TestDelivery::productCount()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn")).toInt();
}

void TestDelivery::refusals_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");

    const auto row = [](const char *name, const std::function<void(Input &)> &change,
                        const QString &message, const QString &field) {
        Input input = line(QStringLiteral("Kefir"), QStringLiteral("szt"));
        change(input);
        QTest::newRow(name) << input << message << field;
    };

    // Each row holds its fault and those that are checked after it.
    row(
        "no document, no supplier", [](Input &i) { i.document.clear(); }, documentMissing,
        Delivery::documentField);
    row(
        "document of blanks, no supplier", [](Input &i) { i.document = "   "; }, documentMissing,
        Delivery::documentField);
    row(
        "no document before bad date",
        [](Input &i) {
            i.document.clear();
            i.date = "abc";
        },
        documentMissing, Delivery::documentField);
    row(
        "30 February", [](Input &i) { i.date = "2024-02-30"; }, badDate, Delivery::dateField);
    row(
        "29 February of a common year", [](Input &i) { i.date = "2023-02-29"; }, badDate,
        Delivery::dateField);
    row(
        "month 13", [](Input &i) { i.date = "2024-13-01"; }, badDate, Delivery::dateField);
    row(
        "day first", [](Input &i) { i.date = "05-03-2024"; }, badDate, Delivery::dateField);
    row(
        "dots", [](Input &i) { i.date = "2024.03.05"; }, badDate, Delivery::dateField);
    row(
        "bad date before no name",
        [](Input &i) {
            i.date = "abc";
            i.name.clear();
        },
        badDate, Delivery::dateField);
    row(
        "no name before no unit",
        [](Input &i) {
            i.name.clear();
            i.unit.clear();
        },
        noName, Delivery::nameField);
    row(
        "no unit before bad quantity",
        [](Input &i) {
            i.unit.clear();
            i.quantity = "x";
        },
        noUnit, Delivery::unitField);
    row(
        "bad quantity before price and value",
        [](Input &i) {
            i.quantity = "x";
            i.value = "10";
        },
        quantityNotNumber, Delivery::quantityField);
    row(
        "zero quantity", [](Input &i) { i.quantity = "0"; }, quantityNotPositive,
        Delivery::quantityField);
    row(
        "quantity lost at 3 decimals", [](Input &i) { i.quantity = "0,0004"; }, quantityNotPositive,
        Delivery::quantityField);
    row(
        "zero quantity with decimals", [](Input &i) { i.quantity = "0,000"; }, quantityNotPositive,
        Delivery::quantityField);
    row(
        "negative quantity before price and value",
        [](Input &i) {
            i.quantity = "-1";
            i.value = "10";
        },
        quantityNotPositive, Delivery::quantityField);
    row(
        "price and value before bad discount",
        [](Input &i) {
            i.value = "25";
            i.discount = "abc";
        },
        priceAndValue, Delivery::priceField);
    row(
        "neither before bad discount",
        [](Input &i) {
            i.price.clear();
            i.discount = "abc";
        },
        neitherPriceNorValue, Delivery::priceField);
    row(
        "bad price before bad discount",
        [](Input &i) {
            i.price = "dwa";
            i.discount = "abc";
        },
        priceNotNumber, Delivery::priceField);
    row(
        "bad value",
        [](Input &i) {
            i.price.clear();
            i.value = "dwa";
        },
        valueNotNumber, Delivery::valueField);
    row(
        "bad discount before other unit",
        [](Input &i) {
            i.name = "Mleko";
            i.unit = "kg";
            i.discount = "abc";
        },
        discountNotNumber, Delivery::discountField);
    row(
        "discount above 100", [](Input &i) { i.discount = "100,5"; }, discountOutOfRange,
        Delivery::discountField);
    row(
        "discount below 0", [](Input &i) { i.discount = "-0,1"; }, discountOutOfRange,
        Delivery::discountField);
    row(
        "other unit before bad factor",
        [](Input &i) {
            i.name = "Mleko";
            i.unit = "kg";
            i.patternId = 3;
            i.factor = "x";
        },
        otherUnit, Delivery::nameField);
    row(
        "bad factor",
        [](Input &i) {
            i.patternId = 3;
            i.factor = "x";
        },
        factorNotNumber, Delivery::factorField);
}

void TestDelivery::refusals()
{
    QFETCH(Input, input);
    QFETCH(QString, message);
    QFETCH(QString, field);

    QVERIFY(recorded(Delivery::record(db(), line())));
    const QString before = snapshot();

    const std::variant<Refusal, Recorded> result = Delivery::record(db(), input);
    const Refusal *refusal = std::get_if<Refusal>(&result);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->field, field);
    QCOMPARE(snapshot(), before);
}

void TestDelivery::badInput_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: must be taken
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QVariant>("stored"); // invalid: must be refused

    const QVariant none;
    const auto row = [](const QString &field, const char *kind, const QString &text,
                        const QString &refusal, const QString &focus, const QVariant &stored) {
        QTest::addRow("%s: %s", qPrintable(field), kind)
            << field << text << refusal << focus << stored;
    };
    const auto text = [](const char *value) { return QVariant(QString::fromUtf8(value)); };
    const auto number = [](double value) { return QVariant(value); };

    const QString doc = QStringLiteral("document");
    const QString date = QStringLiteral("date");
    const QString name = QStringLiteral("name");
    const QString unit = QStringLiteral("unit");
    const QString quantity = QStringLiteral("quantity");
    const QString price = QStringLiteral("price");
    const QString value = QStringLiteral("value");
    const QString discount = QStringLiteral("discount");
    const QString factor = QStringLiteral("factor");
    const QString &docField = Delivery::documentField;

    row(doc, "letters", "abc", QString(), QString(), text("abc"));
    row(doc, "empty", "", documentMissing, docField, none);
    row(doc, "blanks", "   ", documentMissing, docField, none);
    row(doc, "decimal comma", "2,5", QString(), QString(), text("2,5"));
    row(doc, "decimal point", "2.5", QString(), QString(), text("2.5"));
    row(doc, "negative", "-5", QString(), QString(), text("-5"));
    row(doc, "exponent", "1e30", QString(), QString(), text("1e30"));
    row(doc, "too long", "Faktura VAT 2024/03/0001", QString(), QString(),
        text("Faktura VAT 2024/03/"));
    row(doc, "quotes", "FV 'A' \"1\"", QString(), QString(), text("FV 'A' \"1\""));
    row(doc, "Polish letters", "Faktura źródłowa", QString(), QString(), text("Faktura źródłowa"));

    for (const char *typed : {"abc", "", "   ", "2,5", "2.5", "-5", "1e30", "2024-03-05 12:00:00",
                              "'2024-03-05'", "2024-03-0ś", "2024-03-05x", "20240305"})
        row(date, typed, QString::fromUtf8(typed), badDate, Delivery::dateField, none);

    row(name, "letters", "abc", QString(), QString(), text("abc"));
    row(name, "empty", "", noName, Delivery::nameField, none);
    row(name, "blanks", "   ", noName, Delivery::nameField, text("   "));
    row(name, "decimal comma", "2,5", QString(), QString(), text("2,5"));
    row(name, "decimal point", "2.5", QString(), QString(), text("2.5"));
    row(name, "negative", "-5", QString(), QString(), text("-5"));
    row(name, "exponent", "1e30", QString(), QString(), text("1e30"));
    row(name, "too long", QStringLiteral("Ser żółty ").repeated(6), QString(), QString(),
        QVariant(QStringLiteral("Ser żółty ").repeated(5).chopped(1)));
    row(name, "quotes", "Sok 'Kubuś' \"jabłko\"", QString(), QString(),
        text("Sok 'Kubuś' \"jabłko\""));
    row(name, "Polish letters", "Śmietana łąkowa", QString(), QString(), text("Śmietana łąkowa"));

    row(unit, "letters", "abc", QString(), QString(), text("abc"));
    row(unit, "empty", "", noUnit, Delivery::unitField, none);
    row(unit, "blanks", "   ", noUnit, Delivery::unitField, text("   "));
    row(unit, "decimal comma", "2,5", QString(), QString(), text("2,5"));
    row(unit, "decimal point", "2.5", QString(), QString(), text("2.5"));
    row(unit, "negative", "-5", QString(), QString(), text("-5"));
    row(unit, "exponent", "1e30", QString(), QString(), text("1e30"));
    row(unit, "too long", "opakowanie zbiorcze", QString(), QString(), text("opakowanie"));
    row(unit, "quotes", "'szt\"", QString(), QString(), text("'szt\""));
    row(unit, "Polish letters", "łyżka", QString(), QString(), text("łyżka"));

    const QString &qField = Delivery::quantityField;
    row(quantity, "letters", "abc", quantityNotNumber, qField, none);
    row(quantity, "empty", "", quantityNotNumber, qField, none);
    row(quantity, "blanks", "   ", quantityNotNumber, qField, none);
    row(quantity, "decimal comma", "2,5", QString(), QString(), number(2.5));
    row(quantity, "decimal point", "2.5", QString(), QString(), number(2.5));
    row(quantity, "blanks around", " 2,5 ", QString(), QString(), number(2.5));
    row(quantity, "negative", "-5", quantityNotPositive, qField, none);
    row(quantity, "exponent", "1e30", quantityNotNumber, qField, none);
    row(quantity, "thousands blank", "1 000", QString(), QString(), number(1000));
    row(quantity, "blank inside a figure", "1 00", quantityNotNumber, qField, none);
    row(quantity, "two commas", "2,5,1", quantityNotNumber, qField, none);
    row(quantity, "too long", "10,000000000000000000000000", QString(), QString(), number(10));
    row(quantity, "quotes", "'10'", quantityNotNumber, qField, none);
    row(quantity, "Polish letters", "dziesięć", quantityNotNumber, qField, none);

    const QString &pField = Delivery::priceField;
    row(price, "letters", "abc", priceNotNumber, pField, none);
    row(price, "empty", "", neitherPriceNorValue, pField, none);
    row(price, "blanks", "   ", neitherPriceNorValue, pField, none);
    row(price, "decimal comma", "2,5", QString(), QString(), number(2.5));
    row(price, "decimal point", "2.5", QString(), QString(), number(2.5));
    row(price, "negative", "-5", priceNegative, pField, none);
    row(price, "just below zero", "-0,01", priceNegative, pField, none);
    row(price, "zero: a free delivery", "0", QString(), QString(), number(0));
    row(price, "exponent", "1e30", priceNotNumber, pField, none);
    row(price, "too long", "2,50000000000000000000000", QString(), QString(), number(2.5));
    row(price, "quotes", "'2,5'", priceNotNumber, pField, none);
    row(price, "Polish letters", "dwa złote", priceNotNumber, pField, none);

    const QString &vField = Delivery::valueField;
    row(value, "letters", "abc", valueNotNumber, vField, none);
    row(value, "empty", "", neitherPriceNorValue, pField, none);
    row(value, "blanks", "   ", neitherPriceNorValue, pField, none);
    row(value, "decimal comma", "2,5", QString(), QString(), number(2.5));
    row(value, "decimal point", "2.5", QString(), QString(), number(2.5));
    row(value, "negative", "-5", valueNegative, vField, none);
    row(value, "just below zero", "-0,001", valueNegative, vField, none);
    row(value, "zero: a free delivery", "0", QString(), QString(), number(0));
    row(value, "exponent", "1e30", valueNotNumber, vField, none);
    row(value, "too long", "25,0000000000000000000", QString(), QString(), number(25));
    row(value, "quotes", "\"25\"", valueNotNumber, vField, none);
    row(value, "Polish letters", "ćwierć", valueNotNumber, vField, none);

    // The discount lowers the price of 2,00; the stored price shows it.
    const QString &dField = Delivery::discountField;
    row(discount, "letters", "abc", discountNotNumber, dField, none);
    row(discount, "empty", "", discountNotNumber, dField, number(2));
    row(discount, "blanks", "   ", discountNotNumber, dField, number(2));
    row(discount, "decimal comma", "2,5", QString(), QString(), number(1.95));
    row(discount, "decimal point", "2.5", QString(), QString(), number(1.95));
    row(discount, "negative", "-5", discountOutOfRange, dField, none);
    row(discount, "exponent", "1e30", discountNotNumber, dField, none);
    row(discount, "too long", "10,00000000000000000000", QString(), QString(), number(1.8));
    row(discount, "quotes", "'10'", discountNotNumber, dField, none);
    row(discount, "Polish letters", "żaden", discountNotNumber, dField, none);
    row(discount, "whole", "100", QString(), QString(), number(0));
    row(discount, "none", "0", QString(), QString(), number(2));

    // With a nutrition pattern chosen.
    const QString &fField = Delivery::factorField;
    row(factor, "letters", "abc", factorNotNumber, fField, none);
    row(factor, "empty", "", factorNotNumber, fField, none);
    row(factor, "blanks", "   ", factorNotNumber, fField, none);
    row(factor, "decimal comma", "2,5", QString(), QString(), number(2.5));
    row(factor, "decimal point", "2.5", QString(), QString(), number(2.5));
    row(factor, "negative", "-5", QString(), QString(), number(-5));
    row(factor, "exponent", "1e30", factorNotNumber, fField, none);
    row(factor, "too large", "1000", factorOutOfBound, fField, none);
    row(factor, "largest", "999,999", QString(), QString(), number(999.999));
    row(factor, "too long", "0,500000000000000000000", QString(), QString(), number(0.5));
    row(factor, "quotes", "'0,5'", factorNotNumber, fField, none);
    row(factor, "Polish letters", "pół", factorNotNumber, fField, none);
}

void TestDelivery::badInput()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(QString, focus);
    QFETCH(QVariant, stored);

    QVERIFY(recorded(Delivery::record(db(), line(QStringLiteral("Chleb"), QStringLiteral("szt")))));
    const QString before = snapshot();

    Input input = line(QStringLiteral("Kefir"), QStringLiteral("szt"));
    QString column; // where the typed text ends up
    if (field == QLatin1String("document")) {
        input.document = text;
        column = QStringLiteral("Dokument");
    } else if (field == QLatin1String("date")) {
        input.date = text;
        column = QStringLiteral("Data");
    } else if (field == QLatin1String("name")) {
        input.name = text;
        column = QStringLiteral("Nazwa");
    } else if (field == QLatin1String("unit")) {
        input.unit = text;
        column = QStringLiteral("Jednostka");
    } else if (field == QLatin1String("quantity")) {
        input.quantity = text;
        column = QStringLiteral("Ilosc");
    } else if (field == QLatin1String("price")) {
        input.price = text;
        column = QStringLiteral("Cena");
    } else if (field == QLatin1String("value")) {
        input.price.clear();
        input.value = text;
        column = QStringLiteral("Wartosc");
    } else if (field == QLatin1String("discount")) {
        input.price = QStringLiteral("2,00");
        input.discount = text;
        column = QStringLiteral("Cena");
    } else {
        input.patternId = 1;
        input.factor = text;
        column = QStringLiteral("Przelicznik");
    }

    const std::variant<Refusal, Recorded> result = Delivery::record(db(), input);
    if (const Refusal *refused = std::get_if<Refusal>(&result)) {
        QVERIFY2(!refusal.isEmpty(), qPrintable(QStringLiteral("refused: ") + refused->message));
        QCOMPARE(refused->message, refusal);
        QCOMPARE(refused->field, focus);
        QCOMPARE(snapshot(), before);
        return;
    }
    QVERIFY2(stored.isValid(), "taken, though it must be refused");
    const Recorded &done = std::get<Recorded>(result);
    const bool productColumn = column == QLatin1String("Nazwa") ||
                               column == QLatin1String("Jednostka") ||
                               column == QLatin1String("Przelicznik");
    const QVariant actual =
        productColumn ? this->productColumn(done.productId, column) : lastMovement(column);
    if (stored.typeId() == QMetaType::QString)
        QCOMPARE(actual.toString(), stored.toString());
    else
        QCOMPARE(float(actual.toDouble()), float(stored.toDouble()));
    QCOMPARE(lastMovement(QStringLiteral("IDP")).toInt(), done.productId);
}

void TestDelivery::workedNumbers_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<float>("expectedQuantity");
    QTest::addColumn<float>("expectedPrice");
    QTest::addColumn<float>("expectedValue");   // of the line
    QTest::addColumn<float>("expectedWartosc"); // of the product: the line's value

    QTest::newRow("price") << "10"
                           << "2,5"
                           << ""
                           << "0,0" << 10.0f << 2.5f << 25.0f << 25.0f;
    QTest::newRow("value") << "3"
                           << ""
                           << "10"
                           << "0,0" << 3.0f << 3.33333f << 10.0f << 10.0f;
    QTest::newRow("value over seven") << "7"
                                      << ""
                                      << "10"
                                      << "0,0" << 7.0f << 1.42857f << 10.0f << 10.0f;
    // 300 x 0,33333 is 99,999: the product grows by the value received, not by that.
    QTest::newRow("value over 300 adds the whole value")
        << "300"
        << ""
        << "100"
        << "0,0" << 300.0f << 0.33333f << 100.0f << 100.0f;
    QTest::newRow("price to 5 decimals") << "1"
                                         << "0,123456"
                                         << ""
                                         << "0,0" << 1.0f << 0.12346f << 0.123f << 0.123f;
    QTest::newRow("quantity with 3 decimals") << "0,375"
                                              << "4"
                                              << ""
                                              << "0,0" << 0.375f << 4.0f << 1.5f << 1.5f;
    QTest::newRow("discount 0 is plain") << "4"
                                         << "2,00"
                                         << ""
                                         << "0" << 4.0f << 2.0f << 8.0f << 8.0f;
    QTest::newRow("discount 10 on the price") << "4"
                                              << "2,00"
                                              << ""
                                              << "10" << 4.0f << 1.8f << 7.2f << 7.2f;
    QTest::newRow("discount 10 on the value") << "4"
                                              << ""
                                              << "10"
                                              << "10" << 4.0f << 2.25f << 9.0f << 9.0f;
    QTest::newRow("discount with decimals") << "2"
                                            << "10"
                                            << ""
                                            << "12,5" << 2.0f << 8.75f << 17.5f << 17.5f;
    QTest::newRow("whole discount") << "5"
                                    << "3"
                                    << ""
                                    << "100" << 5.0f << 0.0f << 0.0f << 0.0f;
}

void TestDelivery::workedNumbers()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, value);
    QFETCH(QString, discount);
    QFETCH(float, expectedQuantity);
    QFETCH(float, expectedPrice);
    QFETCH(float, expectedValue);
    QFETCH(float, expectedWartosc);

    Input input = line();
    input.quantity = quantity;
    input.price = price;
    input.value = value;
    input.discount = discount;
    const std::variant<Refusal, Recorded> result = Delivery::record(db(), input);
    const Recorded *done = recorded(result);
    QVERIFY2(done, qPrintable(refusalText(result)));
    QCOMPARE(done->quantity, expectedQuantity);
    QCOMPARE(done->price, expectedPrice);
    QCOMPARE(done->value, expectedValue);

    QCOMPARE(float(lastMovement(QStringLiteral("Ilosc")).toDouble()), expectedQuantity);
    QCOMPARE(float(lastMovement(QStringLiteral("Cena")).toDouble()), expectedPrice);
    QCOMPARE(float(lastMovement(QStringLiteral("Wartosc")).toDouble()), expectedValue);
    QCOMPARE(float(productColumn(done->productId, QStringLiteral("Stan")).toDouble()),
             expectedQuantity);
    // To the last kept decimal: a float comparison would take 99,999 for 100.
    QCOMPARE(thousandths(productColumn(done->productId, QStringLiteral("Wartosc"))),
             thousandths(expectedWartosc));
    QCOMPARE(float(productColumn(done->productId, QStringLiteral("LastCena")).toDouble()),
             expectedPrice);
}

void TestDelivery::figureBounds_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: taken, stored as typed
    QTest::addColumn<QString>("field");
    QTest::addColumn<float>("storedQuantity");
    QTest::addColumn<float>("storedPrice");
    QTest::addColumn<float>("storedValue");

    const auto taken = [](const char *name, const char *quantity, const char *price,
                          const char *value, float q, float p, float v) {
        QTest::newRow(name) << quantity << price << value << QString() << QString() << q << p << v;
    };
    const auto refused = [](const char *name, const char *quantity, const char *price,
                            const char *value, const QString &message, const QString &field) {
        QTest::newRow(name) << quantity << price << value << message << field << 0.0f << 0.0f
                            << 0.0f;
    };
    const QString &q = Delivery::quantityField;
    const QString &p = Delivery::priceField;
    const QString &v = Delivery::valueField;

    // A billion of anything swallows the 1,5 already in stock.
    refused("a billion", "1000000000", "1000", "", quantityTooLarge, q);
    refused("quantity at the bound", "10000", "0,1", "", quantityTooLarge, q);
    taken("largest quantity", "9999,999", "0", "", 9999.999f, 0.0f, 0.0f);
    refused("price at the bound", "1", "10000", "", priceTooLarge, p);
    taken("largest price in grosze", "1", "9999,99", "", 1.0f, 9999.99f, 9999.99f);
    // Five decimals are kept only below 128, four only below 1 024.
    taken("five decimals below 128", "1", "127,12345", "", 1.0f, 127.12345f, 127.123f);
    refused("five decimals above 128", "1", "500,12345", "", priceTooPrecise, p);
    taken("four decimals below 1 024", "1", "1000,1234", "", 1.0f, 1000.1234f, 1000.123f);
    refused("four decimals above 1 024", "1", "5000,1234", "", priceTooPrecise, p);
    taken("grosze above 1 024", "1", "2000,12", "", 1.0f, 2000.12f, 2000.12f);
    refused("value at the bound", "1", "", "16000", valueTooLarge, v);
    taken("largest value", "3", "", "15999,999", 3.0f, 5333.333f, 15999.999f);
    // The figure worked out from the other one is bound as well.
    refused("quantity times price", "8000", "2", "", lineValueTooLarge, p);
    taken("quantity times price just under", "7999", "2", "", 7999.0f, 2.0f, 15998.0f);
    refused("value over a tiny quantity", "0,001", "", "100", linePriceTooLarge, v);
}

// Every figure is kept as typed, or refused: nothing beyond what single precision keeps to its
// decimals reaches the store.
void TestDelivery::figureBounds()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QFETCH(float, storedQuantity);
    QFETCH(float, storedPrice);
    QFETCH(float, storedValue);

    QVERIFY(recorded(Delivery::record(db(), line(QStringLiteral("Mąka"), QStringLiteral("kg")))));
    Input input = line(QStringLiteral("Mąka"), QStringLiteral("kg"));
    input.quantity = quantity;
    input.price = price;
    input.value = value;
    const QString before = snapshot();
    const std::variant<Refusal, Recorded> result = Delivery::record(db(), input);
    if (!message.isEmpty()) {
        QCOMPARE(refusalText(result), message);
        QCOMPARE(std::get<Refusal>(result).field, field);
        QCOMPARE(snapshot(), before);
        return;
    }
    const Recorded *done = recorded(result);
    QVERIFY2(done, qPrintable(refusalText(result)));
    QCOMPARE(float(lastMovement(QStringLiteral("Ilosc")).toDouble()), storedQuantity);
    QCOMPARE(float(lastMovement(QStringLiteral("Cena")).toDouble()), storedPrice);
    QCOMPARE(float(lastMovement(QStringLiteral("Wartosc")).toDouble()), storedValue);
}

void TestDelivery::newProductAndLedgerRow()
{
    QVERIFY(recorded(Delivery::record(db(), line(QStringLiteral("Chleb"), QStringLiteral("szt")))));
    const std::variant<Refusal, Recorded> result = Delivery::record(db(), line());
    const Recorded *done = recorded(result);
    QVERIFY2(done, qPrintable(refusalText(result)));
    QVERIFY(done->newProduct);
    QCOMPARE(done->document, QStringLiteral("FV 1/03/2024"));
    QCOMPARE(done->date, QStringLiteral("2024-03-05"));
    QCOMPARE(productCount(), 2);

    const std::optional<ProductCatalogue::Product> product =
        ProductCatalogue::product(db(), done->productId);
    QVERIFY(product);
    QCOMPARE(product->name, QStringLiteral("Mleko"));
    QCOMPARE(product->unit, QStringLiteral("l"));
    QCOMPARE(product->quantity, 10.0f);
    QCOMPARE(product->value, 25.0f);
    QCOMPARE(product->lastPrice, 2.5f);
    QCOMPARE(product->round, 0);
    QVERIFY(!product->patternId);
    QVERIFY(!product->factor);
    QVERIFY(!product->supplierId);

    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie WHERE IDP=?"),
                         {done->productId})
                 .toInt(),
             1);
    QCOMPARE(lastMovement(QStringLiteral("quote(IDP) || quote(IDD) || quote(IDK) || "
                                         "quote(Dokument) || quote(Data) || quote(Indeks) || "
                                         "quote(Uwagi)"))
                 .toString(),
             QString::number(done->productId) +
                 QStringLiteral("NULLNULL'FV 1/03/2024''2024-03-05''P'NULL"));
}

void TestDelivery::secondDelivery()
{
    const std::variant<Refusal, Recorded> first = Delivery::record(db(), line());
    QVERIFY(recorded(first));
    const int id = recorded(first)->productId;
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Round=3, IDE=5, Przelicznik=2, IDD=4 "
                                     "WHERE ID=?"),
                      {id}));

    // Nothing chosen this time: the product forgets its pattern and supplier.
    Input plain = line();
    plain.document = QStringLiteral("FV 2");
    plain.quantity = QStringLiteral("4");
    plain.price = QStringLiteral("3");
    const std::variant<Refusal, Recorded> second = Delivery::record(db(), plain);
    QVERIFY2(recorded(second), qPrintable(refusalText(second)));
    QCOMPARE(recorded(second)->productId, id);
    QVERIFY(!recorded(second)->newProduct);
    std::optional<ProductCatalogue::Product> product = ProductCatalogue::product(db(), id);
    QVERIFY(product);
    QCOMPARE(product->quantity, 14.0f);
    QCOMPARE(product->value, 37.0f);
    QCOMPARE(product->lastPrice, 3.0f);
    // The product keeps the step it is issued in.
    QCOMPARE(product->round, 3);
    QVERIFY(!product->patternId);
    QVERIFY(!product->factor);
    QVERIFY(!product->supplierId);

    Input chosen = line();
    chosen.document.clear();
    chosen.supplierId = 7;
    chosen.quantity = QStringLiteral("1,5");
    chosen.price.clear();
    chosen.value = QStringLiteral("4,8");
    chosen.patternId = 12;
    chosen.factor = QStringLiteral("0,5");
    const std::variant<Refusal, Recorded> third = Delivery::record(db(), chosen);
    QVERIFY2(recorded(third), qPrintable(refusalText(third)));
    product = ProductCatalogue::product(db(), id);
    QVERIFY(product);
    QCOMPARE(product->quantity, 15.5f);
    QCOMPARE(product->value, 41.8f);
    QCOMPARE(product->lastPrice, 3.2f);
    QCOMPARE(product->patternId, std::optional<int>(12));
    QCOMPARE(product->factor, std::optional<float>(0.5f));
    QCOMPARE(product->supplierId, std::optional<int>(7));
    QCOMPARE(product->round, 3);
    QCOMPARE(lastMovement(QStringLiteral("IDD")).toInt(), 7);
    QCOMPARE(productCount(), 1);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie")).toInt(), 3);
}

// 300 received for 100,00 is priced 0,33333, and 300 x 0,33333 is 99,999: the product and the
// ledger row both grow by the 100,00 paid, and every replay of the ledger agrees.
void TestDelivery::deliveryByValueAddsTheValue()
{
    Input flour = line(QStringLiteral("Mąka"), QStringLiteral("kg"));
    flour.quantity = QStringLiteral("10");
    flour.price = QStringLiteral("2");
    const std::variant<Refusal, Recorded> first = Delivery::record(db(), flour);
    QVERIFY2(recorded(first), qPrintable(refusalText(first)));
    const int id = recorded(first)->productId;

    Input byValue = flour;
    byValue.quantity = QStringLiteral("300");
    byValue.price.clear();
    byValue.value = QStringLiteral("100,00");
    const std::variant<Refusal, Recorded> second = Delivery::record(db(), byValue);
    QVERIFY2(recorded(second), qPrintable(refusalText(second)));
    QCOMPARE(recorded(second)->price, 0.33333f);
    QCOMPARE(thousandths(lastMovement(QStringLiteral("Wartosc"))), QStringLiteral("100.000"));
    QCOMPARE(thousandths(productColumn(id, QStringLiteral("Stan"))), QStringLiteral("310.000"));
    QCOMPARE(thousandths(productColumn(id, QStringLiteral("Wartosc"))), QStringLiteral("120.000"));

    bool read = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &read).isEmpty());
    QVERIFY(read);
    // The recomputation from the ledger finds nothing to change, and the card shows 100,00 in.
    const QString before = snapshot();
    QCOMPARE(WarehouseValue::recompute(db()).changedProducts, 0);
    QCOMPARE(snapshot(), before);
    const std::optional<QList<StockLedger::CardLine>> card = StockLedger::stockCard(db(), id);
    QVERIFY(card && !card->isEmpty());
    QCOMPARE(StockLedger::cardLayout().columns.at(6).text(card->first()), QStringLiteral("100,00"));
    QCOMPARE(thousandths(card->first().value), QStringLiteral("100.000"));
    QCOMPARE(thousandths(card->first().after.value), QStringLiteral("120.000"));
}

void TestDelivery::issuingStep_data()
{
    QTest::addColumn<int>("stored"); // the product's step before the line; -1: a new product
    QTest::addColumn<int>("chosen"); // the line's step; -1: none given
    QTest::addColumn<int>("kept");

    QTest::newRow("new product starts at whole units") << -1 << -1 << 0;
    QTest::newRow("new product with its step") << -1 << 2 << 2;
    QTest::newRow("existing product keeps 0,25") << 2 << -1 << 2;
    QTest::newRow("existing product keeps 0,01") << 7 << -1 << 7;
    QTest::newRow("step changed with the delivery") << 2 << 4 << 4;
    QTest::newRow("step set back to whole units") << 2 << 0 << 0;
}

// A delivery of an existing product keeps the step it is issued in: 0,25 kg of butter must not
// become a whole kilogram, nor 1,6 kg two.
void TestDelivery::issuingStep()
{
    QFETCH(int, stored);
    QFETCH(int, chosen);
    QFETCH(int, kept);

    if (stored >= 0) {
        const std::variant<Refusal, Recorded> first = Delivery::record(db(), line());
        QVERIFY(recorded(first));
        QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Round=?"), {stored}));
    }
    Input input = line();
    if (chosen >= 0)
        input.round = chosen;
    const std::variant<Refusal, Recorded> result = Delivery::record(db(), input);
    QVERIFY2(recorded(result), qPrintable(refusalText(result)));
    QCOMPARE(recorded(result)->newProduct, stored < 0);
    QCOMPARE(productColumn(recorded(result)->productId, QStringLiteral("Round")).toInt(), kept);
}

void TestDelivery::documentFromSupplier_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << ""
                          << "WZ7";
    QTest::newRow("blanks") << "  "
                            << "WZ7";
    QTest::newRow("typed") << "FV 9"
                           << "FV 9";
}

void TestDelivery::documentFromSupplier()
{
    QFETCH(QString, document);
    QFETCH(QString, expected);

    Input input = line();
    input.document = document;
    input.supplierId = 7;
    const std::variant<Refusal, Recorded> result = Delivery::record(db(), input);
    QVERIFY2(recorded(result), qPrintable(refusalText(result)));
    QCOMPARE(recorded(result)->document, expected);
    QCOMPARE(lastMovement(QStringLiteral("Dokument")).toString(), expected);
    QCOMPARE(lastMovement(QStringLiteral("IDD")).toInt(), 7);
}

void TestDelivery::typedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one-digit month and day") << "2024-2-5"
                                             << "2024-02-05";
    QTest::newRow("leap day") << "2024-02-29"
                              << "2024-02-29";
    QTest::newRow("blanks around") << " 2024-12-31 "
                                   << "2024-12-31";
}

void TestDelivery::typedDates()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    Input input = line();
    input.date = typed;
    const std::variant<Refusal, Recorded> result = Delivery::record(db(), input);
    QVERIFY2(recorded(result), qPrintable(refusalText(result)));
    QCOMPARE(recorded(result)->date, expected);
    QCOMPARE(lastMovement(QStringLiteral("Data")).toString(), expected);
}

void TestDelivery::namesKeepLetterCase()
{
    const auto deliver = [&](const char *name, const char *unit) {
        const std::variant<Refusal, Recorded> result =
            Delivery::record(db(), line(QString::fromUtf8(name), QString::fromUtf8(unit)));
        return recorded(result) ? recorded(result)->productId : -1;
    };
    const int upper = deliver("Mleko", "l");
    // Another product altogether, so its unit is its own.
    const int lower = deliver("mleko", "kg");
    QVERIFY(upper > 0);
    QVERIFY(lower > 0);
    QVERIFY(lower != upper);
    QCOMPARE(deliver("Mleko", "l"), upper);
    QCOMPARE(deliver("mleko", "kg"), lower);
    QCOMPARE(deliver("Śmietana", "l"), deliver("Śmietana", "l"));
    QVERIFY(deliver("śmietana", "l") > 0);
    QCOMPARE(productCount(), 4);
    QCOMPARE(productColumn(upper, QStringLiteral("Stan")).toDouble(), 20.0);
    QCOMPARE(productColumn(lower, QStringLiteral("Stan")).toDouble(), 20.0);
}

void TestDelivery::namesWithQuotes()
{
    const QString name = QStringLiteral("Sok 'Kubuś' \"jabłko\"");
    const std::variant<Refusal, Recorded> first = Delivery::record(db(), line(name));
    QVERIFY2(recorded(first), qPrintable(refusalText(first)));
    const std::variant<Refusal, Recorded> second = Delivery::record(db(), line(name));
    QVERIFY2(recorded(second), qPrintable(refusalText(second)));
    QCOMPARE(recorded(second)->productId, recorded(first)->productId);
    QVERIFY(!recorded(second)->newProduct);
    QCOMPARE(productColumn(recorded(first)->productId, QStringLiteral("Nazwa")).toString(), name);
    QCOMPARE(productColumn(recorded(first)->productId, QStringLiteral("Stan")).toDouble(), 20.0);
    QCOMPARE(productCount(), 1);
}

void TestDelivery::longTextsCutToColumns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("storedUnit");

    const QString longName = QStringLiteral("Ser żółty ").repeated(6);
    // Cut at 50 characters, the blank the cut leaves at the end goes too.
    const QString cutName = QStringLiteral("Ser żółty ").repeated(5).chopped(1);
    QTest::newRow("long name") << longName << "kg" << cutName << "kg";
    QTest::newRow("long unit") << "Ser żółty"
                               << "opakowanie zbiorcze"
                               << "Ser żółty"
                               << "opakowanie";
    QTest::newRow("both long") << longName << "opakowanie zbiorcze" << cutName << "opakowanie";
}

void TestDelivery::longTextsCutToColumns()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(QString, storedName);
    QFETCH(QString, storedUnit);

    Input input = line(name, unit);
    input.document = QStringLiteral("Faktura VAT 2024/03/0001");
    const std::variant<Refusal, Recorded> first = Delivery::record(db(), input);
    QVERIFY2(recorded(first), qPrintable(refusalText(first)));
    const int id = recorded(first)->productId;
    QCOMPARE(productColumn(id, QStringLiteral("Nazwa")).toString(), storedName);
    QCOMPARE(productColumn(id, QStringLiteral("Jednostka")).toString(), storedUnit);
    QCOMPARE(lastMovement(QStringLiteral("Dokument")).toString(),
             QStringLiteral("Faktura VAT 2024/03/"));
    QCOMPARE(recorded(first)->document, QStringLiteral("Faktura VAT 2024/03/"));

    // The same line typed again is the product as stored.
    const std::variant<Refusal, Recorded> again = Delivery::record(db(), input);
    QVERIFY2(recorded(again), qPrintable(refusalText(again)));
    QCOMPARE(recorded(again)->productId, id);
    // So is the name typed as the lists show it.
    input.name = storedName;
    input.unit = storedUnit;
    const std::variant<Refusal, Recorded> typedAsShown = Delivery::record(db(), input);
    QVERIFY2(recorded(typedAsShown), qPrintable(refusalText(typedAsShown)));
    QCOMPARE(recorded(typedAsShown)->productId, id);
    QCOMPARE(productCount(), 1);
    QCOMPARE(productColumn(id, QStringLiteral("Stan")).toDouble(), 30.0);
}

void TestDelivery::failedWriteLeavesNothing()
{
    const std::variant<Refusal, Recorded> first = Delivery::record(db(), line());
    QVERIFY(recorded(first));
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Round=3, IDE=5, Przelicznik=2, IDD=4")));
    QVERIFY(db().exec(QStringLiteral("CREATE TRIGGER closed BEFORE INSERT ON K_Przyjmie "
                                     "BEGIN SELECT RAISE(ABORT, 'closed'); END")));
    const QString before = snapshot();

    for (const QString &name : {QStringLiteral("Mleko"), QStringLiteral("Kefir")}) {
        const std::variant<Refusal, Recorded> result = Delivery::record(db(), line(name));
        QVERIFY2(!recorded(result), qPrintable(name));
        QVERIFY(refusalText(result).startsWith(
            QStringLiteral("Nie udało się zapisać dostawy - Przerywam !\r")));
        QCOMPARE(snapshot(), before);
        QCOMPARE(db().transactionDepth(), 0);
    }
}

// Another program holding the file for writing: nothing is written, and the line is
// refused rather than stored piecemeal outside a transaction.
void TestDelivery::lockedFileWritesNothing()
{
    QVERIFY(recorded(Delivery::record(db(), line())));
    const QString before = snapshot();
    Database other;
    QVERIFY(other.open(db().path(), Database::Mode::Shared));
    QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QVERIFY(db().setBusyTimeout(100));

    const std::variant<Refusal, Recorded> result = Delivery::record(db(), line());
    QVERIFY(!recorded(result));
    QVERIFY(refusalText(result).startsWith(
        QStringLiteral("Nie udało się zapisać dostawy - Przerywam !\r")));
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(snapshot(), before);
    QCOMPARE(db().transactionDepth(), 0);
}

// The power going between any two statements of a delivery of a new product: the file is
// as before and the ledger agrees with the products.
void TestDelivery::killedMidwayLeavesFileAsBefore()
{
    QVERIFY(recorded(Delivery::record(db(), line())));
    const QString before = databaseText(db());
    const QString complaint = KilledChild::killBeforeEveryStatement(
        m_fixture->path(),
        [](Database &child) { Delivery::record(child, line(QStringLiteral("Kefir"))); },
        [&] { return KilledChild::unchangedAndConsistent(db(), before); });
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

// A new product's allergens are written with it; a product already in the store keeps its own.
void TestDelivery::newProductTakesItsAllergens()
{
    const auto rows = [&](int id) {
        return db().scalar(QStringLiteral("SELECT group_concat(Alergen) FROM (SELECT Alergen FROM "
                                          "K_MagazynAlergeny WHERE IDM=? ORDER BY Alergen)"),
                           {id})
            .toString();
    };
    Input input = line(QStringLiteral("Ser żółty"), QStringLiteral("kg"));
    input.allergens = ProductAllergens::checkedWith(Allergens::bit(7));
    const std::variant<Refusal, Recorded> first = Delivery::record(db(), input);
    QVERIFY2(recorded(first), qPrintable(refusalText(first)));
    QCOMPARE(rows(recorded(first)->productId), QStringLiteral("7"));

    input.allergens = ProductAllergens::checkedWith(Allergens::bit(1));
    const std::variant<Refusal, Recorded> again = Delivery::record(db(), input);
    QVERIFY2(recorded(again), qPrintable(refusalText(again)));
    QCOMPARE(rows(recorded(first)->productId), QStringLiteral("7"));

    // Not checked: the new product has no rows, which is not "none".
    Input plain = line(QStringLiteral("Sól"), QStringLiteral("kg"));
    const std::variant<Refusal, Recorded> salt = Delivery::record(db(), plain);
    QVERIFY2(recorded(salt), qPrintable(refusalText(salt)));
    QCOMPARE(rows(recorded(salt)->productId), QString());
}

QTEST_GUILESS_MAIN(TestDelivery)
#include "tst_delivery.moc"
