#pragma once

#include "settings/settingsrecord.h"

#include <QMainWindow>

class Database;
class GuideKey;
class HintBar;
class MenusPresenter;
class MenusTab;
class Prompter;
class QPushButton;
class QTabWidget;
class QToolButton;
class SettingsTab;
class SingleInstance;
class WarehousePresenter;
class WarehouseTab;
class WarehouseValueActions;

// The main window `Karmilon`: the program's only top-level window, with the
// menus, warehouse and settings tabs. Closing it ends the program.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    struct Options
    {
        QString dataFolder;         // the database and its companions
        QStringList programFolders; // the nutrition table, the manual KN.pdf, the user guide
        bool wheelPaging = true;
        SingleInstance *instance = nullptr; // given up when an update restarts the program
    };

    MainWindow(Database &database, Prompter &prompter, const Options &options,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    static inline const QString exitQuestion = QStringLiteral("Czy zakończyć działanie programu?");
    static inline const QString copiedNotice =
        QStringLiteral("Zawartość tablicy skopiowano do schowka.");

    // Brings the window to the front, as when a second copy of the program starts.
    void bringToFront();
    // The monthly opening value of the warehouse, once the window shows.
    void checkMonthStart();
    // At the first start on an empty database: the offer of a kitchen to learn on.
    void offerDemoKitchen();

    QTabWidget *tabs() const { return m_tabs; }
    MenusTab *menusTab() const { return m_menus; }
    WarehouseTab *warehouseTab() const { return m_warehouse; }
    SettingsTab *settingsTab() const { return m_settingsTab; }
    HintBar *hints() const { return m_hints; }
    WarehousePresenter *warehouse() const { return m_warehousePresenter; }
    MenusPresenter *menus() const { return m_menusPresenter; }
    WarehouseValueActions *warehouseValue() const { return m_warehouseValue; }
    SettingsRecord &settings() { return m_settings; }
    QPushButton *exitButton() const { return m_exitButton; }
    GuideKey *guideKey() const { return m_guideKey; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void tabChanged(int index);
    void applyMenusModes();
    void layOutAll();
    void copyToClipboard(const QString &text);
    void openManual();
    bool confirmExit();
    void offerUpdate(QPoint at);
    void openTableBrowser();

    Database &m_database;
    Prompter &m_prompter;
    Options m_options;
    SettingsRecord m_settings;
    HintBar *m_hints = nullptr;
    QTabWidget *m_tabs = nullptr;
    MenusTab *m_menus = nullptr;
    WarehouseTab *m_warehouse = nullptr;
    WarehousePresenter *m_warehousePresenter = nullptr;
    MenusPresenter *m_menusPresenter = nullptr;
    WarehouseValueActions *m_warehouseValue = nullptr;
    SettingsTab *m_settingsTab = nullptr;
    QPushButton *m_exitButton = nullptr;
    QToolButton *m_versionIcon = nullptr;
    QToolButton *m_manualIcon = nullptr;
    GuideKey *m_guideKey = nullptr;
    bool m_exitConfirmed = false;
};
