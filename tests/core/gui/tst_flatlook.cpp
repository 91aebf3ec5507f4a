/*
 * Checks, for both a plain and an editable combo box, that the flat look applied once to the whole
 * application still paints the popup's current row in the palette's highlight colour and still
 * draws the drop-down arrow. Each check shows a real combo box, waits until it is exposed, then
 * grabs its pixels and measures them.
 */
#include "core/gui/flatlook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTest>

// The flat look must leave every drop-down list readable: the entry under the cursor in the
// selection's colours, and the arrow that says the box opens.
class TestFlatLook : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test function, so each data row sees the styled application.
    void initTestCase() { FlatLook::apply(*qApp); }
    void highlightedEntryIsReadable_data();
    void highlightedEntryIsReadable();
    // Same rows as the highlight check, so the arrow is checked on both kinds of box.
    void arrowIsDrawn_data() { highlightedEntryIsReadable_data(); }
    void arrowIsDrawn();
};

void TestFlatLook::highlightedEntryIsReadable_data()
{
    QTest::addColumn<bool>("editable");
    QTest::newRow("list") << false;
    QTest::newRow("editable list") << true;
}

void TestFlatLook::highlightedEntryIsReadable()
{
    QFETCH(bool, editable);
    QComboBox combo;
    combo.setEditable(editable);
    combo.addItems(
        {QStringLiteral("Hurtownia"), QStringLiteral("Piekarnia"), QStringLiteral("Mleczarnia")});
    combo.resize(240, 24);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    combo.showPopup();
    QAbstractItemView *view = combo.view();
    QTRY_VERIFY(view->isVisible());
    // Row 1 becomes current, so the view paints it in the selection's colours.
    view->setCurrentIndex(combo.model()->index(1, 0));
    const QRect row = view->visualRect(combo.model()->index(1, 0));
    // visualRect is in viewport coordinates, so the grabbed viewport image needs no mapping before
    // sampling.
    const QImage image = view->viewport()->grab().toImage();
    const QColor highlight = view->palette().color(QPalette::Highlight);
    // Right of the text, inside the row: the selection's colour, not the list's white.
    const QColor seen = image.pixelColor(row.left() + row.width() * 3 / 4, row.center().y());
    // Sum of channel differences; e.g. a white (255,255,255) pixel against a highlight of
    // (48,140,198) gives 207+115+57=379, far above the limit.
    const int distance = std::abs(seen.red() - highlight.red()) +
                         std::abs(seen.green() - highlight.green()) +
                         std::abs(seen.blue() - highlight.blue());
    QVERIFY2(distance < 30,
             qPrintable(seen.name() + QStringLiteral(" instead of ") + highlight.name()));
    combo.hidePopup();
}

void TestFlatLook::arrowIsDrawn()
{
    QFETCH(bool, editable);
    QComboBox combo;
    combo.setEditable(editable);
    combo.addItem(QStringLiteral("kg"));
    combo.resize(240, 24);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    const QImage image = combo.grab().toImage();
    // An arrow spans several columns; a border line is one.
    int darkColumns = 0;
    // The 15 columns from 18 to 4 pixels in from the right edge, e.g. 222 to 236 in a 240-pixel
    // box; 3 pixels are skipped at top and bottom to miss the frame.
    for (int x = image.width() - 18; x < image.width() - 3; ++x) {
        int dark = 0;
        for (int y = 3; y < image.height() - 3; ++y)
            dark += image.pixelColor(x, y).lightness() < 110 ? 1 : 0;
        // A column counts once, however many dark pixels it holds.
        darkColumns += dark > 0 ? 1 : 0;
    }
    QVERIFY2(
        darkColumns >= 3,
        qPrintable(QStringLiteral("%1 dark columns where the arrow belongs").arg(darkColumns)));
}

QTEST_MAIN(TestFlatLook)
#include "tst_flatlook.moc"
