#pragma once

#include "settings/foodallergens.h"
#include "warehouse/productallergens.h"

#include <QGroupBox>

#include <optional>

class CheckBoxGrid;
class QCheckBox;
class QLabel;
class QPushButton;

// A product's allergens as the cook sets them: the fourteen boxes and "nie zawiera alergenów".
// Nothing ticked means not checked yet, which is not the same as none. The suggestion of the
// product's food pattern is only offered: it takes effect when the cook applies it.
class AllergenBoxes : public QGroupBox
{
    Q_OBJECT

public:
    explicit AllergenBoxes(QWidget *parent = nullptr);

    void setDeclared(const ProductAllergens::Declared &declared);
    ProductAllergens::Declared declared() const;
    // Shows the suggestion (or that the food has none); an empty optional hides the offer.
    void offer(const std::optional<FoodAllergens::Suggestion> &suggestion);

    static inline const QString noneCaption = QStringLiteral("nie zawiera alergenów");

private:
    void showState();
    void apply();

    CheckBoxGrid *m_boxes = nullptr;
    QCheckBox *m_none = nullptr;
    QLabel *m_state = nullptr;
    QLabel *m_suggestion = nullptr;
    QPushButton *m_apply = nullptr;
    std::optional<FoodAllergens::Suggestion> m_offered;
};
