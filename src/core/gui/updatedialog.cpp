#include "core/gui/updatedialog.h"

#include "core/httpfetcher.h"
#include "core/numbers.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

UpdateDialog::UpdateDialog(QWidget *parent)
    : QDialog(parent),
      m_label(new QLabel(QStringLiteral("Pobieranie nowej wersji programu..."), this)),
      m_bar(new QProgressBar(this)), m_cancel(new QPushButton(QStringLiteral("Anuluj"), this))
{
    setObjectName(QStringLiteral("updateDialog"));
    setWindowTitle(QStringLiteral("Aktualizacja"));
    setWindowModality(Qt::ApplicationModal);
    m_bar->setObjectName(QStringLiteral("progress"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
    connect(m_cancel, &QPushButton::clicked, this, &UpdateDialog::reject);
}

void UpdateDialog::updateStarting(HttpFetcher &fetcher)
{
    m_updating = true;
    m_fetcher = &fetcher;
    m_label->setText(QStringLiteral("Sprawdzanie dostępnej wersji programu..."));
    m_bar->setRange(0, 0);
    if (parentWidget())
        parentWidget()->window()->setCursor(Qt::WaitCursor);
    show();
    raise();
    activateWindow();
}

void UpdateDialog::updateEnded()
{
    m_updating = false;
    downloadEnded();
}

void UpdateDialog::downloadStarting(HttpFetcher &fetcher)
{
    m_fetcher = &fetcher;
    m_label->setText(QStringLiteral("Pobieranie nowej wersji programu..."));
    m_bar->setRange(0, 0);
    m_connections << connect(&fetcher, &HttpFetcher::progress, this, &UpdateDialog::showProgress);
    if (parentWidget())
        parentWidget()->window()->setCursor(Qt::WaitCursor);
    show();
}

void UpdateDialog::downloadEnded()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // The checks and the swap after the download are still part of the update: the window
    // stays until the update ends.
    if (m_updating) {
        m_label->setText(QStringLiteral("Sprawdzanie i instalowanie nowej wersji programu..."));
        m_bar->setRange(0, 0);
        return;
    }
    m_fetcher = nullptr;
    if (parentWidget())
        parentWidget()->window()->unsetCursor();
    hide();
}

void UpdateDialog::reject()
{
    // Esc and the close button stop the download as the button does; the update then
    // reports the stop and ends the dialog itself.
    if (m_fetcher)
        m_fetcher->cancel();
}

void UpdateDialog::showProgress(qint64 received, qint64 total)
{
    if (total <= 0) {
        m_bar->setRange(0, 0);
        return;
    }
    // Kilobytes keep the figures inside the bar's int range for any allowed size.
    m_bar->setRange(0, int(total / 1024) + 1);
    m_bar->setValue(int(received / 1024));
    m_label->setText(QStringLiteral("Pobieranie nowej wersji programu: %1 z %2 kB")
                         .arg(Numbers::format(double(received) / 1024.0, Numbers::Format::Grouped0))
                         .arg(Numbers::format(double(total) / 1024.0, Numbers::Format::Grouped0)));
}
