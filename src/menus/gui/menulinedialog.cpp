#include "menus/gui/menulinedialog.h"

#include "core/gui/readonlyfield.h"
#include "core/gui/refusalview.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "core/sharedroutines.h"
#include "menus/menucomposer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MenuLineDialog::MenuLineDialog(Prompter &prompter,
                               const std::array<std::optional<QString>, 3> &mealNames,
                               const QString &unit, float price, int round, Purpose purpose,
                               QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_round(round)
{
    setObjectName(QStringLiteral("DodajDoK"));
    setWindowTitle(QStringLiteral("Dodaj pozycję do karmilonu"));
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(MenuComposer::quantityField);
    m_quantity->setAlignment(Qt::AlignRight);
    m_quantity->setFixedWidth(100);
    m_meal = new QComboBox(this);
    m_meal->setObjectName(MenuComposer::mealField);
    for (int meal = 0; meal < 3; ++meal) {
        if (mealNames[meal])
            m_meal->addItem(*mealNames[meal], meal);
    }
    m_meal->setCurrentIndex(m_meal->count() == 1 ? 0 : -1);
    QLineEdit *priceField =
        ReadOnlyField::lineEdit(this, QStringLiteral("lastPriceField"), Qt::AlignRight);
    priceField->setText(Numbers::format(
        price, purpose == Purpose::Add ? Numbers::Format::Grouped5 : Numbers::Format::Grouped2));

    auto *quantityRow = new QHBoxLayout;
    quantityRow->addWidget(m_quantity);
    quantityRow->addWidget(new QLabel(unit, this));
    quantityRow->addStretch(1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Ile pobrać:"), quantityRow);
    form->addRow(QStringLiteral("Przeznaczenie (posiłek):"), m_meal);
    form->addRow(QStringLiteral("Ostatnia cena:"), priceField);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *add = buttons->addButton(QStringLiteral("&Dodaj"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("addButton"));
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(add, &QPushButton::clicked, this, &MenuLineDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving the quantity shows it as it will be taken: by the product's rounding step.
    connect(m_quantity, &QLineEdit::editingFinished, this, [this] {
        if (m_quantity->text() == m_preset)
            return;
        if (const std::optional<float> typed = Numbers::parse(m_quantity->text()))
            m_quantity->setText(Numbers::plainText(SharedRoutines::roundQuantity(*typed, m_round)));
    });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void MenuLineDialog::preset(const QString &quantity, int meal)
{
    m_preset = quantity;
    m_quantity->setText(quantity);
    const int index = m_meal->findData(meal);
    if (index >= 0)
        m_meal->setCurrentIndex(index);
}

float MenuLineDialog::quantity() const
{
    const float typed = Numbers::parse(m_quantity->text()).value_or(0);
    if (!m_preset.isNull() && m_quantity->text() == m_preset)
        return typed;
    return SharedRoutines::roundQuantity(typed, m_round);
}

int MenuLineDialog::meal() const
{
    return m_meal->currentData().toInt();
}

void MenuLineDialog::confirm()
{
    if (const std::optional<Refusal> refusal =
            MenuComposer::lineRefusal(m_quantity->text(), m_meal->currentText())) {
        showRefusal(*refusal, this, m_prompter);
        return;
    }
    accept();
}
