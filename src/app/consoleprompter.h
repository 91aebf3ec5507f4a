#pragma once

#include "core/prompter.h"

#include <QTextStream>

// Messages of a command run without windows: written to a stream; questions
// cannot be answered there and count as "NIE".
class ConsolePrompter : public Prompter
{
public:
    explicit ConsolePrompter(QTextStream &out) : m_out(out) {}
    void notify(const QString &text, int kind, Alignment alignment, const QString &title) override;
    bool ask(const QString &text, int kind, Alignment alignment, const QString &title) override;

private:
    QTextStream &m_out;
};
