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
    const QString path = m_database.path();
    auto ok = std::make_shared<bool>(false);
    QThread *thread = QThread::create([path, ok] { *ok = Backup::quickCheck(path).ok; });
    connect(thread, &QThread::finished, this, [this, thread, ok] {
        thread->deleteLater();
        checked(*ok);
    });
    thread->start(QThread::LowPriority);
}

void AfterStart::checked(bool ok)
{
    if (!ok) {
        m_damaged = true;
        m_prompter.notify(Backup::damagedText(m_database.path()), MessageKind::Error,
                          Alignment::Left);
    } else if (Backup::isEnabled() &&
               Backup::dueToday(QFileInfo(m_database.path()).absolutePath(), m_now)) {
        const Backup::Result copy = Backup::write(m_database, m_now);
        if (!copy.ok)
            m_prompter.notify(
                QStringLiteral("Nie udało się zapisać dziennej kopii bazy danych w folderze:\r") +
                    QDir::toNativeSeparators(
                        Backup::archiveFolder(QFileInfo(m_database.path()).absolutePath())) +
                    QStringLiteral("\rPowód: ") + copy.reason +
                    QStringLiteral(".\r\rBaza danych pozostaje nietknięta."),
                MessageKind::Warning, Alignment::Left);
    }
    emit finished();
}
