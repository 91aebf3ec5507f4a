#pragma once

#include "core/prompter.h"

#include <QString>

class Database;

// Why an operation did not run: the message for the user, word for word, the object name of the
// field that gets the focus (empty when none does), and how the message's lines stand.
struct Refusal
{
    QString message;
    QString field;
    Alignment alignment = Alignment::Center;
};

// The message of a write that failed: "Nie udało się <what> - Przerywam !" and, on its own line,
// the database's reason, so that the user can tell a full disk from a locked file.
QString failureMessage(const QString &what, const Database &database);
Refusal failure(const QString &what, const Database &database, const QString &field = QString());
