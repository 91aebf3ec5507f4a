#include "core/printservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTcpSocket>
#include <QTextStream>

namespace PrintService {

namespace {

QString serverNameIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(QLatin1String("ServerName"), Qt::CaseInsensitive)) {
            const QString value = line.mid(10).trimmed();
            if (!value.isEmpty())
                return value;
        }
    }
    return QString();
}

} // namespace

QString address()
{
    const QString configured = qEnvironmentVariable("CUPS_SERVER").trimmed();
    if (!configured.isEmpty())
        return configured;
    for (const QString &conf : {QDir::homePath() + QStringLiteral("/.cups/client.conf"),
                                QStringLiteral("/etc/cups/client.conf")}) {
        const QString name = serverNameIn(conf);
        if (!name.isEmpty())
            return name;
    }
    for (const QString &socket :
         {QStringLiteral("/run/cups/cups.sock"), QStringLiteral("/var/run/cups/cups.sock")}) {
        if (QFileInfo::exists(socket))
            return socket;
    }
    return QStringLiteral("localhost:631");
}

bool answers(int timeoutMs)
{
    const QString where = address();
    if (where.startsWith(QLatin1Char('/'))) {
        QLocalSocket socket;
        socket.connectToServer(where);
        const bool connected = socket.waitForConnected(timeoutMs);
        socket.abort();
        return connected;
    }
    QString host = where;
    quint16 port = 631;
    // "host:port", "[v6]:port" or a bare host; the last colon outside brackets parts the port.
    const qsizetype colon = where.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && where.indexOf(QLatin1Char(']')) < colon &&
        (where.startsWith(QLatin1Char('[')) || where.count(QLatin1Char(':')) == 1)) {
        bool ok = false;
        const uint number = where.mid(colon + 1).toUInt(&ok);
        if (ok && number > 0 && number < 65536) {
            host = where.left(colon);
            port = quint16(number);
        }
    }
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    QTcpSocket socket;
    socket.connectToHost(host, port);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

} // namespace PrintService
