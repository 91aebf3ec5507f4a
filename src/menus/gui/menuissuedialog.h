#pragma once

#include "core/recordtablemodel.h"
#include "menus/menuissue.h"

#include <QDialog>

#include <array>
#include <optional>

class CostStrip;
class GridView;
class HintBar;
class Prompter;
class QLineEdit;
class QListWidget;
class QPushButton;
class RateStrip;

// `WydajZMag` ("Wydaj z magazynu"): a planned menu priced from the store, its lines split by
// price level, costs per meal and per portion, a shortage marked line by line, the price of a
// line changed from the levels that hold it. The issue is begun before the dialog opens and stays
// one transaction; "&Wydaj" confirms it, "&Anuluj" and Esc leave it to be cancelled.
class MenuIssueDialog : public QDialog
{
    Q_OBJECT

public:
    MenuIssueDialog(MenuIssue &issue, Prompter &prompter,
                    const std::array<std::optional<QString>, 3> &mealNames,
                    HintBar *hints = nullptr, QWidget *parent = nullptr);

    // The row's double-click: the shortage message, or the prices the line may take.
    void lineChosen(int row);
    void confirm();

private:
    void refresh();
    void priceChosen(int index);

    MenuIssue &m_issue;
    Prompter &m_prompter;
    RecordTableModel<MenuIssue::Line> *m_model = nullptr;
    GridView *m_lines = nullptr;
    QListWidget *m_prices = nullptr;
    QList<float> m_offered;
    int m_pricedRow = -1;
    CostStrip *m_costStrip = nullptr;
    RateStrip *m_rate = nullptr;
    QLineEdit *m_total = nullptr;
    QPushButton *m_confirm = nullptr;
};
