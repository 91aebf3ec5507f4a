#pragma once

#include <QString>

#include <functional>

class Database;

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

// The power cut before each statement of `operation` in turn: counts the statements it runs on a
// copy of the file, then for every one of them runs it in a child killed just before that
// statement and asks `check` (in this process) what the file holds. Returns the first complaint:
// `check`'s own, or that a child was not killed; empty when every kill left the file sound.
QString killBeforeEveryStatement(const QString &path,
                                 const std::function<void(Database &)> &operation,
                                 const std::function<QString()> &check);

// What is wrong with a file after a kill: empty when it holds exactly `before` (databaseText)
// and its ledger agrees with its products.
QString unchangedAndConsistent(Database &database, const QString &before);

} // namespace KilledChild
