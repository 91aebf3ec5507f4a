#pragma once

#include <QWidget>

#include <array>
#include <optional>

class Prompter;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class SettingsRecord;

// The "Ustawienia" sub-tab: the names of the three meals and the two working
// modes. Every change is written at once.
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    SettingsPanel(SettingsRecord &settings, Prompter &prompter, QWidget *parent = nullptr);

    // `OpenUstaw`'s filling of the controls from the record.
    void fill();

    QLineEdit *nameField(int meal) const { return m_names.at(meal - 1); }
    QCheckBox *planningBox() const { return m_planning; }
    QCheckBox *perMealBox() const { return m_perMeal; }
    QGroupBox *namesFrame() const { return m_namesFrame; }
    QPushButton *clearCardsButton() const { return m_clearCards; }
    QPushButton *changeValueButton() const { return m_changeValue; }
    QPushButton *recomputeValueButton() const { return m_recomputeValue; }

signals:
    void mealNameChanged(int meal, const std::optional<QString> &name);
    void perMealChanged(bool on);
    void planningChanged(bool on);
    // The hidden entry into the table browser.
    void browserRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void storeName(int meal, const QString &text);
    void planningClicked(bool checked);
    void afterPlanning();
    void perMealToggled(bool checked);
    void applyPerMealBox();
    void reportFailedWrite();

    SettingsRecord &m_settings;
    Prompter &m_prompter;
    QGroupBox *m_namesFrame = nullptr;
    std::array<QLineEdit *, 3> m_names{};
    QCheckBox *m_planning = nullptr;
    QCheckBox *m_perMeal = nullptr;
    QPushButton *m_clearCards = nullptr;
    QPushButton *m_changeValue = nullptr;
    QPushButton *m_recomputeValue = nullptr;
    bool m_filling = false;
};
