#pragma once

#include "warehouse/invoiceimport.h"

#include <QDialog>

class Database;
class GridView;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
template <typename Record> class RecordTableModel;

// `DostawaZFaktury` ("Dostawa z faktury"): an e-invoice prepared as a delivery, shown line by line
// before anything is written. The seller and every unmatched line (red) get their supplier and
// product here: an existing product found as one types, or a new name and unit, and how many
// units of the product one unit of the line is. "&Wprowadź do magazynu" takes every line in as
// one step and remembers the choices for the seller's next invoice.
class InvoiceDialog : public QDialog
{
    Q_OBJECT

public:
    InvoiceDialog(Database &database, Prompter &prompter, InvoiceImport::Prepared prepared,
                  QWidget *parent = nullptr);

    // The product of each line taken in, once the dialog is accepted.
    const QList<int> &takenProducts() const { return m_taken; }

private:
    void showLines(int row);
    void rowChosen();
    void productTyped(const QString &name);
    void setProduct();
    void supplierChosen();
    void takeIn();

    Database &m_database;
    Prompter &m_prompter;
    InvoiceImport::Prepared m_prepared;
    RecordTableModel<InvoiceImport::Line> *m_model = nullptr;
    GridView *m_grid = nullptr;
    QComboBox *m_supplier = nullptr;
    QComboBox *m_product = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_factor = nullptr;
    QLabel *m_factorHint = nullptr;
    QLabel *m_state = nullptr;
    QList<int> m_taken;
};
