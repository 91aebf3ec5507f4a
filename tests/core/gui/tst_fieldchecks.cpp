#include "core/gui/fieldchecks.h"
#include "scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// A dialog's worth of fields: the one being checked and another that holds the
// keyboard focus while the check runs, as after the user pressed a button.
class Form
{
public:
    Form()
    {
        other = new QLineEdit(&window);
        number = new QLineEdit(&window);
        number->move(0, 30);
        combo = new QComboBox(&window);
        combo->move(0, 60);
        window.resize(200, 100);
    }

    bool open()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        other->setFocus(Qt::OtherFocusReason);
        return other->hasFocus();
    }

    QWidget window;
    QLineEdit *other = nullptr;
    QLineEdit *number = nullptr;
    QComboBox *combo = nullptr;
};

class TestFieldChecks : public QObject
{
    Q_OBJECT

private slots:
    void sprawdzLiczbe_data();
    void sprawdzLiczbe();
    void sprawdzPusty_data();
    void sprawdzPusty();
    void sprawdzWybor_data();
    void sprawdzWybor();

private:
    static void verifyOutcome(bool result, bool passes, QWidget *field, const Form &form,
                              const ScriptedPrompter &prompter, const QString &message);
};

// A passing field leaves everything as it was; a failing one shows its message
// (centred, kind 0, default title) and takes the keyboard focus.
void TestFieldChecks::verifyOutcome(bool result, bool passes, QWidget *field, const Form &form,
                                    const ScriptedPrompter &prompter, const QString &message)
{
    QCOMPARE(result, passes);
    if (passes) {
        QVERIFY(prompter.messages().isEmpty());
        QVERIFY(form.other->hasFocus());
        return;
    }
    QCOMPARE(prompter.messages().size(), 1);
    const ScriptedPrompter::Message &shown = prompter.messages().constFirst();
    QVERIFY(!shown.question);
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.kind, 0);
    QCOMPARE(shown.alignment, Alignment::Center);
    QVERIFY(shown.title.isEmpty());
    QTRY_VERIFY(field->hasFocus());
}

void TestFieldChecks::sprawdzLiczbe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");

    QTest::newRow("decimal comma") << "2,5" << true;
    QTest::newRow("decimal point") << "2.5" << true;
    QTest::newRow("negative with blanks") << " -3 " << true;
    QTest::newRow("whole") << "12" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("exponent") << "1e30" << false;
    QTest::newRow("two commas") << "2,5,1" << false;
    QTest::newRow("unit after") << "3 kg" << false;
}

void TestFieldChecks::sprawdzLiczbe()
{
    QFETCH(QString, text);
    QFETCH(bool, passes);

    Form form;
    QVERIFY(form.open());
    form.number->setText(text);
    ScriptedPrompter prompter;
    const QString message = QStringLiteral("Błędna ilość!");

    const bool result = FieldChecks::checkNumber(form.number, message, prompter);
    verifyOutcome(result, passes, form.number, form, prompter, message);
    QCOMPARE(form.number->text(), text);
}

void TestFieldChecks::sprawdzPusty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");

    QTest::newRow("text") << "Mąka" << true;
    QTest::newRow("one blank counts") << " " << true;
    QTest::newRow("blanks count") << "   " << true;
    QTest::newRow("empty") << "" << false;
}

void TestFieldChecks::sprawdzPusty()
{
    QFETCH(QString, text);
    QFETCH(bool, passes);

    Form form;
    QVERIFY(form.open());
    form.number->setText(text);
    ScriptedPrompter prompter;
    const QString message = QStringLiteral("Podaj nazwę produktu!");

    const bool result = FieldChecks::checkNotEmpty(form.number, message, prompter);
    verifyOutcome(result, passes, form.number, form, prompter, message);
}

void TestFieldChecks::sprawdzWybor_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("passes");

    const QStringList units{QStringLiteral("kg"), QStringLiteral("szt"), QStringLiteral("l")};
    QTest::newRow("item selected") << false << units << 1 << false << QString() << true;
    QTest::newRow("nothing selected") << false << units << -1 << false << QString() << false;
    QTest::newRow("empty list") << false << QStringList() << -1 << false << QString() << false;
    QTest::newRow("editable, typed") << true << QStringList() << -1 << true << "opak" << true;
    QTest::newRow("editable, blank typed") << true << QStringList() << -1 << true << " " << true;
    QTest::newRow("editable, item selected") << true << units << 2 << false << QString() << true;
    QTest::newRow("editable, empty") << true << QStringList() << -1 << false << QString() << false;
    // The text in the field counts, not the list behind it.
    QTest::newRow("editable, item text erased") << true << units << 0 << true << QString() << false;
}

void TestFieldChecks::sprawdzWybor()
{
    QFETCH(bool, editable);
    QFETCH(QStringList, items);
    QFETCH(int, selected);
    QFETCH(bool, type);
    QFETCH(QString, typed);
    QFETCH(bool, passes);

    Form form;
    form.combo->setEditable(editable);
    form.combo->addItems(items);
    form.combo->setCurrentIndex(selected);
    if (type)
        form.combo->setEditText(typed);
    QVERIFY(form.open());
    ScriptedPrompter prompter;
    const QString message = QStringLiteral("Wybierz jednostkę!");

    const bool result = FieldChecks::checkChosen(form.combo, message, prompter);
    verifyOutcome(result, passes, form.combo, form, prompter, message);
}

QTEST_MAIN(TestFieldChecks)
#include "tst_fieldchecks.moc"
