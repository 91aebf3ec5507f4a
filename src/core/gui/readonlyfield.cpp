#include "core/gui/readonlyfield.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace ReadOnlyField {

void paint(QWidget *field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Window, colour);
    field->setPalette(palette);
}

QLineEdit *lineEdit(QWidget *parent, const QString &name, Qt::Alignment alignment, Shade shade)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(alignment);
    if (shade == Shade::Yellow)
        paint(field);
    return field;
}

} // namespace ReadOnlyField
