#include "core/gui/hintbar.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

HintBar::HintBar(QStatusBar *statusBar) : QObject(statusBar)
{
    const auto panel = [statusBar](const QString &name, const QString &tip) {
        auto *label = new QLabel(statusBar);
        label->setObjectName(name);
        label->setToolTip(tip);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(6, 0, 6, 0);
        return label;
    };
    m_date = panel(QStringLiteral("datePanel"), QStringLiteral("Aktualna data systemowa."));
    m_time = panel(QStringLiteral("timePanel"), QStringLiteral("Aktualny czas systemowy."));
    m_hint = panel(QStringLiteral("hintPanel"),
                   QStringLiteral("Pole podpowiedzi (ustaw kursor na obiekcie)."));
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(m_date);
    statusBar->addWidget(m_time);
    statusBar->addWidget(m_hint, 1);

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &HintBar::tick);
    m_clock->start(1000);
    tick();
}

void HintBar::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_date->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    m_time->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

void HintBar::add(QWidget *widget, const QString &hint)
{
    widget->setProperty(hintProperty, hint);
    widget->installEventFilter(this);
    if (auto *scrollArea = qobject_cast<QAbstractScrollArea *>(widget)) {
        scrollArea->viewport()->setProperty(hintProperty, hint);
        scrollArea->viewport()->installEventFilter(this);
    }
}

HintBar *HintBar::find(QWidget *widget)
{
    QWidget *top = widget;
    while (top && top->parentWidget())
        top = top->parentWidget();
    return top ? top->findChild<HintBar *>() : nullptr;
}

void HintBar::addClearing(QTabBar *tabBar)
{
    add(tabBar, QStringLiteral(" "));
}

void HintBar::setHint(const QString &hint)
{
    m_hint->setText(hint);
}

QString HintBar::hint() const
{
    return m_hint->text();
}

bool HintBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        const QVariant hint = watched->property(hintProperty);
        if (hint.isValid())
            setHint(hint.toString());
    }
    return QObject::eventFilter(watched, event);
}
