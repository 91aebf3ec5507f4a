#pragma once

#include <QString>

class Database;

// Why an operation did not run: the message for the user, word for word, and
// the object name of the field that gets the focus (empty when none does).
struct Refusal
{
    QString message;
    QString field;
};

// The message of a write that failed: "Nie udało się <what> - Przerywam !" and, on its own line,
// the database's reason, so that the user can tell a full disk from a locked file.
QString failureMessage(const QString &what, const Database &database);
Refusal failure(const QString &what, const Database &database, const QString &field = QString());
