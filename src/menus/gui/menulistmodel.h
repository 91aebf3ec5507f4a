#pragma once

#include "core/recordtablemodel.h"
#include "menus/menuallergens.h"
#include "menus/menuregister.h"

#include <QHash>

#include <functional>
#include <optional>

// The menu list of the menus tab: the register's columns and, after them, each day's allergens.
// The allergens are read for a block of neighbouring days when a row of the block is first shown,
// so that a list of many years opens as quickly as before and each row is read at most once until
// the list or a product's allergens change.
class MenuListModel : public RecordTableModel<MenuRegister::MenuEntry>
{
public:
    // The allergens of the menus of the days from..to ("yyyy-MM-dd", both included), by menu ID;
    // std::nullopt when they could not be read.
    using AllergenSource =
        std::function<std::optional<QHash<int, MenuAllergens::Day>>(const QString &from,
                                                                     const QString &to)>;
    static constexpr int blockRows = 64;

    explicit MenuListModel(QObject *parent = nullptr);

    void setAllergenSource(AllergenSource source);
    // The list read again: the allergens are read again as rows are shown.
    void setMenus(QList<MenuRegister::MenuEntry> menus);
    // A product's allergens changed: every shown day is read again.
    void forgetAllergens();

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QString columnHeader(int column) const override;
    int columnWidthTwips(int column) const override;
    Qt::Alignment columnAlignment(int column) const override;
    QString cellText(int row, int column) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    int allergenColumn() const;
    // The day's meals, reading the row's block first when it has not been read; null when the
    // menu has no lines or its block could not be read.
    const MenuAllergens::Day *allergensOf(int row) const;

    AllergenSource m_source;
    mutable QHash<int, MenuAllergens::Day> m_allergens; // by menu ID
    mutable QHash<int, bool> m_blocksRead;              // by block; false: the read failed
};
