#include "core/gui/gridview.h"

#include "core/tablemodel.h"
#include "core/twips.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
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
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    for (int i = 0; i < model->columnCount(); ++i)
        setColumnWidth(i, Twips::toPixels(model->columnWidthTwips(i)));
    horizontalHeader()->setFixedHeight(Twips::toPixels(headerHeightTwips));
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::fitFigureColumns);
    connect(model, &QAbstractItemModel::rowsInserted, this, &GridView::fitFigureColumns);
    connect(model, &QAbstractItemModel::dataChanged, this, &GridView::fitFigureColumns);
    fitFigureColumns();
}

void GridView::fitFigureColumns()
{
    if (!m_model)
        return;
    const QFontMetrics metrics(font());
    // The item's own text margins on both sides, and a pixel for the grid line.
    const int margins =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) +
        Twips::toPixels(60);
    const int rows = m_model->rowCount();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (!(m_model->columnAlignment(column) & Qt::AlignRight))
            continue;
        // Figures differ in width by their number of characters; only the longest are measured.
        QStringList texts;
        qsizetype longest = 0;
        for (int row = 0; row < rows; ++row) {
            QString text = m_model->cellText(row, column);
            if (text.size() + 1 < longest)
                continue;
            longest = std::max(longest, text.size());
            texts << std::move(text);
        }
        int widest = 0;
        for (const QString &text : std::as_const(texts)) {
            if (text.size() + 1 >= longest)
                widest = std::max(widest, metrics.horizontalAdvance(text));
        }
        bool marked = false;
        for (int row = 0; column == 0 && row < rows && !marked; ++row)
            marked = m_model->rowMarked(row);
        if (marked)
            widest += iconSize().width() > 0 ? iconSize().width() + 4 : 20;
        const int width =
            std::max(Twips::toPixels(m_model->columnWidthTwips(column)), widest + margins);
        if (columnWidth(column) != width)
            setColumnWidth(column, width);
    }
}

void GridView::setEmptyHint(const QString &hint)
{
    m_emptyHint = hint;
    viewport()->update();
}

QString GridView::shownHint() const
{
    return m_model && m_model->rowCount() == 0 ? m_emptyHint : QString();
}

void GridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    const QString hint = shownHint();
    if (hint.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(QColor(100, 100, 100)); // grey, yet readable on a white grid
    const int margin = Twips::toPixels(90);
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hint);
}

int GridView::naturalWidth() const
{
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int column = 0; column < horizontalHeader()->count(); ++column) {
        if (!isColumnHidden(column))
            width += columnWidth(column);
    }
    return width;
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
