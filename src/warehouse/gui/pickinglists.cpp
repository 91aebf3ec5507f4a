#include "warehouse/gui/pickinglists.h"

#include "core/texttablemodel.h"
#include "settings/nutritiontable.h"
#include "settings/suppliers.h"

#include <QComboBox>

namespace PickingLists {
namespace {

void fill(QComboBox *combo, const QList<TextTableModel::Row> &rows)
{
    for (const TextTableModel::Row &row : rows) {
        if (!row.cells.value(1).isEmpty())
            combo->addItem(row.cells.value(1), row.key);
    }
}

} // namespace

void fillPatterns(QComboBox *combo, Database &database)
{
    combo->clear();
    fill(combo, NutritionTable::rows(database));
    combo->setCurrentIndex(-1);
}

void fillSuppliers(QComboBox *combo, Database &database, bool blankFirst)
{
    combo->clear();
    if (blankFirst)
        combo->addItem(QStringLiteral(" "));
    fill(combo, Suppliers::rows(database));
    combo->setCurrentIndex(blankFirst ? 0 : -1);
}

std::optional<int> chosenKey(const QComboBox *combo)
{
    const QVariant key = combo->currentData();
    return combo->currentIndex() >= 0 && key.isValid() ? std::optional<int>(key.toInt())
                                                       : std::nullopt;
}

void choose(QComboBox *combo, std::optional<int> key)
{
    const int index = key ? combo->findData(*key) : -1;
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->count() > 0 && !combo->itemData(0).isValid())
        combo->setCurrentIndex(0);
    else
        combo->setCurrentIndex(-1);
}

} // namespace PickingLists
