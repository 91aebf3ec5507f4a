#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

// `karmilon demo [--data-dir DIR]`: a kitchen to learn on (DemoKitchen) in a folder that holds no
// database yet. A database already there is never touched.
namespace DemoCommand {

enum ExitCode
{
    Built = 0,
    Refused = 1, // the folder holds a database, or the kitchen could not be built
    BadArguments = 2
};

// The folder's database is created, laid out and filled; `programFolders` hold the default
// nutrition table.
int run(const QString &folder, const QDate &today, const QStringList &programFolders,
        QTextStream &out, QTextStream &err);

// Whether the command line asks for the demo kitchen (its first word is "demo").
bool wanted(int argc, char *argv[]);
// The whole command: its own headless application, the arguments, the folder, the kitchen.
int main(int argc, char *argv[]);

} // namespace DemoCommand
