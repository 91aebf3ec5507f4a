#pragma once

#include "core/recordtablemodel.h"
#include "menus/menucomposer.h"
#include "menus/nutritioncost.h"

#include <QDialog>

#include <array>

class CostStrip;
class GridView;
class HintBar;
class LineGrid;
class MealAllergenLabel;
class MealNutritionTable;
class Prompter;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class RateStrip;
class QToolButton;
class SettingsRecord;

// `NowyKarmilon` ("Karmilon na dzień "): the planning-mode composer of one day's
// menu. Lines are written as they are added, changed or removed; "&Zapisz"
// completes the menu record; cost and nutrition follow every change.
// In issuing mode it is `NowyKarmilonB`: lines leave the store as they are added at a price
// picked in `DodajDoKB`, the stored meal descriptions can be browsed into the dish texts, and
// everything since the window opened is one transaction, kept by "&Zapisz" and rolled back by
// "&Anuluj".
class MenuComposerWindow : public QDialog
{
    Q_OBJECT

public:
    MenuComposerWindow(Database &database, Prompter &prompter, const SettingsRecord &settings,
                       const QString &date, HintBar *hints = nullptr, QWidget *parent = nullptr);
    MenuComposerWindow(Database &database, Prompter &prompter, const SettingsRecord &settings,
                       const QString &date, MenuComposer::Mode mode, HintBar *hints = nullptr,
                       QWidget *parent = nullptr);
    ~MenuComposerWindow() override;

    MenuComposer &composer() { return m_composer; }
    void chooseDate(const QString &date);
    void addSelectedProduct();
    void changeSelectedLine();
    void removeSelectedLine();
    void save();
    // The template pictures of a meal: -1 previous, +1 next.
    void browseTemplates(int meal, int step);
    void deleteTemplate(int meal);

    void done(int result) override;

private:
    bool issuing() const { return m_composer.mode() == MenuComposer::Mode::Issuing; }
    void addIssuedProduct(int productId);
    void loadTemplates();
    void showTemplate(int meal);
    void buildDescription(QWidget *page);
    void buildWarehouse(QWidget *page);
    void refreshWarehouse();
    void refreshLines();
    void showAllergens();
    void perPortion();
    void showEditing(bool visible);
    NutritionCost::Portions portions() const;
    void addHints(HintBar &hints);
    void reportFailedWrite();

    using WarehouseModel = RecordTableModel<MenuComposer::StockItem>;
    using LinesModel = RecordTableModel<MenuComposer::PlannedLine>;

    Database &m_database;
    Prompter &m_prompter;
    MenuComposer::MealNames m_names;
    MenuComposer m_composer;
    bool m_perMeal = false;
    NutritionCost::Working m_working;
    NutritionCost::PerPortion m_shown;

    QLineEdit *m_date = nullptr;
    QToolButton *m_calendar = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::array<QGroupBox *, 3> m_frames{};
    std::array<MealAllergenLabel *, 3> m_allergens{};
    std::array<QPlainTextEdit *, 3> m_dishes{};
    std::array<QLineEdit *, 3> m_children{};
    std::array<QLineEdit *, 3> m_staff{};
    std::array<QCheckBox *, 3> m_asTemplate{};
    QLabel *m_closedLabel = nullptr;
    WarehouseModel *m_warehouseModel = nullptr;
    GridView *m_warehouse = nullptr;
    QLineEdit *m_search = nullptr;
    RateStrip *m_rate = nullptr;
    QWidget *m_rightPane = nullptr;
    CostStrip *m_costStrip = nullptr;
    LinesModel *m_linesModel = nullptr;
    LineGrid *m_lineGrid = nullptr;
    GridView *m_lines = nullptr;
    MealNutritionTable *m_nutrition = nullptr;
    std::array<QList<MenuComposer::MealTemplate>, 3> m_templates;
    std::array<int, 3> m_templateAt{};
};
