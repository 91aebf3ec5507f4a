#include "menus/gui/dayrow.h"

#include "core/gui/datefield.h"
#include "core/gui/readonlyfield.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

DayRow::DayRow(QWidget *parent, const QString &fieldName)
{
    // The day is chosen with the calendar button, never typed.
    date = new QLineEdit(parent);
    date->setObjectName(fieldName);
    date->setReadOnly(true);
    date->setFixedWidth(100);
    ReadOnlyField::paint(date);
    calendar = DateField::calendarButton(parent);
    layout = new QHBoxLayout;
    layout->addWidget(new QLabel(QStringLiteral("Karmilon na dzień:"), parent));
    layout->addWidget(date);
    layout->addWidget(calendar);
    layout->addStretch(1);
}
