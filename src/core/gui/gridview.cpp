#include "core/gui/gridview.h"

#include "core/tablemodel.h"
#include "core/twips.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    // The grids use the smaller type the column widths were measured for.
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(Twips::toPixels(270));
    verticalHeader()->setMinimumSectionSize(Twips::toPixels(240));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void GridView::setTableModel(TableModel *model, int headerHeightTwips)
{
    m_model = model;
    setModel(model);
    for (int i = 0; i < model->columnCount(); ++i)
        setColumnWidth(i, Twips::toPixels(model->columnWidthTwips(i)));
    horizontalHeader()->setFixedHeight(Twips::toPixels(headerHeightTwips));
}

int GridView::visibleRows() const
{
    const int rowHeight = verticalHeader()->defaultSectionSize();
    return rowHeight > 0 ? viewport()->height() / rowHeight : 0;
}

void GridView::selectRow(int row)
{
    if (!model() || model()->rowCount() == 0)
        return;
    row = std::clamp(row, 0, model()->rowCount() - 1);
    const QModelIndex index = model()->index(row, 0);
    setCurrentIndex(index);
    QTableView::selectRow(row);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

int GridView::currentRowIndex() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void GridView::pageByWheel(int rotation)
{
    const int rows = model() ? model()->rowCount() : 0;
    const int page = visibleRows();
    if (page <= 0 || page > rows)
        return;
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(rotation > 0 ? bar->value() - page : bar->value() + page);
}

void GridView::wheelEvent(QWheelEvent *event)
{
    switch (m_wheel) {
    case Wheel::Scroll:
        QTableView::wheelEvent(event);
        return;
    case Wheel::Ignore:
        event->accept();
        return;
    case Wheel::Page:
        if (event->angleDelta().y() != 0)
            pageByWheel(event->angleDelta().y());
        event->accept();
        return;
    }
}
