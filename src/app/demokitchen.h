#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Database;

// A small kitchen to learn the program on, built through the program's own operations as a cook
// would build it: the default nutrition table, five suppliers, about forty products with their
// nutrition patterns and allergens, a food rate, the deliveries a month needs, the previous month's
// working days planned, issued and closed, a few meals kept as templates, the next working days
// planned and an order list for them. The same day gives the same kitchen.
namespace DemoKitchen {

struct Summary
{
    int products = 0;
    int deliveries = 0; // delivery documents
    int issuedMenus = 0;
    int plannedMenus = 0;
    int templates = 0;
    int orderRows = 0;
};

// Fills a new, laid-out database (the start-up has just created it). `today` fixes the month
// cooked (the one before today's) and the days planned (the working days after today).
// `programFolders` are searched for the default nutrition table. False when a step failed;
// `error` then says which.
bool build(Database &database, const QDate &today, const QStringList &programFolders,
           Summary &summary, QString &error);

// Asked once, at the first start on an empty database.
inline const QString offerQuestion =
    QStringLiteral("Baza jest pusta. Utworzyć przykładową kuchnię do nauki w osobnym folderze?");
// The folder beside the kitchen's own data that the offer builds in.
inline const QString folderName = QStringLiteral("Kuchnia przykładowa");
// Whether to ask: the database holds no product, menu or supplier and the question was never
// asked in it. False also when it cannot be read.
bool offerWanted(Database &database);
// Remembers in the database that the question was asked, whatever the answer.
bool markOffered(Database &database);

} // namespace DemoKitchen
