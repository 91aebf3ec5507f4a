#pragma once

#include "menus/menuallergens.h"

#include <QLabel>

#include <optional>

// A meal's allergens as the composers and the templates window show them beside the meal:
// "Alergeny: 1, 3, 7", in red with the unchecked products in the tooltip when a product has not
// been checked, and a plain failure text when they could not be read.
class MealAllergenLabel : public QLabel
{
    Q_OBJECT

public:
    explicit MealAllergenLabel(QWidget *parent = nullptr);
    // Nothing: the allergens could not be read.
    void showMeal(const std::optional<MenuAllergens::Meal> &meal);
};
