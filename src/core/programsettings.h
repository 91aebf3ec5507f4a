#pragma once

#include <QString>

// Where the per-user settings (QSettings) and the per-user data folder of the program lie.
// Both the application and the organisation are named after the program, so that the
// settings live in a folder of its own (`~/.config/Karmilon/Karmilon.conf`,
// `HKEY_CURRENT_USER\Software\Karmilon\Karmilon`) and not under Qt's "Unknown Organization".
namespace ProgramSettings {

inline const QString programName = QStringLiteral("Karmilon");
// The organisation Qt files the settings under when a program names none.
inline const QString formerOrganisation = QStringLiteral("Unknown Organization");

// Names the application, its organisation and its version for Qt.
void nameProgram();

// The per-user data folder, named after the program alone (`~/.local/share/Karmilon`) as it
// has always been: the organisation's name would otherwise nest it one folder deeper.
QString perUserDataFolder();

// Moves the settings once from where they lived while the program named no organisation:
// only when the new place holds none, and the old place is emptied afterwards. True when
// something was moved.
bool moveFormerSettings();

} // namespace ProgramSettings
