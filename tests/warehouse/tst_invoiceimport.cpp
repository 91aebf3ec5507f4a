#include "core/database.h"
#include "invoicetexts.h"
#include "killedchild.h"
#include "settings/suppliernips.h"
#include "settings/suppliers.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/invoiceimport.h"
#include "warehouse/ledgerconsistency.h"

#include <QBuffer>
#include <QTest>

#include <memory>

using InvoiceImport::Prepared;
using InvoiceImport::Target;
using InvoiceTexts::grossLine;
using InvoiceTexts::line;

namespace {

EInvoice::Invoice invoiceOf(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto result = EInvoice::read(buffer);
    if (const QString *refusal = std::get_if<QString>(&result))
        qFatal("%s", qPrintable(*refusal));
    return std::get<EInvoice::Invoice>(result);
}

QString refusalText(const std::variant<Refusal, InvoiceImport::Taken> &result)
{
    const Refusal *refusal = std::get_if<Refusal>(&result);
    return refusal ? refusal->message : QString();
}

// Net-only and gross-only lines, every way of giving a value, every kind of rate, Polish letters.
QString mixedLines()
{
    return line(1, {{"P_7", "Mąka pszenna"},
                    {"P_8A", "kg"},
                    {"P_8B", "25"},
                    {"P_9A", "2.40"},
                    {"P_12", "5"}}) + // 25 x 2,40 x 1,05 = 63,00
           line(2, {{"P_7", "Masło extra"},
                    {"P_8A", "kg"},
                    {"P_8B", "2.5"},
                    {"P_11", "50.01"},
                    {"P_12", "5"}}) + // 52,5105 -> 52,51
           line(3, {{"P_7", "Żółtko jaj"},
                    {"P_8A", "szt"},
                    {"P_8B", "30"},
                    {"P_9B", "0.85"},
                    {"P_12", "8"}}) + // 25,50
           line(4, {{"P_7", "Woda źródlana"},
                    {"P_8A", "l"},
                    {"P_8B", "12"},
                    {"P_11A", "11.88"},
                    {"P_12", "23"}}) +
           line(5, {{"P_7", "Usługa transportu"},
                    {"P_8A", "szt"},
                    {"P_8B", "1"},
                    {"P_11", "10"},
                    {"P_12", "zw"}}) +
           line(6, {{"P_7", "Opakowanie zwrotne"},
                    {"P_8A", "szt"},
                    {"P_8B", "2"},
                    {"P_9A", "0.50"},
                    {"P_12", "np I"}}) +
           line(7, {{"P_7", "Sok jabłkowy"},
                    {"P_8A", "l"},
                    {"P_8B", "3"},
                    {"P_9A", "1.235"},
                    {"P_12", "0 KR"}}) + // 3,705 -> 3,71
           line(8, {{"P_7", "Cukier"},
                    {"P_8A", "kg"},
                    {"P_8B", "1"},
                    {"P_11", "3.00"},
                    {"P_12", "oo"}});
}

} // namespace

class TestInvoiceImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void supplierMatching_data();
    void supplierMatching();
    void lineMatching();
    void ledgerRowsOfAnInvoice_data();
    void ledgerRowsOfAnInvoice();
    void choicesAreRemembered();
    void twoHundredLines();
    void unmatchedIsRefused();
    void takenBeforeOnlyWhenConfirmed();
    void refusedLineWritesNothing();
    void killedMidwayLeavesFileAsBefore();
    void supplierNips();

private:
    Database &db() { return m_fixture->db(); }
    int addSupplier(const QString &name);
    Prepared prepared(const QString &text);
    QString ledger();

    std::unique_ptr<TestDatabase> m_fixture;
};

void TestInvoiceImport::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
}

void TestInvoiceImport::cleanup()
{
    m_fixture.reset();
}

int TestInvoiceImport::addSupplier(const QString &name)
{
    if (Suppliers::save(db(), Suppliers::Entry{name, {}, {}, {}, {}}, std::nullopt))
        return -1;
    return db().scalar(QStringLiteral("SELECT ID FROM K_Dostawcy WHERE Nazwa=?"), {name}).toInt();
}

Prepared TestInvoiceImport::prepared(const QString &text)
{
    const auto result = InvoiceImport::prepare(db(), invoiceOf(text));
    if (const Refusal *refusal = std::get_if<Refusal>(&result))
        qFatal("%s", qPrintable(refusal->message));
    return std::get<Prepared>(result);
}

// The delivery rows of the ledger: product, supplier, document, date, quantity, price, value and
// remark, a line each.
QString TestInvoiceImport::ledger()
{
    return db()
        .scalar(QStringLiteral(
            "SELECT group_concat(r, '\n') FROM (SELECT m.Nazwa || '|' || m.Jednostka || '|' || "
            "r.IDD || '|' || r.Dokument || '|' || r.Data || '|' || printf('%.3f', r.Ilosc) || '|' "
            "|| printf('%.5f', r.Cena) || '|' || printf('%.3f', r.Wartosc) || '|' || "
            "ifnull(r.Uwagi, '') AS r FROM K_Przyjmie r JOIN K_Magazyn m ON m.ID = r.IDP WHERE "
            "r.Indeks='P' ORDER BY r.ID)"))
        .toString();
}

void TestInvoiceImport::supplierMatching_data()
{
    QTest::addColumn<QString>("supplier");    // the supplier in the store
    QTest::addColumn<QString>("rememberNip"); // NIP remembered for it beforehand
    QTest::addColumn<bool>("deleted");        // and the supplier deleted since
    QTest::addColumn<bool>("matched");

    const QString seller = InvoiceTexts::sellerName;
    QTest::newRow("exact name") << seller << QString() << false << true;
    QTest::newRow("name in other letter case") << seller.toUpper() << QString() << false << false;
    QTest::newRow("name with a blank more") << seller + " " << QString() << false << false;
    QTest::newRow("another name, its NIP")
        << "Łąka hurt" << InvoiceTexts::sellerNip << false << true;
    QTest::newRow("another name, another NIP") << "Łąka hurt"
                                               << "1111111111" << false << false;
    QTest::newRow("NIP of a deleted supplier")
        << "Łąka hurt" << InvoiceTexts::sellerNip << true << false;
}

void TestInvoiceImport::supplierMatching()
{
    QFETCH(QString, supplier);
    QFETCH(QString, rememberNip);
    QFETCH(bool, deleted);
    QFETCH(bool, matched);
    const int id = addSupplier(supplier);
    QVERIFY(id > 0);
    if (!rememberNip.isEmpty())
        QVERIFY(SupplierNips::remember(db(), rememberNip, id));
    if (deleted)
        QVERIFY(Suppliers::remove(db(), id));
    const Prepared invoice =
        prepared(InvoiceTexts::invoice(grossLine(1, "Jabłka", "kg", "10", "4", "40.00"), "40.00"));
    QCOMPARE(invoice.supplierId, matched ? std::optional<int>(id) : std::nullopt);
    QCOMPARE(invoice.unmatched().contains(QStringLiteral("Dostawca: ") + InvoiceTexts::sellerName +
                                          " (NIP 5260001246)"),
             !matched);
}

void TestInvoiceImport::lineMatching()
{
    QVERIFY(addSupplier(InvoiceTexts::sellerName) > 0);
    const int flour = m_fixture->addProduct(QStringLiteral("Mąka pszenna"), QStringLiteral("kg"));
    const int eggs = m_fixture->addProduct(QStringLiteral("Jaja"), QStringLiteral("szt"));
    const int rice = m_fixture->addProduct(QStringLiteral("Ryż"), QStringLiteral("kg"));
    const QString longName = QStringLiteral("Makaron świderki z pszenicy durum, opakowanie 5 kg, "
                                            "producent Lubella");
    const int pasta = m_fixture->addProduct(longName.left(50).trimmed(), QStringLiteral("kg"));
    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_DostawcyTowary (NIP, Nazwa, IDP, Przelicznik) "
                                 "VALUES (?, 'Ryż opak. 10 kg', ?, 10), ('1111111111', 'Jaja', ?, "
                                 "30)"),
                  {InvoiceTexts::sellerNip, rice, eggs}));
    const Prepared invoice = prepared(
        InvoiceTexts::invoice(grossLine(1, "Mąka pszenna", "kg", "25", "2.52", "63.00") +
                                  grossLine(2, "Ryż opak. 10 kg", "op.", "3", "45", "135.00") +
                                  grossLine(3, "Jaja", "SZT.", "30", "0.85", "25.50") +
                                  grossLine(4, "Mąka pszenna", "szt", "2", "3", "6.00") +
                                  grossLine(5, longName, "kg", "5", "5", "25.00") +
                                  grossLine(6, "mąka pszenna", "kg", "1", "2", "2.00"),
                              "256.50"));
    QCOMPARE(invoice.lines.size(), 6);
    const auto productOf = [&](int i) { return invoice.lines.at(i).target.productId.value_or(-1); };
    QCOMPARE(productOf(0), flour);
    QVERIFY(!invoice.lines.at(0).remembered);
    // Remembered for this seller: 3 packages of 10 kg are 30 kg at 4,50 zł.
    QCOMPARE(productOf(1), rice);
    QVERIFY(invoice.lines.at(1).remembered);
    QCOMPARE(invoice.lines.at(1).quantityText(), QStringLiteral("30"));
    QCOMPARE(invoice.lines.at(1).price(), 4.5f);
    QCOMPARE(invoice.lines.at(1).keptValue(), 135.0f);
    // Another seller's pair does not count; the same name in a unit written alike does.
    QCOMPARE(productOf(2), eggs);
    QCOMPARE(invoice.lines.at(2).quantityText(), QStringLiteral("30"));
    // The same name in another unit is not matched unasked.
    QCOMPARE(productOf(3), -1);
    QCOMPARE(productOf(4), pasta);
    QCOMPARE(productOf(5), -1);
    QCOMPARE(invoice.unmatched(),
             QStringList({"Pozycja 4 (Mąka pszenna): 2 szt", "Pozycja 6 (mąka pszenna): 1 kg"}));
}

void TestInvoiceImport::ledgerRowsOfAnInvoice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rows");

    InvoiceTexts::Header header;
    header.number = QStringLiteral("FS/2026/03/000123/KRAKÓW-PÓŁNOC"); // kept to 20 characters
    const QString prefix = QStringLiteral("|1|FS/2026/03/000123/KR|2026-03-01|");
    QTest::newRow("every way of a value and every rate")
        << InvoiceTexts::invoice(mixedLines(), "170.60", header)
        << QStringList{"Mąka pszenna|kg" + prefix + "25.000|2.52000|63.000|",
                       "Masło extra|kg" + prefix + "2.500|21.00400|52.510|",
                       "Żółtko jaj|szt" + prefix + "30.000|0.85000|25.500|",
                       "Woda źródlana|l" + prefix + "12.000|0.99000|11.880|",
                       "Usługa transportu|szt" + prefix + "1.000|10.00000|10.000|",
                       "Opakowanie zwrotne|szt" + prefix + "2.000|0.50000|1.000|",
                       "Sok jabłkowy|l" + prefix + "3.000|1.23667|3.710|",
                       "Cukier|kg" + prefix + "1.000|3.00000|3.000|"}
               .join('\n');
    // The total of the invoice worked out per rate: the difference goes to the largest line.
    header.number = QStringLiteral("FV 1");
    header.delivered = QString();
    QTest::newRow("rounding to the total, no delivery date")
        << InvoiceTexts::invoice(mixedLines(), "170.62", header)
        << QStringList{"Mąka pszenna|kg|1|FV 1|2026-03-02|25.000|2.52080|63.020|Wartość "
                       "poprawiona o 0,02 zł do kwoty faktury (P_15)",
                       "Masło extra|kg|1|FV 1|2026-03-02|2.500|21.00400|52.510|"}
               .join('\n');
}

void TestInvoiceImport::ledgerRowsOfAnInvoice()
{
    QFETCH(QString, text);
    QFETCH(QString, rows);
    QCOMPARE(addSupplier(InvoiceTexts::sellerName), 1);
    Prepared invoice = prepared(text);
    QCOMPARE(invoice.unmatched().size(), invoice.lines.size());
    // Each line a new product under the seller's own name and unit.
    for (int i = 0; i < invoice.lines.size(); ++i) {
        const EInvoice::Line &line = invoice.lines.at(i).invoiceLine;
        QVERIFY(!InvoiceImport::chooseProduct(
            invoice, i, Target{std::nullopt, line.name, line.unit}, QStringLiteral("1")));
    }
    QCOMPARE(invoice.totalGroszy(), invoice.invoice.total / 1000000);
    const auto result = InvoiceImport::takeIn(db(), invoice, false);
    QVERIFY2(std::holds_alternative<InvoiceImport::Taken>(result), qPrintable(refusalText(result)));
    QCOMPARE(ledger().left(rows.size()), rows);
    QCOMPARE(std::get<InvoiceImport::Taken>(result).productIds.size(), invoice.lines.size());
    // What is shown before is what is kept.
    QCOMPARE(db().scalar("SELECT Cena FROM K_Przyjmie ORDER BY ID LIMIT 1").toFloat(),
             invoice.lines.at(0).price());
    bool read = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &read).isEmpty());
    QVERIFY(read);
    // The sum of the rows is the invoice's total to the grosz.
    QCOMPARE(db().scalar("SELECT CAST(round(SUM(Wartosc) * 100) AS INTEGER) FROM K_Przyjmie")
                 .toLongLong(),
             invoice.invoice.total / 1000000);
}

// The seller's NIP found by name, a new product, an existing one with a factor: the next invoice
// of the seller matches all of it without a question, even after the supplier is renamed.
void TestInvoiceImport::choicesAreRemembered()
{
    const int supplier = addSupplier(QStringLiteral("Łąka"));
    const int rice = m_fixture->addProduct(QStringLiteral("Ryż"), QStringLiteral("kg"));
    const QString text =
        InvoiceTexts::invoice(grossLine(1, "Ryż biały opak. 10 kg", "op", "2", "40", "80.00") +
                                  grossLine(2, "Kasza jaglana 1 kg", "szt", "4", "6", "24.00"),
                              "104.00");
    Prepared first = prepared(text);
    QCOMPARE(first.unmatched().size(), 3);
    QVERIFY(!InvoiceImport::chooseSupplier(db(), first, supplier));
    QVERIFY(!InvoiceImport::chooseProduct(first, 0, Target{rice, "Ryż", "kg"}, "10"));
    QVERIFY(
        !InvoiceImport::chooseProduct(first, 1, Target{std::nullopt, "Kasza jaglana", "kg"}, "1"));
    QVERIFY(first.unmatched().isEmpty());
    QVERIFY(
        std::holds_alternative<InvoiceImport::Taken>(InvoiceImport::takeIn(db(), first, false)));
    QCOMPARE(ledger(), QStringLiteral("Ryż|kg|1|FV 12/03/2026|2026-03-01|20.000|4.00000|80.000|\n"
                                      "Kasza jaglana|kg|1|FV 12/03/2026|2026-03-01|4.000|6.00000|"
                                      "24.000|"));

    // Renamed on the settings tab, its NIP shown and kept.
    QCOMPARE(Suppliers::entryOf(db(), supplier)->nip, InvoiceTexts::sellerNip);
    QVERIFY(!Suppliers::save(
        db(), Suppliers::Entry{"Łąka Sp. z o.o.", {}, {}, {}, {}, InvoiceTexts::sellerNip},
        supplier));
    InvoiceTexts::Header header;
    header.number = QStringLiteral("FV 13/03/2026");
    const Prepared second = prepared(
        InvoiceTexts::invoice(grossLine(1, "Ryż biały opak. 10 kg", "op", "1", "41", "41.00") +
                                  grossLine(2, "Kasza jaglana 1 kg", "szt", "1", "6", "6.00"),
                              "47.00", header));
    QVERIFY(second.unmatched().isEmpty());
    QCOMPARE(second.supplierName, QStringLiteral("Łąka Sp. z o.o."));
    QVERIFY(second.lines.at(0).remembered && second.lines.at(1).remembered);
    QCOMPARE(second.lines.at(0).quantityText(), QStringLiteral("10"));
    QCOMPARE(second.lines.at(1).target.name, QStringLiteral("Kasza jaglana"));

    // A factor that is no number, nothing or less is refused.
    Prepared third = second;
    for (const char *factor : {"", "abc", "0", "-1", "1000"})
        QVERIFY2(InvoiceImport::chooseProduct(third, 0, Target{rice, "Ryż", "kg"}, factor), factor);
    QVERIFY(!InvoiceImport::chooseProduct(third, 0, Target{rice, "Ryż", "kg"}, "0,5"));
    QCOMPARE(third.lines.at(0).quantityText(), QStringLiteral("0,5"));
}

// A long invoice of net lines at 8 %, each rounded on its own: every line a row, and the rows add
// up to the total of the invoice to the grosz.
void TestInvoiceImport::twoHundredLines()
{
    QVERIFY(addSupplier(InvoiceTexts::sellerName) > 0);
    QString lines;
    long long total = 0;
    for (int i = 1; i <= 200; ++i) {
        const QString name = QStringLiteral("Towar nr %1 – żółty").arg(i);
        QVERIFY(m_fixture->addProduct(name, QStringLiteral("kg")) > 0);
        const long long net = 1001 + 7 * i; // groszy
        total += (net * 108 + 50) / 100;
        lines += line(i, {{"P_7", name},
                          {"P_8A", "kg"},
                          {"P_8B", QString::number(i % 7 + 1)},
                          {"P_11", QStringLiteral("%1.%2").arg(net / 100).arg(net % 100, 2, 10,
                                                                              QLatin1Char('0'))},
                          {"P_12", "8"}});
    }
    const Prepared invoice = prepared(InvoiceTexts::invoice(
        lines, QStringLiteral("%1.%2").arg(total / 100).arg(total % 100, 2, 10, QLatin1Char('0'))));
    QVERIFY(invoice.unmatched().isEmpty());
    const auto result = InvoiceImport::takeIn(db(), invoice, false);
    QVERIFY2(std::holds_alternative<InvoiceImport::Taken>(result), qPrintable(refusalText(result)));
    QCOMPARE(db().scalar("SELECT COUNT(*) FROM K_Przyjmie WHERE Indeks='P'").toInt(), 200);
    QCOMPARE(db().scalar("SELECT CAST(round(SUM(Wartosc) * 100) AS INTEGER) FROM K_Przyjmie")
                 .toLongLong(),
             total);
    bool read = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &read).isEmpty());
    QVERIFY(read);
}

void TestInvoiceImport::unmatchedIsRefused()
{
    m_fixture->addProduct(QStringLiteral("Jabłka"), QStringLiteral("kg"));
    const QString text = InvoiceTexts::invoice(grossLine(1, "Jabłka", "kg", "10", "4", "40.00") +
                                                   grossLine(2, "Gruszki", "kg", "5", "6", "30.00"),
                                               "70.00");
    const QString before = databaseText(db());
    Prepared invoice = prepared(text);
    QCOMPARE(refusalText(InvoiceImport::takeIn(db(), invoice, false)),
             QStringLiteral("Nie wskazano dostawcy faktury - Przerywam !"));
    QVERIFY(!InvoiceImport::chooseSupplier(db(), invoice, addSupplier("Inny")));
    const QString withSupplier = databaseText(db());
    QCOMPARE(refusalText(InvoiceImport::takeIn(db(), invoice, false)),
             QStringLiteral("Pozycja 2 (Gruszki) nie ma wskazanego produktu - Przerywam !"));
    QCOMPARE(databaseText(db()), withSupplier);
    QVERIFY(before != withSupplier);
}

void TestInvoiceImport::takenBeforeOnlyWhenConfirmed()
{
    QVERIFY(addSupplier(InvoiceTexts::sellerName) > 0);
    m_fixture->addProduct(QStringLiteral("Jabłka"), QStringLiteral("kg"));
    const QString text =
        InvoiceTexts::invoice(grossLine(1, "Jabłka", "kg", "10", "4", "40.00"), "40.00");
    const Prepared first = prepared(text);
    QVERIFY(!first.takenBefore);
    QVERIFY(
        std::holds_alternative<InvoiceImport::Taken>(InvoiceImport::takeIn(db(), first, false)));

    const Prepared again = prepared(text);
    QVERIFY(again.takenBefore);
    const QString before = databaseText(db());
    QCOMPARE(refusalText(InvoiceImport::takeIn(db(), again, false)),
             InvoiceImport::takenBeforeQuestion);
    QCOMPARE(databaseText(db()), before);
    // Also when it was prepared before the first one was taken in.
    QCOMPARE(refusalText(InvoiceImport::takeIn(db(), first, false)),
             InvoiceImport::takenBeforeQuestion);
    QVERIFY(std::holds_alternative<InvoiceImport::Taken>(InvoiceImport::takeIn(db(), again, true)));
    QCOMPARE(db().scalar("SELECT COUNT(*) FROM K_Przyjmie").toInt(), 2);

    // Another supplier's invoice of the same number is another invoice.
    InvoiceTexts::Header header;
    header.nip = QStringLiteral("7770001111");
    header.name = QStringLiteral("Sad Jabłonka");
    QVERIFY(addSupplier(header.name) > 0);
    QVERIFY(!prepared(InvoiceTexts::invoice(grossLine(1, "Jabłka", "kg", "1", "4", "4.00"), "4.00",
                                            header))
                 .takenBefore);
}

// A line the delivery rules refuse stops the whole invoice: nothing of the lines before it, no
// product, no remembered choice is left behind.
void TestInvoiceImport::refusedLineWritesNothing()
{
    QVERIFY(addSupplier(InvoiceTexts::sellerName) > 0);
    m_fixture->addProduct(QStringLiteral("Jabłka"), QStringLiteral("kg"));
    Prepared invoice = prepared(InvoiceTexts::invoice(
        grossLine(1, "Jabłka", "kg", "10", "4", "40.00") +
            grossLine(2, "Kocioł warzelny", "szt", "1", "18000", "18000.00", "23"),
        "18040.00"));
    QVERIFY(!InvoiceImport::chooseProduct(invoice, 1,
                                          Target{std::nullopt, "Kocioł warzelny", "szt"}, "1"));
    const QString before = databaseText(db());
    QCOMPARE(refusalText(InvoiceImport::takeIn(db(), invoice, false)),
             QStringLiteral("Pozycja 2 (Kocioł warzelny): WARTOŚĆ musi być mniejsza od 16 000 - "
                            "Popraw !"));
    QCOMPARE(databaseText(db()), before);
    QCOMPARE(db().transactionDepth(), 0);
}

// The power going between any two statements of taking in an invoice of a known supplier whose
// NIP is remembered now, with a new product and a remembered pair: the file is as before.
void TestInvoiceImport::killedMidwayLeavesFileAsBefore()
{
    QVERIFY(addSupplier(InvoiceTexts::sellerName) > 0);
    m_fixture->addProduct(QStringLiteral("Jabłka"), QStringLiteral("kg"));
    const QString text =
        InvoiceTexts::invoice(grossLine(1, "Jabłka", "kg", "10", "4", "40.00") +
                                  grossLine(2, "Gruszki", "kg", "5", "6", "30.00") +
                                  grossLine(3, "Śliwki", "kg", "2", "5", "10.01"),
                              "80.00");
    const QString before = databaseText(db());
    const QString complaint = KilledChild::killBeforeEveryStatement(
        m_fixture->path(),
        [&text](Database &child) {
            std::variant<Refusal, Prepared> result = InvoiceImport::prepare(child, invoiceOf(text));
            Prepared &invoice = std::get<Prepared>(result);
            InvoiceImport::chooseProduct(invoice, 1, Target{std::nullopt, "Gruszki", "kg"}, "1");
            InvoiceImport::chooseProduct(invoice, 2, Target{std::nullopt, "Śliwki", "kg"}, "1");
            InvoiceImport::takeIn(child, invoice, false);
        },
        [&] { return KilledChild::unchangedAndConsistent(db(), before); });
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

void TestInvoiceImport::supplierNips()
{
    const int a = addSupplier(QStringLiteral("A"));
    const int b = addSupplier(QStringLiteral("B"));
    QCOMPARE(SupplierNips::nipOf(db(), a), QString());
    QVERIFY(!SupplierNips::setNip(db(), a, QStringLiteral("PL 526-000-12-46")));
    QCOMPARE(SupplierNips::nipOf(db(), a), QStringLiteral("5260001246"));
    QCOMPARE(SupplierNips::supplierOf(db(), QStringLiteral("5260001246")), a);
    const std::optional<Refusal> taken =
        SupplierNips::setNip(db(), b, QStringLiteral("5260001246"));
    QVERIFY(taken);
    QCOMPARE(taken->message, QStringLiteral("Ten NIP ma już inny dostawca - Popraw !"));
    QCOMPARE(SupplierNips::setNip(db(), b, QStringLiteral("526000124"))->message,
             QStringLiteral("NIP musi mieć 10 cyfr - Popraw !"));
    QCOMPARE(SupplierNips::setNip(db(), b, QStringLiteral("52600O1246"))->message,
             QStringLiteral("NIP może zawierać tylko cyfry - Popraw !"));
    QVERIFY(!SupplierNips::setNip(db(), a, QStringLiteral("7770001111")));
    QCOMPARE(SupplierNips::supplierOf(db(), QStringLiteral("5260001246")), std::nullopt);
    QVERIFY(!SupplierNips::setNip(db(), a, QString()));
    QCOMPARE(SupplierNips::nipOf(db(), a), QString());
    QCOMPARE(db().scalar("SELECT COUNT(*) FROM K_DostawcyNIP").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestInvoiceImport)
#include "tst_invoiceimport.moc"
