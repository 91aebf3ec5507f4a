#include "core/httpfetcher.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

HttpFetcher::HttpFetcher(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
}

HttpFetcher::~HttpFetcher() = default;

void HttpFetcher::cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

HttpFetcher::Result HttpFetcher::fetch(const QUrl &url, qint64 maxBytes, int timeoutMs)
{
    m_cancelled = false;
    QNetworkRequest request(url);
    // No cached copy: a stale version text would hide a release.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;

    Result result;
    bool tooLarge = false;
    bool timedOut = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, reply, [&] {
        result.body += reply->readAll();
        if (result.body.size() > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpFetcher::progress);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    if (!tooLarge && reply->error() == QNetworkReply::NoError)
        result.body += reply->readAll();
    m_reply = nullptr;

    const QNetworkReply::NetworkError error = reply->error();
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString errorText = reply->errorString();
    reply->deleteLater();

    if (m_cancelled) {
        result.status = Status::Cancelled;
        result.reason = QStringLiteral("przerwane przez użytkownika");
    } else if (tooLarge || result.body.size() > maxBytes) {
        result.status = Status::TooLarge;
        result.reason = QStringLiteral("plik %1 jest większy niż dozwolone %2 bajtów")
                            .arg(url.fileName())
                            .arg(maxBytes);
    } else if (timedOut || error == QNetworkReply::OperationCanceledError ||
               error == QNetworkReply::TimeoutError) {
        result.status = Status::TimedOut;
        result.reason = QStringLiteral("serwer nie odpowiedział w wyznaczonym czasie");
    } else if (error == QNetworkReply::ConnectionRefusedError ||
               error == QNetworkReply::HostNotFoundError ||
               error == QNetworkReply::TemporaryNetworkFailureError ||
               error == QNetworkReply::NetworkSessionFailedError ||
               error == QNetworkReply::UnknownNetworkError) {
        result.status = Status::NoConnection;
        result.reason = errorText;
    } else if (error != QNetworkReply::NoError) {
        result.status = Status::Failed;
        result.reason = httpStatus != 0 ? QStringLiteral("serwer odpowiedział kodem %1 dla %2")
                                              .arg(httpStatus)
                                              .arg(url.fileName())
                                        : errorText;
    } else {
        result.status = Status::Fetched;
        return result;
    }
    result.body.clear();
    return result;
}
