#pragma once

#include <QString>

// Why an operation did not run: the message for the user, word for word, and
// the object name of the field that gets the focus (empty when none does).
struct Refusal
{
    QString message;
    QString field;
};
