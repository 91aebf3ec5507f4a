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

// Why nothing can be printed now, empty when a printer is installed: with none listed, whether
// the print service is down or no printer was ever installed, for these call for different
// help.
QString unavailable();
// Whether the printer is among the installed ones; for no name, whether any printer is.
bool isInstalled(const QString &name);

inline const QString noPrinterMessage =
    QStringLiteral("Nie zainstalowano żadnej drukarki.\rWydruk można zapisać jako plik PDF.");
inline const QString serviceDownMessage =
    QStringLiteral("Usługa drukowania nie odpowiada, więc żadna drukarka nie jest dostępna.\r"
                   "Uruchom usługę drukowania (CUPS) lub zapisz wydruk jako plik PDF.");

} // namespace ProgramPrinter
