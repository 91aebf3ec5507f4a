#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// How one list of typed records is shown. Each list has one layout, and the grid's model, the
// clipboard text and the reports all read it, so that a record's figures stay numbers until
// they are displayed and are formatted in one place, through the numbers module.
template <typename Record> struct ListColumn
{
    QString header;
    int widthTwips = 1000;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The cell's text; empty function: the row's ordinal ("Lp": 1, 2, ...).
    std::function<QString(const Record &)> text;
};

template <typename Record> struct ListLayout
{
    QList<ListColumn<Record>> columns;
    // The record key of a row (the table's ID).
    std::function<int(const Record &)> key;
    // Optional: rows alternate between white and the band colour where this value changes.
    std::function<QVariant(const Record &)> band;
    // Optional: a row colour of its own; an invalid colour leaves the view's.
    std::function<QColor(const Record &)> background;
    // Optional: the model's marker picture in the first cell.
    std::function<bool(const Record &)> marked;
};

namespace ListColours {
// Rows alternate between white and this colour where a grouping value changes.
inline const QColor band = QColor(230, 255, 255);
} // namespace ListColours
