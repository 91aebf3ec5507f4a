#pragma once

#include "core/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

// Records every notice and question and answers questions from a script.
// A question with no scripted answer left is answered "NIE" and noted.
class ScriptedPrompter : public Prompter
{
public:
    struct Message
    {
        bool question = false;
        QString text;
        int kind = 0;
        Alignment alignment = Alignment::Center;
        QString title;
    };

    void answer(bool reply) { m_answers << reply; }
    void notify(const QString &text, int kind, Alignment alignment, const QString &title) override;
    bool ask(const QString &text, int kind, Alignment alignment, const QString &title) override;

    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    int unansweredQuestions() const { return m_unanswered; }
    void clear();

private:
    QList<bool> m_answers;
    QList<Message> m_messages;
    int m_unanswered = 0;
};
