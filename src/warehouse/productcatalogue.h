#pragma once

#include "core/listlayout.h"
#include "core/refusal.h"
#include "settings/foodgroups.h"
#include "warehouse/productallergens.h"

#include <QStringList>

#include <optional>

class Database;

// The products of the store (`K_Magazyn`): the stock list, the product editor
// `PoprawM` and the deletion of a product.
namespace ProductCatalogue {

// One product on the stock list.
struct StockItem
{
    int id = 0;
    QString name;
    QString unit;
    float quantity = 0;
    float value = 0;
};
// Lp, name, unit, stock, value.
ListLayout<StockItem> stockLayout();

struct StockList
{
    QList<StockItem> items; // in Polish name order
    double totalValue = 0;  // the sum of the values as shown, to the grosz
};
// `WypMagazyn`'s rows, read with one query; nothing when the store could not be read.
std::optional<StockList> stockList(Database &database);

// The search box: the first item whose name contains `text` (case-sensitive),
// row 0 for an empty text, -1 when nothing matches.
int findFirstContaining(const QList<StockItem> &items, const QString &text);

// Names of all products, distinct units: the editable lists of the product
// editor and the delivery dialog; nothing when they could not be read.
std::optional<QStringList> productNames(Database &database);
std::optional<QStringList> units(Database &database);

// A unit that means ten portions of 100 g or 100 ml of the nutrition pattern.
bool unitMeansTen(const QString &unit, bool kiloToo);
// The note beside the conversion factor.
QString factorHint(const QString &unit);

struct Product
{
    int id = 0;
    QString name;
    QString unit;
    float quantity = 0;
    float value = 0;
    std::optional<int> patternId;
    std::optional<float> factor;
    std::optional<int> supplierId;
    int round = 0;
    float lastPrice = 0;
};
std::optional<Product> product(Database &database, int id);
// The product of exactly this name (letter case counts), the lowest key first.
std::optional<Product> productNamed(Database &database, const QString &name);

// What the product editor stores.
struct Edit
{
    QString name;
    QString unit;
    std::optional<int> patternId;
    QString factor;
    std::optional<int> supplierId;
    int round = 0;
    // Written with the product in one step; left as they are when not given.
    std::optional<ProductAllergens::Declared> allergens = {};
    // The food groups, the same way.
    std::optional<FoodGroups::Mask> groups = {};
};
inline const QString nameField = QStringLiteral("productNameField");
inline const QString unitField = QStringLiteral("unitField");
inline const QString factorField = QStringLiteral("factorField");
std::optional<Refusal> save(Database &database, int productId, const Edit &edit);
// The refusal of a conversion factor too large to be kept, here and in a delivery.
QString factorOutOfBound();

// Why the product may not be deleted, or nothing.
std::optional<QString> deletionRefusal(Database &database, int productId, bool planning);
inline const QString deleteQuestion = QStringLiteral("Czy usunąć wskazaną pozycję magazynową ?");
// Deletes the product with all its movements, as one step.
bool remove(Database &database, int productId);

} // namespace ProductCatalogue
