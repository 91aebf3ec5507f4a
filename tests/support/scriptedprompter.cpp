#include "scriptedprompter.h"

void ScriptedPrompter::notify(const QString &text, int kind, Alignment alignment,
                              const QString &title)
{
    m_messages << Message{false, text, kind, alignment, title};
}

bool ScriptedPrompter::ask(const QString &text, int kind, Alignment alignment, const QString &title)
{
    m_messages << Message{true, text, kind, alignment, title};
    if (m_answers.isEmpty()) {
        ++m_unanswered;
        return false;
    }
    return m_answers.takeFirst();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Message &message : m_messages)
        result << message.text;
    return result;
}

void ScriptedPrompter::clear()
{
    m_answers.clear();
    m_messages.clear();
    m_unanswered = 0;
}
