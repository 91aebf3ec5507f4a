#pragma once

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// "Karmilon na dzień:" with the day the window works on (read, not typed: the calendar button
// beside it chooses another), as the composer and the templates window show it at their top.
struct DayRow
{
    QLineEdit *date = nullptr;
    QToolButton *calendar = nullptr;
    QHBoxLayout *layout = nullptr;

    DayRow(QWidget *parent, const QString &fieldName);
};
