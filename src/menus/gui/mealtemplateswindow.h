#pragma once

#include "core/recordtablemodel.h"
#include "menus/mealtemplates.h"
#include "menus/menucomposer.h"

#include <QDialog>

#include <array>

class CostStrip;
class Database;
class HintBar;
class LineGrid;
class MealAllergenLabel;
class MealNutritionTable;
class Prompter;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class RateStrip;
class SettingsRecord;

// `WzorKarmilon` ("Wzorce posiłków"): the day's menu built from one stored template per named
// meal, scaled to the portions typed in and priced at the products' last prices.
class MealTemplatesWindow : public QDialog
{
    Q_OBJECT

public:
    MealTemplatesWindow(Database &database, Prompter &prompter, const SettingsRecord &settings,
                        HintBar *hints = nullptr, QWidget *parent = nullptr);

    // Reads the templates and shows the day (none when `date` is empty). False, after telling
    // the user, when a named meal has no template: the window is then not to be shown.
    bool load(const QString &date);
    void chooseDate(const QString &date);
    void previous(int meal);
    void next(int meal);
    void removeTemplate(int meal);
    void save();

    MealTemplates &templates() { return m_templates; }

private:
    QGroupBox *buildMealFrame(int meal);
    void showPanels(bool visible);
    void showNavigation(bool visible);
    void showChosenDishes(int meal);
    void refresh();
    void showAllergens(const MealTemplates::Proposal &proposal);
    void addHints(HintBar &hints);

    using LinesModel = RecordTableModel<MealTemplates::ProposedLine>;

    Database &m_database;
    Prompter &m_prompter;
    MealTemplates::MealNames m_names;
    MealTemplates m_templates;
    bool m_filling = false;

    QLineEdit *m_date = nullptr;
    QToolButton *m_calendar = nullptr;
    std::array<QGroupBox *, 3> m_frames{};
    std::array<MealAllergenLabel *, 3> m_allergens{};
    std::array<QWidget *, 3> m_navigation{};
    std::array<QToolButton *, 3> m_previous{};
    std::array<QToolButton *, 3> m_next{};
    std::array<QToolButton *, 3> m_remove{};
    std::array<QPlainTextEdit *, 3> m_dishes{};
    std::array<QLineEdit *, 3> m_children{};
    std::array<QLineEdit *, 3> m_staff{};
    CostStrip *m_costStrip = nullptr;
    RateStrip *m_rate = nullptr;
    LinesModel *m_linesModel = nullptr;
    LineGrid *m_lineGrid = nullptr;
    MealNutritionTable *m_nutrition = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_takenLabel = nullptr;
};
