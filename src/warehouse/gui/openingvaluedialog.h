#pragma once

#include "warehouse/warehousevalue.h"

#include <QDialog>

class Database;
class Prompter;
class QLineEdit;
class QToolButton;

// `ZmienWM` ("Zmiana wartości magazynu"): the value and the day of the latest row of the
// register of opening values, typed anew.
class OpeningValueDialog : public QDialog
{
    Q_OBJECT

public:
    OpeningValueDialog(Database &database, Prompter &prompter,
                       const WarehouseValue::Opening &opening, QWidget *parent = nullptr);

    QLineEdit *valueField() const { return m_value; }
    QLineEdit *dateField() const { return m_date; }

private:
    void save();

    Database &m_database;
    Prompter &m_prompter;
    int m_openingId = 0;
    QLineEdit *m_value = nullptr;
    QLineEdit *m_date = nullptr;
    QToolButton *m_calendar = nullptr;
};
