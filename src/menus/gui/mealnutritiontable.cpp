#include "menus/gui/mealnutritiontable.h"

#include "core/gui/gridview.h"
#include "core/twips.h"

#include <QHBoxLayout>

MealNutritionTable::MealNutritionTable(const MenuComposer::MealNames &names, Options options,
                                       QWidget *parent)
    : QWidget(parent)
{
    m_model =
        new RecordTableModel<MenuComposer::NutrientRow>(MenuComposer::nutritionLayout(), this);
    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("nutritionTable"));
    m_grid->setTableModel(m_model, 330);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    if (!options.takesFocus)
        m_grid->setFocusPolicy(Qt::NoFocus);
    const int nameWidth = options.wideNames ? 2700 : 1900;
    // Wider than 650 twips, so that a day's energy in thousands fits its column.
    m_grid->setFixedSize(Twips::toPixels(nameWidth + 4 * 800) + 8,
                         Twips::toPixels(330 + 4 * 270) + 8);
    if (options.wideNames)
        m_grid->setColumnWidth(0, Twips::toPixels(nameWidth));
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Meals without a name take no column; with only the first meal, only "Razem" stays.
    for (int m = 0; m < 3; ++m)
        m_grid->setColumnHidden(1 + m, !names[m] || (!names[1] && !names[2]) || options.dayOnly);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_grid);
}

void MealNutritionTable::setRows(const QList<MenuComposer::NutrientRow> &rows)
{
    m_model->setRecords(rows);
}
