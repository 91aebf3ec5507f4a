#pragma once

#include "warehouse/fieldbounds.h"

#include <QString>

#include <initializer_list>

class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The rows the warehouse's entry dialogs (delivery, delivery line correction, opening value,
// product editor) are built of, so that their fields look and behave alike. Widgets are made in
// the order given, which is the order Tab takes.
namespace DialogRows {

// Fields side by side at the left of a form row, the rest of the row empty.
QHBoxLayout *row(std::initializer_list<QWidget *> widgets);

// A figure field: right-aligned, wide enough for its bound's widest text and at least 110 pixels.
QLineEdit *numberField(QWidget *parent, const QString &name, const FieldBounds::Bound &bound,
                       const QString &text = QString());

// A date field of `width` pixels and its calendar button, which opens the date picker on it.
struct DateRow
{
    QLineEdit *field = nullptr;
    QToolButton *calendar = nullptr;
};
DateRow dateRow(QWidget *parent, const QString &name, const QString &text, int width);

// "&Zapisz" (saveButton) and "&Anuluj" (cancelButton), which rejects the dialog.
struct SaveCancel
{
    QDialogButtonBox *box = nullptr;
    QPushButton *save = nullptr;
};
SaveCancel saveCancel(QDialog *dialog);

} // namespace DialogRows
