#include "modaldriver.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

QDialog *openDialog()
{
    if (auto *popup = qobject_cast<QDialog *>(QApplication::activePopupWidget()))
        return popup;
    return qobject_cast<QDialog *>(QApplication::activeModalWidget());
}

} // namespace

bool whileModal(const std::function<void()> &open, const std::function<void(QDialog &)> &steps,
                bool *leftOpen)
{
    bool reached = false;
    if (leftOpen)
        *leftOpen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog *dialog = openDialog();
        if (!dialog)
            return;
        poll.stop();
        reached = true;
        steps(*dialog);
        if (dialog->isVisible()) {
            if (leftOpen)
                *leftOpen = true;
            dialog->reject();
        }
    });
    poll.start();
    open();
    return reached;
}
