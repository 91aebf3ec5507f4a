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

void orderByName(QList<TextTableModel::Row> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return less(a.cells.at(1), b.cells.at(1));
    });
    for (int i = 0; i < rows.size(); ++i)
        rows[i].cells[0] = QString::number(i + 1);
}

} // namespace PolishOrder
