#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>

// The model behind every grid of the program: ready-made cell texts, the
// record key of each row, per-column header, width (twips) and alignment, and
// an optional background per row. A list is loaded with one query and handed
// over whole, so that a refill is one reset and nothing is read per row.
class TextTableModel : public QAbstractTableModel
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
    void setMarker(const QVariant &picture) { m_marker = picture; }
    const QList<Column> &columns() const { return m_columns; }
    const Row &row(int index) const { return m_rows.at(index); }
    int keyAt(int row) const;
    // The row holding the key, or -1.
    int rowOfKey(int key) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Rows alternate between white and this colour where a grouping value changes.
    static inline const QColor bandColour = QColor(230, 255, 255);

private:
    QList<Column> m_columns;
    QList<Row> m_rows;
    QVariant m_marker;
};
