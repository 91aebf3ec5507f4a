#pragma once

class QLineEdit;
class QString;
class QWidget;

// A figure the window computes and the user only reads (a cost, a total): right-aligned on the
// light yellow of read-only fields, and passed over by Tab.
namespace FigureField {

QLineEdit *create(const QString &name, int width, QWidget *parent);

} // namespace FigureField
