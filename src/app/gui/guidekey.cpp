#include "app/gui/guidekey.h"

#include "app/userguide.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace {

int depth(const QWidget *widget)
{
    int levels = 0;
    for (; widget; widget = widget->parentWidget())
        ++levels;
    return levels;
}

} // namespace

GuideKey::GuideKey(const QStringList &programFolders, QObject *parent)
    : QObject(parent), m_programFolders(programFolders),
      m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
}

QStringList GuideKey::namesInFront()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return {};
    QStringList names;
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() == window) {
        for (QWidget *w = focus; w && w != window; w = w->parentWidget())
            names << w->objectName();
    }
    QList<QTabWidget *> tabSets = window->findChildren<QTabWidget *>();
    std::stable_sort(tabSets.begin(), tabSets.end(),
                     [](const QWidget *a, const QWidget *b) { return depth(a) > depth(b); });
    for (const QTabWidget *tabs : tabSets) {
        if (tabs->isVisible() && tabs->currentWidget())
            names << tabs->currentWidget()->objectName();
    }
    names << window->objectName();
    names.removeAll(QString());
    return names;
}

void GuideKey::open()
{
    const QUrl url = UserGuide::pageUrl(m_programFolders, UserGuide::sectionFor(namesInFront()));
    if (url.isValid())
        m_opener(url);
}

bool GuideKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            open();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
