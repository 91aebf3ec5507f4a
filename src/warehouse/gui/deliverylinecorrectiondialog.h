#pragma once

#include "warehouse/deliverycorrection.h"

#include <QDialog>

class Database;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// `PoprawCI` ("Popraw element dostawy"): the supplier, document, date, quantity and price or
// value of a product's newest delivery line. A panel in light red, "KONFLIKT CENA - WARTOŚĆ",
// shows while the typed price and value do not agree with the quantity.
class DeliveryLineCorrectionDialog : public QDialog
{
    Q_OBJECT

public:
    DeliveryLineCorrectionDialog(Database &database, Prompter &prompter,
                                 const DeliveryCorrection::DeliveryLine &line,
                                 QWidget *parent = nullptr);

    static inline const QColor conflictColour = QColor(255, 192, 192);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showConsistency();
    void save();

    Database &m_database;
    Prompter &m_prompter;
    DeliveryCorrection::DeliveryLine m_line;
    QComboBox *m_supplier = nullptr;
    QLineEdit *m_document = nullptr;
    QLineEdit *m_date = nullptr;
    QToolButton *m_calendar = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_value = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_conflict = nullptr;
    QLabel *m_fromValue = nullptr;
    QLabel *m_fromPrice = nullptr;
};
