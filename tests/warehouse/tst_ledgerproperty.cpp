#include "core/database.h"
#include "core/numbers.h"
#include "core/sharedroutines.h"
#include "menus/menucomposer.h"
#include "menus/menuissue.h"
#include "settings/settingsrecord.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/stockcorrection.h"
#include "warehouse/stockissue.h"

#include <QRandomGenerator>
#include <QTest>

#include <QMap>

#include <cmath>

// Random deliveries, corrections, product edits, planned menus issued or cancelled and lines of
// the issuing composer added, removed, kept or cancelled, against a plain model of what each
// product must hold and at which prices; after every step the products agree with the model and
// with their own ledger.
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
        int round = 0;
        // What the priced rows (deliveries and issues) add up to at each price.
        QMap<float, double> levels;
        // The value before the product's newest movement, when that movement is an issue.
        float valueBeforeIssue = 0;
    };
    struct Level
    {
        float price = 0;
        float available = 0;
    };

    QString deliver(Product &product);
    QString correct(Product &product);
    QString edit(Product &product);
    QString issueMenu(QList<Product> &products, const QList<int> &created);
    QString composeIssuing(QList<Product> &products, const QList<int> &created);
    QString checkProduct(const Product &product);
    static QList<Level> levelsOf(const Product &product);
    static void take(Product &product, float quantity, float price);

    QString number(double value, int decimals);
    QString dateText();

    Database *m_db = nullptr;
    QRandomGenerator m_random{20240305};
    int m_step = 0;
    // How often each path of the issues ran: a seed that never reaches one tests nothing there.
    QHash<QString, int> m_reached;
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
    // The product grows by the value received: quantity x price, or the value typed where its
    // price cannot give it back.
    float received = 0;
    if (byPrice) {
        price = Numbers::roundTo(Numbers::roundTo(parsed(input.price), 5) * keep, 5);
        received = quantity * price;
    } else {
        const float value = Numbers::roundTo(Numbers::roundTo(parsed(input.value), 3) * keep, 3);
        price = Numbers::roundTo(value / quantity, 5);
        received = value == Numbers::roundTo(quantity * price, 3) ? quantity * price : value;
    }
    product.quantity = Numbers::roundTo(product.quantity + quantity, 3);
    product.value = Numbers::roundTo(product.value + received, 3);
    product.levels[price] += double(quantity);
    // The product keeps the step it is issued in.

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
        product.round = change.round;
    }
    const std::optional<ProductCatalogue::Product> stored =
        ProductCatalogue::product(*m_db, product.id);
    if (!stored || stored->name != product.name || stored->unit != product.unit)
        return QStringLiteral("product now %1 [%2]")
            .arg(stored ? stored->name : QStringLiteral("missing"),
                 stored ? stored->unit : QString());
    return QString();
}

// The levels as the store must offer them: what the priced rows add up to, brought to the stock
// the product holds by taking a shortfall off the dearest levels first, or putting a surplus on
// the dearest one.
QList<TestLedgerProperty::Level> TestLedgerProperty::levelsOf(const Product &product)
{
    QList<Level> levels;
    float held = 0;
    for (auto level = product.levels.cbegin(); level != product.levels.cend(); ++level) {
        levels.append({level.key(), Numbers::roundTo(float(level.value()), 3)});
        held += std::max(levels.last().available, 0.0f);
    }
    held = Numbers::roundTo(held, 3);
    const float stock = std::max(Numbers::roundTo(product.quantity, 3), 0.0f);
    if (levels.isEmpty() || held == stock)
        return levels;
    if (held < stock) {
        levels.last().available =
            Numbers::roundTo(std::max(levels.last().available, 0.0f) + (stock - held), 3);
        return levels;
    }
    float excess = Numbers::roundTo(held - stock, 3);
    for (qsizetype i = levels.size() - 1; i >= 0 && excess > 0; --i) {
        const float taken = std::min(std::max(levels[i].available, 0.0f), excess);
        levels[i].available = Numbers::roundTo(levels[i].available - taken, 3);
        excess = Numbers::roundTo(excess - taken, 3);
    }
    return levels;
}

// An issue of `quantity` at `price`: stock and value down, the emptied stock worth nothing.
void TestLedgerProperty::take(Product &product, float quantity, float price)
{
    product.valueBeforeIssue = product.value;
    const float issued = -Numbers::roundTo(quantity, 3);
    product.quantity = Numbers::roundTo(product.quantity + issued, 3);
    product.value = Numbers::roundTo(product.value + issued * price, 3);
    if (Numbers::roundTo(product.quantity, 2) == 0.0f)
        product.value = 0;
    product.levels[price] += double(issued);
}

// A planned menu of a few lines, issued cheapest level first; confirmed, or cancelled (always
// when something is short), now and then with a line moved to a dearer price first.
QString TestLedgerProperty::issueMenu(QList<Product> &products, const QList<int> &created)
{
    const QString date = QDate(2030, 1, 1).addDays(m_step).toString(QStringLiteral("yyyy-MM-dd"));
    if (!m_db->exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit, IleS, IleO, IleP, "
                                   "Koszt) VALUES (?, -1, 10, 10, 10, 1)"),
                    {date}))
        return QStringLiteral("menu not planned");
    const int menuId = m_db->scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    const QList<Product> before = products;
    bool short_ = false;
    QHash<int, int> lastLineOf; // product index -> the planned line whose issue is its newest
    const int count = int(m_random.bounded(1, 5));
    QList<std::pair<int, int>> planned; // line, product index
    for (int l = 0; l < count; ++l) {
        const int index = created.at(int(m_random.bounded(qsizetype(created.size()))));
        const float quantity = float(m_random.bounded(1, 801)) / 100.0f;
        const QString letter = QString(QLatin1Char(char('A' + m_random.bounded(3))));
        if (!m_db->exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                       "Wydane, Zamowione) VALUES (?, ?, ?, 1, ?, 0, 0)"),
                        {menuId, products.at(index).id, Numbers::toStored(quantity), letter}))
            return QStringLiteral("line not planned");
        planned.append({m_db->scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt(), index});
        // Cheapest first, a line split where it takes from several levels.
        Product &product = products[index];
        float need = Numbers::roundTo(quantity, 3);
        bool split = false;
        for (const Level &level : levelsOf(product)) {
            if (level.available <= 0)
                continue;
            const bool fits = level.available > need;
            const float taken = fits ? need : level.available;
            if (taken > 0) {
                take(product, taken, level.price);
                lastLineOf[index] = split ? -1 : planned.last().first;
            }
            need = Numbers::roundTo(need - taken, 3);
            split = true;
            if (fits || need <= 0)
                break;
        }
        if (need > 0)
            short_ = true;
    }

    MenuIssue issue(*m_db);
    if (const std::optional<Refusal> refusal = issue.begin(menuId))
        return QStringLiteral("issue refused: ") + refusal->message;
    const std::variant<Refusal, MenuIssue::View> view = issue.view();
    if (!std::holds_alternative<MenuIssue::View>(view))
        return QStringLiteral("issue not shown");
    if (std::get<MenuIssue::View>(view).shortage != short_)
        return short_ ? QStringLiteral("shortage not seen") : QStringLiteral("shortage seen");
    if (short_ || m_random.bounded(4) == 0) {
        issue.cancel();
        ++m_reached[short_ ? QStringLiteral("short issue cancelled") : QStringLiteral("cancelled")];
        products = before;
        return m_db->exec(QStringLiteral("DELETE FROM K_Karmilon WHERE IDK=?"), {menuId}) &&
                       m_db->exec(QStringLiteral("DELETE FROM K_Karmilony WHERE ID=?"), {menuId})
                   ? QString()
                   : QStringLiteral("menu not removed");
    }
    // A line that is its product's newest issue moves to another price that holds it.
    if (m_random.bounded(2) == 0) {
        for (const MenuIssue::Line &line : std::get<MenuIssue::View>(view).lines) {
            const auto owner = std::find_if(planned.cbegin(), planned.cend(),
                                            [&](const auto &p) { return p.first == line.id; });
            if (owner == planned.cend() || lastLineOf.value(owner->second) != line.id)
                continue;
            const auto prices = issue.prices(line);
            if (!std::holds_alternative<QList<float>>(prices))
                break;
            const QList<float> offered = std::get<QList<float>>(prices);
            const float price = offered.at(int(m_random.bounded(qsizetype(offered.size()))));
            if (const std::optional<Refusal> refusal = issue.changePrice(line, price))
                return QStringLiteral("price change refused: ") + refusal->message;
            ++m_reached[price == line.price ? QStringLiteral("same price")
                                            : QStringLiteral("price changed")];
            Product &product = products[owner->second];
            const float issued = -Numbers::roundTo(line.quantity, 3);
            product.levels[line.price] -= double(issued);
            product.levels[price] += double(issued);
            product.value = Numbers::roundTo(product.valueBeforeIssue + issued * price, 3);
            if (Numbers::roundTo(product.quantity, 2) == 0.0f)
                product.value = 0;
            break;
        }
    }
    if (const std::optional<Refusal> refusal = issue.confirm())
        return QStringLiteral("issue not confirmed: ") + refusal->message;
    ++m_reached[QStringLiteral("confirmed")];
    return m_db->scalar(QStringLiteral("SELECT CzyEdit FROM K_Karmilony WHERE ID=?"), {menuId})
                       .toInt() == 0
               ? QString()
               : QStringLiteral("issued menu still open");
}

// The issuing composer: lines at prices still held, the newest now and then taken back, the
// window saved or cancelled.
QString TestLedgerProperty::composeIssuing(QList<Product> &products, const QList<int> &created)
{
    const QList<Product> atOpening = products;
    MenuComposer composer(*m_db, {QStringLiteral("Śniadanie"), QStringLiteral("Obiad"), {}},
                          MenuComposer::Mode::Issuing, true);
    if (composer.setDate(
            QDate(2030, 1, 1).addDays(m_step).toString(QStringLiteral("yyyy-MM-dd"))) !=
            MenuComposer::Day::Free ||
        !composer.beginIssuing())
        return QStringLiteral("composer not opened");
    QList<std::pair<int, QList<Product>>> added; // line, the products before it
    const int count = int(m_random.bounded(1, 5));
    for (int l = 0; l < count; ++l) {
        const int index = created.at(int(m_random.bounded(qsizetype(created.size()))));
        // Copied before any reference into the list is taken, so that the copy stays as it was.
        const QList<Product> previous = products;
        Product &product = products[index];
        QList<Level> offered;
        for (const Level &level : levelsOf(product)) {
            if (Numbers::roundTo(level.available, 2) > 0)
                offered << level;
        }
        if (offered.isEmpty())
            continue;
        const Level level = offered.at(int(m_random.bounded(qsizetype(offered.size()))));
        const float typed = float(m_random.bounded(0, int(level.available * 120) + 2)) / 100.0f;
        const float taken =
            Numbers::roundTo(SharedRoutines::roundQuantity(typed, product.round), 3);
        const bool refusable = taken <= 0 || taken > level.available;
        const std::optional<Refusal> refusal =
            composer.addIssuedLine({product.id, typed, int(m_random.bounded(2)), level.price});
        if (bool(refusal) != refusable)
            return refusal ? QStringLiteral("line refused: ") + refusal->message
                           : QStringLiteral("line over the stock taken");
        if (refusal) {
            ++m_reached[QStringLiteral("line refused")];
            continue;
        }
        ++m_reached[QStringLiteral("line added")];
        take(product, taken, level.price);
        added.append(
            {m_db->scalar(QStringLiteral("SELECT MAX(ID) FROM K_Karmilon")).toInt(), previous});
        if (m_random.bounded(3) == 0) {
            if (!composer.removeLine(added.last().first))
                return QStringLiteral("line not removed");
            products = added.takeLast().second;
            ++m_reached[QStringLiteral("line removed")];
        }
    }
    if (m_random.bounded(2) == 0) {
        composer.rollbackIssuing();
        ++m_reached[QStringLiteral("composer cancelled")];
        products = atOpening;
        return QString();
    }
    return composer.commitIssuing() ? QString() : QStringLiteral("composer not saved");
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
    const QList<StockIssue::Level> stored =
        StockIssue::levels(*m_db, product.id).value_or(QList<StockIssue::Level>{{-1, -1}});
    const QList<Level> expected = levelsOf(product);
    bool same = stored.size() == expected.size();
    for (qsizetype i = 0; same && i < stored.size(); ++i)
        same = stored.at(i).price == expected.at(i).price &&
               std::fabs(stored.at(i).available - expected.at(i).available) <= tolerance;
    if (!same) {
        QStringList text;
        for (const StockIssue::Level &level : stored)
            text << QStringLiteral("%1@%2").arg(double(level.available)).arg(double(level.price));
        QStringList model;
        for (const Level &level : expected)
            model << QStringLiteral("%1@%2").arg(double(level.available)).arg(double(level.price));
        return QStringLiteral("%1: levels %2, expected %3")
            .arg(product.name, text.join(QLatin1Char(' ')), model.join(QLatin1Char(' ')));
    }
    return QString();
}

void TestLedgerProperty::randomOperations()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    m_db = &fixture.db();
    // Thousands of single-step transactions: a throwaway file need not reach the disk.
    QVERIFY(m_db->exec(QStringLiteral("PRAGMA synchronous=OFF")));
    QVERIFY(SettingsRecord::initialise(*m_db, QDate(2024, 1, 1)));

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
        } else if (choice < 75) {
            index = created.at(int(m_random.bounded(qsizetype(created.size()))));
            operation = QStringLiteral("correction");
            error = correct(products[index]);
        } else if (choice < 82) {
            index = created.at(int(m_random.bounded(qsizetype(created.size()))));
            operation = QStringLiteral("edit");
            error = edit(products[index]);
        } else if (choice < 92) {
            operation = QStringLiteral("issue");
            error = issueMenu(products, created);
            index = -1;
        } else {
            operation = QStringLiteral("issuing composer");
            error = composeIssuing(products, created);
            index = -1;
        }
        for (const int checked : index >= 0 ? QList<int>{index} : created) {
            if (error.isEmpty())
                error = checkProduct(products.at(checked));
        }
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
    for (const char *path : {"confirmed", "cancelled", "short issue cancelled", "price changed",
                             "line added", "line refused", "line removed", "composer cancelled"})
        QVERIFY2(m_reached.value(QString::fromLatin1(path)) >= 10, path);
}

QTEST_GUILESS_MAIN(TestLedgerProperty)
#include "tst_ledgerproperty.moc"
