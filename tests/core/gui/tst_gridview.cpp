#include "core/gui/gridview.h"
#include "core/numbers.h"
#include "core/recordtablemodel.h"
#include "core/twips.h"
#include "ordering/orderlist.h"

#include <QStyle>
#include <QTest>

// A figure cut to "28 366…" reads as another figure: every right-aligned column is as wide as
// its widest cell, while text columns keep the widths the window was laid out for.
class TestGridView : public QObject
{
    Q_OBJECT

private slots:
    void figureColumnsShowTheirWidestValue_data();
    void figureColumnsShowTheirWidestValue();
};

namespace {

// Whether the grid shows the cell's text whole: the item draws its text inside the cell less a
// margin on either side, and elides what does not fit.
bool shownWhole(const GridView &grid, int column, const QString &text)
{
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return QFontMetrics(grid.font()).horizontalAdvance(text) + 2 * margin <=
           grid.columnWidth(column);
}

} // namespace

void TestGridView::figureColumnsShowTheirWidestValue_data()
{
    QTest::addColumn<float>("quantity");
    QTest::addColumn<int>("rows");

    QTest::newRow("five digits") << 28366.0f << 3;
    QTest::newRow("seven digits") << 1234567.5f << 3;
    QTest::newRow("a thousand rows") << 99999.99f << 1000;
}

void TestGridView::figureColumnsShowTheirWidestValue()
{
    QFETCH(float, quantity);
    QFETCH(int, rows);
    const ListLayout<OrderList::Row> layout = OrderList::rowLayout();
    RecordTableModel<OrderList::Row> model(layout);
    GridView grid;
    grid.setTableModel(&model, 600);
    const int nameWidth = grid.columnWidth(1);
    QList<OrderList::Row> records;
    for (int row = 0; row < rows; ++row)
        records << OrderList::Row{row + 1,
                                  std::nullopt,
                                  QStringLiteral("Bardzo długa nazwa produktu, której kolumna nie "
                                                 "rośnie %1")
                                      .arg(row),
                                  QStringLiteral("kg"),
                                  row == rows / 2 ? quantity : 1.0f,
                                  std::nullopt,
                                  false,
                                  false};
    model.setRecords(records);
    grid.show();

    const QString widest = Numbers::format(quantity, Numbers::Format::Grouped2);
    QVERIFY2(shownWhole(grid, 3, widest),
             qPrintable(QStringLiteral("%1 in %2 px").arg(widest).arg(grid.columnWidth(3))));
    QVERIFY(shownWhole(grid, 0, QString::number(rows)));
    QCOMPARE(grid.columnWidth(1), nameWidth);
    int columns = 0;
    for (int column = 0; column < model.columnCount(); ++column)
        columns += grid.columnWidth(column);
    QVERIFY(grid.naturalWidth() > columns);

    // A shorter list gives the columns their own widths back.
    model.setRecords({});
    QCOMPARE(grid.columnWidth(3), Twips::toPixels(layout.columns.at(3).widthTwips));
}

QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
