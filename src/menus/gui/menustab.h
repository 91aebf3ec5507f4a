#pragma once

#include "core/mainwindowlayout.h"
#include "core/recordtablemodel.h"
#include "menus/gui/menulistmodel.h"
#include "menus/menuregister.h"

#include <QWidget>

#include <array>
#include <optional>

class ButtonColumn;
class QAction;
class GridView;
class HintBar;
class MealFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// The menus tab ("Karmilon"): the list of daily menus, the meal frames and the
// nutrition of the current menu, its products, and the menu buttons.
class MenusTab : public QWidget
{
    Q_OBJECT

public:
    explicit MenusTab(QWidget *parent = nullptr);

    void addHints(HintBar &hints);
    // Places everything; `offset` is where this page lies in tab coordinates (pixels).
    void layOut(const MainWindowLayout::Geometry &geometry, QPoint offset);

    // The tab change rules for this tab.
    void applyModes(bool planning, const std::array<std::optional<QString>, 3> &mealNames,
                    bool costShown);
    // `UstawPola`.
    void stackMealFrames();

    // The text the copy icon puts into the clipboard.
    QString clipboardText() const;

    GridView *menuList() const { return m_menuList; }
    GridView *products() const { return m_products; }
    MealFrame *mealFrame(int meal) const { return m_frames.at(meal - 1); }
    QGroupBox *nutritionFrame() const { return m_nutrition; }
    QToolButton *copyIcon() const { return m_copy; }
    QPushButton *composeButton() const { return m_compose; }
    QPushButton *templatesButton() const { return m_templates; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *printButton() const { return m_print; }
    // The entries of the "&Drukuj" popup: "Karmilon", "Karmilon tygodniowy", "Zestawienie
    // miesięczne".
    QAction *dailyReportAction() const { return m_dailyReport; }
    QAction *weeklyReportAction() const { return m_weeklyReport; }
    QAction *monthlyReportAction() const { return m_monthlyReport; }
    QAction *rateReportAction() const { return m_rateReport; }
    QPushButton *issueButton() const { return m_issue; }
    QLabel *warehouseLabel() const { return m_warehouseLabel; }
    using MenuModel = MenuListModel;
    using LinesModel = RecordTableModel<MenuRegister::Line>;
    MenuModel *menuModel() const { return m_menuModel; }
    LinesModel *productsModel() const { return m_productsModel; }
    QLabel *nutritionValue(int nutrient) const { return m_nutritionValues.at(nutrient); }
    QLabel *plannedValue() const { return m_plannedValue; }
    QLabel *linesTotal() const { return m_linesTotal; }

signals:
    void copyRequested();

private:
    QLabel *m_title = nullptr;
    ButtonColumn *m_column = nullptr;
    QPushButton *m_compose = nullptr;
    QPushButton *m_templates = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_print = nullptr;
    QAction *m_dailyReport = nullptr;
    QAction *m_weeklyReport = nullptr;
    QAction *m_monthlyReport = nullptr;
    QAction *m_rateReport = nullptr;
    QLabel *m_warehouseLabel = nullptr;
    QPushButton *m_issue = nullptr;
    QLabel *m_listHeader = nullptr;
    MenuModel *m_menuModel = nullptr;
    GridView *m_menuList = nullptr;
    QLabel *m_productsHeader = nullptr;
    LinesModel *m_productsModel = nullptr;
    GridView *m_products = nullptr;
    QToolButton *m_copy = nullptr;
    std::array<MealFrame *, 3> m_frames{};
    QGroupBox *m_nutrition = nullptr;
    std::array<QLabel *, 4> m_nutritionValues{};
    QWidget *m_bar = nullptr;
    QLabel *m_plannedValue = nullptr;
    QLabel *m_linesTotal = nullptr;
    QPoint m_offset;
    HintBar *m_hints = nullptr;
};
