#include "core/numbers.h"

#include <QTest>

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void roundTo_data();
    void roundTo();
    void storedPrecisions_data();
    void storedPrecisions();
    void money_data();
    void money();
    void format_data();
    void format();
    void formatDoubleTie();
    void parse_data();
    void parse();
    void groszy_data();
    void groszy();
    void productGroszy_data();
    void productGroszy();
};

void TestNumbers::roundTo_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<float>("expected");

    QTest::newRow("tie to even, down") << 2.5f << 0 << 2.0f;
    QTest::newRow("tie to even, up") << 3.5f << 0 << 4.0f;
    QTest::newRow("negative tie") << -2.5f << 0 << -2.0f;
    QTest::newRow("0.125 to 2 places") << 0.125f << 2 << 0.12f;
    QTest::newRow("0.375 to 2 places") << 0.375f << 2 << 0.38f;
    // 2.675 is stored as 2.67499995...: single precision puts it below the tie.
    QTest::newRow("single precision below the tie") << 2.675f << 2 << 2.67f;
    // 0.165 is stored as 0.16500000655...: above the tie, so up to 0.17.
    QTest::newRow("single precision above the tie") << 0.165f << 2 << 0.17f;
    QTest::newRow("exact tie at 3 places") << 1.0625f << 3 << 1.062f;
    QTest::newRow("5 places") << 3.333333f << 5 << 3.33333f;
    QTest::newRow("value 10/3 at 5 places") << (10.0f / 3.0f) << 5 << 3.33333f;
    QTest::newRow("quantity times price") << (3.0f * 3.33333f) << 3 << 10.0f;
    QTest::newRow("large whole") << 16777216.0f << 3 << 16777216.0f;
    QTest::newRow("zero") << 0.0f << 3 << 0.0f;
}

void TestNumbers::roundTo()
{
    QFETCH(float, value);
    QFETCH(int, places);
    QFETCH(float, expected);
    QCOMPARE(Numbers::roundTo(value, places), expected);
}

void TestNumbers::storedPrecisions_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("threePlaces");
    QTest::addColumn<float>("fivePlaces");

    QTest::newRow("exact tie at 3 places goes to even") << 1.0625f << 1.062f << 1.0625f;
    QTest::newRow("a third") << (10.0f / 3.0f) << 3.333f << 3.33333f;
    QTest::newRow("quantity times price") << (3.0f * 3.33333f) << 10.0f << 9.99999f;
    QTest::newRow("negative") << -(2.0f / 3.0f) << -0.667f << -0.66667f;
    QTest::newRow("zero") << 0.0f << 0.0f << 0.0f;
}

void TestNumbers::storedPrecisions()
{
    QFETCH(float, value);
    QFETCH(float, threePlaces);
    QFETCH(float, fivePlaces);
    QCOMPARE(Numbers::r3(value), threePlaces);
    QCOMPARE(Numbers::r5(value), fivePlaces);
}

// A figure of a list looks the same whether the logic holds it as a stored float or as a
// double sum.
void TestNumbers::money_data()
{
    QTest::addColumn<float>("stored");
    QTest::addColumn<double>("summed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("grouped") << 1234.5f << 1234.5 << QStringLiteral("1 234,50");
    QTest::newRow("stored image of a tie") << 2.675f << 2.675 << QStringLiteral("2,68");
    QTest::newRow("negative half away") << -0.125f << -0.125 << QStringLiteral("-0,13");
    QTest::newRow("zero") << 0.0f << 0.0 << QStringLiteral("0,00");
}

void TestNumbers::money()
{
    QFETCH(float, stored);
    QFETCH(double, summed);
    QFETCH(QString, expected);
    QCOMPARE(Numbers::money(stored), expected);
    QCOMPARE(Numbers::money(summed), expected);
}

void TestNumbers::format_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QString>("expected");

    const int grouped2 = int(Numbers::Format::Grouped2);
    const int grouped1 = int(Numbers::Format::Grouped1);
    const int plain2 = int(Numbers::Format::Plain2);
    const int plain1 = int(Numbers::Format::Plain1);
    QTest::newRow("grouping and exact tie away") << 1234567.125f << grouped2 << "1 234 567,13";
    QTest::newRow("zero") << 0.0f << grouped2 << "0,00";
    QTest::newRow("below one") << 0.5f << grouped2 << "0,50";
    QTest::newRow("thousand") << 1000.0f << grouped2 << "1 000,00";
    QTest::newRow("hundreds not grouped") << 999.99f << grouped2 << "999,99";
    QTest::newRow("negative grouped") << -12345.678f << grouped2 << "-12 345,68";
    QTest::newRow("negative tie away") << -0.125f << grouped2 << "-0,13";
    QTest::newRow("tiny negative is zero") << -0.001f << grouped2 << "0,00";
    // A stored 2.675 is shown as the decimal it stands for rounds.
    QTest::newRow("stored decimal tie") << 2.675f << grouped2 << "2,68";
    QTest::newRow("below a tie") << 2.6749f << grouped2 << "2,67";
    QTest::newRow("nutrition") << 320.05f << grouped1 << "320,1";
    QTest::newRow("nutrition grouped") << 2500.0f << grouped1 << "2 500,0";
    QTest::newRow("portion cost not grouped") << 1234.5f << plain2 << "1234,50";
    QTest::newRow("portion cost") << 5.5f << plain2 << "5,50";
    QTest::newRow("plain one place") << 0.25f << plain1 << "0,3";
    QTest::newRow("rounding carries") << 9.995f << grouped2 << "10,00";
    QTest::newRow("carry into a new group") << 999.995f << grouped2 << "1 000,00";
    QTest::newRow("unit price") << 3.33333f << int(Numbers::Format::Grouped5) << "3,33333";
    QTest::newRow("unit price grouped")
        << 1234.5f << int(Numbers::Format::Grouped5) << "1 234,50000";
    QTest::newRow("portions") << 25.0f << int(Numbers::Format::Plain0) << "25";
    QTest::newRow("portions half away") << 2.5f << int(Numbers::Format::Plain0) << "3";
    QTest::newRow("portions not grouped") << 12345.0f << int(Numbers::Format::Plain0) << "12345";
    QTest::newRow("portion sums grouped") << 12345.0f << int(Numbers::Format::Grouped0) << "12 345";
    QTest::newRow("negative whole") << -1234.4f << int(Numbers::Format::Grouped0) << "-1 234";
}

void TestNumbers::format()
{
    QFETCH(float, value);
    QFETCH(int, pattern);
    QFETCH(QString, expected);
    QCOMPARE(Numbers::format(value, Numbers::Format(pattern)), expected);
}

void TestNumbers::formatDoubleTie()
{
    QCOMPARE(Numbers::format(1234567.125, Numbers::Format::Grouped2),
             QStringLiteral("1 234 567,13"));
    QCOMPARE(Numbers::format(0.1 + 0.2, Numbers::Format::Grouped2), QStringLiteral("0,30"));
    QCOMPARE(Numbers::format(1e20, Numbers::Format::Grouped2),
             QStringLiteral("100 000 000 000 000 000 000,00"));
    // Entry fields get every digit, so that an untouched field reads back unchanged.
    for (const float value : {0.04f, 10.0f, 1.25f, 12345.67f, 3.33333f, 1234567.0f, -0.5f})
        QCOMPARE(Numbers::parse(Numbers::plainText(value)).value_or(-99), value);
    // Every display format reads back as the figure it shows.
    for (const float value : {150000.5f, 1234.5f, -98765.25f, 0.5f})
        QCOMPARE(Numbers::parse(Numbers::format(value, Numbers::Format::Grouped2)).value_or(-99),
                 value);
    QCOMPARE(Numbers::plainText(0.04f), QStringLiteral("0,04"));
    for (const auto &[value, text] :
         std::initializer_list<std::pair<float, const char *>>{{5.0f, "5,00"},
                                                               {0.5f, "0,50"},
                                                               {0.125f, "0,125"},
                                                               {12.34567f, "12,34567"},
                                                               {-3.0f, "-3,00"},
                                                               {150000.5f, "150000,50"}}) {
        QCOMPARE(Numbers::entryText(value), QString::fromLatin1(text));
        QCOMPARE(Numbers::parse(Numbers::entryText(value)).value_or(-99), value);
    }
    QCOMPARE(Numbers::plainText(10.0f), QStringLiteral("10"));
}

void TestNumbers::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<float>("value");

    QTest::newRow("comma") << "2,5" << true << 2.5f;
    QTest::newRow("point is not a thousands mark") << "2.5" << true << 2.5f;
    QTest::newRow("blanks around") << "  12,75 " << true << 12.75f;
    QTest::newRow("negative") << "-3" << true << -3.0f;
    QTest::newRow("plus sign") << "+4,0" << true << 4.0f;
    QTest::newRow("leading comma") << ",5" << true << 0.5f;
    QTest::newRow("trailing comma") << "7," << true << 7.0f;
    QTest::newRow("empty") << "" << false << 0.0f;
    QTest::newRow("blanks only") << "   " << false << 0.0f;
    QTest::newRow("letters") << "abc" << false << 0.0f;
    QTest::newRow("number then letters") << "12kg" << false << 0.0f;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0f;
    QTest::newRow("sign only") << "-" << false << 0.0f;
    QTest::newRow("exponent") << "1e30" << false << 0.0f;
    QTest::newRow("thousands blank") << "1 234,5" << true << 1234.5f;
    QTest::newRow("as a field shows it") << "150 000,50" << true << 150000.5f;
    QTest::newRow("millions, negative") << "-1 234 567" << true << -1234567.0f;
    QTest::newRow("no-break blank") << QStringLiteral("2\u00a0500,25") << true << 2500.25f;
    QTest::newRow("narrow no-break blank") << QStringLiteral("2\u202f500") << true << 2500.0f;
    QTest::newRow("group of two") << "12 34" << false << 0.0f;
    QTest::newRow("group of four") << "1 2345" << false << 0.0f;
    QTest::newRow("leading group of four") << "1234 567" << false << 0.0f;
    QTest::newRow("blank in the fraction") << "1,234 5" << false << 0.0f;
    QTest::newRow("two blanks") << "1  234" << false << 0.0f;
    QTest::newRow("beyond single precision") << QString(50, QLatin1Char('9')) << false << 0.0f;
    QTest::newRow("apostrophe") << "1'5" << false << 0.0f;
    QTest::newRow("sql text") << "1; DROP TABLE K_Magazyn" << false << 0.0f;
    QTest::newRow("polish letters") << "źdźbło" << false << 0.0f;
}

void TestNumbers::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(float, value);
    const std::optional<float> parsed = Numbers::parse(text);
    QCOMPARE(parsed.has_value(), valid);
    QCOMPARE(Numbers::isNumber(text), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestNumbers::groszy_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<long long>("groszy");
    QTest::newRow("a decimal tie kept just below it, as shown") << 2.675f << 268LL;
    QTest::newRow("an exact half, away from zero") << 0.125f << 13LL;
    QTest::newRow("negative") << -0.125f << -13LL;
    QTest::newRow("above 131 072") << 151730.70f << 15173070LL;
    QTest::newRow("a million") << 1000000.0f << 100000000LL;
}

// The groszy a figure is shown with, which a printed total adds up.
void TestNumbers::groszy()
{
    QFETCH(float, value);
    QFETCH(long long, groszy);
    QCOMPARE(Numbers::groszy(value), groszy);
    QCOMPARE(Numbers::format(Numbers::fromGroszy(groszy), Numbers::Format::Grouped2),
             Numbers::format(value, Numbers::Format::Grouped2));
}

void TestNumbers::productGroszy_data()
{
    QTest::addColumn<float>("quantity");
    QTest::addColumn<float>("price");
    QTest::addColumn<long long>("groszy");
    QTest::newRow("2,5 x 1,13 = 2,825") << 2.5f << 1.13f << 283LL;
    QTest::newRow("1234,5 x 12,99 = 16 036,155") << 1234.5f << 12.99f << 1603616LL;
    QTest::newRow("a large line keeps its groszy") << 1.0f << 84674.67f << 8467467LL;
    QTest::newRow("3 x 43 558,22") << 3.0f << 43558.22f << 13067466LL;
    QTest::newRow("a price to 5 decimals") << 300.0f << 0.33333f << 10000LL;
    QTest::newRow("a negative quantity") << -0.125f << 1.0f << -13LL;
    QTest::newRow("nothing") << 0.0f << 12.5f << 0LL;
}

void TestNumbers::productGroszy()
{
    QFETCH(float, quantity);
    QFETCH(float, price);
    QFETCH(long long, groszy);
    QCOMPARE(Numbers::productGroszy(quantity, price), groszy);
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
