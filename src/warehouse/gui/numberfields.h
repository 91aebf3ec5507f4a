#pragma once

#include "warehouse/fieldbounds.h"

class QLineEdit;

// The number fields of the warehouse dialogs are at least as wide as the largest figure their
// bound takes, so that a figure typed in full is seen in full.
namespace NumberFields {

// The width that shows the bound's widest text whole in this field's font and style.
int widthFor(const QLineEdit *field, const FieldBounds::Bound &bound);
// Gives the field at least that width.
void fitBound(QLineEdit *field, const FieldBounds::Bound &bound);

} // namespace NumberFields
