#include "core/singleinstance.h"

#include "core/durablefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

#include <cerrno>

namespace {

const QByteArray activateMessage = QByteArrayLiteral("activate\n");

QString serverNameFor(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(
        (canonical.isEmpty() ? folder : canonical).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("karmilon-") + QString::fromLatin1(hash.toHex().left(24));
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_lock(QDir(folder).filePath(lockFileName)),
      m_serverName(serverNameFor(folder)), m_folder(folder)
{
    // Held for the whole run: never stale by age, only when its process is gone.
    m_lock.setStaleLockTime(0);
    connect(this, &SingleInstance::activationRequested, this, [this] {
        if (m_raise)
            m_raise();
        else
            m_raisePending = true;
    });
}

void SingleInstance::setRaiseHandler(std::function<void()> raise)
{
    m_raise = std::move(raise);
    if (m_raise && m_raisePending) {
        m_raisePending = false;
        m_raise();
    }
}

QString SingleInstance::lockProblem() const
{
    QString reason;
    if (!QFileInfo(m_folder).isDir())
        reason = DurableFile::reasonText(ENOENT);
    else if (DurableFile::canWriteIn(m_folder, &reason))
        reason = m_lock.error() == QLockFile::PermissionError
                     ? QStringLiteral("brak uprawnień do zapisu")
                     : QStringLiteral("nieznany błąd");
    return QStringLiteral("Nie mogę utworzyć pliku blokady w folderze danych:\r") +
           QDir::toNativeSeparators(m_folder) + QStringLiteral("\rPowód: ") + reason +
           QLatin1Char('.');
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    m_lock.unlock();
}

void SingleInstance::release()
{
    if (m_server)
        m_server->close();
    m_lock.unlock();
}

bool SingleInstance::tryLock()
{
    return m_lock.isLocked() || m_lock.tryLock(100);
}

bool SingleInstance::listen()
{
    if (!m_lock.isLocked())
        return false;
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    if (socket->readAll().startsWith(activateMessage.trimmed()))
                        emit activationRequested();
                    socket->disconnectFromServer();
                });
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    if (m_server->isListening())
        return true;
    // We hold the lock, so a socket file left behind belongs to a copy that crashed.
    QLocalServer::removeServer(m_serverName);
    return m_server->listen(m_serverName);
}

bool SingleInstance::activateRunningCopy(int timeoutMs)
{
    // Two copies started at the same moment: the one holding the lock may not be listening
    // yet, and a socket that finds no server fails at once. Ask again until the time is up.
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(m_serverName);
        const int left = std::max(0, timeoutMs - int(clock.elapsed()));
        if (socket.waitForConnected(left))
            break;
        socket.abort();
        if (clock.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(20);
    }
    socket.write(activateMessage);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}
