#pragma once

#include "core/listlayout.h"
#include "core/tablemodel.h"

#include <QColor>
#include <QList>
#include <QStringList>

// The model behind every grid of the program: ready-made cell texts, the
// record key of each row, per-column header, width (twips) and alignment, and
// an optional background per row. A list is loaded with one query and handed
// over whole, so that a refill is one reset and nothing is read per row.
class TextTableModel : public TableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString header;
        int widthTwips = 1000;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    struct Row
    {
        int key = 0;
        QStringList cells;
        QColor background;   // invalid: the view's own
        bool marked = false; // shows the model's marker picture in the first cell
    };

    explicit TextTableModel(QList<Column> columns, QObject *parent = nullptr);

    void setRows(QList<Row> rows);
    // Replaces the headers (and widths) of the same number of columns.
    void setColumns(QList<Column> columns);
    const QList<Column> &columns() const { return m_columns; }
    const Row &row(int index) const { return m_rows.at(index); }
    int keyAt(int row) const override;
    QString columnHeader(int column) const override { return m_columns.at(column).header; }
    int columnWidthTwips(int column) const override { return m_columns.at(column).widthTwips; }
    Qt::Alignment columnAlignment(int column) const override
    {
        return m_columns.at(column).alignment;
    }
    QString cellText(int row, int column) const override
    {
        return m_rows.at(row).cells.value(column);
    }
    QColor rowBackground(int row) const override { return m_rows.at(row).background; }
    bool rowMarked(int row) const override { return m_rows.at(row).marked; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

    // Rows alternate between white and this colour where a grouping value changes.
    static inline const QColor bandColour = ListColours::band;

private:
    QList<Column> m_columns;
    QList<Row> m_rows;
};
