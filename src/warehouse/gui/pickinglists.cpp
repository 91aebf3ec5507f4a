#include "warehouse/gui/pickinglists.h"

#include "warehouse/pickingchoices.h"

#include <QComboBox>

namespace PickingLists {
namespace {

bool fill(QComboBox *combo, const std::optional<QList<PickingChoices::Choice>> &choices)
{
    if (!choices)
        return false;
    for (const PickingChoices::Choice &choice : *choices)
        combo->addItem(choice.name, choice.id);
    return true;
}

} // namespace

bool fillPatterns(QComboBox *combo, Database &database)
{
    combo->clear();
    const bool read = fill(combo, PickingChoices::patterns(database));
    combo->setCurrentIndex(-1);
    return read;
}

bool fillSuppliers(QComboBox *combo, Database &database, bool blankFirst)
{
    combo->clear();
    if (blankFirst)
        combo->addItem(QStringLiteral(" "));
    const bool read = fill(combo, PickingChoices::suppliers(database));
    combo->setCurrentIndex(blankFirst ? 0 : -1);
    return read;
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
