#include "core/recordtablemodel.h"
#include "core/tabletext.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

struct Item
{
    int id = 0;
    QString name;
    float amount = 0;
    int group = 0;
};

ListLayout<Item> itemLayout()
{
    ListLayout<Item> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 400, Qt::AlignRight, {}},
        {QStringLiteral("Nazwa"), 2000, Qt::AlignLeft, [](const Item &i) { return i.name; }},
        {QStringLiteral("Ilość"), 900, Qt::AlignRight,
         [](const Item &i) { return QString::number(i.amount, 'f', 2); }},
    };
    layout.key = [](const Item &i) { return i.id; };
    layout.band = [](const Item &i) { return QVariant(i.group); };
    layout.background = [](const Item &i) { return i.amount < 0 ? QColor(Qt::yellow) : QColor(); };
    layout.marked = [](const Item &i) { return i.id == 7; };
    return layout;
}

} // namespace

class TestRecordTableModel : public QObject
{
    Q_OBJECT

private slots:
    void passesTheModelTester();
    void showsRecordsThroughTheLayout();
    void bandsAlternateWhereTheGroupChanges();
    void clipboardTextFollowsTheLayout();
};

void TestRecordTableModel::passesTheModelTester()
{
    RecordTableModel<Item> model(itemLayout());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRecords({{3, QStringLiteral("Mąka"), 2.5f, 1}, {7, QStringLiteral("Jaja"), -1, 1}});
    model.setRecords({});
    model.setRecords({{4, QStringLiteral("Sól"), 1, 2}});
}

void TestRecordTableModel::showsRecordsThroughTheLayout()
{
    RecordTableModel<Item> model(itemLayout());
    model.setMarker(QStringLiteral("marker"));
    model.setRecords({{3, QStringLiteral("Mąka"), 2.5f, 1}, {7, QStringLiteral("Jaja"), -1, 1}});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("2")); // ordinal
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Mąka"));
    QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("-1.00"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Ilość"));
    QCOMPARE(model.keyAt(1), 7);
    QCOMPARE(model.keyAt(5), 0);
    QCOMPARE(model.rowOfKey(7), 1);
    QCOMPARE(model.rowOfKey(99), -1);
    QCOMPARE(model.record(1).amount, -1.0f);
    QCOMPARE(model.data(model.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QCOMPARE(model.data(model.index(1, 0), Qt::DecorationRole).toString(),
             QStringLiteral("marker"));
    QVERIFY(!model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    QCOMPARE(model.columnWidthTwips(1), 2000);
}

void TestRecordTableModel::bandsAlternateWhereTheGroupChanges()
{
    RecordTableModel<Item> model(itemLayout());
    model.setRecords({{1, {}, 1, 5}, {2, {}, 1, 5}, {3, {}, 1, 6}, {4, {}, 1, 8}, {5, {}, 1, 8}});
    const QList<QColor> expected{Qt::white, Qt::white, ListColours::band, Qt::white, Qt::white};
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(model.data(model.index(row, 1), Qt::BackgroundRole).value<QColor>(),
                 expected.at(row));
}

void TestRecordTableModel::clipboardTextFollowsTheLayout()
{
    RecordTableModel<Item> model(itemLayout());
    model.setRecords({{3, QStringLiteral("Mąka"), 2.5f, 1}});
    QCOMPARE(tableText(model), QStringLiteral("Lp\tNazwa\tIlość\t\r\n1\tMąka\t2.50\t\r\n"));
}

QTEST_GUILESS_MAIN(TestRecordTableModel)
#include "tst_recordtablemodel.moc"
