#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// Keeps one running copy of the program per data folder. The first copy holds a
// lock file there for its whole run and listens on a local socket; a later copy
// finds the lock, asks the running one to bring its window to the front and
// ends itself, so that a copy in the middle of work is never stopped. A lock left
// by a copy that crashed is recognised by its dead process and taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    static inline const QString lockFileName = QStringLiteral("Karmilon.lock");

    // Takes the lock; false when another copy holds it or the lock file cannot be
    // made (heldByAnotherCopy() tells which).
    bool tryLock();
    bool heldByAnotherCopy() const { return m_lock.error() == QLockFile::LockFailedError; }
    // After tryLock(): listen for later copies (activationRequested()). Called
    // before the main window is built, so that a copy started at the same moment
    // finds someone to talk to.
    bool listen();
    // What raises the window. A request that came before the window existed is
    // kept and carried out as soon as the handler is set.
    void setRaiseHandler(std::function<void()> raise);
    bool raisePending() const { return m_raisePending; }
    // Why the lock file could not be made, in the user's words, when tryLock()
    // failed without another copy holding it.
    QString lockProblem() const;
    // Gives up the lock and stops listening, so that a copy started now (the updated
    // program) takes over instead of stepping aside; tryLock() and listen() take it back.
    void release();
    // In a later copy: asks the running copy to raise its window.
    bool activateRunningCopy(int timeoutMs = 2000);

    QString serverName() const { return m_serverName; }

signals:
    void activationRequested();

private:
    QLockFile m_lock;
    QString m_serverName;
    QLocalServer *m_server = nullptr;
    QString m_folder;
    std::function<void()> m_raise;
    bool m_raisePending = false;
};
