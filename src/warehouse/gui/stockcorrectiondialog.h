#pragma once

#include <QDate>
#include <QDialog>

class Database;
class Prompter;
class QLineEdit;
class QPlainTextEdit;

// `KorektaM` ("Korekta stanów magazynowych"): a change of the current product's
// quantity and value by hand, with a reason.
class StockCorrectionDialog : public QDialog
{
    Q_OBJECT

public:
    StockCorrectionDialog(Database &database, Prompter &prompter, int productId,
                          const QString &productName, const QDate &today,
                          QWidget *parent = nullptr);

private:
    void save();

    Database &m_database;
    Prompter &m_prompter;
    int m_productId;
    QDate m_today;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_value = nullptr;
    QPlainTextEdit *m_reason = nullptr;
};
