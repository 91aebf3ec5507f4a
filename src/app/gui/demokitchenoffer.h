#pragma once

#include <QString>
#include <QStringList>

class Database;
class Prompter;
class QWidget;

// At the first start on an empty database: the offer of a kitchen to learn on, built in a folder
// of its own beside the data folder while a busy bar shows, then opened in a second copy of the
// program if the cook wants it. The question is asked once per database, whatever the answer.
namespace DemoKitchenOffer {

// The folder the kitchen is built in, or empty when nothing was built (not wanted, declined,
// failed: the cook is told why).
QString offer(Database &database, Prompter &prompter, const QString &dataFolder,
              const QStringList &programFolders, QWidget *parent,
              bool openInNewWindow = true);

inline const QString openQuestion =
    QStringLiteral("Przykładową kuchnię utworzono w folderze:\r%1\r\r"
                   "Czy otworzyć ją teraz w drugim oknie programu?");
inline const QString existingQuestion =
    QStringLiteral("Przykładowa kuchnia jest już w folderze:\r%1\r\r"
                   "Czy otworzyć ją teraz w drugim oknie programu?");

} // namespace DemoKitchenOffer
