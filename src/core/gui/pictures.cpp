#include "core/gui/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace Pictures {
namespace {

constexpr int size = 32;

template <typename Draw> QIcon drawn(Draw draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

QPixmap caption(int width, int height, const QString &text, const QColor &colour)
{
    QPixmap pixmap(std::max(width, 1), std::max(height, 1));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(pixmap.rect().adjusted(1, 1, -1, -1), 4, 4);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return pixmap;
}

} // namespace

QIcon deleteRow()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 8, 24, 24);
        p.drawLine(24, 8, 8, 24);
    });
}

QIcon saveRow()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x20, 0x90, 0x30), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(6, 17);
        tick.lineTo(13, 24);
        tick.lineTo(26, 8);
        p.drawPath(tick);
    });
}

QIcon copyTable()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
        p.setBrush(QColor(0xe8, 0xe8, 0xe8));
        p.drawRect(4, 4, 16, 20);
        p.setBrush(Qt::white);
        p.drawRect(12, 10, 16, 20);
        for (int y = 15; y <= 25; y += 5)
            p.drawLine(15, y, 25, y);
    });
}

QIcon calendar()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
        p.setBrush(Qt::white);
        p.drawRect(4, 6, 24, 22);
        p.setBrush(QColor(0xc0, 0x20, 0x20));
        p.drawRect(4, 6, 24, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0x30, 0x30));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                p.drawRect(7 + column * 5, 15 + row * 4, 3, 2);
    });
}

QIcon manual()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x20, 0x30, 0x70), 2));
        p.setBrush(QColor(0x30, 0x60, 0xb0));
        p.drawRoundedRect(6, 4, 20, 24, 2, 2);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(11, 10, 22, 10);
        p.drawLine(11, 15, 22, 15);
    });
}

QIcon version()
{
    return drawn([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x60, 0xd0));
        p.drawEllipse(2, 2, 28, 28);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(20);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("i"));
    });
}

QPixmap quantityCaption(int width, int height)
{
    return caption(width, height, QStringLiteral("Ilość"), QColor(0x40, 0x70, 0xa0));
}

QPixmap valueCaption(int width, int height)
{
    return caption(width, height, QStringLiteral("Wartość [PLN]"), QColor(0x40, 0x90, 0x60));
}

} // namespace Pictures
