#pragma once

#include <QColor>
#include <QString>

class QApplication;

// The thin flat border of every push button and drop-down list
// (`DoButton`, `DoCombo`): one pixel in `BorderColor` over the button face.
namespace FlatLook {

inline const QColor defaultBorderColor = QColor(0x60, 0x60, 0x60);

QString styleSheet(const QColor &borderColor = defaultBorderColor);
void apply(QApplication &application, const QColor &borderColor = defaultBorderColor);

} // namespace FlatLook
