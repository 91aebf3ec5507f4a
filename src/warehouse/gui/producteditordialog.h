#pragma once

#include <QDialog>

class AllergenBoxes;
class Database;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;

// `PoprawM` ("Popraw"): edits the name, unit, nutrition pattern, supplier, issuing step and
// allergens of a product. Its stock is never touched here.
class ProductEditorDialog : public QDialog
{
    Q_OBJECT

public:
    ProductEditorDialog(Database &database, Prompter &prompter, int productId,
                        QWidget *parent = nullptr);

private:
    void unitChanged(const QString &unit);
    void offerPatternAllergens();
    void save();

    Database &m_database;
    Prompter &m_prompter;
    int m_productId;
    QComboBox *m_name = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_pattern = nullptr;
    QLineEdit *m_factor = nullptr;
    QLabel *m_factorHint = nullptr;
    QComboBox *m_supplier = nullptr;
    QComboBox *m_round = nullptr;
    AllergenBoxes *m_allergens = nullptr;
};
