#include "core/database.h"
#include "core/numbers.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/stockcorrection.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

// Random deliveries, corrections and product edits against a plain model of
// what each product must hold; after every step the products agree with the
// model and with their own ledger.
class TestLedgerProperty : public QObject
{
    Q_OBJECT

private slots:
    void randomOperations();

private:
    struct Product
    {
        QString name;
        QString unit;
        int id = 0; // 0 until the first delivery creates it
        float quantity = 0;
        float value = 0;
    };

    QString deliver(Product &product);
    QString correct(Product &product);
    QString edit(Product &product);
    QString checkProduct(const Product &product);

    QString number(double value, int decimals);
    QString dateText();

    Database *m_db = nullptr;
    QRandomGenerator m_random{20240305};
    int m_step = 0;
};

namespace {

constexpr int steps = 3000;
constexpr float tolerance = 0.0005f;

float parsed(const QString &text)
{
    return Numbers::parse(text).value_or(std::nanf(""));
}

const QStringList units{QStringLiteral("kg"), QStringLiteral("l"), QStringLiteral("szt"),
                        QStringLiteral("opak."), QStringLiteral("g")};

} // namespace

// Typed the way a user types it: decimal comma or point, trailing zeros cut or kept.
QString TestLedgerProperty::number(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (m_random.bounded(2))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString TestLedgerProperty::dateText()
{
    const QDate date = QDate(2024, 1, 1).addDays(m_step / 15);
    if (m_random.bounded(5) == 0)
        return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TestLedgerProperty::deliver(Product &product)
{
    Delivery::Input input;
    input.name = product.name;
    input.unit = product.unit;
    input.date = dateText();
    if (m_random.bounded(3) == 0)
        input.supplierId = int(m_random.bounded(1, 6));
    input.document = input.supplierId && m_random.bounded(2)
                         ? QString()
                         : QStringLiteral("FV %1/2024").arg(m_step);

    const int decimals = int(m_random.bounded(4));
    const int scale = int(std::pow(10, decimals));
    const int count = int(m_random.bounded(1, 40 * scale + 1));
    input.quantity = number(double(count) / scale, decimals);

    const bool byPrice = m_random.bounded(2);
    const int cents = int(m_random.bounded(1, byPrice ? 5000 : 50000));
    (byPrice ? input.price : input.value) = number(cents / 100.0, 2);

    float discount = 0;
    if (m_random.bounded(4) == 0) {
        const int tenths = int(m_random.bounded(0, 501));
        input.discount = number(tenths / 10.0, tenths % 10 ? 1 : 0);
        discount = float(tenths) / 10.0f;
    }
    if (m_random.bounded(5) == 0) {
        input.patternId = int(m_random.bounded(1, 50));
        input.factor = number(m_random.bounded(1, 200) / 10.0, 1);
    }

    const std::variant<Refusal, Delivery::Recorded> result = Delivery::record(*m_db, input);
    if (const Refusal *refusal = std::get_if<Refusal>(&result))
        return QStringLiteral("delivery refused: ") + refusal->message;
    const Delivery::Recorded &done = std::get<Delivery::Recorded>(result);
    if (product.id == 0)
        product.id = done.productId;
    else if (done.productId != product.id)
        return QStringLiteral("delivery went to product %1").arg(done.productId);

    // The unit price is kept to 5 decimals, quantities and values to 3; the discount
    // lowers whichever of price and value was typed.
    const float quantity = Numbers::roundTo(parsed(input.quantity), 3);
    const float keep = 1.0f - discount / 100.0f;
    float price = 0;
    if (byPrice) {
        price = Numbers::roundTo(Numbers::roundTo(parsed(input.price), 5) * keep, 5);
    } else {
        const float value = Numbers::roundTo(Numbers::roundTo(parsed(input.value), 3) * keep, 3);
        price = Numbers::roundTo(value / quantity, 5);
    }
    product.quantity = Numbers::roundTo(product.quantity + quantity, 3);
    product.value = Numbers::roundTo(product.value + quantity * price, 3);

    const float lastPrice = float(
        m_db->scalar(QStringLiteral("SELECT LastCena FROM K_Magazyn WHERE ID=?"), {product.id})
            .toDouble());
    if (std::fabs(lastPrice - price) > 0.000005f)
        return QStringLiteral("last price %1, expected %2")
            .arg(double(lastPrice), 0, 'f', 5)
            .arg(double(price), 0, 'f', 5);
    return QString();
}

QString TestLedgerProperty::correct(Product &product)
{
    QString quantity;
    const int quantityCase = int(m_random.bounded(10));
    if (quantityCase < 2)
        quantity = QString::number(double(-product.quantity), 'f', 3); // empties the stock exactly
    else if (quantityCase < 3)
        quantity = QStringLiteral("0");
    else
        quantity = number(int(m_random.bounded(-8000, 8001)) / 1000.0, 3);

    QString value;
    const int valueCase = int(m_random.bounded(10));
    if (valueCase < 2)
        value = QString::number(double(-product.value), 'f', 3);
    else if (valueCase < 4)
        value = QStringLiteral("0");
    else
        value = number(int(m_random.bounded(-3000, 3001)) / 100.0, 2);

    const QDate today = QDate(2024, 1, 1).addDays(m_step / 15);
    const std::optional<Refusal> refusal = StockCorrection::save(
        *m_db, product.id, quantity, value, QStringLiteral("spis z natury %1").arg(m_step), today);
    if (refusal)
        return QStringLiteral("correction %1 / %2 refused: %3")
            .arg(quantity, value, refusal->message);

    product.quantity =
        Numbers::roundTo(product.quantity + Numbers::roundTo(parsed(quantity), 3), 3);
    product.value = Numbers::roundTo(product.value + Numbers::roundTo(parsed(value), 5), 3);
    if (Numbers::roundTo(product.quantity, 2) == 0.0f)
        product.value = 0;
    return QString();
}

QString TestLedgerProperty::edit(Product &product)
{
    ProductCatalogue::Edit change;
    change.name = product.name;
    change.unit = product.unit;
    if (m_random.bounded(4) == 0)
        change.name =
            product.name.section(QLatin1Char('#'), 0, 0) + QStringLiteral("#%1").arg(m_step);
    if (m_random.bounded(4) == 0)
        change.unit = units.at(int(m_random.bounded(qsizetype(units.size()))));
    if (m_random.bounded(2)) {
        change.patternId = int(m_random.bounded(1, 50));
        change.factor = number(m_random.bounded(1, 200) / 10.0, 1);
    }
    if (m_random.bounded(3) == 0)
        change.supplierId = int(m_random.bounded(1, 6));
    change.round = int(m_random.bounded(8));

    // Now and then an edit that must be refused and change nothing.
    const int fault = int(m_random.bounded(10));
    if (fault == 0)
        change.name.clear();
    else if (fault == 1)
        change.unit.clear();
    else if (fault == 2 && change.patternId)
        change.factor = QStringLiteral("dużo");
    const bool refusable = fault == 0 || fault == 1 || (fault == 2 && change.patternId);

    const std::optional<Refusal> refusal = ProductCatalogue::save(*m_db, product.id, change);
    if (bool(refusal) != refusable)
        return refusal ? QStringLiteral("edit refused: ") + refusal->message
                       : QStringLiteral("faulty edit taken");
    if (!refusal) {
        product.name = change.name;
        product.unit = change.unit;
    }
    const std::optional<ProductCatalogue::Product> stored =
        ProductCatalogue::product(*m_db, product.id);
    if (!stored || stored->name != product.name || stored->unit != product.unit)
        return QStringLiteral("product now %1 [%2]")
            .arg(stored ? stored->name : QStringLiteral("missing"),
                 stored ? stored->unit : QString());
    return QString();
}

QString TestLedgerProperty::checkProduct(const Product &product)
{
    std::optional<QSqlQuery> row = m_db->select(
        QStringLiteral("SELECT Stan, Wartosc FROM K_Magazyn WHERE ID=?"), {product.id});
    if (!row || !row->next())
        return QStringLiteral("product %1 missing").arg(product.id);
    const float storedQuantity = Numbers::fromStored(row->value(0));
    const float storedValue = Numbers::fromStored(row->value(1));
    if (std::fabs(storedQuantity - product.quantity) > tolerance ||
        std::fabs(storedValue - product.value) > tolerance)
        return QStringLiteral("%1: Stan %2 Wartosc %3, expected %4 and %5")
            .arg(product.name)
            .arg(double(storedQuantity), 0, 'f', 4)
            .arg(double(storedValue), 0, 'f', 4)
            .arg(double(product.quantity), 0, 'f', 4)
            .arg(double(product.value), 0, 'f', 4);
    return QString();
}

void TestLedgerProperty::randomOperations()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    m_db = &fixture.db();
    // Thousands of single-step transactions: a throwaway file need not reach the disk.
    QVERIFY(m_db->exec(QStringLiteral("PRAGMA synchronous=OFF")));

    QList<Product> products;
    for (const char *name : {"Mleko",
                             "mleko",
                             "Masło",
                             "Mąka pszenna",
                             "Cukier",
                             "Sól",
                             "Jaja",
                             "Chleb",
                             "Bułki",
                             "Ser żółty",
                             "Twaróg",
                             "Śmietana 18%",
                             "Jogurt naturalny",
                             "Kefir",
                             "Ziemniaki",
                             "Marchew",
                             "Pietruszka",
                             "Seler",
                             "Cebula",
                             "Jabłka",
                             "Gruszki",
                             "Banany",
                             "Ryż",
                             "Kasza gryczana",
                             "Makaron",
                             "Olej",
                             "Sok 'Kubuś'",
                             "Herbata \"Saga\"",
                             "Kakao",
                             "Żurek"}) {
        Product product;
        product.name = QString::fromUtf8(name);
        product.unit = units.at(int(m_random.bounded(qsizetype(units.size()))));
        products << product;
    }

    QList<int> created;
    for (m_step = 0; m_step < steps; ++m_step) {
        const int choice = int(m_random.bounded(100));
        int index = int(m_random.bounded(qsizetype(products.size())));
        QString operation;
        QString error;
        if (choice < 55 || created.isEmpty()) {
            operation = QStringLiteral("delivery");
            error = deliver(products[index]);
            if (!created.contains(index))
                created << index;
        } else if (choice < 88) {
            index = created.at(int(m_random.bounded(qsizetype(created.size()))));
            operation = QStringLiteral("correction");
            error = correct(products[index]);
        } else {
            index = created.at(int(m_random.bounded(qsizetype(created.size()))));
            operation = QStringLiteral("edit");
            error = edit(products[index]);
        }
        if (error.isEmpty())
            error = checkProduct(products.at(index));
        QVERIFY2(error.isEmpty(),
                 qPrintable(QStringLiteral("step %1, %2: %3").arg(m_step).arg(operation, error)));

        bool ok = false;
        const QList<LedgerConsistency::Mismatch> mismatches =
            LedgerConsistency::findMismatches(*m_db, &ok);
        QVERIFY(ok);
        QVERIFY2(mismatches.isEmpty(),
                 qPrintable(QStringLiteral("step %1, %2: %3 out of step with its ledger")
                                .arg(m_step)
                                .arg(operation, mismatches.value(0).name)));
    }

    for (const int index : created) {
        const QString error = checkProduct(products.at(index));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn")).toInt(),
             int(created.size()));
}

QTEST_GUILESS_MAIN(TestLedgerProperty)
#include "tst_ledgerproperty.moc"
