#pragma once

#include "core/recordtablemodel.h"
#include "menus/foodrates.h"
#include "settings/gui/referencelistpanel.h"

class QLineEdit;
class SettingsRecord;

// The settings page "Stawki": the food rates with their start days and split over the meals,
// and the thresholds at which the planning windows colour the difference from the rate.
class FoodRatesPanel : public ReferenceListPanel
{
    Q_OBJECT

public:
    FoodRatesPanel(Database &database, SettingsRecord &settings, Prompter &prompter,
                   QWidget *parent = nullptr);

    QLineEdit *nearThreshold() const { return m_near; }
    QLineEdit *farThreshold() const { return m_far; }

protected:
    bool reload() override;
    QString readWhat() const override;
    QStringList textsOf(int row) const override;
    std::optional<Refusal> store(const QStringList &texts, std::optional<int> editedKey) override;
    bool removeRow(int key) override;
    QString deleteQuestion() const override;
    void showEvent(QShowEvent *event) override;

private:
    std::array<bool, 3> mealsOn() const;
    // The shares' headers and fields follow the meal names of the settings page.
    void followMeals();
    void saveThresholds();

    SettingsRecord &m_settings;
    RecordTableModel<FoodRates::Rate> *m_model = nullptr;
    QLineEdit *m_near = nullptr;
    QLineEdit *m_far = nullptr;
};
