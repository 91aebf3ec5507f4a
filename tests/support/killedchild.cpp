#include "killedchild.h"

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

} // namespace KilledChild
