#pragma once

#include "core/tablebrowser.h"

#include <QDialog>

#include <functional>

class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;

// `AdmPanel` ("Panel administracyjny"): the raw rows of any table of the database, sorted and
// filtered, one cell at a time overwritten. It knows nothing of what the tables mean, so every
// change bypasses the program's rules; `afterEdit` lets the program say what such a change broke.
class TableBrowserWindow : public QDialog
{
    Q_OBJECT

public:
    // Given the table and the row's ID after a cell was changed, a warning to show (empty: none).
    using AfterEdit = std::function<QString(const QString &table, int id)>;

    TableBrowserWindow(Database &database, Prompter &prompter, AfterEdit afterEdit = {},
                       QWidget *parent = nullptr);

    TableBrowser::Model *model() const { return m_model; }
    // Opens the one-field dialog on a cell and writes what it holds on "Zapisz"; also what a
    // double-click on the grid does.
    void editCell(const QModelIndex &index);
    // What the edit dialog writes, without the dialog.
    bool writeCell(const QModelIndex &index, const QString &text);

private:
    void chooseTable(const QString &table);
    void refill();

    Database &m_database;
    Prompter &m_prompter;
    AfterEdit m_afterEdit;
    TableBrowser::Model *m_model = nullptr;
    QListWidget *m_tables = nullptr;
    QComboBox *m_sort = nullptr;
    QComboBox *m_filterColumn = nullptr;
    QLineEdit *m_filterValue = nullptr;
    QLabel *m_counter = nullptr;
    QTableView *m_grid = nullptr;
};
