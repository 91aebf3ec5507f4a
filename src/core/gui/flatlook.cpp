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
               "QComboBox { border: 1px solid %1; "
               "padding: 1px 4px; }"
               // The entry under the cursor in the colours of a selection, so it can be read.
               "QComboBox QAbstractItemView { selection-background-color: palette(highlight); "
               "selection-color: palette(highlighted-text); }"
               "QComboBox QAbstractItemView::item:selected, QComboBox "
               "QAbstractItemView::item:hover "
               "{ background-color: palette(highlight); color: palette(highlighted-text); }")
        .arg(border);
}

void apply(QApplication &application, const QColor &borderColor)
{
    application.setStyleSheet(styleSheet(borderColor));
}

} // namespace FlatLook
