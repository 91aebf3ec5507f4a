#include "warehouse/gui/openingvaluedialog.h"

#include "core/gui/datefield.h"
#include "core/gui/datepicker.h"
#include "core/gui/refusalview.h"
#include "core/numbers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

OpeningValueDialog::OpeningValueDialog(Database &database, Prompter &prompter,
                                       const WarehouseValue::Opening &opening, QWidget *parent)
    : QDialog(parent), m_database(database), m_prompter(prompter), m_openingId(opening.id)
{
    setObjectName(QStringLiteral("ZmienWM"));
    setWindowTitle(QStringLiteral("Zmiana wartości magazynu"));

    // Every digit the register holds and no grouping blank, so that a value saved untouched
    // reads back as the same number.
    m_value = new QLineEdit(Numbers::entryText(opening.value), this);
    m_value->setObjectName(WarehouseValue::valueField);
    m_value->setAlignment(Qt::AlignRight);
    m_value->setFixedWidth(120);
    m_date = new QLineEdit(opening.date, this);
    m_date->setObjectName(WarehouseValue::dateField);
    DateField::limit(m_date);
    m_date->setFixedWidth(120);
    m_calendar = DateField::calendarButton(this);
    m_calendar->setFocusPolicy(Qt::NoFocus);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_calendar);
    dateRow->addStretch(1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Aktualna wartość:"), m_value);
    form->addRow(QStringLiteral("Data operacji:"), dateRow);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton =
        buttons->addButton(QStringLiteral("&Zapisz"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(saveButton, &QPushButton::clicked, this, &OpeningValueDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_calendar, &QToolButton::clicked, this,
            [this] { DatePicker::pickInto(m_date, m_calendar); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_value->setFocus();
    m_value->selectAll();
}

void OpeningValueDialog::save()
{
    if (const std::optional<Refusal> refusal = WarehouseValue::changeOpening(
            m_database, m_openingId, m_value->text(), m_date->text())) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    accept();
}
