#pragma once

#include "core/recordtablemodel.h"
#include "warehouse/deliveryregister.h"

#include <optional>
#include <QDialog>

class Database;
class GridView;
class HintBar;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// `RejestrDostaw` ("Rejestr dostaw"): the delivery lines of a period, of one supplier and one
// purchase document when chosen, with their total. It opens on the month of the stock card's
// row, with that row's supplier and document chosen; "&Drukuj" prints what it lists.
class DeliveryRegisterWindow : public QDialog
{
    Q_OBJECT

public:
    DeliveryRegisterWindow(Database &database, Prompter &prompter, const QDate &cardDate,
                           std::optional<int> supplierId, const QString &document,
                           HintBar *hints = nullptr, QWidget *parent = nullptr);

    RecordTableModel<DeliveryRegister::Line> *model() const { return m_model; }
    // The period, supplier and document as chosen now.
    DeliveryRegister::Filter filter() const;

private:
    void supplierChosen();
    void redisplay();
    void print();
    void pickDate(QLineEdit *field, QToolButton *button);

    Database &m_database;
    Prompter &m_prompter;
    HintBar *m_hints = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QToolButton *m_fromCalendar = nullptr;
    QToolButton *m_toCalendar = nullptr;
    QComboBox *m_supplier = nullptr;
    QComboBox *m_document = nullptr;
    RecordTableModel<DeliveryRegister::Line> *m_model = nullptr;
    GridView *m_grid = nullptr;
    QLineEdit *m_total = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLineEdit *m_date = nullptr;
    QPushButton *m_print = nullptr;
    bool m_filling = false;
};
