#include "menus/gui/linegrid.h"

#include "core/gui/gridview.h"
#include "menus/gui/figurefield.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

LineGrid::LineGrid(const QString &gridName, TableModel *model, const QString &totalCaption,
                   QWidget *parent)
    : QWidget(parent)
{
    auto *header = new QLabel(QStringLiteral("Karmilon"), this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    m_grid = new GridView(this);
    m_grid->setObjectName(gridName);
    m_grid->setTableModel(model);
    m_total = FigureField::create(QStringLiteral("totalCost"), 100, this);
    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    totalRow->addWidget(new QLabel(totalCaption, this));
    totalRow->addWidget(m_total);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header, 0, Qt::AlignHCenter);
    layout->addWidget(m_grid, 1);
    layout->addLayout(totalRow);
}
