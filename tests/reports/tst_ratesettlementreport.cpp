#include "core/database.h"
#include "core/numbers.h"
#include "menus/foodrates.h"
#include "reportreference.h"
#include "reports/ratesettlementreport.h"
#include "reports/recordingcanvas.h"
#include "scriptedprompter.h"
#include "testdatabase.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

const PageSkeleton::Texts texts{QStringLiteral("Przedszkole Samorządowe nr 7 w Łodzi"),
                                QStringLiteral("Wyd. 2"), QStringLiteral("Karmilon 1.0"),
                                QDate(2026, 4, 2)};

} // namespace

class TestRateSettlementReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void monthWithARateChange();
    void totalsAreTheSumsOfThePrintedRows();
    void manyMenusRunOntoASecondPage();
    void emptyMonthIsRefused();

private:
    Database &db() { return m_fixture->db(); }
    void addRate(const char *from, const char *rate, std::array<const char *, 3> shares)
    {
        ScriptedPrompter prompter;
        QVERIFY(!FoodRates::save(db(), prompter,
                                 {QString::fromLatin1(from),
                                  QString::fromLatin1(rate),
                                  {QString::fromLatin1(shares[0]), QString::fromLatin1(shares[1]),
                                   QString::fromLatin1(shares[2])}},
                                 {true, true, true}, std::nullopt, QDate(2026, 1, 1)));
    }
    void addMenu(const QDate &date, int number, std::array<int, 3> children,
                 std::array<int, 3> staff, std::array<float, 3> portionCost, int closed = 0)
    {
        QVariantList values{date.toString(Qt::ISODate), number, closed};
        for (const int n : children)
            values << n;
        for (const int n : staff)
            values << n;
        for (const float cost : portionCost)
            values << Numbers::toStored(cost);
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, Numer, CzyEdit, IleS, "
                                         "IleO, IleP, IleSP, IleOP, IlePP, SS, SO, SP) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          values));
    }
    // March 2026: a rate from the 4th, changed on the 16th; the two first school days had none.
    void fillMarch()
    {
        addRate("2026-03-04", "11,50", {"25", "50", "25"});
        addRate("2026-03-16", "12,00", {"20", "55", "25"});
        addRate("2026-01-01", "10,00", {"30", "40", "30"});
        addMenu({2026, 2, 26}, 40, {40, 42, 38}, {3, 4, 0}, {2.71f, 4.93f, 2.16f});
        int number = 41;
        for (QDate day(2026, 3, 2); day.month() == 3; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5)
                continue;
            const int n = day.day();
            addMenu(day, number++, {40 + n % 5, 44 - n % 3, 38 + n % 4}, {3, 5, n % 2},
                    {2.3f + 0.07f * float(n % 6), 5.1f + 0.113f * float(n % 7),
                     2.25f + 0.031f * float(n % 5)});
        }
        addMenu({2026, 4, 1}, number, {40, 40, 40}, {3, 3, 3}, {3, 6, 3});
    }
    std::unique_ptr<TestDatabase> m_fixture;
};

void TestRateSettlementReport::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Ustawienia (P1, P2, P3, PdoP) "
                                     "VALUES ('Śniadanie', 'Obiad', 'Podwieczorek', 1)")));
}

void TestRateSettlementReport::monthWithARateChange()
{
    // The first rate was deleted: the two first days of March had none.
    fillMarch();
    QVERIFY(db().exec(QStringLiteral("DELETE FROM K_Stawki WHERE OdDnia='2026-01-01'")));
    QString error;
    const std::optional<RateSettlementReport> report =
        RateSettlementReport::load(db(), QDate(2026, 3, 17), texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pageCount(), 1);
    QCOMPARE(report->month().rows.size(), 22);
    const QStringList printed = ReportReference::pageTexts(*report, 0);
    QCOMPARE(printed.first(), QStringLiteral("Rozliczenie stawki żywieniowej za Marzec 2026"));
    QCOMPARE(printed.count(QStringLiteral("brak stawki")), 2);
    QVERIFY(printed.contains(
        QStringLiteral("Dni bez stawki (poza rozliczeniem): 2026-03-02, 2026-03-03")));
    QCOMPARE(report->fileName(), QStringLiteral("Rozliczenie_stawki_2026-03.pdf"));
    COMPARE_WITH_REFERENCE(ReportReference::recorded(*report), QStringLiteral("rate_march"));
}

void TestRateSettlementReport::totalsAreTheSumsOfThePrintedRows()
{
    fillMarch();
    QString error;
    const std::optional<RateSettlementReport> report =
        RateSettlementReport::load(db(), QDate(2026, 3, 1), texts, error);
    QVERIFY2(report, qPrintable(error));
    // The money figures as printed, row by row in the order of their columns.
    const QRegularExpression textLine(QStringLiteral("^text (\\d+) (\\d+) \"(.*)\"$"));
    QMap<int, QMap<int, long long>> rows; // y -> x -> groszy
    int totalsY = -1;
    for (const QString &line : ReportReference::pageLines(*report, 0)) {
        const QRegularExpressionMatch match = textLine.match(line);
        if (!match.hasMatch())
            continue;
        const int y = match.captured(2).toInt();
        const QString text = match.captured(3);
        if (text == QLatin1String("Razem:"))
            totalsY = y;
        const std::optional<QString> plain = Numbers::canonicalText(text);
        if (y >= 1500 && plain && text.contains(QLatin1Char(',')))
            rows[y][match.captured(1).toInt()] = qRound64(plain->toDouble() * 100);
    }
    QVERIFY(totalsY > 0);
    // With a rate: rate, income, cost, difference, staff cost; without: the staff cost alone.
    std::array<long long, 4> sums{};
    int withRate = 0;
    for (auto it = rows.begin(); it != rows.end() && it.key() < totalsY; ++it) {
        const QList<long long> figures = it.value().values();
        if (figures.size() == 5) {
            ++withRate;
            for (int n = 0; n < 3; ++n)
                sums[n] += figures.at(1 + n);
            QCOMPARE(figures.at(3), figures.at(1) - figures.at(2));
        } else {
            QCOMPARE(figures.size(), 1);
        }
        sums[3] += figures.last();
    }
    QCOMPARE(withRate, 22);
    QCOMPARE(rows.value(totalsY).values(), QList<long long>(sums.begin(), sums.end()));
    const RateSettlement::Month &month = report->month();
    QCOMPARE(month.carryOn(), month.carriedIn + month.income - month.cost);
    QVERIFY(month.carriedIn != 0);
}

void TestRateSettlementReport::manyMenusRunOntoASecondPage()
{
    addRate("2026-01-01", "10", {"30", "40", "30"});
    for (int n = 0; n < 45; ++n)
        addMenu({2026, 5, 1 + n % 31}, n + 1, {10, 10, 10}, {1, 0, 0}, {3, 4, 3});
    QString error;
    const std::optional<RateSettlementReport> report =
        RateSettlementReport::load(db(), QDate(2026, 5, 1), texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pageCount(), 2);
    QVERIFY(!ReportReference::pageTexts(*report, 0).contains(QStringLiteral("Razem:")));
    const QStringList second = ReportReference::pageTexts(*report, 1);
    QVERIFY(second.contains(QStringLiteral("Razem:")));
    QVERIFY(second.contains(QStringLiteral("45.")));
    QVERIFY(second.contains(QStringLiteral("2/2")));
    QCOMPARE(report->month().income, 450 * 1000);
}

void TestRateSettlementReport::emptyMonthIsRefused()
{
    addMenu({2026, 5, 4}, 1, {10, 10, 10}, {0, 0, 0}, {3, 4, 3}, -1);
    QString error;
    QVERIFY(!RateSettlementReport::load(db(), QDate(2026, 5, 1), texts, error));
    QCOMPARE(error, RateSettlement::emptyMonthMessage);
}

QTEST_MAIN(TestRateSettlementReport)
#include "tst_ratesettlementreport.moc"
