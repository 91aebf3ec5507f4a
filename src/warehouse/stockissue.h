#pragma once

#include "warehouse/stockledger.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// Taking a product out of the store at the prices it was bought at: its price levels, the issue
// movement of a menu line, and changing or taking back such a movement so that the product
// keeps agreeing with its ledger. Shared by issuing a planned menu and by the issuing composer.
namespace StockIssue {

// One purchase price of a product and how much of the stock is held at it.
struct Level
{
    float price = 0;     // 5 decimals
    float available = 0; // 3 decimals
};

// The levels as the ledger gives them, made to agree with the product's stock. A correction
// ("K") carries a change of value in its price, so it forms no level; what corrections took
// away is taken off the dearest levels first (cheapest-first issuing still finds the cheaper
// stock), and what they added joins the dearest level. So the levels add up to the stock
// whenever there is stock and a level to hold it, and nothing is ever offered that the product
// does not hold. Cheapest first.
QList<Level> agreeWithStock(QList<Level> levels, float stock);

// The product's levels, cheapest first: one per distinct price (to 5 decimals) among its
// deliveries, carried-over states and issues, holding what those rows add up to, made to agree
// with `Stan` (above). Levels holding nothing stay in the list; nothing when the ledger or the
// product could not be read.
std::optional<QList<Level>> levels(Database &database, int productId);

// The ledger document of a menu line's issue: its meal letter followed by the line's key.
QString documentOf(const QString &letter, int lineId);

struct Issue
{
    int productId = 0;
    QVariant menuId; // Null when the line's menu is not to be noted
    QString letter;  // the meal's letter, the movement's kind
    int lineId = 0;
    QString date;       // the menu's day
    float quantity = 0; // taken, above 0
    float price = 0;
};
// Writes the issue movement (quantity and value negative, 3 decimals; price 5) and takes it off
// the product, both or neither; the product's new totals.
std::optional<StockLedger::Totals> issue(Database &database, const Issue &issue);

// Sets the price of a line's issue movement (and its value) and gives the product the value the
// ledger now adds up to. False when nothing could be written.
bool reprice(Database &database, int productId, const QString &document, float price);
// A menu line that took stock: what its issue took, as the line keeps it.
struct Taken
{
    int productId = 0;
    QString letter; // the meal's letter, the issue's kind
    int lineId = 0;
    QString date;       // the menu's day
    float quantity = 0; // taken, above 0
    float price = 0;
};
// Gives the product back exactly what the line took, whatever happened to the ledger since.
// While the line's issue movements are in the ledger they are deleted and the product gets
// back what its ledger, replayed without them, says they took. Once they are gone (the stock
// cards were cleared with the line open), the line's own quantity and value come back as a
// carried-over movement "R", so that the product and its ledger still agree. False when
// nothing could be written.
bool withdraw(Database &database, const Taken &taken);

} // namespace StockIssue
