#include "core/programsettings.h"

#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace ProgramSettings {

void nameProgram()
{
    QCoreApplication::setOrganizationName(programName);
    QCoreApplication::setApplicationName(programName);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Version::text));
}

QString perUserDataFolder()
{
    // Qt puts the application's folder inside the organisation's: <base>/Karmilon/Karmilon.
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (QCoreApplication::organizationName().isEmpty())
        return location;
    return QFileInfo(location).absolutePath();
}

bool moveFormerSettings()
{
    QSettings current;
    if (!current.allKeys().isEmpty())
        return false;
    QSettings former(QSettings::NativeFormat, QSettings::UserScope, formerOrganisation,
                     QCoreApplication::applicationName());
    const QStringList keys = former.allKeys();
    if (keys.isEmpty())
        return false;
    for (const QString &key : keys)
        current.setValue(key, former.value(key));
    current.sync();
    // The old place is emptied only once the new one holds everything.
    if (current.status() != QSettings::NoError)
        return false;
    former.clear();
    former.sync();
    const QFileInfo formerFile(former.fileName());
    if (formerFile.isFile() && QFile::remove(formerFile.absoluteFilePath()))
        QDir().rmdir(formerFile.absolutePath());
    return true;
}

} // namespace ProgramSettings
