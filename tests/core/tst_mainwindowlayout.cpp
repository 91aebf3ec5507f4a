/*
 * Checks the main window's layout rules as pure functions in twips, with no widgets created. The
 * rules place the tab area, button column, bottom bar, stock list, card and inner tabs for a
 * client size and status bar height. They also raise a size to the minimum, stack the visible meal
 * frames, and write a RecordTableModel out as tab-separated text. Each test is data-driven, one
 * row per case, with the expected numbers written out, so a change to any offset shows at once.
 */
#include "core/mainwindowlayout.h"
#include "core/recordtablemodel.h"
#include "core/tabletext.h"

#include <QTest>

using MainWindowLayout::Geometry;

class TestMainWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void compute_data();
    void compute();
    void atLeastMinimum_data();
    void atLeastMinimum();
    void stackMealFrames_data();
    void stackMealFrames();
    void tableText_data();
    void tableText();
};

void TestMainWindowLayout::compute_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("statusBar");
    QTest::addColumn<QRect>("tabs");
    QTest::addColumn<int>("buttonColumnHeight");
    QTest::addColumn<QRect>("bottomBar");
    QTest::addColumn<int>("stockListWidth");
    QTest::addColumn<int>("cardLeft");
    QTest::addColumn<int>("cardWidth");
    QTest::addColumn<QRect>("exitButton");
    QTest::addColumn<QPoint>("innerTabs");

    // At the minimum width half of what the list may take is 7852, so the cap
    // of 7450 already holds there.
    QTest::newRow("minimum client, no status bar")
        << QSize(17205, 9360) << 0 << QRect(30, 30, 17145, 9300) << 8410
        << QRect(1260, 8805, 15810, 420) << 7450 << 8800 << 8255 << QRect(105, 8835, 1140, 405)
        << QPoint(3457, 1515);
    // Worked: the tabs are inset 30 on each side and lose the status bar, 12000 − 60 − 300 = 11640
    // high. The button column is 890 shorter, 10750. The bottom bar's top is 495 above the tab
    // bottom, 11145, and the bar is 1335 narrower than the tabs. The exit button sits 30 below
    // that top.
    QTest::newRow("20000 wide with a status bar")
        << QSize(20000, 12000) << 300 << QRect(30, 30, 19940, 11640) << 10750
        << QRect(1260, 11145, 18605, 420) << 7450 << 8800 << 11050 << QRect(105, 11175, 1140, 405)
        << QPoint(4855, 2685);
    // The inner tabs sit at half the room left around a 10230 by 6270 box, truncated: (29940 −
    // 10230) / 2 = 9855 and (19595 − 6270) / 2 = 6662.
    QTest::newRow("large, odd status bar")
        << QSize(30000, 20000) << 345 << QRect(30, 30, 29940, 19595) << 18705
        << QRect(1260, 19100, 28605, 420) << 7450 << 8800 << 21050 << QRect(105, 19130, 1140, 405)
        << QPoint(9855, 6662);
    // Below the minimum the window never lays out, but the rule itself takes
    // half of what is left beside the button column.
    QTest::newRow("narrower than the cap")
        << QSize(16000, 9360) << 0 << QRect(30, 30, 15940, 9300) << 8410
        << QRect(1260, 8805, 14605, 420) << 7250 << 8600 << 7250 << QRect(105, 8835, 1140, 405)
        << QPoint(2855, 1515);
}

void TestMainWindowLayout::compute()
{
    QFETCH(QSize, client);
    QFETCH(int, statusBar);
    QFETCH(QRect, tabs);
    QFETCH(int, buttonColumnHeight);
    QFETCH(QRect, bottomBar);
    QFETCH(int, stockListWidth);
    QFETCH(int, cardLeft);
    QFETCH(int, cardWidth);
    QFETCH(QRect, exitButton);
    QFETCH(QPoint, innerTabs);

    const Geometry g = MainWindowLayout::compute(client, statusBar);
    QCOMPARE(g.tabs, tabs);
    QCOMPARE(g.buttonColumnHeight, buttonColumnHeight);
    QCOMPARE(g.bottomBar, bottomBar);

    QCOMPARE(g.stockList.left(), 1320);
    // The list is half of the tab width less 1440, truncated, and capped at 7450. In the narrow
    // row, (15940 − 1440) / 2 = 7250 stays under the cap. The card then starts at 1320 + 7250 + 30
    // = 8600 and is 15940 − 8600 − 90 = 7250 wide.
    QCOMPARE(g.stockList.width(), stockListWidth);
    QCOMPARE(g.stockCard.left(), cardLeft);
    QCOMPARE(g.stockCard.width(), cardWidth);
    QCOMPARE(g.stockCard.top(), g.stockList.top());
    QCOMPARE(g.stockCard.height(), g.stockList.height());
    // Below the list the tab area keeps room for the 420-high bottom bar plus a further 120.
    QCOMPARE(g.stockList.height(), tabs.height() - g.stockList.top() - 420 - 120);
    // The copy icon and both pictures keep fixed offsets from the card's left edge, so they move
    // with it.
    QCOMPARE(g.stockCopyIconLeft, cardLeft + 60);
    QCOMPARE(g.quantityPictureLeft, cardLeft + 1060);
    QCOMPARE(g.valuePictureLeft, cardLeft + 4105);

    QCOMPARE(g.menuList.height(), g.stockList.height());
    // The menu product list starts 30 to the right of the meal frames and stops 90 short of the
    // tab area's right edge.
    QCOMPARE(g.menuProducts.left(),
             MainWindowLayout::mealFrameLeft + MainWindowLayout::mealFrameWidth + 30);
    QCOMPARE(g.menuProducts.width(), tabs.width() - g.menuProducts.left() - 90);
    QCOMPARE(g.menuCopyIconLeft, g.menuProducts.left() + 60);
    QCOMPARE(g.titleStrip.width(), tabs.width() - 150);

    QCOMPARE(g.exitButton, exitButton);
    QCOMPARE(g.innerTabs.topLeft(), innerTabs);
    QCOMPARE(g.innerTabs.size(), MainWindowLayout::innerTabs);
}

void TestMainWindowLayout::atLeastMinimum_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("expected");

    // Each side is raised to the minimum on its own, and a side already large enough is kept as
    // given.
    QTest::newRow("both too small") << QSize(10000, 5000) << QSize(17205, 9360);
    QTest::newRow("one twip short each way") << QSize(17204, 9359) << QSize(17205, 9360);
    QTest::newRow("only too low") << QSize(20000, 5000) << QSize(20000, 9360);
    QTest::newRow("only too narrow") << QSize(10000, 12000) << QSize(17205, 12000);
    QTest::newRow("exactly the minimum") << QSize(17205, 9360) << QSize(17205, 9360);
    QTest::newRow("larger") << QSize(25000, 14000) << QSize(25000, 14000);
}

void TestMainWindowLayout::atLeastMinimum()
{
    QFETCH(QSize, client);
    QFETCH(QSize, expected);
    QCOMPARE(MainWindowLayout::atLeastMinimum(client), expected);
}

void TestMainWindowLayout::stackMealFrames_data()
{
    QTest::addColumn<QString>("shown"); // one character per meal: 'x' shown, '-' hidden
    QTest::addColumn<bool>("costShown");
    QTest::addColumn<QList<int>>("tops"); // of the shown frames, in order
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("nutritionTop");

    // Shown frames close up from 870, each stepping by the frame height less 30: 870, 870 + 1725 =
    // 2595, 4320. With costs shown, frames are 2085 high and step by 2055.
    QTest::newRow("all shown") << "xxx" << false << QList<int>{870, 2595, 4320} << 1755 << 5985;
    QTest::newRow("all shown, costs")
        << "xxx" << true << QList<int>{870, 2925, 4980} << 2085 << 6975;
    QTest::newRow("middle hidden") << "x-x" << false << QList<int>{870, 2595} << 1755 << 4260;
    QTest::newRow("middle hidden, costs") << "x-x" << true << QList<int>{870, 2925} << 2085 << 4920;
    QTest::newRow("first hidden") << "-xx" << false << QList<int>{870, 2595} << 1755 << 4260;
    QTest::newRow("first hidden, costs") << "-xx" << true << QList<int>{870, 2925} << 2085 << 4920;
    QTest::newRow("last hidden") << "xx-" << false << QList<int>{870, 2595} << 1755 << 4260;
    QTest::newRow("only the last") << "--x" << true << QList<int>{870} << 2085 << 2865;
    // The nutrition block sits 60 above where the next frame would start: 870 + 3 × 1725 − 60 =
    // 5985. With no frame shown it is 870 − 60 = 810.
    QTest::newRow("all hidden") << "---" << false << QList<int>{} << 1755 << 810;
    QTest::newRow("all hidden, costs") << "---" << true << QList<int>{} << 2085 << 810;
}

void TestMainWindowLayout::stackMealFrames()
{
    QFETCH(QString, shown);
    QFETCH(bool, costShown);
    QFETCH(QList<int>, tops);
    QFETCH(int, height);
    QFETCH(int, nutritionTop);

    const std::array<bool, 3> visible{shown.at(0) == QLatin1Char('x'),
                                      shown.at(1) == QLatin1Char('x'),
                                      shown.at(2) == QLatin1Char('x')};
    const MainWindowLayout::MealFrames frames =
        MainWindowLayout::stackMealFrames(visible, costShown);

    QList<int> shownTops;
    // Every frame gets the height, hidden ones included, but only the shown frames' tops are
    // compared.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(frames.height[i], height);
        if (visible[i])
            shownTops << frames.top[i];
    }
    QCOMPARE(shownTops, tops);
    QCOMPARE(frames.nutritionTop, nutritionTop);
}

void TestMainWindowLayout::tableText_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("expected");

    // Every cell, the last one included, is followed by a tab, and each line ends in CR LF.
    QTest::newRow("empty list: the header line only")
        << QList<QStringList>{} << QStringLiteral("Lp\tNazwa\tCena\t\r\n");
    QTest::newRow("two rows")
        << QList<QStringList>{{QStringLiteral("1"), QStringLiteral("Mąka"), QStringLiteral("2,50")},
                              {QStringLiteral("2"), QStringLiteral("Cukier"),
                               QStringLiteral("3,10")}}
        << QStringLiteral("Lp\tNazwa\tCena\t\r\n1\tMąka\t2,50\t\r\n2\tCukier\t3,10\t\r\n");
    // QStringList::value returns an empty string past the end, so the one-cell second row still
    // fills all three columns.
    QTest::newRow("empty cells keep their tabs")
        << QList<QStringList>{{QStringLiteral("1"), QString(), QString()}, {QStringLiteral("2")}}
        << QStringLiteral("Lp\tNazwa\tCena\t\r\n1\t\t\t\r\n2\t\t\t\r\n");
}

void TestMainWindowLayout::tableText()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, expected);

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // cell(n) builds the getter that reads column n from a record.
    const auto cell = [](int column) {
        return [column](const QStringList &cells) { return cells.value(column); };
    };
    ListLayout<QStringList> layout;
    layout.columns = {{QStringLiteral("Lp"), 500, right, cell(0)},
                      {QStringLiteral("Nazwa"), 3500, Qt::AlignLeft, cell(1)},
                      {QStringLiteral("Cena"), 1000, right, cell(2)}};
    RecordTableModel<QStringList> model(layout);
    model.setRecords(rows);

    // The leading :: picks the free function tableText, which the slot of the same name would
    // otherwise hide inside this class.
    QCOMPARE(::tableText(model), expected);
}

QTEST_GUILESS_MAIN(TestMainWindowLayout)
#include "tst_mainwindowlayout.moc"
