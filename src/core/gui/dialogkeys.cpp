#include "core/gui/dialogkeys.h"

#include <QDialog>
#include <QPushButton>

namespace DialogKeys {

void withoutDefaultButton(QDialog &dialog)
{
    // A dialog makes its first auto-default button the default when it is shown, and any
    // auto-default button the default while it has the focus: both must be switched off.
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

} // namespace DialogKeys
