#include "core/datafolder.h"

#include "core/programsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace DataFolder {

QString forThisProgram(const QString &requested)
{
    return choose(requested, QCoreApplication::applicationDirPath(),
                  ProgramSettings::perUserDataFolder());
}

bool isWritableFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // Permission bits do not tell the whole story (read-only mounts, ACLs): try it.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".karmilon-write-test-XXXXXX")));
    return probe.open();
}

QString choose(const QString &requested, const QString &programFolder, const QString &perUserFolder)
{
    if (!requested.isEmpty())
        return QDir(requested).absolutePath();
    // An installed copy never keeps data beside its executable, even where it could (a
    // root user can write to /usr/bin): its data is the user's.
    if (!isInstalledCopy(programFolder) && isWritableFolder(programFolder))
        return QDir(programFolder).absolutePath();
    return QDir(perUserFolder).absolutePath();
}

bool isInstalledCopy(const QString &executableFolder)
{
    return QFileInfo(programFileFolders(executableFolder).first()).isDir();
}

QStringList programFileFolders(const QString &executableFolder)
{
    const QDir bin(executableFolder);
    return {QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/karmilon"))),
            bin.absolutePath()};
}

} // namespace DataFolder
