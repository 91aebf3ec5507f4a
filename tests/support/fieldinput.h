#pragma once

#include <QString>

class QWidget;

// Types as keys do, Polish letters included.
void type(QWidget *field, const QString &text);

// The named field, or the one whose inner editor holds the focus; empty when none of `window`'s
// named fields has it.
QString focusedField(const QWidget *window);
