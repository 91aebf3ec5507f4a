#include "app/startup.h"

#include "core/database.h"
#include "core/databasefile.h"
#include "core/datarepairs.h"
#include "core/prompter.h"
#include "core/schema.h"
#include "settings/settingsrecord.h"

#include <QDir>

Startup::Startup(Database &database, DatabaseFile &file, Prompter &prompter, const QDate &today)
    : m_database(database), m_file(file), m_prompter(prompter), m_today(today)
{
}

bool Startup::wheelWanted(const QString &folder)
{
    return JestPlik(QDir(folder).filePath(QStringLiteral("Karmilon.frm"))) == 0;
}

bool Startup::openShared()
{
    if (m_file.OtworzBaze(m_database, false, m_prompter) == DatabaseFile::OpenResult::Opened)
        return true;
    m_prompter.notify(m_file.lastProblem(), MessageKind::Error, Alignment::Center);
    return false;
}

bool Startup::AktualizujStrukture()
{
    switch (m_file.OtworzBaze(m_database, true, m_prompter)) {
    case DatabaseFile::OpenResult::Foreign:
        m_prompter.notify(m_file.lastProblem(), MessageKind::Error, Alignment::Center);
        return false;
    case DatabaseFile::OpenResult::Failed:
        // Another program holds the file: start without the upgrade.
        m_prompter.notify(Schema::upgradeFailedText, MessageKind::Default, Alignment::Center);
        return true;
    case DatabaseFile::OpenResult::Opened:
        break;
    }
    Schema::upgrade(m_database, m_prompter);
    if (m_file.OtworzBaze(m_database, false, m_prompter) != DatabaseFile::OpenResult::Opened) {
        m_prompter.notify(Schema::reopenFailedText, MessageKind::Default, Alignment::Center);
        return false;
    }
    return true;
}

bool Startup::run()
{
    if (!AktualizujStrukture())
        return false;
    if (!m_database.isOpen() && !openShared())
        return false;
    SettingsRecord::InicjujUstawienia(m_database, m_today);
    DataRepairs::NaprawDane(m_database);
    return true;
}
