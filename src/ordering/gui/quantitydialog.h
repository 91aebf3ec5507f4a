#pragma once

#include "core/refusal.h"

#include <QDialog>

#include <functional>
#include <optional>

class Prompter;
class QLineEdit;

// `IleZamowic` ("Zamawiana ilość"): the quantity to order with the product's unit beside it.
// "&Zapisz" hands the typed text to `save`; a refusal is shown and the dialog stays open with the
// focus in the field, so that nothing but a quantity the order list took closes it confirmed.
class QuantityDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<std::optional<Refusal>(const QString &typed)>;

    QuantityDialog(const QString &initial, const QString &unit, Save save, Prompter &prompter,
                   QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }

private:
    void saveTyped();

    Save m_save;
    Prompter &m_prompter;
    QLineEdit *m_field = nullptr;
};
