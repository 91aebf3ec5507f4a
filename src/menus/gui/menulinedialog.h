#pragma once

#include <QDialog>

#include <array>
#include <optional>

class Prompter;
class QComboBox;
class QLineEdit;

// `DodajDoK` ("Dodaj pozycję do karmilonu"): how much of a product goes into the
// menu, and for which meal.
class MenuLineDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose
    {
        Add,   // a product's last price, to five decimals
        Change // the line's own price, as the line list shows it
    };
    MenuLineDialog(Prompter &prompter, const std::array<std::optional<QString>, 3> &mealNames,
                   const QString &unit, float price, int round, Purpose purpose = Purpose::Add,
                   QWidget *parent = nullptr);

    // A line's own quantity: kept as it is unless the cook changes it.
    void preset(const QString &quantity, int meal);
    // The typed quantity rounded by the product's step; the preset one unrounded.
    float quantity() const;
    int meal() const; // 0..2, the meal's own number whatever meals are unnamed

private:
    void confirm();

    Prompter &m_prompter;
    int m_round;
    QString m_preset;
    QLineEdit *m_quantity = nullptr;
    QComboBox *m_meal = nullptr;
};
