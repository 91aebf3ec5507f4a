#pragma once

#include <QWidget>

class GridView;
class QLineEdit;
class TableModel;

// The lines of a day's menu under the caption "Karmilon", with their total cost below: in the
// composer and the templates window. The window keeps the model and fills it.
class LineGrid : public QWidget
{
    Q_OBJECT

public:
    LineGrid(const QString &gridName, TableModel *model, const QString &totalCaption,
             QWidget *parent = nullptr);

    GridView *grid() const { return m_grid; }
    QLineEdit *total() const { return m_total; }

private:
    GridView *m_grid = nullptr;
    QLineEdit *m_total = nullptr;
};
