#include "killedchild.h"

#include "core/database.h"
#include "tablesnapshot.h"
#include "warehouse/ledgerconsistency.h"

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace KilledChild {

bool runUntilKilled(const QString &path, const std::function<void(const QString &)> &body)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        body(path);
        _exit(0); // the body never reached dieHere()
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void dieHere()
{
    raise(SIGKILL);
    _exit(1); // not reached
}

QString killBeforeEveryStatement(const QString &path,
                                 const std::function<void(Database &)> &operation,
                                 const std::function<QString()> &check)
{
    int statements = 0;
    {
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("kopia.mdb"));
        Database counting;
        if (!QFile::copy(path, copy) || !counting.open(copy, Database::Mode::Shared))
            return QStringLiteral("no copy of the file to count the statements on");
        counting.setStatementHook([&statements](int statement) { statements = statement; });
        operation(counting);
    }
    if (statements == 0)
        return QStringLiteral("the operation ran no statement");
    for (int killAt = 1; killAt <= statements; ++killAt) {
        const bool killed = runUntilKilled(path, [&](const QString &childPath) {
            Database child;
            if (!child.open(childPath, Database::Mode::Shared))
                return;
            child.setStatementHook([killAt](int statement) {
                if (statement == killAt)
                    dieHere();
            });
            operation(child);
        });
        if (!killed)
            return QStringLiteral("the child was not killed before statement %1").arg(killAt);
        const QString complaint = check();
        if (!complaint.isEmpty())
            return QStringLiteral("killed before statement %1 of %2: %3")
                .arg(killAt)
                .arg(statements)
                .arg(complaint);
    }
    return QString();
}

QString unchangedAndConsistent(Database &database, const QString &before)
{
    if (databaseText(database) != before)
        return QStringLiteral("the file is not as before");
    bool read = false;
    const QList<LedgerConsistency::Mismatch> mismatches =
        LedgerConsistency::findMismatches(database, &read);
    if (!read)
        return QStringLiteral("the ledger could not be read: ") + database.lastError();
    if (!mismatches.isEmpty())
        return QStringLiteral("the ledger disagrees with ") + mismatches.first().name;
    return QString();
}

} // namespace KilledChild
