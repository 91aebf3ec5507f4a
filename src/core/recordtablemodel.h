#pragma once

#include "core/listlayout.h"
#include "core/tablemodel.h"

// A grid's model over a list of typed records and the list's layout. The records stay as the
// logic handed them; a window asks for record(row), never for a cell's text.
template <typename Record> class RecordTableModel : public TableModel
{
public:
    explicit RecordTableModel(ListLayout<Record> layout, QObject *parent = nullptr)
        : TableModel(parent), m_layout(std::move(layout))
    {
    }

    void setRecords(QList<Record> records)
    {
        beginResetModel();
        m_records = std::move(records);
        m_shaded.assign(m_records.size(), false);
        if (m_layout.band) {
            bool shaded = false;
            for (qsizetype i = 1; i < m_records.size(); ++i) {
                if (m_layout.band(m_records.at(i)) != m_layout.band(m_records.at(i - 1)))
                    shaded = !shaded;
                m_shaded[i] = shaded;
            }
        }
        endResetModel();
    }
    // Another layout of as many columns (the same records shown under other headers).
    void setLayout(ListLayout<Record> layout)
    {
        if (layout.columns.size() != m_layout.columns.size())
            return;
        beginResetModel();
        m_layout = std::move(layout);
        endResetModel();
    }

    const QList<Record> &records() const { return m_records; }
    const Record &record(int row) const { return m_records.at(row); }
    const ListLayout<Record> &layout() const { return m_layout; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_records.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_layout.columns.size());
    }
    QString columnHeader(int column) const override { return m_layout.columns.at(column).header; }
    int columnWidthTwips(int column) const override
    {
        return m_layout.columns.at(column).widthTwips;
    }
    Qt::Alignment columnAlignment(int column) const override
    {
        return m_layout.columns.at(column).alignment;
    }
    QString cellText(int row, int column) const override
    {
        const auto &text = m_layout.columns.at(column).text;
        return text ? text(m_records.at(row)) : QString::number(row + 1);
    }
    int keyAt(int row) const override
    {
        return row >= 0 && row < m_records.size() && m_layout.key ? m_layout.key(m_records.at(row))
                                                                  : 0;
    }
    QColor rowBackground(int row) const override
    {
        if (m_layout.background) {
            const QColor own = m_layout.background(m_records.at(row));
            if (own.isValid())
                return own;
        }
        if (m_layout.band)
            return m_shaded.at(row) ? ListColours::band : QColor(Qt::white);
        return QColor();
    }
    bool rowMarked(int row) const override
    {
        return m_layout.marked && m_layout.marked(m_records.at(row));
    }

private:
    ListLayout<Record> m_layout;
    QList<Record> m_records;
    std::vector<bool> m_shaded;
};
