#include "app/consoleprompter.h"

namespace {

QString asLines(const QString &text)
{
    return QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

void ConsolePrompter::notify(const QString &text, int, Alignment, const QString &)
{
    m_out << asLines(text) << '\n';
    m_out.flush();
}

bool ConsolePrompter::ask(const QString &text, int, Alignment, const QString &)
{
    m_out << asLines(text) << "\n(bez okna nie można odpowiedzieć: NIE)\n";
    m_out.flush();
    return false;
}
