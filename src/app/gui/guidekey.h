#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// F1 anywhere in the program: the user guide opens at the section of the window in front (see
// UserGuide). Installed on the application by the main window, so that it also hears the keys
// of the dialogs that window opens.
class GuideKey : public QObject
{
    Q_OBJECT

public:
    explicit GuideKey(const QStringList &programFolders, QObject *parent = nullptr);

    // The object names that say which window is in front, innermost first: from the focused
    // widget up to its window, then the page each visible tab set of that window shows (the
    // deepest first), then the window itself.
    static QStringList namesInFront();
    // Opens the page at the section of the window in front.
    void open();
    // What opens the page; the desktop's browser unless a test sets another.
    void setOpener(std::function<void(const QUrl &)> opener) { m_opener = std::move(opener); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_programFolders;
    std::function<void(const QUrl &)> m_opener;
};
