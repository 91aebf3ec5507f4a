#include "warehouse/gui/openingvaluedialog.h"

#include "core/gui/refusalview.h"
#include "core/numbers.h"
#include "warehouse/gui/dialogrows.h"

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
    const DialogRows::DateRow date =
        DialogRows::dateRow(this, WarehouseValue::dateField, opening.date, 120);
    m_date = date.field;
    m_calendar = date.calendar;
    m_calendar->setFocusPolicy(Qt::NoFocus);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Aktualna wartość:"), m_value);
    form->addRow(QStringLiteral("Data operacji:"), DialogRows::row({m_date, m_calendar}));

    const DialogRows::SaveCancel buttons = DialogRows::saveCancel(this);
    connect(buttons.save, &QPushButton::clicked, this, &OpeningValueDialog::save);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.box);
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
