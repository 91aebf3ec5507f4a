#include "core/gui/refusalview.h"

#include "core/prompter.h"

#include <QWidget>

void showRefusal(const Refusal &refusal, QWidget *form, Prompter &prompter)
{
    // A step the user declined at a question refuses without a message: only the focus moves.
    if (!refusal.message.isEmpty())
        prompter.notify(refusal.message, MessageKind::Default, refusal.alignment);
    if (refusal.field.isEmpty() || !form)
        return;
    if (auto *field = form->findChild<QWidget *>(refusal.field))
        field->setFocus(Qt::OtherFocusReason);
}
