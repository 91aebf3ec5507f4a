#pragma once

#include <QDate>
#include <QDialog>

class AllergenBoxes;
class Database;
class HintBar;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
namespace ProductCatalogue {
struct Product;
}

// `Dostawa` ("Dostawa na magazyn"): receives the lines of a purchase document
// one after another. "&Dopisz" records a line; the document, date, supplier,
// quantity and price stay for the next one, the discount goes back to 0 and the
// next product starts without a nutrition pattern; "&Zakończ" (or Esc) closes.
// "Wydawaj z magazynu:" shows the issuing step of the product named (a new one
// starts at whole units) and changes it with the line.
class DeliveryDialog : public QDialog
{
    Q_OBJECT

public:
    DeliveryDialog(Database &database, Prompter &prompter, const QDate &today,
                   HintBar *hints = nullptr, QWidget *parent = nullptr);

    bool anyLineRecorded() const { return m_recorded; }
    // "Z &faktury...": reads the e-invoice of the file and opens the window that takes it in;
    // false when the file was refused or the window cancelled.
    bool takeInvoice(const QString &path);

signals:
    // A line was written; the window behind redraws the product's list row and card.
    void lineRecorded(int productId);

private:
    void record();
    void chooseInvoice();
    void unitChanged(const QString &unit);
    void nameChosen(const QString &name);
    void nameLeft();
    void clearPattern();
    void showAllergensOf(const std::optional<ProductCatalogue::Product> &product);
    void offerPatternAllergens();
    void showRound(const ProductCatalogue::Product &product);

    Database &m_database;
    Prompter &m_prompter;
    QComboBox *m_supplier = nullptr;
    QLineEdit *m_document = nullptr;
    QLineEdit *m_date = nullptr;
    QToolButton *m_calendar = nullptr;
    QComboBox *m_name = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_round = nullptr;
    AllergenBoxes *m_allergens = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_value = nullptr;
    QLineEdit *m_discount = nullptr;
    QComboBox *m_pattern = nullptr;
    QLineEdit *m_factor = nullptr;
    QLabel *m_factorHint = nullptr;
    QString m_patternFrom; // the product whose pattern and factor the fields show
    QString m_roundFrom;   // the name whose step the step field shows
    bool m_recorded = false;
};
