#pragma once

#include <QString>

// Where `Karmilon.mdb` and its companions live: the folder chosen on the command
// line; else the program's own folder when it is writable; else the per-user
// data folder.
namespace DataFolder {

QString choose(const QString &requested, const QString &programFolder,
               const QString &perUserFolder);
bool isWritableFolder(const QString &folder);

} // namespace DataFolder
