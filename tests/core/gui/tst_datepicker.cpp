#include "core/gui/datepicker.h"
#include "modaldriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

enum class Answer
{
    Enter,
    Return,
    Escape
};

// The open calendar, if any.
DatePicker *openCalendar()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *popup = qobject_cast<DatePicker *>(top); popup && popup->isVisible())
            return popup;
    }
    return nullptr;
}

// Runs `step` on the calendar that `open` brings up; `ran` tells whether it came up and `leftOpen`
// whether the step left it open (it is then closed so that the test cannot hang).
struct CalendarRun
{
    bool ran = false;
    bool leftOpen = false;
};

CalendarRun onCalendar(const std::function<void()> &open,
                       const std::function<void(DatePicker *, QCalendarWidget *)> &step)
{
    CalendarRun run;
    run.ran = whileModal(
        open,
        [&](QDialog &dialog) {
            auto *popup = qobject_cast<DatePicker *>(&dialog);
            step(popup,
                 popup ? popup->findChild<QCalendarWidget *>(QStringLiteral("calendar")) : nullptr);
        },
        &run.leftOpen);
    return run;
}

} // namespace

Q_DECLARE_METATYPE(Answer)

class TestDatePicker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pick_data();
    void pick();
    void opensOnToday_data();
    void opensOnToday();
    void opensUnderThePicture();
    void hintInTheMainWindow();
    void keyboardWorksAtOnce_data();
    void keyboardWorksAtOnce();
    void singleClickOnlyHighlights();

private:
    std::unique_ptr<QMainWindow> m_window;
    QLineEdit *m_field = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_hintPanel = nullptr;
};

void TestDatePicker::init()
{
    m_window = std::make_unique<QMainWindow>();
    auto *form = new QWidget(m_window.get());
    auto *layout = new QVBoxLayout(form);
    m_field = new QLineEdit(form);
    m_field->setObjectName(QStringLiteral("dateField"));
    m_picture = new QLabel(QStringLiteral("[]"), form);
    layout->addWidget(m_field);
    layout->addWidget(m_picture);
    m_window->setCentralWidget(form);
    m_hintPanel = new QLabel(m_window->statusBar());
    m_hintPanel->setObjectName(QStringLiteral("hintPanel"));
    m_window->statusBar()->addWidget(m_hintPanel, 1);
    m_window->resize(400, 300);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestDatePicker::cleanup()
{
    m_window.reset();
}

void TestDatePicker::pick_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("opensOn"); // invalid: today, checked elsewhere
    QTest::addColumn<QDate>("chosen");  // the day the user moves to; invalid: stays put
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("result");

    const QDate march15(2026, 3, 15);
    QTest::newRow("Enter takes the day shown")
        << "2026-03-15" << march15 << QDate() << Answer::Enter << "2026-03-15";
    QTest::newRow("Enter takes another day")
        << "2026-03-15" << march15 << QDate(2026, 4, 2) << Answer::Enter << "2026-04-02";
    QTest::newRow("Return takes the day")
        << "2026-03-15" << march15 << QDate(2025, 12, 31) << Answer::Return << "2025-12-31";
    QTest::newRow("blanks around the date")
        << " 2026-03-15 " << march15 << QDate() << Answer::Enter << "2026-03-15";
    QTest::newRow("Esc keeps the field")
        << "2026-03-15" << march15 << QDate(2026, 4, 2) << Answer::Escape << "2026-03-15";
    QTest::newRow("Esc keeps text that is no date")
        << "jutro" << QDate() << QDate(2026, 4, 2) << Answer::Escape << "jutro";
    QTest::newRow("a day replaces text that is no date")
        << "jutro" << QDate() << QDate(2026, 2, 1) << Answer::Enter << "2026-02-01";
}

void TestDatePicker::pick()
{
    QFETCH(QString, text);
    QFETCH(QDate, opensOn);
    QFETCH(QDate, chosen);
    QFETCH(Answer, answer);
    QFETCH(QString, result);

    m_field->setText(text);
    QDate opened;
    bool taken = false;
    const CalendarRun script = onCalendar([&] { taken = DatePicker::pickInto(m_field, m_picture); },
                                          [&](DatePicker *, QCalendarWidget *calendar) {
                                              QVERIFY(calendar);
                                              opened = calendar->selectedDate();
                                              if (chosen.isValid())
                                                  calendar->setSelectedDate(chosen);
                                              const Qt::Key key =
                                                  answer == Answer::Enter    ? Qt::Key_Enter
                                                  : answer == Answer::Return ? Qt::Key_Return
                                                                             : Qt::Key_Escape;
                                              QTest::keyClick(calendar, key);
                                          });

    QVERIFY(script.ran);
    QVERIFY(!script.leftOpen);
    QCOMPARE(taken, answer != Answer::Escape);
    QCOMPARE(m_field->text(), result);
    if (opensOn.isValid())
        QCOMPARE(opened, opensOn);
    QVERIFY(!openCalendar());
}

void TestDatePicker::opensOnToday_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("words") << "jutro";
    QTest::newRow("no such day") << "2026-02-30";
    QTest::newRow("other order") << "15-03-2026";
    QTest::newRow("date and more") << "2026-03-15x";
}

void TestDatePicker::opensOnToday()
{
    QFETCH(QString, text);

    m_field->setText(text);
    QDate opened;
    const QDate before = QDate::currentDate();
    bool taken = false;
    const CalendarRun script = onCalendar([&] { taken = DatePicker::pickInto(m_field, m_picture); },
                                          [&](DatePicker *, QCalendarWidget *calendar) {
                                              opened = calendar->selectedDate();
                                              QTest::keyClick(calendar, Qt::Key_Enter);
                                          });
    QVERIFY(taken);
    const QDate after = QDate::currentDate();

    QVERIFY(script.ran);
    QVERIFY2(opened == before || opened == after, qPrintable(opened.toString(Qt::ISODate)));
    QCOMPARE(m_field->text(), opened.toString(QStringLiteral("yyyy-MM-dd")));
}

void TestDatePicker::opensUnderThePicture()
{
    m_field->setText(QStringLiteral("2026-03-15"));
    QPoint at;
    const CalendarRun script = onCalendar([&] { DatePicker::pickInto(m_field, m_picture); },
                                          [&](DatePicker *popup, QCalendarWidget *calendar) {
                                              at = popup->pos();
                                              QTest::keyClick(calendar, Qt::Key_Escape);
                                          });

    QVERIFY(script.ran);
    // 120 twips right of the picture and 450 below its top.
    QCOMPARE(at, m_picture->mapToGlobal(QPoint(0, 0)) + QPoint(8, 30));
}

void TestDatePicker::hintInTheMainWindow()
{
    m_hintPanel->setText(QStringLiteral(" Poprzednia podpowiedź."));
    QString shown;
    const CalendarRun script =
        onCalendar([&] { DatePicker::pickInto(m_field, m_picture); },
                   [&](DatePicker *, QCalendarWidget *calendar) {
                       const QPointF inside(5, 5);
                       QEnterEvent enter(inside, inside, calendar->mapToGlobal(inside));
                       QCoreApplication::sendEvent(calendar, &enter);
                       shown = m_hintPanel->text();
                       QTest::keyClick(calendar, Qt::Key_Escape);
                   });

    QVERIFY(script.ran);
    QCOMPARE(shown, QStringLiteral(" Wskaż datę (kliknij dwa razy lub enter), Naciśnij Esc aby "
                                   "wyjść bez zmiany daty."));
}

void TestDatePicker::keyboardWorksAtOnce_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("result");
    QTest::newRow("Enter") << QList<int>{Qt::Key_Enter} << "2026-03-15";
    QTest::newRow("right, Enter") << QList<int>{Qt::Key_Right, Qt::Key_Enter} << "2026-03-16";
    QTest::newRow("down, Return") << QList<int>{Qt::Key_Down, Qt::Key_Return} << "2026-03-22";
    QTest::newRow("left, Esc") << QList<int>{Qt::Key_Left, Qt::Key_Escape} << "2026-03-15";
}

// Keys go wherever the focus is the moment the calendar opens, with no click first.
void TestDatePicker::keyboardWorksAtOnce()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, result);
    m_field->setText(QStringLiteral("2026-03-15"));
    QString hintLine;
    const CalendarRun script =
        onCalendar([&] { DatePicker::pickInto(m_field, m_picture); },
                   [&](DatePicker *popup, QCalendarWidget *) {
                       if (auto *line = popup->findChild<QLabel *>(QStringLiteral("popupHint")))
                           hintLine = line->text();
                       for (int key : keys) {
                           QWidget *focus = QApplication::focusWidget();
                           QVERIFY(focus && popup->isAncestorOf(focus));
                           QTest::keyClick(focus, Qt::Key(key));
                       }
                   });
    QVERIFY(script.ran);
    QVERIFY(!script.leftOpen);
    QCOMPARE(m_field->text(), result);
    QCOMPARE(hintLine, DatePicker::popupHint);
}

void TestDatePicker::singleClickOnlyHighlights()
{
    m_field->setText(QStringLiteral("2026-03-15"));
    bool stayedOpen = false;
    QDate highlighted;
    const CalendarRun script =
        onCalendar([&] { DatePicker::pickInto(m_field, m_picture); },
                   [&](DatePicker *popup, QCalendarWidget *calendar) {
                       auto *days = calendar->findChild<QAbstractItemView *>();
                       QVERIFY(days);
                       // The 18th: the row after the 15th (a Sunday), three columns in.
                       const QModelIndex current = days->currentIndex();
                       const QModelIndex target =
                           days->model()->index(current.row() + 1, current.column() - 4);
                       QTest::mouseClick(days->viewport(), Qt::LeftButton, {},
                                         days->visualRect(target).center());
                       stayedOpen = popup->isVisible();
                       highlighted = calendar->selectedDate();
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
                   });
    QVERIFY(script.ran);
    QVERIFY(stayedOpen);
    QCOMPARE(highlighted, QDate(2026, 3, 18));
    QCOMPARE(m_field->text(), QStringLiteral("2026-03-18"));
}

QTEST_MAIN(TestDatePicker)
#include "tst_datepicker.moc"
