#include "warehouse/gui/dialogrows.h"

#include "core/gui/datefield.h"
#include "core/gui/datepicker.h"
#include "warehouse/gui/numberfields.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace DialogRows {

QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return layout;
}

QLineEdit *numberField(QWidget *parent, const QString &name, const FieldBounds::Bound &bound,
                       const QString &text)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(std::max(110, NumberFields::widthFor(field, bound)));
    return field;
}

DateRow dateRow(QWidget *parent, const QString &name, const QString &text, int width)
{
    DateRow made;
    made.field = new QLineEdit(text, parent);
    made.field->setObjectName(name);
    DateField::limit(made.field);
    made.field->setFixedWidth(width);
    made.calendar = DateField::calendarButton(parent);
    QObject::connect(
        made.calendar, &QToolButton::clicked, parent,
        [field = made.field, calendar = made.calendar] { DatePicker::pickInto(field, calendar); });
    return made;
}

SaveCancel saveCancel(QDialog *dialog)
{
    SaveCancel made;
    made.box = new QDialogButtonBox(dialog);
    made.save = made.box->addButton(QStringLiteral("&Zapisz"), QDialogButtonBox::AcceptRole);
    made.save->setObjectName(QStringLiteral("saveButton"));
    QPushButton *cancel =
        made.box->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return made;
}

} // namespace DialogRows
