#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class Prompter;

// The field checks of every dialog: when a field fails, its message is shown
// (centred, error picture) and the keyboard focus goes back into the field.

namespace FieldChecks {

// `SprawdzLiczbe`: passes when the text is a number as the user types it ("2,5", "2.5", "-3").
bool checkNumber(QLineEdit *field, const QString &message, Prompter &prompter);
// `SprawdzPusty`: passes when the text has at least one character (blanks count).
bool checkNotEmpty(QLineEdit *field, const QString &message, Prompter &prompter);
// `SprawdzWybor`: passes when the list field's text has at least one character.
bool checkChosen(QComboBox *field, const QString &message, Prompter &prompter);

} // namespace FieldChecks
