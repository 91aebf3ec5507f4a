#include "core/gui/windowstack.h"

#include <QApplication>
#include <QList>
#include <QWidget>

namespace WindowStack {
namespace {

void restore(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
}

} // namespace

void bringForward(QWidget *mainWindow)
{
    if (mainWindow->isMinimized())
        mainWindow->showMaximized();
    mainWindow->raise();
    mainWindow->activateWindow();

    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // From the bottom of the chain to its top, so that each window lands above the one it
    // belongs to and the modal one ends on top with the focus.
    QList<QWidget *> chain;
    for (QWidget *window = modal; window && window != mainWindow;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        chain.prepend(window);
    for (QWidget *window : std::as_const(chain))
        restore(window);
    modal->activateWindow();
}

} // namespace WindowStack
