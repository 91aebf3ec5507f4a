#include "core/gui/datepicker.h"

#include "core/dates.h"
#include "core/twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
constexpr int hintHeight = 16;
} // namespace

DatePicker::DatePicker(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("Kalendarz"));
    // Wide enough for the longest weekday heading ("niedz.") in the program's font.
    const QFontMetrics metrics(font());
    int heading = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        heading = std::max(
            heading,
            metrics.horizontalAdvance(QLocale(QLocale::Polish).dayName(day, QLocale::ShortFormat)));
    const int width = std::max(Twips::toPixels(2910) + 40, 7 * (heading + 12) + 8);
    setFixedSize(width, Twips::toPixels(2820) + 30 + hintHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);
    auto *line = new QLabel(popupHint, this);
    line->setObjectName(QStringLiteral("popupHint"));
    line->setAlignment(Qt::AlignCenter);
    line->setFixedHeight(hintHeight);
    QFont small = line->font();
    small.setPointSizeF(7.5);
    line->setFont(small);
    layout->addWidget(line);

    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    m_calendar->installEventFilter(this);
    for (QWidget *child : m_calendar->findChildren<QWidget *>())
        child->installEventFilter(this);
}

void DatePicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The days' grid takes the keyboard at once: arrows move, Enter takes, Esc leaves.
    if (auto *days = m_calendar->findChild<QAbstractItemView *>())
        days->setFocus(Qt::PopupFocusReason);
    else
        m_calendar->setFocus(Qt::PopupFocusReason);
}

void DatePicker::setDate(const QDate &date)
{
    m_calendar->setSelectedDate(date);
}

QDate DatePicker::date() const
{
    return m_calendar->selectedDate();
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    } else if (event->type() == QEvent::Enter) {
        // The main window's hint panel tells how to use the calendar.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<QMainWindow *>(top)) {
                if (QWidget *panel = window->findChild<QWidget *>(QStringLiteral("hintPanel")))
                    panel->setProperty("text", hint);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool DatePicker::pickInto(QLineEdit *field, QWidget *picture)
{
    DatePicker popup(field ? field->window() : nullptr);
    const QDate typed = field ? Dates::fromText(field->text().trimmed()) : QDate();
    popup.setDate(typed.isValid() ? typed : QDate::currentDate());
    if (picture) {
        // Under the picture: (picture left + 120, picture top + 450) in twips.
        const QPoint anchor = picture->mapToGlobal(QPoint(0, 0));
        popup.move(anchor + QPoint(Twips::toPixels(120), Twips::toPixels(450)));
    }
    if (popup.exec() != QDialog::Accepted || !field)
        return false;
    field->setText(Dates::toText(popup.date()));
    return true;
}
