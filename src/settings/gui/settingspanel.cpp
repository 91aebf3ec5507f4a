#include "settings/gui/settingspanel.h"

#include "core/prompter.h"
#include "settings/settingsrecord.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

SettingsPanel::SettingsPanel(SettingsRecord &settings, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("settingsPanel"));
    m_namesFrame = new QGroupBox(QStringLiteral("Nazwy posiłków / opis dań"), this);
    m_namesFrame->setObjectName(QStringLiteral("namesFrame"));
    m_namesFrame->installEventFilter(this);
    auto *form = new QFormLayout(m_namesFrame);
    const QStringList labels{QStringLiteral("Pierwszy posiłek:"), QStringLiteral("Drugi posiłek:"),
                             QStringLiteral("Trzeci posiłek:")};
    for (int i = 0; i < 3; ++i) {
        auto *field = new QLineEdit(m_namesFrame);
        field->setObjectName(QStringLiteral("mealName%1").arg(i + 1));
        field->setMaxLength(20);
        field->installEventFilter(this);
        form->addRow(labels.at(i), field);
        m_names[i] = field;
        const int meal = i + 1;
        connect(field, &QLineEdit::textChanged, this, [this, meal](const QString &text) {
            if (!m_filling)
                storeName(meal, text);
        });
    }

    m_planning =
        new QCheckBox(QStringLiteral("Chcę planować posiłki a nie tylko je wydawać"), this);
    m_planning->setObjectName(QStringLiteral("planningBox"));
    m_perMeal =
        new QCheckBox(QStringLiteral("Chcę przydzielać produkty do określonych posiłków"), this);
    m_perMeal->setObjectName(QStringLiteral("perMealBox"));
    connect(m_planning, &QCheckBox::clicked, this, &SettingsPanel::planningClicked);
    connect(m_perMeal, &QCheckBox::toggled, this, &SettingsPanel::perMealToggled);

    auto *warehouse = new QGroupBox(QStringLiteral("Magazyn"), this);
    auto *buttons = new QVBoxLayout(warehouse);
    m_clearCards = new QPushButton(QStringLiteral("&Oczyść kartoteki magazynowe"), warehouse);
    m_clearCards->setObjectName(QStringLiteral("clearCardsButton"));
    m_changeValue = new QPushButton(QStringLiteral("&Zmień wartość magazynu"), warehouse);
    m_changeValue->setObjectName(QStringLiteral("changeValueButton"));
    m_recomputeValue = new QPushButton(QStringLiteral("&Przelicz wartość magazynu"), warehouse);
    m_recomputeValue->setObjectName(QStringLiteral("recomputeValueButton"));
    buttons->addWidget(m_clearCards);
    buttons->addWidget(m_changeValue);
    buttons->addWidget(m_recomputeValue);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(m_namesFrame);
    layout->addSpacing(12);
    layout->addWidget(m_planning);
    layout->addWidget(m_perMeal);
    layout->addSpacing(12);
    layout->addWidget(warehouse);
    layout->addStretch(1);
}

void SettingsPanel::fill()
{
    m_filling = true;
    for (int meal = 1; meal <= 3; ++meal)
        m_names[meal - 1]->setText(m_settings.mealName(meal).value_or(QString()));
    m_planning->setChecked(m_settings.planning());
    m_perMeal->blockSignals(true);
    m_perMeal->setChecked(m_settings.perMeal());
    m_perMeal->blockSignals(false);
    m_filling = false;
    // Taking the stored planning value still runs its follow-up: planning on
    // means products go to particular meals.
    afterPlanning();
    emit perMealChanged(m_perMeal->isChecked());
}

void SettingsPanel::storeName(int meal, const QString &text)
{
    if (!m_settings.setMealName(meal, text))
        reportFailedWrite();
    // The frames follow what is stored.
    emit mealNameChanged(meal, m_settings.mealName(meal));
    applyPerMealBox();
}

void SettingsPanel::planningClicked(bool checked)
{
    if (const std::optional<QString> refusal = m_settings.setPlanning(checked)) {
        m_prompter.notify(*refusal, MessageKind::Error, Alignment::Center);
        // Put back to the stored mode, which then has its usual follow-up.
        m_planning->setChecked(m_settings.planning());
        afterPlanning();
        return;
    }
    emit planningChanged(m_settings.planning());
    afterPlanning();
}

void SettingsPanel::afterPlanning()
{
    if (m_planning->isChecked())
        m_perMeal->setChecked(true);
    applyPerMealBox();
}

void SettingsPanel::perMealToggled(bool checked)
{
    if (!m_settings.setPerMeal(checked)) {
        reportFailedWrite();
        const QSignalBlocker blocker(m_perMeal);
        m_perMeal->setChecked(m_settings.perMeal());
    }
    emit perMealChanged(m_settings.perMeal());
}

void SettingsPanel::applyPerMealBox()
{
    const SettingsRecord::PerMealBox rule = m_settings.perMealBox();
    if (rule.forceUnchecked)
        m_perMeal->setChecked(false);
    m_perMeal->setEnabled(rule.enabled);
    if (rule.nameFirstMeal)
        m_names[0]->setText(SettingsRecord::startMealNames[0]);
}

bool SettingsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_namesFrame && event->type() == QEvent::MouseButtonDblClick) {
        emit browserRequested();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < 3; ++i) {
            // A name left empty becomes "I Posiłek" ... rather than switching the meal off.
            if (watched == m_names[i] && m_names[i]->text().isEmpty())
                m_names[i]->setText(SettingsRecord::emptyFieldMealNames[i]);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsPanel::reportFailedWrite()
{
    m_prompter.notify(m_settings.writeFailure(), MessageKind::Default, Alignment::Center);
}
