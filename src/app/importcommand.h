#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

// `karmilon import invoice FILE [--data-dir DIR]`: takes an e-invoice (FA(3)) into the store as
// one delivery without any window, when its seller and every line are known already (by what the
// window remembered, or by exact names). Otherwise nothing is written and the command lists what
// is unmatched; an invoice already taken in is refused, since nobody can confirm it here.
namespace ImportCommand {

enum ExitCode
{
    TakenIn = 0,
    Refused = 1, // something unmatched, taken in before, refused by a delivery rule, no database
    BadArguments = 2 // also a file that is not such an invoice
};

struct Request
{
    QString file;
    QString dataDir; // empty: the program's usual data folder
};

// The arguments after the program name; nothing and `error` when they do not make a request.
std::optional<Request> parse(const QStringList &arguments, QString &error);

int run(const QString &file, const QString &folder, const QDate &today, QTextStream &out,
        QTextStream &err);

// Whether the command line asks for an import: its first word is "import".
bool wanted(int argc, char *argv[]);
QString usage();
// The whole command: its own headless application, the data folder, the import.
int main(int argc, char *argv[]);

} // namespace ImportCommand
