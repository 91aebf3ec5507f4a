#pragma once

#include "core/listlayout.h"
#include "core/refusal.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// `Zamawianie`: the list of products the kitchen has to order from its suppliers (`K_Zamowienia`),
// filled by hand from the store or from what the planned menus still lack, printed per supplier
// and cleared once ordered.
//
// An order row belongs to its product by the product's key, which the row keeps in `IDE` (the
// order list has no use for a nutrition pattern); a row written before rows carried the key is
// found by the product's exact name and takes the key when it is next written. Each product has
// at most one row, whatever the supplier filter shows.
namespace OrderList {

// "Filtruj wg dostawcy:": every row, the rows without a supplier, or one supplier's.
struct Filter
{
    enum class Kind
    {
        All,
        WithoutSupplier,
        Supplier
    };
    Kind kind = Kind::All;
    int supplierId = 0;

    static Filter all() { return {}; }
    static Filter withoutSupplier() { return {Kind::WithoutSupplier, 0}; }
    static Filter supplier(int id) { return {Kind::Supplier, id}; }
    bool operator==(const Filter &) const = default;
};

inline const QString withoutSupplierText = QStringLiteral("Brak zdefiniowanego dostawcy");

// One entry of the filter's list and the text it shows.
struct FilterEntry
{
    QString text;
    Filter filter;
};
// The entries the list always starts with: " " (every row), "Brak zdefiniowanego dostawcy".
QList<FilterEntry> fixedFilterEntries();
// The fixed entries, then every supplier that has a name, in Polish name order; nothing when the
// suppliers could not be read.
std::optional<QList<FilterEntry>> filterEntries(Database &database);

// A product of the store as the left list shows it.
struct Product
{
    int id = 0;
    QString name;
    QString unit;
    float stock = 0;
    std::optional<int> supplierId;
    int rounding = 0; // the product's rounding mode, 0..7
};
// "Lp", "Nazwa produktu", "J.m.", "Aktualny stan".
ListLayout<Product> productLayout();
// The products that pass the filter, in Polish name order; nothing when they could not be read.
std::optional<QList<Product>> products(Database &database, const Filter &filter);

// One order row.
struct Row
{
    int id = 0;
    std::optional<int> productId;
    QString name;
    QString unit;
    float quantity = 0;
    std::optional<int> supplierId;
    bool fromMenus = false; // planned menus added to it (`Przelicznik` Null)
    bool ordered = false;   // printed in an order (`IDTemp` 0)
};
// "Lp", "Nazwa produktu", "J.m.", "Zamów ilość".
ListLayout<Row> rowLayout();
// The order rows that pass the filter, in Polish name order; nothing when they could not be
// read.
std::optional<QList<Row>> rows(Database &database, const Filter &filter);

// Search as you type: the first record whose name contains the text (letter case counts), -1
// when none does.
template <typename Record> int firstContaining(const QList<Record> &records, const QString &text)
{
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).name.contains(text, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

// `IleZamowic`'s field and its messages.
inline const QString quantityField = QStringLiteral("quantityField");
inline const QString notNumber = QStringLiteral("Podana wartość  nie jest liczbą - Popraw !");
inline const QString notPositive = QStringLiteral("ILOŚĆ musi być większa od zera - Popraw !");

// A typed quantity to order: a number above 0 at the 3 decimals it is kept to, under the bound
// of a delivery (what is ordered is received as a delivery).
std::optional<Refusal> checkQuantity(const QString &typed);

// ">>": the typed quantity goes onto the product's row, added to what the row holds, or onto a
// new row added by hand. A row already printed in an order has gone to its supplier: the
// quantity starts it afresh, unprinted, so that nothing is ordered twice.
std::optional<Refusal> addByHand(Database &database, int productId, const QString &typed);
// A double click on an order row: the row's quantity becomes the typed one. The new quantity has
// not been printed yet, so the row is no longer counted as ordered.
std::optional<Refusal> changeQuantity(Database &database, int rowId, const QString &typed);

struct MissingAdded
{
    int rows = 0;  // order rows added or raised
    int lines = 0; // menu lines now counted as ordered
};
// "&Dodaj brakujące produkty z zaplanowanych karmilonów": for every product that passes the
// filter, the quantity the planned menus' lines still need (not valued, not yet ordered) beyond
// the stock goes onto its order row, rounded up to the product's step, and those lines are
// marked ordered. One transaction: every line is counted once, together with the row it raised,
// or nothing is written.
std::optional<Refusal> addMissing(Database &database, const Filter &filter,
                                  MissingAdded *added = nullptr);

inline const QString notOrderedRefusal =
    QStringLiteral("Ten produkt nie został jeszcze zamówiony. Usunąć można jedynie zamówione "
                   "produkty.\rProdukt uznaje się za zamówiony po wygenerowaniu wydruku "
                   "zamówienia - Przerywam !");
// The small delete button: a row added by hand or printed in an order goes; a row the planned
// menus added to stays until it has been printed.
std::optional<Refusal> removeRow(Database &database, int rowId);
// "&Usuń wszystkie zamówione produkty": every printed row, whatever the filter shows.
std::optional<Refusal> removeOrdered(Database &database);

// Printing an order: every row that passes the filter counts as ordered. One statement.
std::optional<Refusal> markOrdered(Database &database, const Filter &filter);

} // namespace OrderList
