#include "modaldriver.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

bool whileModal(const std::function<void()> &open, const std::function<void(QDialog &)> &steps)
{
    bool reached = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        reached = true;
        steps(*dialog);
        if (auto *left = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            left->reject();
    });
    poll.start();
    open();
    return reached;
}
