#pragma once

#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QSpacerItem;

// The cost of one portion of each named meal and of the whole day, in a row above a menu's
// lines: in the composer, the templates window and the issue dialog. A meal without a name shows
// no cost and takes no place.
class CostStrip : public QWidget
{
    Q_OBJECT

public:
    using MealNames = std::array<std::optional<QString>, 3>;

    // The three windows lay the strip out as each was designed.
    enum class Look
    {
        Composer,  // "Porcja:" after the meals, at the window's spacing
        Issue,     // as the composer, with a gap after each meal
        Templates, // "Razem:", smaller type, spaced in twips
    };

    CostStrip(const MealNames &names, Look look, QWidget *parent = nullptr);

    // The day's cost alone, when the products do not go to particular meals.
    void hideMealCosts();
    void showCosts(const std::array<QString, 3> &meals, const QString &day);
    void clear();

    QLineEdit *mealCost(int meal) const { return m_costs.at(meal); }
    QLineEdit *dayCost() const { return m_day; }

private:
    std::array<QLabel *, 3> m_labels{};
    std::array<QLineEdit *, 3> m_costs{};
    std::array<QSpacerItem *, 3> m_gaps{};
    QLineEdit *m_day = nullptr;
};
