#pragma once

#include <QColor>
#include <QString>

class QLineEdit;
class QWidget;

// Fields the user reads but does not type into (a price taken from the store, a correction's
// reason) stand on light yellow.
namespace ReadOnlyField {

inline const QColor colour = QColor(255, 255, 192);
void paint(QWidget *field);

enum class Shade
{
    Yellow,
    Plain // a figure of a frame whose own colour shows through
};

// A line the user reads but can neither change nor reach with Tab.
QLineEdit *lineEdit(QWidget *parent, const QString &name,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                    Shade shade = Shade::Yellow);

} // namespace ReadOnlyField
