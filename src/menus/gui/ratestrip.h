#pragma once

#include "menus/foodrates.h"

#include <QWidget>

#include <array>

class Database;
class QLabel;

// The food rate beside the costs per portion of a planned day: the child's rate per meal and for
// the day, and the difference from the costs, coloured green within the nearer threshold, amber
// beyond it and red beyond the farther one. The rates, meals and thresholds are read when the
// strip is made; the planning windows that hold it are modal, so nothing changes them meanwhile.
class RateStrip : public QWidget
{
    Q_OBJECT

public:
    explicit RateStrip(Database &database, QWidget *parent = nullptr);

    // The rate of `day` (a "yyyy-mm-dd" text, as the windows hold it) against the costs per
    // portion of the meals; an invalid day or no costs empty the strip.
    void showDay(const QString &day, const std::array<double, 3> &portionCosts);
    // The windows' own forms of the costs: stored figures, or shown ones that are empty at 0
    // portions.
    void showDay(const QString &day, const std::array<float, 3> &portionCosts);
    void showDay(const QString &day, const std::array<std::optional<float>, 3> &portionCosts);
    void clear();

    QLabel *label() const { return m_label; }
    const FoodRates::Comparison &comparison() const { return m_comparison; }

    static QColor colour(FoodRates::Standing standing);

private:
    QList<FoodRates::Rate> m_rates;
    std::array<bool, 3> m_mealsOn{};
    std::array<QString, 3> m_mealNames;
    FoodRates::Thresholds m_thresholds;
    bool m_read = false;
    FoodRates::Comparison m_comparison;
    QLabel *m_label = nullptr;
};
