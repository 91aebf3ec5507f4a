#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLineEdit;
class QWidget;

// `Kalendarz`: the month calendar that opens under the small calendar picture
// beside a date field. Enter or a double-click takes the day, Esc keeps the
// field as it was.
class DatePicker : public QDialog
{
    Q_OBJECT

public:
    explicit DatePicker(QWidget *parent = nullptr);

    void setDate(const QDate &date);
    QDate date() const;

    // Opens under `picture` on the date of `field` (today when the field holds no
    // valid "yyyy-mm-dd" date); a taken day is written as "yyyy-mm-dd". True when a
    // day was taken.
    static bool pickInto(QLineEdit *field, QWidget *picture);

    static inline const QString hint = QStringLiteral(
        " Wskaż datę (kliknij dwa razy lub enter), Naciśnij Esc aby wyjść bez zmiany daty.");

    // The line under the month: how to take a day, since a single click only highlights it.
    static inline const QString popupHint =
        QStringLiteral("Enter lub dwuklik - wybór dnia, Esc - bez zmian");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QCalendarWidget *m_calendar = nullptr;
};
