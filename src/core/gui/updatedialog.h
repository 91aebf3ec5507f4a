#pragma once

#include "core/softwareupdate.h"

#include <QDialog>
#include <QMetaObject>

class QLabel;
class QProgressBar;
class QPushButton;

// The software update from its first step to its last: what it is doing, how far the
// download got, and a way to stop a wait. The main window under it takes no input
// meanwhile and shows the hourglass.
class UpdateDialog : public QDialog, public SoftwareUpdate::Observer
{
    Q_OBJECT

public:
    explicit UpdateDialog(QWidget *parent = nullptr);

    void updateStarting(HttpFetcher &fetcher) override;
    void updateEnded() override;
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
    bool m_updating = false;
};
