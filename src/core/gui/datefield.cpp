#include "core/gui/datefield.h"

#include "core/gui/pictures.h"

#include <QLineEdit>
#include <QToolButton>

namespace DateField {

namespace {
constexpr int maxLength = 10;
} // namespace

void limit(QLineEdit *field)
{
    // The widget's own limit would cut before anything could trim.
    field->setMaxLength(32767);
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
        const QString kept = text.trimmed().left(maxLength);
        if (kept == text)
            return;
        const int cursor = field->cursorPosition();
        field->setText(kept);
        field->setCursorPosition(std::min<int>(cursor, kept.size()));
    });
}

QToolButton *calendarButton(QWidget *parent, const QString &objectName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(Pictures::calendar());
    button->setAutoRaise(true);
    return button;
}

} // namespace DateField
