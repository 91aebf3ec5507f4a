#pragma once

#include <QString>
#include <QStringList>

// The printer the program prints on for the rest of the run, once chosen in `DrukarkaD`; until
// then the system's default printer. The choice is also kept in the per-user settings.
namespace ProgramPrinter {

// Device names of the installed printers, sorted.
QStringList installed();
// The chosen printer's name; empty: the system's default.
QString chosen();
void choose(const QString &name);

} // namespace ProgramPrinter
