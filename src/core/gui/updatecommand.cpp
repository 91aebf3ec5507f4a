#include "core/gui/updatecommand.h"

#include "core/databasefile.h"
#include "core/gui/updatedialog.h"
#include "core/releasesignature.h"
#include "core/singleinstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QScopedValueRollback>

namespace UpdateCommand {

SoftwareUpdate::Outcome run(QWidget *parent, Database &database, Prompter &prompter,
                            const QString &dataFolder, SingleInstance *instance)
{
    // The update's window takes all input while it runs; this holds even for a way in
    // that window does not cover, since a second update would wait inside the first's
    // wait and make it report a time-out that never happened.
    static bool running = false;
    if (running)
        return SoftwareUpdate::Outcome::Cancelled;
    const QScopedValueRollback<bool> busy(running, true);
    DatabaseFile file(dataFolder);
    SoftwareUpdate update(database, file, prompter);
    // Read before the swap: afterwards the running file has its numbered name.
    const SoftwareUpdate::Installation installation{
        QCoreApplication::applicationFilePath(), SoftwareUpdate::ownVersionText(),
        QCoreApplication::arguments().mid(1), ReleaseSignature::builtInPublicKey()};
    SoftwareUpdate::Restart restart;
    restart.releaseSingleCopy = [instance] {
        if (instance)
            instance->release();
    };
    restart.retakeSingleCopy = [instance] {
        if (instance && instance->tryLock())
            instance->listen();
    };
    restart.start = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    };
    // No exit question: the new copy is already starting.
    restart.quit = [] { QCoreApplication::exit(0); };
    UpdateDialog dialog(parent);
    return update.run(SoftwareUpdate::configuredServer(), installation, restart, &dialog);
}

} // namespace UpdateCommand
