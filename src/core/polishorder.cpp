#include "core/polishorder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace PolishOrder {
namespace {

const QCollator &collator()
{
    static const QCollator polish = [] {
        QCollator c{QLocale(QLocale::Polish, QLocale::Poland)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return polish;
}

} // namespace

bool less(const QString &a, const QString &b)
{
    const int order = collator().compare(a, b);
    // Names equal but for case keep a stable, repeatable order.
    return order != 0 ? order < 0 : a < b;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace PolishOrder
