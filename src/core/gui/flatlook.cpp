#include "core/gui/flatlook.h"

#include <QApplication>

namespace FlatLook {

QString styleSheet(const QColor &borderColor)
{
    const QString border = borderColor.name();
    return QStringLiteral(
               "QPushButton { border: 1px solid %1; background-color: palette(button); "
               "padding: 3px 8px; }"
               "QPushButton:hover { background-color: palette(light); }"
               "QPushButton:pressed { background-color: palette(midlight); }"
               "QPushButton:default, QPushButton:focus { border: 1px solid palette(highlight); }"
               "QPushButton:disabled { color: palette(mid); border-color: palette(mid); }"
               "QComboBox { border: 1px solid %1; background-color: palette(base); "
               "padding: 1px 4px; }"
               "QComboBox::drop-down { border-left: 1px solid %1; width: 16px; }")
        .arg(border);
}

void apply(QApplication &application, const QColor &borderColor)
{
    application.setStyleSheet(styleSheet(borderColor));
}

} // namespace FlatLook
