#include "menus/gui/mealallergenlabel.h"

MealAllergenLabel::MealAllergenLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void MealAllergenLabel::showMeal(const std::optional<MenuAllergens::Meal> &meal)
{
    QPalette colours = palette();
    const bool warn = !meal || !meal->complete();
    colours.setColor(QPalette::WindowText, warn ? QColor(0xb0, 0, 0) : QColor(Qt::black));
    setPalette(colours);
    if (!meal) {
        setText(QStringLiteral("Alergeny: nie udało się odczytać"));
        setToolTip(QString());
        return;
    }
    setText(MenuAllergens::printedText(*meal));
    setToolTip(MenuAllergens::uncheckedText(*meal));
}
