#pragma once

#include <QString>

// Files that must survive a power cut: written under a temporary name, flushed to
// the disk together with their folder, and only then given their real name, so that
// a name on disk always stands for a complete file.
namespace DurableFile {

// The reason of a failed file operation in the user's words ("brak miejsca na
// dysku"), from the system's error number.
QString reasonText(int systemError);

// Flushes a written file and the folder holding its name to the disk.
bool syncFile(const QString &path, QString *reason = nullptr);
bool syncFolder(const QString &folder, QString *reason = nullptr);

// Copies `source` to `target` (replacing it) through a flushed temporary file in the
// target's folder. On failure nothing new is left and `reason` says why.
bool copy(const QString &source, const QString &target, QString *reason = nullptr);

// Renames a complete, flushed file into place and flushes the folder.
bool moveIntoPlace(const QString &from, const QString &target, QString *reason = nullptr);

// Whether a file can be created and written in `folder`; when not, `reason` says why
// (a full disk, a read-only disk, missing rights).
bool canWriteIn(const QString &folder, QString *reason = nullptr);

} // namespace DurableFile
