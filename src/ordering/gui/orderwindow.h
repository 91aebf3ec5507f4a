#pragma once

#include "core/recordtablemodel.h"
#include "ordering/orderlist.h"

#include <QDialog>

class Database;
class GridView;
class HintBar;
class Prompter;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// `Zamawianie` ("Zamów"): the products of the store on the left, the order list on the right,
// both under one supplier filter; rows are added by hand or from what the planned menus lack,
// their quantities changed, printed rows removed, and the list printed.
class OrderWindow : public QDialog
{
    Q_OBJECT

public:
    OrderWindow(Database &database, Prompter &prompter, bool planning, HintBar *hints = nullptr,
                QWidget *parent = nullptr);

    RecordTableModel<OrderList::Product> *productModel() const { return m_productModel; }
    RecordTableModel<OrderList::Row> *rowModel() const { return m_rowModel; }
    GridView *productGrid() const { return m_productGrid; }
    GridView *rowGrid() const { return m_rowGrid; }
    // The filter entry chosen; the whole list while none is.
    OrderList::FilterEntry chosenEntry() const;

private:
    void filterChosen();
    void showProducts(std::optional<int> current = std::nullopt);
    void showRows();
    void addProduct();
    void changeRow();
    void removeRow();
    void removeOrdered();
    void addMissing();
    void search(const QString &text);
    void print();
    void notifyRefusal(const std::optional<Refusal> &refusal);

    Database &m_database;
    Prompter &m_prompter;
    HintBar *m_hints = nullptr;
    QList<OrderList::FilterEntry> m_entries;
    QComboBox *m_supplier = nullptr;
    RecordTableModel<OrderList::Product> *m_productModel = nullptr;
    RecordTableModel<OrderList::Row> *m_rowModel = nullptr;
    GridView *m_productGrid = nullptr;
    GridView *m_rowGrid = nullptr;
    QLineEdit *m_productSearch = nullptr;
    QLineEdit *m_rowSearch = nullptr;
    QPushButton *m_add = nullptr;
    QToolButton *m_remove = nullptr;
    QPushButton *m_missing = nullptr;
    QPushButton *m_removeOrdered = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
    int m_rememberedRow = 0;
};
