#pragma once

#include "warehouse/stocktaking.h"

#include <QAbstractTableModel>
#include <QHash>

#include <optional>

// The stocktaking's list: the products with their book stock, the count as the counter typed it
// (the one column that takes typing) and what the count changes, worked out by the stocktaking
// rules as each count is typed. A count that cannot be kept stays as typed, marked, and says why.
class StocktakingModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Number,
        Name,
        Unit,
        Book,
        Counted,
        Difference,
        Value,
        ColumnCount
    };

    explicit StocktakingModel(QObject *parent = nullptr);

    void setItems(QList<Stocktaking::Item> items, QHash<int, QString> typed);
    const QList<Stocktaking::Item> &items() const { return m_items; }
    // The counts as typed, by product, for the draft.
    const QHash<int, QString> &typed() const { return m_typed; }
    // The counts that can be kept, by product.
    QHash<int, float> counts() const;
    // The first count that cannot be kept, in list order.
    std::optional<Refusal> refusal() const;
    Stocktaking::Totals totals() const;
    bool changedSinceSaved() const { return m_changed; }
    void markSaved() { m_changed = false; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // A count was typed: the totals are read again.
    void countsChanged();

private:
    // The row's count: none when not counted, a refusal when it cannot be kept.
    std::variant<Refusal, std::optional<float>> countOf(int row) const;

    QList<Stocktaking::Item> m_items;
    QHash<int, QString> m_typed;
    bool m_changed = false;
};
