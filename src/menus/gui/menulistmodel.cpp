#include "menus/gui/menulistmodel.h"

#include <algorithm>

MenuListModel::MenuListModel(QObject *parent)
    : RecordTableModel<MenuRegister::MenuEntry>(MenuRegister::listLayout(), parent)
{
}

void MenuListModel::setAllergenSource(AllergenSource source)
{
    m_source = std::move(source);
    forgetAllergens();
}

void MenuListModel::setMenus(QList<MenuRegister::MenuEntry> menus)
{
    m_allergens.clear();
    m_blocksRead.clear();
    setRecords(std::move(menus));
}

void MenuListModel::forgetAllergens()
{
    m_allergens.clear();
    m_blocksRead.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, allergenColumn()), index(rowCount() - 1, allergenColumn()));
}

int MenuListModel::allergenColumn() const
{
    return static_cast<int>(layout().columns.size());
}

int MenuListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : allergenColumn() + 1;
}

QString MenuListModel::columnHeader(int column) const
{
    return column == allergenColumn() ? QStringLiteral("Alergeny")
                                      : RecordTableModel::columnHeader(column);
}

int MenuListModel::columnWidthTwips(int column) const
{
    return column == allergenColumn() ? 1900 : RecordTableModel::columnWidthTwips(column);
}

Qt::Alignment MenuListModel::columnAlignment(int column) const
{
    return column == allergenColumn() ? Qt::AlignLeft | Qt::AlignVCenter
                                      : RecordTableModel::columnAlignment(column);
}

const MenuAllergens::Day *MenuListModel::allergensOf(int row) const
{
    const int block = row / blockRows;
    if (!m_blocksRead.contains(block)) {
        bool read = false;
        if (m_source) {
            // The list runs from the newest day to the oldest, one menu a day: the block's days
            // are exactly the menus between its last and its first date.
            const int first = block * blockRows;
            const int last = std::min(first + blockRows, rowCount()) - 1;
            const std::optional<QHash<int, MenuAllergens::Day>> days =
                m_source(record(last).date, record(first).date);
            if (days) {
                m_allergens.insert(*days);
                read = true;
            }
        }
        m_blocksRead.insert(block, read);
    }
    const auto day = m_allergens.constFind(record(row).id);
    return day == m_allergens.cend() ? nullptr : &*day;
}

QString MenuListModel::cellText(int row, int column) const
{
    if (column != allergenColumn())
        return RecordTableModel::cellText(row, column);
    if (const MenuAllergens::Day *day = allergensOf(row))
        return MenuAllergens::cellText(MenuAllergens::dayTotal(*day));
    // A menu without lines holds nothing; a block that could not be read shows "?".
    return m_blocksRead.value(row / blockRows) ? QString() : QStringLiteral("?");
}

QVariant MenuListModel::data(const QModelIndex &index, int role) const
{
    // The whole text, which a narrow column may cut, and the products not checked.
    if (role == Qt::ToolTipRole && index.isValid() && index.column() == allergenColumn() &&
        index.row() < rowCount()) {
        const MenuAllergens::Day *day = allergensOf(index.row());
        if (!day)
            return QVariant();
        const MenuAllergens::Meal total = MenuAllergens::dayTotal(*day);
        const QString unchecked = MenuAllergens::uncheckedText(total);
        return MenuAllergens::printedText(total) +
               (unchecked.isEmpty() ? QString() : QLatin1Char('\n') + unchecked);
    }
    return RecordTableModel::data(index, role);
}
