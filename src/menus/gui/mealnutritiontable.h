#pragma once

#include "core/recordtablemodel.h"
#include "menus/menucomposer.h"

#include <QWidget>

class GridView;

// The energy, protein, fat and carbohydrates of one portion of each named meal and of the day,
// below a menu's meals: in the composer and the templates window.
class MealNutritionTable : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        bool dayOnly = false;   // issuing without meals: the day's figures alone
        bool wideNames = false; // the issuing composer's wider first column
        bool takesFocus = true;
    };

    MealNutritionTable(const MenuComposer::MealNames &names, Options options,
                       QWidget *parent = nullptr);

    void setRows(const QList<MenuComposer::NutrientRow> &rows);
    GridView *grid() const { return m_grid; }

private:
    RecordTableModel<MenuComposer::NutrientRow> *m_model = nullptr;
    GridView *m_grid = nullptr;
};
