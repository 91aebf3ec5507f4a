#pragma once

#include "core/softwareupdate.h"

#include <QDialog>
#include <QMetaObject>

class QLabel;
class QProgressBar;
class QPushButton;

// The download of a new program version: how far it got, and a way to stop it. The
// main window under it takes no input meanwhile and shows the hourglass.
class UpdateDialog : public QDialog, public SoftwareUpdate::Observer
{
    Q_OBJECT

public:
    explicit UpdateDialog(QWidget *parent = nullptr);

    void downloadStarting(HttpFetcher &fetcher) override;
    void downloadEnded() override;

protected:
    void reject() override;

private:
    void showProgress(qint64 received, qint64 total);

    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    HttpFetcher *m_fetcher = nullptr;
    QList<QMetaObject::Connection> m_connections;
};
