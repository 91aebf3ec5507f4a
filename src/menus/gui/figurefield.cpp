#include "menus/gui/figurefield.h"

#include "core/gui/readonlyfield.h"

#include <QLineEdit>

namespace FigureField {

QLineEdit *create(const QString &name, int width, QWidget *parent)
{
    QLineEdit *field = ReadOnlyField::lineEdit(parent, name, Qt::AlignRight);
    field->setFixedWidth(width);
    return field;
}

} // namespace FigureField
