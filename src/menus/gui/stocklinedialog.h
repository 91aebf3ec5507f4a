#pragma once

#include "core/recordtablemodel.h"
#include "menus/menucomposer.h"

#include <QDialog>

#include <array>
#include <optional>

class GridView;
class Prompter;
class QComboBox;
class QLineEdit;

// `DodajDoKB` ("Dodaj pozycję do karmilonu"): how much of a product leaves the store for the
// menu, at which of the prices it is still held at, and for which meal when products go to
// meals.
class StockLineDialog : public QDialog
{
    Q_OBJECT

public:
    StockLineDialog(Prompter &prompter, const std::array<std::optional<QString>, 3> &mealNames,
                    bool perMeal, const QString &unit, int round,
                    const QList<MenuComposer::StockPrice> &prices, QWidget *parent = nullptr);

    float quantity() const; // as typed
    int meal() const;       // 0..2; the first meal's when the meal list is not shown
    float price() const;    // the chosen row's
    void choosePrice(int row);
    void confirm();

private:
    Prompter &m_prompter;
    int m_round;
    bool m_perMeal;
    RecordTableModel<MenuComposer::StockPrice> *m_model = nullptr;
    GridView *m_prices = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QComboBox *m_meal = nullptr;
};
