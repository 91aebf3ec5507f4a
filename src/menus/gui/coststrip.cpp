#include "menus/gui/coststrip.h"

#include "core/twips.h"
#include "menus/gui/figurefield.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

CostStrip::CostStrip(const MealNames &names, Look look, QWidget *parent) : QWidget(parent)
{
    const bool small = look == Look::Templates;
    auto *strip = new QHBoxLayout(this);
    strip->setContentsMargins(0, 0, 0, 0);
    if (small) {
        QFont smaller = font();
        smaller.setPointSize(10);
        setFont(smaller);
        // Each field 30 twips after its label, each next label 90 twips after the field before;
        // a meal without a name leaves no gap.
        strip->setContentsMargins(Twips::toPixels(90), 0, 0, 0);
        strip->setSpacing(Twips::toPixels(30));
    }
    const auto field = [this, small](const QString &name) {
        QLineEdit *cost = FigureField::create(name, 60, this);
        if (small)
            cost->setFixedHeight(Twips::toPixels(300));
        return cost;
    };
    const auto label = [this, small](const QString &text, bool first) {
        auto *caption = new QLabel(text, this);
        if (small)
            caption->setIndent(first ? 0 : Twips::toPixels(90));
        return caption;
    };

    bool first = true;
    for (int m = 0; m < 3; ++m) {
        const bool named = names[m].has_value();
        m_labels[m] = label(names[m].value_or(QString()) + QLatin1Char(':'), first && named);
        m_labels[m]->setObjectName(QStringLiteral("mealCostLabel%1").arg(m + 1));
        first = first && !named;
        m_costs[m] = field(QStringLiteral("mealCost%1").arg(m + 1));
        m_labels[m]->setVisible(named);
        m_costs[m]->setVisible(named);
        strip->addWidget(m_labels[m]);
        strip->addWidget(m_costs[m]);
        if (look == Look::Issue && named) {
            m_gaps[m] = new QSpacerItem(6, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            strip->addSpacerItem(m_gaps[m]);
        }
    }
    m_day = field(small ? QStringLiteral("dayCost") : QStringLiteral("portionCost"));
    strip->addWidget(label(small ? QStringLiteral("Razem:") : QStringLiteral("Porcja:"), false));
    strip->addWidget(m_day);
    strip->addStretch(1);
}

void CostStrip::hideMealCosts()
{
    for (int m = 0; m < 3; ++m) {
        m_labels[m]->hide();
        m_costs[m]->hide();
        // A hidden field takes its place away; the gap after it has to be taken too.
        if (m_gaps[m])
            m_gaps[m]->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    }
    layout()->invalidate();
}

void CostStrip::showCosts(const std::array<QString, 3> &meals, const QString &day)
{
    for (int m = 0; m < 3; ++m)
        m_costs[m]->setText(meals[m]);
    m_day->setText(day);
}

void CostStrip::clear()
{
    for (QLineEdit *cost : m_costs)
        cost->clear();
    m_day->clear();
}
