#include "warehouse/einvoice.h"
#include "warehouse/invoicevalues.h"

#include <QTest>

using EInvoice::Fixed;

namespace {

// A line from its figures as the file writes them; an empty text leaves the element out.
EInvoice::Line line(const char *quantity, const char *netPrice, const char *grossPrice,
                    const char *netValue, const char *grossValue, const char *rate)
{
    EInvoice::Line line;
    line.name = QStringLiteral("Towar");
    line.unit = QStringLiteral("kg");
    const auto figure = [](const char *text) {
        return *text ? EInvoice::parseDecimal(QString::fromLatin1(text)) : std::nullopt;
    };
    line.quantity = figure(quantity);
    line.netPrice = figure(netPrice);
    line.grossPrice = figure(grossPrice);
    line.netValue = figure(netValue);
    line.grossValue = figure(grossValue);
    line.rate = QString::fromLatin1(rate);
    return line;
}

EInvoice::Invoice invoiceOf(const QList<EInvoice::Line> &lines, const char *total)
{
    EInvoice::Invoice invoice;
    invoice.lines = lines;
    for (int i = 0; i < invoice.lines.size(); ++i)
        invoice.lines[i].number = i + 1;
    invoice.total = *EInvoice::parseDecimal(QString::fromLatin1(total));
    return invoice;
}

} // namespace

class TestInvoiceValues : public QObject
{
    Q_OBJECT

private slots:
    void grossOfALine_data();
    void grossOfALine();
    void linesAddUpToTheTotal_data();
    void linesAddUpToTheTotal();
    void refusals_data();
    void refusals();
    void fieldTexts();
};

void TestInvoiceValues::grossOfALine_data()
{
    QTest::addColumn<EInvoice::Line>("line");
    QTest::addColumn<qlonglong>("groszy"); // -1: none can be worked out

    QTest::newRow("gross value") << line("12.5", "", "3.49", "40.40", "43.63", "8") << 4363LL;
    QTest::newRow("gross value wins over a net one")
        << line("1", "10", "", "10.00", "11.00", "23") << 1100LL;
    QTest::newRow("net value x 23 %") << line("1", "", "", "10.00", "", "23") << 1230LL;
    // 0,525 rounds away from zero to 0,53 (to the even grosz it would be 0,52).
    QTest::newRow("net value, a half grosz") << line("1", "", "", "0.50", "", "5") << 53LL;
    for (const char *zero : {"0", "zw", "np", "oo", "np I", "0 KR"})
        QTest::addRow("net value, %s", zero) << line("2", "", "", "7.77", "", zero) << 777LL;
    QTest::newRow("net value without a rate") << line("1", "", "", "10.00", "", "") << -1LL;
    // 3 x 1,235 = 3,705: exactly a half, no float to turn it into 3,7049999.
    QTest::newRow("quantity x gross price") << line("3", "", "1.235", "", "", "") << 371LL;
    QTest::newRow("quantity x gross price, 6 and 8 decimals")
        << line("0.333333", "", "12.34567891", "", "", "5") << 412LL;
    QTest::newRow("quantity x net price x rate") << line("2.5", "2.40", "", "", "", "5") << 630LL;
    QTest::newRow("0,1 x 3 x 1,23") << line("0.1", "3", "", "", "", "23") << 37LL;
    QTest::newRow("net price, zw") << line("4", "1.99", "", "", "", "zw") << 796LL;
    QTest::newRow("net price without a rate") << line("4", "1.99", "", "", "", "") << -1LL;
    QTest::newRow("negative gross value") << line("1", "", "", "", "-5.00", "23") << -500LL;
}

void TestInvoiceValues::grossOfALine()
{
    QFETCH(EInvoice::Line, line);
    QFETCH(qlonglong, groszy);
    QCOMPARE(InvoiceValues::grossGroszy(line).value_or(-1), groszy);
}

void TestInvoiceValues::linesAddUpToTheTotal_data()
{
    QTest::addColumn<QList<EInvoice::Line>>("lines");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QList<qlonglong>>("groszy");
    QTest::addColumn<int>("adjusted"); // -1: none
    QTest::addColumn<QString>("remark");

    const QList<EInvoice::Line> three{line("1", "", "", "1.05", "", "23"),  // 1,2915 -> 1,29
                                      line("1", "", "", "2.05", "", "23"),  // 2,5215 -> 2,52
                                      line("1", "", "", "0.05", "", "23")}; // 0,0615 -> 0,06
    QTest::newRow("exact") << three << "3.87" << QList<qlonglong>{129, 252, 6} << -1 << QString();
    QTest::newRow("two groszy more to the largest")
        << three << "3.89" << QList<qlonglong>{129, 254, 6} << 1
        << "Wartość poprawiona o 0,02 zł do kwoty faktury (P_15)";
    QTest::newRow("a grosz less") << three << "3.86" << QList<qlonglong>{129, 251, 6} << 1
                                  << "Wartość poprawiona o -0,01 zł do kwoty faktury (P_15)";
    // VAT of each rate worked out on its sum: 3 x 0,01 net at 23 % is 0,0369 -> 0,04 in P_15,
    // while each line alone is 0,0123 -> 0,01. Equal lines: the first of them takes it.
    QTest::newRow("equal lines, the first")
        << QList<EInvoice::Line>{line("1", "", "", "0.01", "", "23"),
                                 line("1", "", "", "0.01", "", "23"),
                                 line("1", "", "", "0.01", "", "23")}
        << "0.04" << QList<qlonglong>{2, 1, 1} << 0
        << "Wartość poprawiona o 0,01 zł do kwoty faktury (P_15)";
    QTest::newRow("free line and a paid one")
        << QList<EInvoice::Line>{line("5", "", "0", "", "", "zw"),
                                 line("1", "", "", "", "9.99", "8")}
        << "9.99" << QList<qlonglong>{0, 999} << -1 << QString();
}

void TestInvoiceValues::linesAddUpToTheTotal()
{
    QFETCH(QList<EInvoice::Line>, lines);
    QFETCH(QString, total);
    QFETCH(QList<qlonglong>, groszy);
    QFETCH(int, adjusted);
    QFETCH(QString, remark);
    const auto result = InvoiceValues::lineValues(invoiceOf(lines, qPrintable(total)));
    const QString *refusal = std::get_if<QString>(&result);
    QVERIFY2(!refusal, qPrintable(refusal ? *refusal : QString()));
    const QList<InvoiceValues::Value> values = std::get<QList<InvoiceValues::Value>>(result);
    QList<qlonglong> got;
    long long sum = 0;
    for (int i = 0; i < values.size(); ++i) {
        got << values.at(i).groszy;
        sum += values.at(i).groszy;
        QCOMPARE(values.at(i).remark, i == adjusted ? remark : QString());
        QCOMPARE(values.at(i).adjustment != 0, i == adjusted);
    }
    QCOMPARE(got, groszy);
    QCOMPARE(sum, *EInvoice::parseDecimal(total) / (EInvoice::fixedOne / 100));
}

void TestInvoiceValues::refusals_data()
{
    QTest::addColumn<QList<EInvoice::Line>>("lines");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("message");

    const QList<EInvoice::Line> two{line("1", "", "", "", "10.00", "8"),
                                    line("2", "", "", "", "5.00", "8")};
    QTest::newRow("3 groszy off over 2 lines")
        << two << "15.03"
        << "Suma wartości brutto pozycji (15,00 zł) różni się od kwoty należności faktury P_15 "
           "(15,03 zł) o więcej niż zaokrąglenia pozycji - Przerywam !";
    QTest::newRow("0 quantity") << QList<EInvoice::Line>{line("0", "", "", "", "0.00", "8")}
                                << "0.00"
                                << "Pozycja 1 faktury (Towar) ma ilość równą zeru lub ujemną; "
                                   "taką fakturę wprowadź ręcznie - Przerywam !";
    QTest::newRow("negative quantity")
        << QList<EInvoice::Line>{line("1", "", "", "", "10.00", "8"),
                                 line("-1", "", "", "", "-2.00", "8")}
        << "8.00"
        << "Pozycja 2 faktury (Towar) ma ilość równą zeru lub ujemną; taką fakturę wprowadź "
           "ręcznie - Przerywam !";
    QTest::newRow("negative line (a discount)")
        << QList<EInvoice::Line>{line("1", "", "", "", "10.00", "8"),
                                 line("1", "", "", "", "-2.00", "8")}
        << "8.00"
        << "Pozycja 2 faktury (Towar) ma wartość ujemną (rabat, zwrot?); taką fakturę wprowadź "
           "ręcznie - Przerywam !";
    QTest::newRow("net without a rate")
        << QList<EInvoice::Line>{line("1", "", "", "10.00", "", "")} << "12.30"
        << "Pozycja 1 faktury (Towar) podaje wartość netto bez stawki VAT (P_12) - Przerywam !";
}

void TestInvoiceValues::refusals()
{
    QFETCH(QList<EInvoice::Line>, lines);
    QFETCH(QString, total);
    QFETCH(QString, message);
    const auto result = InvoiceValues::lineValues(invoiceOf(lines, qPrintable(total)));
    QVERIFY(std::holds_alternative<QString>(result));
    QCOMPARE(std::get<QString>(result), message);
}

void TestInvoiceValues::fieldTexts()
{
    QCOMPARE(InvoiceValues::fixedText(*EInvoice::parseDecimal("12.5")), QStringLiteral("12,5"));
    QCOMPARE(InvoiceValues::fixedText(*EInvoice::parseDecimal("25.000")), QStringLiteral("25"));
    QCOMPARE(InvoiceValues::fixedText(*EInvoice::parseDecimal("0.000001")),
             QStringLiteral("0,000001"));
    QCOMPARE(InvoiceValues::fixedText(*EInvoice::parseDecimal("-3.10")), QStringLiteral("-3,1"));
    QCOMPARE(InvoiceValues::groszyText(4363), QStringLiteral("43,63"));
    QCOMPARE(InvoiceValues::groszyText(5), QStringLiteral("0,05"));
    QCOMPARE(InvoiceValues::groszyText(1234567), QStringLiteral("12345,67"));
}

QTEST_GUILESS_MAIN(TestInvoiceValues)
#include "tst_invoicevalues.moc"
