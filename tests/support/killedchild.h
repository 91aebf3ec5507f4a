#pragma once

#include <QString>

#include <functional>

// A crash in the middle of a write, made real: the body runs in a forked child process with its
// own connection to the file and calls dieHere() where the power is to go. The parent then finds
// out what the file holds. SQLite must never carry a connection across fork(), so the child opens
// the file afresh: `body` receives the path and does the opening itself.
namespace KilledChild {

// Forks, runs body(path) in the child and waits. True when the child died of SIGKILL (the body
// reached dieHere()); false when it exited any other way, which means the test did not test.
bool runUntilKilled(const QString &path, const std::function<void(const QString &)> &body);

// Ends this process at once, as a power cut would: no destructor, no rollback, no flush.
[[noreturn]] void dieHere();

} // namespace KilledChild
