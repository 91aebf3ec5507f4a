#pragma once

#include <QString>

// Picture of a message, by the kind number callers pass: 0..31 error,
// 32..63 warning, 64..127 information, 128 and above question.
namespace MessageKind {
inline constexpr int Default = 0; // error for a notice, question for a question
inline constexpr int Error = 16;
inline constexpr int Warning = 48;
inline constexpr int Information = 64;
inline constexpr int Question = 128;
} // namespace MessageKind

enum class Alignment
{
    Left = 0,
    Right = 1,
    Center = 2
};

// How the logic tells the user something or asks a yes/no question midway
// through an operation. The program shows its own message window; tests
// script the answers. Texts use CR (character 13) between lines.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // An empty title means the default "UWAGA !!!".
    virtual void notify(const QString &text, int kind = MessageKind::Default,
                        Alignment alignment = Alignment::Center,
                        const QString &title = QString()) = 0;
    // True for "TAK"; false for "NIE", Esc or closing the window.
    virtual bool ask(const QString &text, int kind = MessageKind::Default,
                     Alignment alignment = Alignment::Center, const QString &title = QString()) = 0;
};
