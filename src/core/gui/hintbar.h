#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QStatusBar;
class QTabBar;
class QTimer;

// The main window's status bar: today's date, the time, and the hint of the
// control under the mouse pointer. A hint stays until another replaces it.
class HintBar : public QObject
{
    Q_OBJECT

public:
    explicit HintBar(QStatusBar *statusBar);

    // Shows `hint` whenever the mouse enters the widget (or its viewport).
    void add(QWidget *widget, const QString &hint);
    // The strip of tab captions clears the hint.
    void addClearing(QTabBar *tabBar);
    void setHint(const QString &hint);
    QString hint() const;

    // The bar of the main window that `widget` belongs to, through its parents (a dialog opened
    // over a preview over the main window finds the main window's bar); null when there is none.
    static HintBar *find(QWidget *widget);

    static inline const char *hintProperty = "karmilonHint";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();

    QLabel *m_date = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_hint = nullptr;
    QTimer *m_clock = nullptr;
};
