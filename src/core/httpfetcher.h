#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches one resource over HTTP(S) and waits for it, within a time limit and a size
// limit, so that a stalled or hostile server can neither hang the program nor fill its
// memory. The wait runs the event loop: a window can show the progress and cancel.
class HttpFetcher : public QObject
{
    Q_OBJECT

public:
    enum class Status
    {
        Fetched,
        NoConnection, // the server could not be reached at all
        Failed,       // an answer other than the resource (an HTTP error, a cut transfer)
        TimedOut,
        TooLarge,
        Cancelled
    };
    struct Result
    {
        Status status = Status::Failed;
        QByteArray body;
        QString reason; // in the user's words, for anything but Fetched
    };

    explicit HttpFetcher(QObject *parent = nullptr);
    ~HttpFetcher() override;

    Result fetch(const QUrl &url, qint64 maxBytes, int timeoutMs);

public slots:
    // Ends the fetch under way (if any) with Cancelled.
    void cancel();

signals:
    // total is -1 while the server has not said the length.
    void progress(qint64 received, qint64 total);

private:
    QNetworkAccessManager *m_network;
    QNetworkReply *m_reply = nullptr;
    bool m_cancelled = false;
};
