#include "app/afterstart.h"

#include "core/backup.h"
#include "core/database.h"
#include "core/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <memory>

AfterStart::AfterStart(Database &database, Prompter &prompter, const QDateTime &now,
                       QObject *parent)
    : QObject(parent), m_database(database), m_prompter(prompter), m_now(now)
{
}

void AfterStart::start()
{
    // Both the check and the copy read the whole file: each on a connection of its own
    // in a thread of its own, so that the window stays usable meanwhile.
    struct Outcome
    {
        bool ok = false;
        std::optional<Backup::Result> copy;
    };
    const QString path = m_database.path();
    const QDateTime now = m_now;
    auto outcome = std::make_shared<Outcome>();
    QThread *thread = QThread::create([path, now, outcome] {
        outcome->ok = Backup::quickCheck(path).ok;
        if (outcome->ok && Backup::isEnabled() &&
            Backup::dueToday(QFileInfo(path).absolutePath(), now))
            outcome->copy = Backup::write(path, now);
    });
    connect(thread, &QThread::finished, this, [this, thread, outcome] {
        thread->deleteLater();
        checked(outcome->ok, outcome->copy);
    });
    thread->start(QThread::LowPriority);
}

void AfterStart::checked(bool ok, const std::optional<Backup::Result> &copy)
{
    if (!ok) {
        m_damaged = true;
        m_prompter.notify(Backup::damagedText(m_database.path()), MessageKind::Error,
                          Alignment::Left);
    } else if (copy && !copy->ok) {
        m_prompter.notify(
            QStringLiteral("Nie udało się zapisać dziennej kopii bazy danych w folderze:\r") +
                QDir::toNativeSeparators(
                    Backup::archiveFolder(QFileInfo(m_database.path()).absolutePath())) +
                QStringLiteral("\rPowód: ") + copy->reason +
                QStringLiteral(".\r\rBaza danych pozostaje nietknięta."),
            MessageKind::Warning, Alignment::Left);
    }
    emit finished();
}
