#include "warehouse/gui/allergenboxes.h"

#include "core/gui/checkboxgrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AllergenBoxes::AllergenBoxes(QWidget *parent) : QGroupBox(QStringLiteral("Alergeny"), parent)
{
    setObjectName(QStringLiteral("allergenBoxes"));
    m_boxes = new CheckBoxGrid(Allergens::numberedNames(), 7, QStringLiteral("allergen"), this);
    connect(m_boxes, &CheckBoxGrid::boxTicked, this, [this] { m_none->setChecked(false); });
    connect(m_boxes, &CheckBoxGrid::changed, this, &AllergenBoxes::showState);
    m_none = new QCheckBox(noneCaption, this);
    m_none->setObjectName(QStringLiteral("noAllergens"));
    connect(m_none, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_boxes->setTicked(0);
        showState();
    });
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("allergenState"));
    m_suggestion = new QLabel(this);
    m_suggestion->setObjectName(QStringLiteral("allergenSuggestion"));
    m_apply = new QPushButton(QStringLiteral("Zastosuj podpowiedź"), this);
    m_apply->setObjectName(QStringLiteral("applySuggestion"));
    m_apply->setAutoDefault(false);
    connect(m_apply, &QPushButton::clicked, this, &AllergenBoxes::apply);

    auto *offerRow = new QHBoxLayout;
    offerRow->addWidget(m_suggestion, 1);
    offerRow->addWidget(m_apply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_boxes);
    layout->addWidget(m_none);
    layout->addWidget(m_state);
    layout->addLayout(offerRow);
    offer(std::nullopt);
    showState();
}

void AllergenBoxes::setDeclared(const ProductAllergens::Declared &declared)
{
    m_boxes->setTicked(declared.mask);
    m_none->setChecked(declared.checked && declared.mask == Allergens::none && !declared.damaged);
    showState();
}

ProductAllergens::Declared AllergenBoxes::declared() const
{
    const auto mask = static_cast<Allergens::Mask>(m_boxes->ticked() & Allergens::every);
    if (mask == Allergens::none && !m_none->isChecked())
        return {};
    return ProductAllergens::checkedWith(mask);
}

void AllergenBoxes::offer(const std::optional<FoodAllergens::Suggestion> &suggestion)
{
    m_offered = suggestion;
    const bool shown = suggestion.has_value();
    m_suggestion->setVisible(shown);
    m_apply->setVisible(shown && suggestion->found);
    if (!shown)
        return;
    if (!suggestion->found) {
        m_suggestion->setText(
            QStringLiteral("Tabela wartości odżywczych nie podpowiada alergenów tego produktu: "
                           "sprawdź etykietę."));
        return;
    }
    const QString numbers = Allergens::numbersText(suggestion->mask);
    m_suggestion->setText(QStringLiteral("Podpowiedź z tabeli wartości odżywczych: ") +
                          (numbers.isEmpty() ? noneCaption : numbers));
}

void AllergenBoxes::apply()
{
    if (m_offered && m_offered->found)
        setDeclared(ProductAllergens::checkedWith(m_offered->mask));
}

void AllergenBoxes::showState()
{
    const bool checked = declared().checked;
    m_state->setText(checked ? QString()
                             : QStringLiteral("Alergeny nie zostały sprawdzone: zaznacz je albo "
                                              "\"nie zawiera alergenów\"."));
    m_state->setVisible(!checked);
}
