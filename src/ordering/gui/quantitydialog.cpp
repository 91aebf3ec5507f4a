#include "ordering/gui/quantitydialog.h"

#include "core/gui/refusalview.h"
#include "ordering/orderlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QuantityDialog::QuantityDialog(const QString &initial, const QString &unit, Save save,
                               Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_save(std::move(save)), m_prompter(prompter)
{
    setObjectName(QStringLiteral("IleZamowic"));
    setWindowTitle(QStringLiteral("Zamawiana ilość"));

    m_field = new QLineEdit(initial, this);
    m_field->setObjectName(OrderList::quantityField);
    m_field->setAlignment(Qt::AlignRight);
    m_field->setMaxLength(20);
    m_field->setFixedWidth(120);
    auto *unitLabel = new QLabel(QStringLiteral("[") + unit + QStringLiteral("]"), this);
    unitLabel->setObjectName(QStringLiteral("unitLabel"));

    auto *saveButton = new QPushButton(QStringLiteral("&Zapisz"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &QuantityDialog::saveTyped);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("Ile zamówić:"), this));
    entry->addWidget(m_field);
    entry->addWidget(unitLabel);
    entry->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    m_field->selectAll();
    m_field->setFocus();
}

void QuantityDialog::saveTyped()
{
    if (const std::optional<Refusal> refusal = m_save(m_field->text())) {
        showRefusal(*refusal, this, m_prompter);
        if (refusal->field.isEmpty())
            m_field->setFocus();
        return;
    }
    accept();
}
