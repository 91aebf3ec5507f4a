#include "invoicetexts.h"
#include "warehouse/einvoice.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using EInvoice::Fixed;
using EInvoice::Invoice;

namespace {

std::variant<QString, Invoice> readText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return EInvoice::read(buffer);
}

QString refusalOf(const std::variant<QString, Invoice> &result)
{
    const QString *message = std::get_if<QString>(&result);
    return message ? *message : QString();
}

QString twoLines()
{
    using InvoiceTexts::line;
    return line(1, {{"P_7", "Mąka pszenna typ 450"},
                    {"P_8A", "kg"},
                    {"P_8B", "25"},
                    {"P_9A", "2.40"},
                    {"P_11", "60.00"},
                    {"P_12", "5"}}) +
           line(2, {{"P_7", "Mleko 3,2% 1 l"},
                    {"P_8A", "szt."},
                    {"P_8B", "12.5"},
                    {"P_9B", "3.49"},
                    {"P_11A", "43.63"},
                    {"P_12", "zw"}});
}

} // namespace

class TestEInvoice : public QObject
{
    Q_OBJECT

private slots:
    void readsTheInvoice_data();
    void readsTheInvoice();
    void namesWithEntitiesAndPolishLetters();
    void foreignElementsCountForNothing();
    void refusals_data();
    void refusals();
    void bombIsNeverExpanded();
    void fileTooLargeIsRefusedUnread();
    void decimals_data();
    void decimals();
    void rates_data();
    void rates();
};

void TestEInvoice::readsTheInvoice_data()
{
    QTest::addColumn<QString>("ns");
    QTest::addColumn<QString>("delivered");
    QTest::addColumn<QDate>("deliveryDate");
    QTest::newRow("FA(3) with P_6") << EInvoice::fa3Namespace << "2026-03-01" << QDate(2026, 3, 1);
    QTest::newRow("FA(2) with P_6") << EInvoice::fa2Namespace << "2026-03-01" << QDate(2026, 3, 1);
    QTest::newRow("no P_6: the issue date")
        << EInvoice::fa3Namespace << QString() << QDate(2026, 3, 2);
}

void TestEInvoice::readsTheInvoice()
{
    QFETCH(QString, ns);
    QFETCH(QString, delivered);
    QFETCH(QDate, deliveryDate);
    InvoiceTexts::Header header;
    header.ns = ns;
    header.delivered = delivered;
    const auto result = readText(InvoiceTexts::invoice(twoLines(), "106.63", header));
    QVERIFY2(std::holds_alternative<Invoice>(result), qPrintable(refusalOf(result)));
    const Invoice invoice = std::get<Invoice>(result);
    QCOMPARE(invoice.sellerNip, InvoiceTexts::sellerNip);
    QCOMPARE(invoice.sellerName, InvoiceTexts::sellerName);
    QCOMPARE(invoice.number, QStringLiteral("FV 12/03/2026"));
    QCOMPARE(invoice.issued, QDate(2026, 3, 2));
    QCOMPARE(invoice.deliveryDate(), deliveryDate);
    QCOMPARE(invoice.total, Fixed(10663000000));
    QCOMPARE(invoice.lines.size(), 2);
    const EInvoice::Line &flour = invoice.lines.at(0);
    QCOMPARE(flour.number, 1);
    QCOMPARE(flour.name, QStringLiteral("Mąka pszenna typ 450"));
    QCOMPARE(flour.unit, QStringLiteral("kg"));
    QCOMPARE(flour.quantity, std::optional<Fixed>(25 * EInvoice::fixedOne));
    QCOMPARE(flour.netPrice, std::optional<Fixed>(240000000));
    QCOMPARE(flour.grossPrice, std::nullopt);
    QCOMPARE(flour.netValue, std::optional<Fixed>(6000000000));
    QCOMPARE(flour.grossValue, std::nullopt);
    QCOMPARE(flour.rate, QStringLiteral("5"));
    const EInvoice::Line &milk = invoice.lines.at(1);
    QCOMPARE(milk.name, QStringLiteral("Mleko 3,2% 1 l"));
    QCOMPARE(milk.unit, QStringLiteral("szt."));
    QCOMPARE(milk.quantity, std::optional<Fixed>(1250000000));
    QCOMPARE(milk.grossValue, std::optional<Fixed>(4363000000));
    QCOMPARE(milk.rate, QStringLiteral("zw"));
}

void TestEInvoice::namesWithEntitiesAndPolishLetters()
{
    InvoiceTexts::Header header;
    header.name = QStringLiteral("Zakłady &quot;Żółw&quot; &amp; Syn");
    const QString lines = InvoiceTexts::grossLine(1, "Ser &lt;gouda&gt; &#322;agodny &#x17C;ółty",
                                                  "kg", "1", "30", "30.00");
    const auto result = readText(InvoiceTexts::invoice(lines, "30.00", header));
    QVERIFY2(std::holds_alternative<Invoice>(result), qPrintable(refusalOf(result)));
    QCOMPARE(std::get<Invoice>(result).sellerName, QStringLiteral("Zakłady \"Żółw\" & Syn"));
    QCOMPARE(std::get<Invoice>(result).lines.at(0).name,
             QStringLiteral("Ser <gouda> łagodny żółty"));
}

// A signature or an extension in another namespace may hold elements of the same local names;
// only the invoice's own count, and the buyer's NIP is never the seller's.
void TestEInvoice::foreignElementsCountForNothing()
{
    QString text = InvoiceTexts::invoice(
        InvoiceTexts::grossLine(1, "Jabłka", "kg", "10", "4", "40.00"), "40.00");
    text.replace(QStringLiteral("<Fa>"),
                 QStringLiteral("<x:Dodatek xmlns:x=\"urn:inny\"><x:P_2>OBCY</x:P_2>"
                                "<P_2 xmlns=\"urn:inny\">OBCY</P_2></x:Dodatek><Fa>"));
    text.replace(QStringLiteral("<P_2>FV 12/03/2026</P_2>"), QString());
    QCOMPARE(refusalOf(readText(text)),
             QStringLiteral("W fakturze brak elementu P_2 (numer faktury) - Przerywam !"));

    InvoiceTexts::Header header;
    header.nip = QString();
    QCOMPARE(refusalOf(readText(InvoiceTexts::invoice(
                 InvoiceTexts::grossLine(1, "Jabłka", "kg", "10", "4", "40.00"), "40.00", header))),
             QStringLiteral("W fakturze brak elementu Podmiot1/DaneIdentyfikacyjne/NIP (NIP "
                            "sprzedawcy) - Przerywam !"));
}

void TestEInvoice::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString apples = InvoiceTexts::grossLine(1, "Jabłka", "kg", "10", "4", "40.00");
    const QString good = InvoiceTexts::invoice(apples, "40.00");
    const auto with = [&](auto change) {
        InvoiceTexts::Header header;
        change(header);
        return InvoiceTexts::invoice(apples, "40.00", header);
    };

    QTest::newRow("empty file") << QString() << "Plik nie zawiera faktury - Przerywam !";
    QTest::newRow("not XML") << QStringLiteral("Faktura nr 12, razem 40 zł")
                             << "Plik nie jest poprawnym dokumentem XML (wiersz 1: Start tag "
                                "expected.) - Przerywam !";
    QTest::newRow("truncated") << good.left(good.indexOf(QStringLiteral("<FaWiersz>")) + 30)
                               << "Plik faktury jest niekompletny (urywa się w wierszu 7) - "
                                  "Przerywam !";
    QTest::newRow("undeclared entity")
        << QString(good).replace(QStringLiteral("Jabłka"), QStringLiteral("&jablka;"))
        << "Plik nie jest poprawnym dokumentem XML (wiersz 7: Entity 'jablka' not declared.) - "
           "Przerywam !";
    QTest::newRow("wrong namespace")
        << with([](InvoiceTexts::Header &h) { h.ns = QStringLiteral("http://crd.gov.pl/wzor/x/"); })
        << "Plik nie jest fakturą ustrukturyzowaną FA(3): jego element główny to Faktura w "
           "przestrzeni nazw http://crd.gov.pl/wzor/x/ - Przerywam !";
    QTest::newRow("no namespace")
        << QStringLiteral("<Faktura><Fa/></Faktura>")
        << "Plik nie jest fakturą ustrukturyzowaną FA(3): jego element główny to Faktura bez "
           "przestrzeni nazw - Przerywam !";
    QTest::newRow("other root")
        << QStringLiteral("<?xml version=\"1.0\"?><Zamowienie xmlns=\"%1\"/>")
               .arg(EInvoice::fa3Namespace)
        << "Plik nie jest fakturą ustrukturyzowaną FA(3): jego element główny to Zamowienie w "
           "przestrzeni nazw http://crd.gov.pl/wzor/2025/06/25/13775/ - Przerywam !";
    QTest::newRow("missing P_2") << with([](InvoiceTexts::Header &h) { h.number = QString(); })
                                 << "W fakturze brak elementu P_2 (numer faktury) - Przerywam !";
    QTest::newRow("blank P_2") << with([](InvoiceTexts::Header &h) { h.number = "  "; })
                               << "W fakturze brak elementu P_2 (numer faktury) - Przerywam !";
    QTest::newRow("missing seller name")
        << with([](InvoiceTexts::Header &h) { h.name = QString(); })
        << "W fakturze brak elementu Podmiot1/DaneIdentyfikacyjne/Nazwa (nazwa sprzedawcy) - "
           "Przerywam !";
    QTest::newRow("missing P_1") << with([](InvoiceTexts::Header &h) { h.issued = QString(); })
                                 << "W fakturze brak elementu P_1 (data wystawienia) - Przerywam !";
    QTest::newRow("P_1 no date") << with([](InvoiceTexts::Header &h) { h.issued = "2026-02-30"; })
                                 << "Element P_1 nie jest datą: \"2026-02-30\" - Przerywam !";
    QTest::newRow("P_6 no date") << with([](InvoiceTexts::Header &h) { h.delivered = "1.03.2026"; })
                                 << "Element P_6 nie jest datą: \"1.03.2026\" - Przerywam !";
    QTest::newRow("missing currency")
        << with([](InvoiceTexts::Header &h) { h.currency = QString(); })
        << "W fakturze brak elementu KodWaluty (waluta) - Przerywam !";
    QTest::newRow("EUR") << with([](InvoiceTexts::Header &h) { h.currency = "EUR"; })
                         << "Faktura jest wystawiona w walucie EUR; program przyjmuje tylko "
                            "faktury w PLN - Przerywam !";
    QTest::newRow("correction") << with([](InvoiceTexts::Header &h) { h.kind = "KOR"; })
                                << "To jest faktura korygująca (KOR). Korektę dostawy wprowadź "
                                   "ręcznie w rejestrze dostaw - Przerywam !";
    QTest::newRow("advance") << with([](InvoiceTexts::Header &h) { h.kind = "ZAL"; })
                             << "Faktura rodzaju ZAL nie jest zwykłą fakturą za dostawę (VAT) - "
                                "Przerywam !";
    QTest::newRow("missing kind") << with([](InvoiceTexts::Header &h) { h.kind = QString(); })
                                  << "W fakturze brak elementu RodzajFaktury (rodzaj faktury) - "
                                     "Przerywam !";
    QTest::newRow("missing P_15") << InvoiceTexts::invoice(apples, QString())
                                  << "W fakturze brak elementu P_15 (kwota należności ogółem) - "
                                     "Przerywam !";
    QTest::newRow("P_15 with a comma") << InvoiceTexts::invoice(apples, "40,00")
                                       << "Element P_15 nie jest liczbą: \"40,00\" - Przerywam !";
    QTest::newRow("no lines")
        << InvoiceTexts::invoice(QString(), "0")
        << "W fakturze brak elementu FaWiersz (pozycje faktury) - Przerywam !";
    QTest::newRow("line without name")
        << InvoiceTexts::invoice(apples + InvoiceTexts::line(2, {{"P_8A", "kg"}, {"P_8B", "1"}}),
                                 "40.00")
        << "W pozycji 2 faktury brak elementu P_7 (nazwa towaru) - Przerywam !";
    QTest::newRow("line without unit")
        << InvoiceTexts::invoice(InvoiceTexts::line(1, {{"P_7", "Usługa"}, {"P_11", "5"}}), "5")
        << "W pozycji 1 faktury brak elementu P_8A (miara) - Przerywam !";
    QTest::newRow("line without quantity")
        << InvoiceTexts::invoice(
               InvoiceTexts::line(1, {{"P_7", "Jaja"}, {"P_8A", "szt"}, {"P_11A", "5"}}), "5")
        << "W pozycji 1 faktury brak elementu P_8B (ilość) - Przerywam !";
    QTest::newRow("line without any figure")
        << InvoiceTexts::invoice(
               InvoiceTexts::line(1, {{"P_7", "Jaja"}, {"P_8A", "szt"}, {"P_8B", "30"}}), "5")
        << "W pozycji 1 faktury brak elementu P_11A, P_11, P_9B ani P_9A (wartość lub cena) - "
           "Przerywam !";
    QTest::newRow("quantity no number")
        << InvoiceTexts::invoice(InvoiceTexts::grossLine(1, "Jaja", "szt", "1e3", "1", "1"), "1")
        << "W pozycji 1 faktury element P_8B nie jest liczbą: \"1e3\" - Przerywam !";
    QTest::newRow("unknown rate")
        << InvoiceTexts::invoice(InvoiceTexts::grossLine(1, "Jaja", "szt", "1", "1", "1", "24"),
                                 "1")
        << "W pozycji 1 faktury nieznana stawka VAT (P_12): \"24\" - Przerywam !";
}

void TestEInvoice::refusals()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(refusalOf(readText(text)), message);
}

// The billion laughs: declared entities referring to each other. The declaration alone refuses
// the file, at once and before a single reference is expanded.
void TestEInvoice::bombIsNeverExpanded()
{
    QString declarations = QStringLiteral("<!ENTITY a0 \"hahahahahahahahahahaha\">");
    for (int i = 1; i < 12; ++i)
        declarations += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;"
                                       "&a%2;&a%2;\">")
                            .arg(i)
                            .arg(i - 1);
    QString text = InvoiceTexts::invoice(
        InvoiceTexts::grossLine(1, "&a11;", "kg", "10", "4", "40.00"), "40.00");
    text.insert(text.indexOf(QStringLiteral("<Faktura")),
                QStringLiteral("<!DOCTYPE Faktura [") + declarations + QStringLiteral("]>\n"));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(refusalOf(readText(text)),
             QStringLiteral("Plik zawiera deklarację typu dokumentu (DOCTYPE) lub encje, których "
                            "faktura ustrukturyzowana nie ma - Przerywam !"));
    QVERIFY(timer.elapsed() < 1000);

    // A plain DOCTYPE without any entity is refused as well: an invoice has none.
    QString plain = InvoiceTexts::invoice(
        InvoiceTexts::grossLine(1, "Jabłka", "kg", "10", "4", "40.00"), "40.00");
    plain.insert(plain.indexOf(QStringLiteral("<Faktura")), QStringLiteral("<!DOCTYPE Faktura>\n"));
    QVERIFY(refusalOf(readText(plain)).startsWith(QStringLiteral("Plik zawiera deklarację")));
}

void TestEInvoice::fileTooLargeIsRefusedUnread()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("duza.xml"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray text =
            InvoiceTexts::invoice(InvoiceTexts::grossLine(1, "Jabłka", "kg", "10", "4", "40.00"),
                                  "40.00")
                .toUtf8();
        // Fifty megabytes of blanks before the end: still a well-formed invoice.
        text.insert(text.lastIndexOf("</Faktura>"), QByteArray(50 * 1024 * 1024, ' '));
        QCOMPARE(file.write(text), qint64(text.size()));
    }
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(refusalOf(EInvoice::readFile(path)),
             QStringLiteral("Plik ma 50 MB; faktura ustrukturyzowana nie bywa większa niż 10 MB - "
                            "Przerywam !"));
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY(refusalOf(EInvoice::readFile(dir.filePath(QStringLiteral("brak.xml"))))
                .startsWith(QStringLiteral("Nie można odczytać pliku ")));
}

void TestEInvoice::decimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qlonglong>("fixed");
    QTest::newRow("whole") << "12" << true << 1200000000LL;
    QTest::newRow("blanks, plus") << " +12.5 " << true << 1250000000LL;
    QTest::newRow("negative") << "-0.01" << true << -1000000LL;
    QTest::newRow("point first") << ".5" << true << 50000000LL;
    QTest::newRow("point last") << "5." << true << 500000000LL;
    QTest::newRow("eight decimals") << "0.12345678" << true << 12345678LL;
    QTest::newRow("zeros past eight") << "1.100000000000" << true << 110000000LL;
    QTest::newRow("nine decimals") << "0.123456789" << false << 0LL;
    QTest::newRow("comma") << "12,5" << false << 0LL;
    QTest::newRow("exponent") << "1E2" << false << 0LL;
    QTest::newRow("grouped") << "1 000" << false << 0LL;
    QTest::newRow("sign alone") << "-" << false << 0LL;
    QTest::newRow("point alone") << "." << false << 0LL;
    QTest::newRow("a milliard") << "1000000000" << true << 100000000000000000LL;
    QTest::newRow("too large") << "1000000001" << false << 0LL;
    QTest::newRow("huge") << "99999999999999999999999" << false << 0LL;
}

void TestEInvoice::decimals()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qlonglong, fixed);
    const std::optional<Fixed> parsed = EInvoice::parseDecimal(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, Fixed(fixed));
}

void TestEInvoice::rates_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("percent"); // -1: no rate of the schema
    for (const int percent : {23, 22, 8, 7, 5, 4, 3})
        QTest::addRow("%d", percent) << QString::number(percent) << percent;
    for (const char *zero : {"0", "0 KR", "0 WDT", "0 EX", "zw", "oo", "np", "np I", "np II"})
        QTest::newRow(zero) << QString::fromLatin1(zero) << 0;
    for (const char *other : {"24", "23%", "ZW", "0.23", "", "np III"})
        QTest::newRow(*other ? other : "empty") << QString::fromLatin1(other) << -1;
}

void TestEInvoice::rates()
{
    QFETCH(QString, rate);
    QFETCH(int, percent);
    QCOMPARE(EInvoice::ratePercent(rate).value_or(-1), percent);
}

QTEST_GUILESS_MAIN(TestEInvoice)
#include "tst_einvoice.moc"
