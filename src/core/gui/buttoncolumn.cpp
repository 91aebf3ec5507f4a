#include "core/gui/buttoncolumn.h"

#include "core/twips.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ButtonColumn::ButtonColumn(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("buttonColumn"));
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0x3c, 0x4b, 0x5a));
    setPalette(dark);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(Twips::toPixels(45), Twips::toPixels(90), Twips::toPixels(45),
                                 Twips::toPixels(90));
    // Narrow buttons: the captions need the room more than the padding does.
    setStyleSheet(QStringLiteral("QPushButton { padding: 2px 1px; }"));
    m_layout->setSpacing(Twips::toPixels(60));
}

QLabel *ButtonColumn::addGroup(const QString &label)
{
    auto *heading = new QLabel(label, this);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.9);
    heading->setFont(font);
    QPalette yellow = heading->palette();
    yellow.setColor(QPalette::WindowText, QColor(0xff, 0xe0, 0x40));
    heading->setPalette(yellow);
    if (m_layout->count() > 0)
        m_layout->addSpacing(Twips::toPixels(150));
    m_layout->addWidget(heading);
    return heading;
}

QPushButton *ButtonColumn::addButton(const QString &caption, const QString &objectName)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setFixedHeight(Twips::toPixels(405));
    button->setAutoDefault(false);
    m_layout->addWidget(button);
    return button;
}

void ButtonColumn::finish()
{
    m_layout->addStretch(1);
}
