#pragma once

#include <QColor>

class QWidget;

// Fields the user reads but does not type into (a price taken from the store, a correction's
// reason) stand on light yellow.
namespace ReadOnlyField {

inline const QColor colour = QColor(255, 255, 192);
void paint(QWidget *field);

} // namespace ReadOnlyField
