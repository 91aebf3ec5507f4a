#include "warehouse/gui/wzvatdialog.h"

#include "core/gui/readonlyfield.h"
#include "core/gui/refusalview.h"
#include "warehouse/deliverycorrection.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WzVatDialog::WzVatDialog(Database &database, Prompter &prompter, const QString &note,
                         QWidget *parent)
    : QDialog(parent), m_database(database), m_prompter(prompter), m_note(note)
{
    setObjectName(QStringLiteral("WzVat"));
    setWindowTitle(QStringLiteral("Zmień WZ na VAT"));

    QLineEdit *old = ReadOnlyField::lineEdit(this, QStringLiteral("noteField"));
    old->setText(note);
    m_invoice = new QLineEdit(this);
    m_invoice->setObjectName(DeliveryCorrection::newDocumentField);
    m_invoice->setMaxLength(20);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Zmień WZ:"), old);
    form->addRow(QStringLiteral("na Dokument zakupu:"), m_invoice);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *change =
        buttons->addButton(QStringLiteral("&Zmień"), QDialogButtonBox::AcceptRole);
    change->setObjectName(QStringLiteral("changeButton"));
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(change, &QPushButton::clicked, this, &WzVatDialog::rename);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_invoice->setFocus();
    resize(360, 120);
}

void WzVatDialog::rename()
{
    if (const std::optional<Refusal> refusal =
            DeliveryCorrection::renameNote(m_database, m_note, m_invoice->text())) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    accept();
}
