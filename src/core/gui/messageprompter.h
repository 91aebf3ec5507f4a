#pragma once

#include "core/prompter.h"

// Shows the logic's notices and questions in the program's own message window.
class MessagePrompter : public Prompter
{
public:
    void notify(const QString &text, int kind, Alignment alignment, const QString &title) override;
    bool ask(const QString &text, int kind, Alignment alignment, const QString &title) override;
};
