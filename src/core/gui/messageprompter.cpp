#include "core/gui/messageprompter.h"

#include "core/gui/komuwagafrm.h"

void MessagePrompter::notify(const QString &text, int kind, Alignment alignment,
                             const QString &title)
{
    PokazKomunikat(text, alignment, kind, title);
}

bool MessagePrompter::ask(const QString &text, int kind, Alignment alignment, const QString &title)
{
    return PytanieTakNie(text, alignment, kind, title);
}
