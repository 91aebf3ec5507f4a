#pragma once

#include <QDate>
#include <QDialog>

class Database;
class Prompter;
class QLabel;
class QPushButton;
class QTableView;
class StocktakingModel;

// "Spis z natury": the products holding stock, a count typed beside each (Tab moves down; a
// product not counted keeps its book stock), what each count changes and the totals of the
// shortages and surpluses. The counts can be kept as a draft and taken up again; posting writes
// every difference as a correction in one step after a verified copy of the database, and offers
// the record of the differences for printing.
class StocktakingWindow : public QDialog
{
    Q_OBJECT

public:
    StocktakingWindow(Database &database, Prompter &prompter, const QDate &today,
                      QWidget *parent = nullptr);

    StocktakingModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    // Whether the store changed: the warehouse tab reads it again.
    bool posted() const { return m_posted; }

    void printSheet();
    bool saveDraft();
    void postDifferences();
    // Closing an unposted stocktaking with new counts asks whether to keep them as a draft.
    void reject() override;

private:
    bool load();
    void showTotals();

    Database &m_database;
    Prompter &m_prompter;
    QDate m_date;
    StocktakingModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_totals = nullptr;
    bool m_posted = false;
};
