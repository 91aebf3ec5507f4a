#include "settings/gui/allergenpolicypanel.h"

#include "core/gui/checkboxgrid.h"
#include "core/prompter.h"
#include "core/refusal.h"
#include "settings/kitchenoptions.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AllergenPolicyPanel::AllergenPolicyPanel(Database &database, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_database(database), m_prompter(prompter)
{
    setObjectName(QStringLiteral("allergenPolicyPanel"));
    auto *frame = new QGroupBox(QStringLiteral("Alergeny, których kuchnia unika"), this);
    auto *note = new QLabel(
        QStringLiteral("Dodanie do karmilonu produktu, który zawiera zaznaczony alergen, "
                       "wymaga potwierdzenia."),
        frame);
    note->setWordWrap(true);
    m_avoided = new CheckBoxGrid(Allergens::numberedNames(), 7, QStringLiteral("avoided"), frame);
    m_save = new QPushButton(QStringLiteral("&Zapisz"), frame);
    m_save->setObjectName(QStringLiteral("saveAvoidedButton"));
    connect(m_save, &QPushButton::clicked, this, &AllergenPolicyPanel::save);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(note);
    frameLayout->addWidget(m_avoided);
    frameLayout->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addStretch(1);

    const std::optional<Allergens::Mask> avoided = KitchenOptions::avoidedAllergens(database);
    m_avoided->setTicked(avoided.value_or(Allergens::none));
    // Saving what could not be read would clear the kitchen's choice.
    if (!avoided)
        m_save->setEnabled(false);
}

void AllergenPolicyPanel::save()
{
    if (!KitchenOptions::setAvoidedAllergens(
            m_database, static_cast<Allergens::Mask>(m_avoided->ticked() & Allergens::every)))
        m_prompter.notify(failureMessage(QStringLiteral("zapisać ustawień"), m_database),
                          MessageKind::Default, Alignment::Center);
}
