#pragma once

#include <QString>
#include <QStringList>

// Where `Karmilon.mdb` and its companions live: the folder chosen on the command
// line; else the program's own folder when it is writable and not an installed
// copy's; else the per-user data folder.
namespace DataFolder {

QString choose(const QString &requested, const QString &programFolder,
               const QString &perUserFolder);
// The folder this program works in: choose() for this executable and user.
QString forThisProgram(const QString &requested);
bool isWritableFolder(const QString &folder);
// An installed copy: the executable's folder has `../share/karmilon` beside it.
bool isInstalledCopy(const QString &executableFolder);
// The folders that hold the files installed with the program (the nutrition table, the manual):
// `share/karmilon` beside the executable's `bin` folder of an installed copy, then the
// executable's own folder of a build tree. Relative to the executable, so a moved install works.
QStringList programFileFolders(const QString &executableFolder);

} // namespace DataFolder
