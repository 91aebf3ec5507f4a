#pragma once

#include "core/backup.h"

#include <QDateTime>
#include <QObject>

#include <optional>

class Database;
class Prompter;

// What runs once the main window shows, so that start-up stays quick: SQLite's
// quick_check of the database, then the day's first automatic copy, both on a
// connection and thread of their own. A damaged file is reported and never copied over
// a good copy; a copy that fails is reported.
class AfterStart : public QObject
{
    Q_OBJECT

public:
    AfterStart(Database &database, Prompter &prompter, const QDateTime &now,
               QObject *parent = nullptr);

    // The settings key that switches the automatic copies off (true by default).
    static inline const QString backupsKey = QStringLiteral("kopie/automatyczne");

    void start();
    bool damaged() const { return m_damaged; }

signals:
    void finished();

private:
    void checked(bool ok, const std::optional<Backup::Result> &copy);

    Database &m_database;
    Prompter &m_prompter;
    QDateTime m_now;
    bool m_damaged = false;
};
