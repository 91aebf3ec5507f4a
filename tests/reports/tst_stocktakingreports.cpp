#include "reportreference.h"
#include "reports/stocktakingreports.h"

#include <QTest>

using ReportReference::pageTexts;
using ReportReference::recorded;

namespace {

const PageSkeleton::Texts texts{QStringLiteral("Przedszkole Samorządowe nr 7 w Łodzi"),
                                QStringLiteral("Karmilon"), QStringLiteral("Karmilon 1.0"),
                                QDate(2026, 12, 13)};

Stocktaking::Item item(int id, const QString &name, float book, float value,
                       float lastPrice = 0)
{
    Stocktaking::Item item;
    item.productId = id;
    item.name = name;
    item.unit = QStringLiteral("kg");
    item.book = book;
    item.value = value;
    item.lastPrice = lastPrice;
    return item;
}

} // namespace

class TestStocktakingReports : public QObject
{
    Q_OBJECT

private slots:
    void sheetPagesAndSignatures();
    void differencesAddUpOnPaper();
};

// Forty products a page, numbered on, the book stock only when asked, the signatures on the
// last page alone.
void TestStocktakingReports::sheetPagesAndSignatures()
{
    QList<Stocktaking::Item> items;
    for (int i = 1; i <= 41; ++i)
        items << item(i, QStringLiteral("Produkt %1").arg(i, 2, 10, QLatin1Char('0')), i * 1.5f,
                      i * 3.0f);
    const StocktakingSheetReport hidden(items, false, texts);
    QCOMPARE(hidden.pageCount(), 2);
    QVERIFY(!pageTexts(hidden, 0).contains(QStringLiteral("Komisja inwentaryzacyjna:")));
    QVERIFY(pageTexts(hidden, 1).contains(QStringLiteral("Komisja inwentaryzacyjna:")));
    QVERIFY(pageTexts(hidden, 1).contains(QStringLiteral("41")));
    QVERIFY(!pageTexts(hidden, 0).contains(QStringLiteral("61,50")));
    const StocktakingSheetReport shown(items, true, texts);
    QVERIFY(pageTexts(shown, 1).contains(QStringLiteral("61,50")));
    COMPARE_WITH_REFERENCE(recorded(shown), QStringLiteral("stocktaking_sheet"));
}

// Shortages and surpluses each in their column at the average price, a product counted as its
// book left out, and each total the sum of the figures printed above it.
void TestStocktakingReports::differencesAddUpOnPaper()
{
    const QList<Stocktaking::Item> items{
        item(1, QStringLiteral("Cukier"), 3, 10.005f),
        item(2, QStringLiteral("Mąka"), 10, 25),
        item(3, QStringLiteral("Ryż"), 4, 24),
        item(4, QStringLiteral("Sól"), 0, 0, 1.2f),
        item(5, QStringLiteral("Żelatyna"), 2, 7)};
    const QHash<int, float> counts{{1, 2.0f}, {2, 10.0f}, {3, 0.0f}, {4, 2.5f}, {5, 2.2f}};
    const StocktakingDifferencesReport report =
        StocktakingDifferencesReport::of(items, counts, texts);
    QCOMPARE(report.lines().size(), 4);
    // 3,335 prints 3,34 (and 24,00): the shortages printed add up to 27,34.
    QCOMPARE(report.shortages(), 27.34);
    QCOMPARE(report.surpluses(), 3.70);
    const QStringList page = pageTexts(report, 0);
    QVERIFY(page.contains(QStringLiteral("27,34")));
    QVERIFY(page.contains(QStringLiteral("3,70")));
    QVERIFY(!page.contains(QStringLiteral("Mąka")));
    COMPARE_WITH_REFERENCE(recorded(report), QStringLiteral("stocktaking_differences"));
}

QTEST_MAIN(TestStocktakingReports)
#include "tst_stocktakingreports.moc"
