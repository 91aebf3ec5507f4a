#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class Prompter;

// The field checks of every dialog: when a field fails, its message is shown
// (centred, error picture) and the keyboard focus goes back into the field.

// Passes when the text is a number as the user types it ("2,5", "2.5", "-3").
bool SprawdzLiczbe(QLineEdit *field, const QString &message, Prompter &prompter);
// Passes when the text has at least one character (blanks count).
bool SprawdzPusty(QLineEdit *field, const QString &message, Prompter &prompter);
// Passes when the list field's text has at least one character.
bool SprawdzWybor(QComboBox *field, const QString &message, Prompter &prompter);
