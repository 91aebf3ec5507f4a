#include "core/gui/tabparts.h"

#include "core/gui/pictures.h"
#include "core/twips.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace TabParts {

void place(QWidget *widget, const QRect &twips, QPoint offset)
{
    const QPoint topLeft(Twips::toPixels(twips.left()), Twips::toPixels(twips.top()));
    const QSize size(Twips::toPixels(twips.width()), Twips::toPixels(twips.height()));
    widget->setGeometry(QRect(topLeft - offset, size));
}

QLabel *titleStrip(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("titleStrip"));
    QFont font = title->font();
    font.setPointSizeF(14.25);
    font.setBold(true);
    title->setFont(font);
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    palette.setColor(QPalette::Window, QColor(0xdd, 0xe8, 0xf0));
    palette.setColor(QPalette::WindowText, QColor(0x2a, 0x3a, 0x4a));
    title->setPalette(palette);
    title->setContentsMargins(8, 0, 8, 0);
    return title;
}

QLabel *gridHeader(const QString &text, QWidget *parent)
{
    auto *header = new QLabel(text, parent);
    QFont font = header->font();
    font.setPointSize(12);
    font.setBold(true);
    header->setFont(font);
    header->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return header;
}

QToolButton *copyIcon(QWidget *parent)
{
    auto *icon = new QToolButton(parent);
    icon->setObjectName(QStringLiteral("copyIcon"));
    icon->setIcon(Pictures::copyTable());
    icon->setAutoRaise(true);
    icon->setToolTip(QStringLiteral("Kopiuj zawartość tablicy do schowka"));
    return icon;
}

QWidget *bottomBar(QWidget *parent)
{
    auto *bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setFrameShape(QFrame::StyledPanel);
    return bar;
}

} // namespace TabParts
