#pragma once

#include <QString>

// Names are listed in Polish alphabetical order (Ł after L, not after Z) and
// compared for duplicates ignoring letter case, as the kitchen reads them.
namespace PolishOrder {

bool less(const QString &a, const QString &b);
bool sameName(const QString &a, const QString &b);

} // namespace PolishOrder
