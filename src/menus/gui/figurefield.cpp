#include "menus/gui/figurefield.h"

#include "core/gui/readonlyfield.h"

#include <QLineEdit>

namespace FigureField {

QLineEdit *create(const QString &name, int width, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(width);
    ReadOnlyField::paint(field);
    return field;
}

} // namespace FigureField
