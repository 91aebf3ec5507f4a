#include "core/gui/messagewindow.h"

#include "core/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

namespace {

// Places and sizes of the window's parts, in twips.
constexpr int pictureLeft = 270;
constexpr int pictureSize = 480;
constexpr int textLeft = 1050;
constexpr int textTop = 240;
constexpr int buttonWidth = 945;
constexpr int buttonHeight = 405;
constexpr int gapBelowText = 210;
// The window's outer size is the text's (or buttons') extent plus 750; the frame
// and caption of a classic dialog take 90 of that across and 435 down, the rest
// is margin inside the window.
constexpr int rightMargin = 750 - 90;
constexpr int bottomMargin = 750 - 435;
constexpr int gapBetweenButtons = 500;
// A text too long for one line on screen wraps at this width.
constexpr int widestText = 13500;

QString withLineBreaks(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

Qt::Alignment labelAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return Qt::AlignLeft | Qt::AlignTop;
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Alignment::Center:
        break;
    }
    return Qt::AlignHCenter | Qt::AlignTop;
}

QFont messageFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(9.75);
    return font;
}

} // namespace

MessageWindow::MessageWindow(Variant variant, const QString &text, Alignment alignment, int kind,
                             const QString &title, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("KomUwagaFrm"));
    setWindowTitle(title.isEmpty() ? defaultTitle : title);
    setModal(true);
    setFont(messageFont());

    const int iconSize = Twips::toPixels(pictureSize);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setPixmap(drawPicture(pictureFor(variant, kind), iconSize));
    m_picture->setFixedSize(iconSize, iconSize);

    m_text = new QLabel(withLineBreaks(text), this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(labelAlignment(alignment));
    m_text->setAttribute(Qt::WA_TranslucentBackground);

    m_first = new QPushButton(
        variant == Variant::Notice ? QStringLiteral("&OK") : QStringLiteral("TAK"), this);
    m_first->setObjectName(QStringLiteral("firstButton"));
    m_first->setDefault(true);
    m_second = new QPushButton(
        variant == Variant::Notice ? QStringLiteral("&Anuluj") : QStringLiteral("NIE"), this);
    m_second->setObjectName(QStringLiteral("secondButton"));
    m_second->setVisible(variant == Variant::Question);

    connect(m_first, &QPushButton::clicked, this, [this] {
        m_answer = true;
        accept();
    });
    connect(m_second, &QPushButton::clicked, this, [this] {
        m_answer = false;
        reject();
    });

    layOut(variant);
}

MessageWindow::Picture MessageWindow::pictureFor(Variant variant, int kind)
{
    if (kind == MessageKind::Default)
        kind = variant == Variant::Notice ? MessageKind::Error : MessageKind::Question;
    if (kind < 32)
        return Picture::Error;
    if (kind < 64)
        return Picture::Warning;
    if (kind < 128)
        return Picture::Information;
    return Picture::Question;
}

void MessageWindow::layOut(Variant variant)
{
    const int buttonW = Twips::toPixels(buttonWidth);
    const int buttonH = Twips::toPixels(buttonHeight);
    const int left = Twips::toPixels(textLeft);
    const int top = Twips::toPixels(textTop);
    const int gap = Twips::toPixels(gapBetweenButtons);

    // The text takes the size it needs; a question's text is at least as wide as
    // its two buttons, so that neither falls outside the window.
    const int minimumWidth = variant == Variant::Question ? 2 * buttonW + gap : buttonW;
    QSize textSize = m_text->sizeHint();
    if (textSize.width() > Twips::toPixels(widestText)) {
        m_text->setWordWrap(true);
        textSize =
            QSize(Twips::toPixels(widestText), m_text->heightForWidth(Twips::toPixels(widestText)));
    }
    textSize.setWidth(std::max(textSize.width(), minimumWidth));
    m_text->setGeometry(QRect(QPoint(left, top), textSize));

    const int buttonTop = top + textSize.height() + Twips::toPixels(gapBelowText);
    if (variant == Variant::Notice) {
        m_first->setGeometry(left + (textSize.width() - buttonW) / 2, buttonTop, buttonW, buttonH);
    } else {
        const int centre = left + textSize.width() / 2;
        m_first->setGeometry(centre - gap / 2 - buttonW, buttonTop, buttonW, buttonH);
        m_second->setGeometry(centre - gap / 2 + gap, buttonTop, buttonW, buttonH);
    }
    m_picture->move(Twips::toPixels(pictureLeft),
                    top + (textSize.height() - m_picture->height()) / 2);

    setFixedSize(left + textSize.width() + Twips::toPixels(rightMargin),
                 buttonTop + buttonH + Twips::toPixels(bottomMargin));
}

void MessageWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QPixmap MessageWindow::drawPicture(Picture picture, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, size - 2, size - 2);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size * 2 / 3);
    painter.setFont(font);

    switch (picture) {
    case Picture::Error: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xd3, 0x20, 0x20));
        painter.drawEllipse(box);
        QPen cross(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(cross);
        const qreal inset = size * 0.32;
        painter.drawLine(QPointF(inset, inset), QPointF(size - inset, size - inset));
        painter.drawLine(QPointF(size - inset, inset), QPointF(inset, size - inset));
        break;
    }
    case Picture::Warning: {
        QPainterPath triangle;
        triangle.moveTo(size / 2.0, 1);
        triangle.lineTo(size - 1, size - 2);
        triangle.lineTo(1, size - 2);
        triangle.closeSubpath();
        painter.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
        painter.setBrush(QColor(0xff, 0xd0, 0x20));
        painter.drawPath(triangle);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, size * 0.2, size, size * 0.8), Qt::AlignCenter,
                         QStringLiteral("!"));
        break;
    }
    case Picture::Information: {
        QPainterPath bubble;
        bubble.addEllipse(QRectF(1, 1, size - 2, size * 0.8));
        QPainterPath tail;
        tail.moveTo(size * 0.25, size * 0.65);
        tail.lineTo(size * 0.15, size - 1);
        tail.lineTo(size * 0.45, size * 0.75);
        tail.closeSubpath();
        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        painter.setBrush(Qt::white);
        painter.drawPath(bubble.united(tail));
        painter.setPen(QColor(0x10, 0x50, 0xc0));
        painter.drawText(QRectF(0, 0, size, size * 0.8), Qt::AlignCenter, QStringLiteral("i"));
        break;
    }
    case Picture::Question:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x20, 0x60, 0xd0));
        painter.drawEllipse(box);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    return pixmap;
}

void showNotice(const QString &text, Alignment alignment, int kind, const QString &title)
{
    MessageWindow window(MessageWindow::Variant::Notice, text, alignment, kind, title,
                         QApplication::activeWindow());
    QApplication::beep();
    window.exec();
}

bool askYesNo(const QString &text, Alignment alignment, int kind, const QString &title)
{
    MessageWindow window(MessageWindow::Variant::Question, text, alignment, kind, title,
                         QApplication::activeWindow());
    QApplication::beep();
    window.exec();
    return window.answer();
}
