#include "core/gui/messageprompter.h"

#include "core/gui/messagewindow.h"

void MessagePrompter::notify(const QString &text, int kind, Alignment alignment,
                             const QString &title)
{
    showNotice(text, alignment, kind, title);
}

bool MessagePrompter::ask(const QString &text, int kind, Alignment alignment, const QString &title)
{
    return askYesNo(text, alignment, kind, title);
}
