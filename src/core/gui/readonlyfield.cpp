#include "core/gui/readonlyfield.h"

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

} // namespace ReadOnlyField
