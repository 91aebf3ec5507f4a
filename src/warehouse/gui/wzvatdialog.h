#pragma once

#include <QDialog>

class Database;
class Prompter;
class QLineEdit;

// `WzVat` ("Zmień WZ na VAT"): the number of the invoice that followed a delivery note; every
// delivery line recorded under the note takes it.
class WzVatDialog : public QDialog
{
    Q_OBJECT

public:
    WzVatDialog(Database &database, Prompter &prompter, const QString &note,
                QWidget *parent = nullptr);

private:
    void rename();

    Database &m_database;
    Prompter &m_prompter;
    QString m_note;
    QLineEdit *m_invoice = nullptr;
};
