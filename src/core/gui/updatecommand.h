#pragma once

#include "core/softwareupdate.h"

#include <QString>

class Database;
class Prompter;
class QWidget;
class SingleInstance;

namespace UpdateCommand {

// `Oprogramowanie` of the menu `Aktualizacja`: updates the running program from the
// update server set in the installation's settings, asking through `prompter`. The data
// folder holds the databases for the safety copy; `instance` is this copy's single-copy
// lock, given up for the new copy (none: nothing to give up). On success the program ends.
SoftwareUpdate::Outcome run(QWidget *parent, Database &database, Prompter &prompter,
                            const QString &dataFolder, SingleInstance *instance);

} // namespace UpdateCommand
