#pragma once

#include <QTableView>

class TableModel;

// A grid of the program: whole-row selection, one fixed header row, column
// widths given in twips, read-only cells. The main window's grids either turn a
// page per notch of the mouse wheel or, when the kitchen switched that off with
// the marker file, ignore the wheel; other grids scroll as usual.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    void setTableModel(TableModel *model, int headerHeightTwips = 600);
    TableModel *tableModel() const { return m_model; }

    // The width the grid needs to show every column whole with its vertical scroll bar, so
    // that a window can open wide enough and the bar never covers the last column.
    int naturalWidth() const;

    // One line of grey text the grid shows while it has no rows, saying what to do first; empty:
    // nothing.
    void setEmptyHint(const QString &hint);
    QString emptyHint() const { return m_emptyHint; }
    // The hint as it shows now: empty while the grid has rows.
    QString shownHint() const;

    // Rows that fit the viewport whole.
    int visibleRows() const;
    // Selects the row (clamped to the list) and scrolls it into view.
    void selectRow(int row);
    int currentRowIndex() const;

    enum class Wheel
    {
        Scroll,
        Page,
        Ignore
    };
    void setWheel(Wheel wheel) { m_wheel = wheel; }
    Wheel wheel() const { return m_wheel; }
    // One wheel notch: away from the user (positive) pages up, towards pages down.
    void pageByWheel(int rotation);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Widens every column of figures (right-aligned, "Lp" among them) to its widest cell, never
    // narrower than its layout width: a figure cut to "28 366…" reads as another figure. Text
    // columns keep their widths and are cut as the window was designed.
    void fitFigureColumns();

    TableModel *m_model = nullptr;
    Wheel m_wheel = Wheel::Scroll;
    QString m_emptyHint;
};
