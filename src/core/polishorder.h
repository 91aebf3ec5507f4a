#pragma once

#include "core/texttablemodel.h"

#include <QString>

// Names are listed in Polish alphabetical order (Ł after L, not after Z) and
// compared for duplicates ignoring letter case, as the kitchen reads them.
namespace PolishOrder {

bool less(const QString &a, const QString &b);
bool sameName(const QString &a, const QString &b);
// Puts the rows in order of the name in cell 1 and numbers them in cell 0 ("Lp").
void orderByName(QList<TextTableModel::Row> &rows);

} // namespace PolishOrder
