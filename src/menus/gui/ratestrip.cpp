#include "menus/gui/ratestrip.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "reports/mealsettings.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QString money(double value)
{
    return Numbers::format(value, Numbers::Format::Plain2);
}

} // namespace

RateStrip::RateStrip(Database &database, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rateStrip"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("rateLabel"));
    m_label->setAutoFillBackground(true);
    m_label->setMargin(2);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 1);

    QString error;
    const std::optional<QList<FoodRates::Rate>> rates = FoodRates::list(database);
    const std::optional<MealSettings> meals = MealSettings::load(database, error);
    const std::optional<FoodRates::Thresholds> thresholds = FoodRates::thresholds(database);
    // A strip that could not read its figures says so rather than show none as "brak stawki".
    m_read = rates && meals && thresholds;
    if (m_read) {
        m_rates = *rates;
        m_thresholds = *thresholds;
        for (int meal = 0; meal < 3; ++meal) {
            m_mealsOn[meal] = meals->named(meal);
            m_mealNames[meal] = meals->names.at(meal);
        }
    }
    clear();
}

QColor RateStrip::colour(FoodRates::Standing standing)
{
    switch (standing) {
    case FoodRates::Standing::Within:
        return QColor(200, 240, 200);
    case FoodRates::Standing::Beyond:
        return QColor(255, 224, 138);
    case FoodRates::Standing::Far:
        return QColor(255, 156, 156);
    }
    return QColor();
}

void RateStrip::clear()
{
    m_comparison = {};
    m_label->setText(QString());
    m_label->setPalette(palette());
}

void RateStrip::showDay(const QString &day, const std::array<float, 3> &portionCosts)
{
    showDay(day, std::array<double, 3>{portionCosts[0], portionCosts[1], portionCosts[2]});
}

void RateStrip::showDay(const QString &day,
                        const std::array<std::optional<float>, 3> &portionCosts)
{
    std::array<double, 3> costs{};
    for (int meal = 0; meal < 3; ++meal)
        costs[meal] = portionCosts[meal].value_or(0);
    showDay(day, costs);
}

void RateStrip::showDay(const QString &day, const std::array<double, 3> &portionCosts)
{
    const QDate date = Dates::fromText(day);
    if (!date.isValid()) {
        clear();
        return;
    }
    QPalette shade = palette();
    if (!m_read) {
        m_comparison = {};
        m_label->setText(QStringLiteral("Stawka: nie udało się odczytać stawek"));
        m_label->setPalette(shade);
        return;
    }
    m_comparison = FoodRates::compare(m_rates, date, m_mealsOn, portionCosts, m_thresholds);
    if (!m_comparison.rate) {
        m_label->setText(QStringLiteral("Stawka: brak stawki"));
        m_label->setPalette(shade);
        return;
    }
    QStringList meals;
    for (int meal = 0; meal < 3; ++meal) {
        if (m_mealsOn[meal])
            meals << m_mealNames[meal] + QLatin1Char(' ') + money(m_comparison.mealRate[meal]);
    }
    const QString sign = m_comparison.difference > 0 ? QStringLiteral("+") : QString();
    m_label->setText(QStringLiteral("Stawka: %1 (%2), różnica: %3%4")
                         .arg(money(m_comparison.dayRate), meals.join(QStringLiteral(", ")), sign,
                              money(m_comparison.difference)));
    shade.setColor(QPalette::Window, colour(m_comparison.standing));
    m_label->setPalette(shade);
}
