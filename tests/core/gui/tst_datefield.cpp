#include "core/gui/datefield.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

class TestDateField : public QObject
{
    Q_OBJECT

private slots:
    void pastedAndTypedDates_data();
    void pastedAndTypedDates();
};

void TestDateField::pastedAndTypedDates_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("leading blank") << " 2024-12-31"
                                   << ""
                                   << "2024-12-31";
    QTest::newRow("blanks both sides") << "  2024-12-31  "
                                       << ""
                                       << "2024-12-31";
    QTest::newRow("plain") << "2024-12-31"
                           << ""
                           << "2024-12-31";
    QTest::newRow("an eleventh key is not taken") << "2024-12-31"
                                                  << "5"
                                                  << "2024-12-31";
    QTest::newRow("too long after trimming is cut at ten") << "2024-12-311"
                                                           << ""
                                                           << "2024-12-31";
    QTest::newRow("typed by hand") << ""
                                   << "2024-3-5"
                                   << "2024-3-5";
}

void TestDateField::pastedAndTypedDates()
{
    QFETCH(QString, pasted);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QLineEdit field;
    DateField::limit(&field);
    field.show();
    field.setFocus();
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    }
    if (!typed.isEmpty())
        QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), result);
}

QTEST_MAIN(TestDateField)
#include "tst_datefield.moc"
