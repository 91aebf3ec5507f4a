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
    return fileNameLength(QDir(folder).filePath(QStringLiteral("Karmilon.frm"))) == 0;
}

bool Startup::openShared()
{
    if (m_file.openDatabase(m_database, false, m_prompter) == DatabaseFile::OpenResult::Opened)
        return true;
    m_prompter.notify(m_file.lastProblem(), MessageKind::Error, Alignment::Center);
    return false;
}

bool Startup::upgradeStructure()
{
    switch (m_file.openDatabase(m_database, true, m_prompter)) {
    case DatabaseFile::OpenResult::Foreign:
    case DatabaseFile::OpenResult::RestoreFailed:
    case DatabaseFile::OpenResult::CreateFailed:
        m_prompter.notify(m_file.lastProblem(), MessageKind::Error, Alignment::Center);
        return false;
    case DatabaseFile::OpenResult::Failed:
        // Another program holds the file: start without the upgrade. Any other
        // failure (a damaged file, one that cannot be created) ends the start.
        if (m_database.lastErrorCode() != QLatin1String("5") &&
            m_database.lastErrorCode() != QLatin1String("6")) {
            m_prompter.notify(m_file.lastProblem(), MessageKind::Error, Alignment::Center);
            return false;
        }
        m_prompter.notify(Schema::upgradeFailedText, MessageKind::Default, Alignment::Center);
        return true;
    case DatabaseFile::OpenResult::Opened:
        break;
    }
    // Each failed column has been reported and the start goes on; without the
    // tables themselves there is nothing to go on with.
    if (!Schema::upgrade(m_database, m_prompter) &&
        !Schema::hasTable(m_database, QStringLiteral("K_Ustawienia"))) {
        m_prompter.notify(Schema::reopenFailedText, MessageKind::Default, Alignment::Center);
        return false;
    }
    if (m_file.openDatabase(m_database, false, m_prompter) != DatabaseFile::OpenResult::Opened) {
        m_prompter.notify(Schema::reopenFailedText, MessageKind::Default, Alignment::Center);
        return false;
    }
    return true;
}

bool Startup::run()
{
    if (!upgradeStructure())
        return false;
    if (!m_database.isOpen() && !openShared())
        return false;
    if (!SettingsRecord::initialise(m_database, m_today))
        m_prompter.notify(QStringLiteral("Nie mogę zapisać ustawień programu:\r") +
                              m_database.lastError(),
                          MessageKind::Default, Alignment::Center);
    if (!DataRepairs::repairData(m_database))
        m_prompter.notify(QStringLiteral("Nie mogę naprawić zapisanych wartości:\r") +
                              m_database.lastError(),
                          MessageKind::Default, Alignment::Center);
    return true;
}
