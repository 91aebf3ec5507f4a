#pragma once

#include <QString>

class QLineEdit;
class QToolButton;
class QWidget;

// A date field takes at most "yyyy-mm-dd": blanks around a pasted or typed date are trimmed
// before the length limit applies, so that " 2024-12-31" becomes 2024-12-31 and never the
// 2024-12-3 a plain ten-character limit would leave.
namespace DateField {

void limit(QLineEdit *field);

// The small calendar button beside a date field: its picture, flat until the mouse is over it.
QToolButton *calendarButton(QWidget *parent,
                            const QString &objectName = QStringLiteral("calendarButton"));

} // namespace DateField
