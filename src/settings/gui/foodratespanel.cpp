#include "settings/gui/foodratespanel.h"

#include "core/database.h"
#include "core/gui/refusalview.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "settings/settingsrecord.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FoodRatesPanel::FoodRatesPanel(Database &database, SettingsRecord &settings, Prompter &prompter,
                               QWidget *parent)
    : ReferenceListPanel(database, prompter, parent), m_settings(settings)
{
    setObjectName(QStringLiteral("foodRatesPanel"));
    m_model = new RecordTableModel<FoodRates::Rate>(FoodRates::layout({}), this);
    addField(FoodRates::fromField, 10, 1)->setPlaceholderText(QStringLiteral("rrrr-mm-dd"));
    addField(FoodRates::rateField, 10, 2);
    for (int meal = 0; meal < 3; ++meal)
        addField(FoodRates::shareFields[meal], 6, 3 + meal);

    auto *heading = new QLabel(
        QStringLiteral("Stawka żywieniowa: dzienna opłata za dziecko, od wskazanego dnia, "
                       "z podziałem na posiłki (udziały włączonych posiłków dają razem 100 %)."),
        this);
    heading->setWordWrap(true);

    auto *thresholds = new QGroupBox(QStringLiteral("Różnica kosztu porcji i stawki"), this);
    thresholds->setObjectName(QStringLiteral("rateThresholdsFrame"));
    m_near = new QLineEdit(thresholds);
    m_near->setObjectName(QStringLiteral("nearThresholdField"));
    m_far = new QLineEdit(thresholds);
    m_far->setObjectName(QStringLiteral("farThresholdField"));
    for (QLineEdit *field : {m_near, m_far}) {
        field->setMaxLength(6);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    }
    auto *saveThresholds = new QPushButton(QStringLiteral("Zapisz &progi"), thresholds);
    saveThresholds->setObjectName(QStringLiteral("saveThresholdsButton"));
    connect(saveThresholds, &QPushButton::clicked, this, &FoodRatesPanel::saveThresholds);
    auto *row = new QHBoxLayout(thresholds);
    row->addWidget(new QLabel(QStringLiteral("zielona do ±"), thresholds));
    row->addWidget(m_near);
    row->addWidget(new QLabel(QStringLiteral("%, żółta do ±"), thresholds));
    row->addWidget(m_far);
    row->addWidget(new QLabel(QStringLiteral("%, dalej czerwona"), thresholds));
    row->addStretch(1);
    row->addWidget(saveThresholds);

    build(m_model, heading, thresholds);
    if (const std::optional<FoodRates::Thresholds> kept = FoodRates::thresholds(database)) {
        m_near->setText(Numbers::plainText(kept->near));
        m_far->setText(Numbers::plainText(kept->far));
    } else {
        // Saving what could not be read would overwrite the kitchen's choice.
        saveThresholds->setEnabled(false);
    }
    followMeals();
    refill();
}

std::array<bool, 3> FoodRatesPanel::mealsOn() const
{
    std::array<bool, 3> on{};
    for (int meal = 0; meal < 3; ++meal) {
        const std::optional<QString> name = m_settings.mealName(meal + 1);
        on[meal] = name && !name->isEmpty();
    }
    return on;
}

void FoodRatesPanel::followMeals()
{
    std::array<QString, 3> names;
    const std::array<bool, 3> on = mealsOn();
    for (int meal = 0; meal < 3; ++meal) {
        names[meal] = on[meal]
                          ? *m_settings.mealName(meal + 1)
                          : SettingsRecord::emptyFieldMealNames[meal] + QStringLiteral(" (wył.)");
        fields().at(2 + meal)->setEnabled(on[meal]);
    }
    m_model->setLayout(FoodRates::layout(names));
}

void FoodRatesPanel::showEvent(QShowEvent *event)
{
    followMeals();
    ReferenceListPanel::showEvent(event);
}

bool FoodRatesPanel::reload()
{
    std::optional<QList<FoodRates::Rate>> rates = FoodRates::list(m_database);
    if (!rates)
        return false;
    m_model->setRecords(std::move(*rates));
    return true;
}

QString FoodRatesPanel::readWhat() const
{
    return FoodRates::readWhat;
}

QStringList FoodRatesPanel::textsOf(int row) const
{
    const FoodRates::Entry entry = FoodRates::entryOf(m_model->record(row));
    return QStringList{entry.from, entry.rate, entry.shares[0], entry.shares[1], entry.shares[2]};
}

std::optional<Refusal> FoodRatesPanel::store(const QStringList &texts, std::optional<int> editedKey)
{
    return FoodRates::save(
        m_database, m_prompter,
        {texts.value(0), texts.value(1), {texts.value(2), texts.value(3), texts.value(4)}},
        mealsOn(), editedKey, QDate::currentDate());
}

bool FoodRatesPanel::removeRow(int key)
{
    // A refusal is shown here; declining the question of closed months is no failure.
    if (const std::optional<Refusal> refusal =
            FoodRates::remove(m_database, m_prompter, key, QDate::currentDate()))
        showRefusal(*refusal, this, m_prompter);
    return true;
}

QString FoodRatesPanel::deleteQuestion() const
{
    return FoodRates::deleteQuestion;
}

void FoodRatesPanel::saveThresholds()
{
    if (const std::optional<Refusal> refusal =
            FoodRates::setThresholds(m_database, m_near->text(), m_far->text()))
        showRefusal(*refusal, this, m_prompter);
}
