#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QVariant>

// What every grid of the program shows: per-column header, width (twips) and alignment, the
// cell texts, the record key of each row, a row colour and a marker picture. A list is loaded
// with one query and handed over whole, so that a refill is one reset and nothing is read per
// row. RecordTableModel<Record> is the one implementation over typed records.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    virtual QString columnHeader(int column) const = 0;
    virtual int columnWidthTwips(int column) const = 0;
    virtual Qt::Alignment columnAlignment(int column) const = 0;
    virtual QString cellText(int row, int column) const = 0;
    virtual int keyAt(int row) const = 0;
    virtual QColor rowBackground(int row) const = 0; // invalid: the view's own
    virtual bool rowMarked(int row) const = 0;

    // The row holding the key, or -1.
    int rowOfKey(int key) const;
    void setMarker(const QVariant &picture) { m_marker = picture; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant m_marker;
};
