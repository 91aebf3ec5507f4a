#include "app/gui/mainwindow.h"

#include "app/gui/demokitchenoffer.h"
#include "app/gui/guidekey.h"
#include "core/gui/tablebrowserwindow.h"
#include "core/gui/updatecommand.h"
#include "warehouse/ledgerconsistency.h"
#include <QMenu>

#include "core/database.h"
#include "core/databasefile.h"
#include "core/datarepairs.h"
#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/gui/pictures.h"
#include "core/gui/windowstack.h"
#include "core/mainwindowlayout.h"
#include "core/prompter.h"
#include "core/twips.h"
#include "menus/gui/menuspresenter.h"
#include "menus/gui/menustab.h"
#include "ordering/gui/orderwindow.h"
#include "settings/gui/nutritionpanel.h"
#include "settings/gui/settingspanel.h"
#include "settings/gui/settingstab.h"
#include "settings/gui/supplierspanel.h"
#include "warehouse/gui/warehousepresenter.h"
#include "warehouse/gui/warehousetab.h"
#include "warehouse/gui/warehousevalueactions.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace {

enum Tab
{
    MenusIndex = 0,
    WarehouseIndex = 1,
    SettingsIndex = 2
};

QSize inTwips(const QSize &pixels)
{
    return pixels * Twips::perPixel;
}

} // namespace

MainWindow::MainWindow(Database &database, Prompter &prompter, const Options &options,
                       QWidget *parent)
    : QMainWindow(parent), m_database(database), m_prompter(prompter), m_options(options),
      m_settings(database)
{
    setObjectName(QStringLiteral("Karmilon"));
    setWindowTitle(QStringLiteral("Karmilon"));

    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    setCentralWidget(form);
    m_hints = new HintBar(statusBar());

    m_tabs = new QTabWidget(form);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    QFont tabFont = m_tabs->tabBar()->font();
    tabFont.setPointSize(11);
    tabFont.setBold(true);
    m_tabs->tabBar()->setFont(tabFont);
    m_menus = new MenusTab(m_tabs);
    m_warehouse = new WarehouseTab(m_tabs);
    m_settingsTab =
        new SettingsTab(database, m_settings, prompter,
                        options.programFolders + QStringList{options.dataFolder}, m_tabs);
    m_tabs->addTab(m_menus, QStringLiteral("                  Karmilon  "));
    m_tabs->addTab(m_warehouse, QStringLiteral("  Magazyn  "));
    m_tabs->addTab(m_settingsTab, QStringLiteral("  Ustawienia  "));
    for (QWidget *page : {static_cast<QWidget *>(m_menus), static_cast<QWidget *>(m_warehouse),
                          static_cast<QWidget *>(m_settingsTab)})
        page->installEventFilter(this);

    m_exitButton = new QPushButton(QStringLiteral("&Koniec"), form);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));
    m_exitButton->setAutoDefault(false);

    // Two small icons over the spaces that open the first tab's caption.
    m_versionIcon = new QToolButton(form);
    m_versionIcon->setObjectName(QStringLiteral("versionIcon"));
    m_versionIcon->setIcon(Pictures::version());
    m_versionIcon->setAutoRaise(true);
    m_versionIcon->setToolTip(QStringLiteral("Wersja programu"));
    m_manualIcon = new QToolButton(form);
    m_manualIcon->setObjectName(QStringLiteral("manualIcon"));
    m_manualIcon->setIcon(Pictures::manual());
    m_manualIcon->setAutoRaise(true);
    m_manualIcon->setToolTip(QStringLiteral("Instrukcja programu (KN.pdf)"));

    m_hints->addClearing(m_tabs->tabBar());
    m_menus->addHints(*m_hints);
    m_warehouse->addHints(*m_hints);
    m_settingsTab->addHints(*m_hints);
    m_hints->add(m_exitButton, QStringLiteral(" Kliknij by zakończyć działanie programu."));

    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // F1 in this window or any dialog it opens: the user guide at that window's section.
    m_guideKey = new GuideKey(m_options.programFolders, this);
    qApp->installEventFilter(m_guideKey);

    // "&Koniec" is the window's cancel button: Esc asks the same question, unless
    // it leaves the editing of a list row first.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (auto *panel = qobject_cast<ReferenceListPanel *>(w); panel && panel->isEditing()) {
                panel->leaveEditing();
                return;
            }
        }
        close();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);
    connect(m_versionIcon, &QToolButton::clicked, this, [this] {
        m_tabs->setCurrentIndex(SettingsIndex);
        m_settingsTab->showVersion();
    });
    connect(m_manualIcon, &QToolButton::clicked, this, &MainWindow::openManual);
    connect(m_menus, &MenusTab::copyRequested, this,
            [this] { copyToClipboard(m_menus->clipboardText()); });
    connect(m_warehouse, &WarehouseTab::copyRequested, this,
            [this] { copyToClipboard(m_warehouse->clipboardText()); });

    m_warehousePresenter =
        new WarehousePresenter(database, prompter, m_settings, m_warehouse, m_hints, this);
    // Once the stock has moved, clearing the stock cards waits for the next start.
    connect(m_warehousePresenter, &WarehousePresenter::stockChanged, this,
            [this] { m_settingsTab->settings()->clearCardsButton()->setEnabled(false); });

    m_menusPresenter = new MenusPresenter(database, prompter, m_settings, m_menus, m_hints, this);
    // An issue or an issuing composition took stock: the warehouse tab's list, total and card
    // are read again at once, as after a delivery, not at the next dialog or start.
    connect(m_menusPresenter, &MenusPresenter::stockChanged, this, [this] {
        m_settingsTab->settings()->clearCardsButton()->setEnabled(false);
        m_warehousePresenter->refill();
    });
    // The menu list's allergens follow the products' allergens.
    connect(m_warehousePresenter, &WarehousePresenter::productsChanged, m_menusPresenter,
            &MenusPresenter::productsChanged);

    // "&Zamów": the order list; the window is built afresh afterwards, as at its start.
    connect(m_warehouse->button(QStringLiteral("orderButton")), &QPushButton::clicked, this,
            [this] {
                OrderWindow orders(m_database, m_prompter, m_settings.planning(), m_hints, this);
                orders.exec();
                load();
            });

    SettingsPanel *settingsPanel = m_settingsTab->settings();
    connect(settingsPanel, &SettingsPanel::mealNameChanged, this, &MainWindow::applyMenusModes);
    connect(settingsPanel, &SettingsPanel::perMealChanged, this, &MainWindow::applyMenusModes);
    connect(settingsPanel, &SettingsPanel::planningChanged, this, &MainWindow::applyMenusModes);
    connect(settingsPanel, &SettingsPanel::browserRequested, this, &MainWindow::openTableBrowser);
    connect(m_settingsTab, &SettingsTab::downloadRequested, this, &MainWindow::offerUpdate);

    m_warehouseValue = new WarehouseValueActions(database, prompter, this, this);
    connect(settingsPanel->changeValueButton(), &QPushButton::clicked, m_warehouseValue,
            &WarehouseValueActions::changeValue);
    connect(settingsPanel->recomputeValueButton(), &QPushButton::clicked, m_warehouseValue,
            &WarehouseValueActions::recompute);
    connect(settingsPanel->clearCardsButton(), &QPushButton::clicked, m_warehouseValue,
            &WarehouseValueActions::clearCards);
    connect(m_warehouseValue, &WarehouseValueActions::openingRecorded, this,
            [settingsPanel] { settingsPanel->clearCardsButton()->setEnabled(true); });
    connect(m_warehouseValue, &WarehouseValueActions::unissuedMenusFound, this,
            [this] { m_tabs->setCurrentIndex(MenusIndex); });
    connect(m_warehouseValue, &WarehouseValueActions::stockRewritten, m_warehousePresenter,
            &WarehousePresenter::refill);

    const QSize minimum(Twips::toPixels(MainWindowLayout::minimumWidth),
                        Twips::toPixels(MainWindowLayout::minimumHeight));
    setMinimumSize(minimum);
    resize(minimum);
    load();
}

MainWindow::~MainWindow() = default;

void MainWindow::offerUpdate(QPoint at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("updateMenu"));
    menu.setTitle(QStringLiteral("Aktualizacja"));
    QAction *software = menu.addAction(QStringLiteral("Oprogramowanie"));
    if (menu.exec(at) == software)
        UpdateCommand::run(this, m_database, m_prompter, m_options.dataFolder, m_options.instance);
}

void MainWindow::openTableBrowser()
{
    // The browser bypasses every rule: say at once when a change left stock and ledger apart.
    const auto afterEdit = [this](const QString &table, int) {
        return LedgerConsistency::afterTableEdit(m_database, table);
    };
    TableBrowserWindow browser(m_database, m_prompter, afterEdit, this);
    browser.setWindowState(Qt::WindowMaximized);
    browser.exec();
    load();
}

void MainWindow::load()
{
    // Once per database, before any list shows a price: unit prices rounded to 5 decimals.
    if (!DataRepairs::migratePrices(m_database))
        m_prompter.notify(QStringLiteral("Nie mogę zaokrąglić zapisanych cen:\r") +
                              m_database.lastError(),
                          MessageKind::Default, Alignment::Center);
    m_settings.load();
    m_settingsTab->settings()->fill();
    m_warehousePresenter->refill();
    m_menusPresenter->refill();
    m_settingsTab->nutrition()->refill();
    m_settingsTab->suppliers()->refill();

    const GridView::Wheel wheel =
        m_options.wheelPaging ? GridView::Wheel::Page : GridView::Wheel::Ignore;
    for (GridView *grid : findChildren<GridView *>())
        grid->setWheel(wheel);

    tabChanged(MenusIndex);
    m_tabs->setCurrentIndex(WarehouseIndex);
}

void MainWindow::applyMenusModes()
{
    m_menus->applyModes(m_settings.planning(),
                        {m_settings.mealName(1), m_settings.mealName(2), m_settings.mealName(3)},
                        m_settings.perMeal());
}

void MainWindow::tabChanged(int index)
{
    switch (index) {
    case MenusIndex:
        applyMenusModes();
        break;
    case WarehouseIndex:
        m_warehouse->applyModes();
        break;
    default:
        break;
    }
    layOutAll();
}

void MainWindow::layOutAll()
{
    // The window's minimum size keeps the client area large enough.
    const QSize client = inTwips(centralWidget()->size());
    const MainWindowLayout::Geometry g = MainWindowLayout::compute(client, 0);
    m_tabs->setGeometry(Twips::toPixels(g.tabs.left()), Twips::toPixels(g.tabs.top()),
                        Twips::toPixels(g.tabs.width()), Twips::toPixels(g.tabs.height()));
    m_exitButton->setGeometry(
        Twips::toPixels(g.exitButton.left()), Twips::toPixels(g.exitButton.top()),
        Twips::toPixels(g.exitButton.width()), Twips::toPixels(g.exitButton.height()));
    m_exitButton->raise();
    const int iconSize = m_tabs->tabBar()->height() - 4;
    m_versionIcon->setGeometry(m_tabs->x() + 6, m_tabs->y() + 2, iconSize, iconSize);
    m_manualIcon->setGeometry(m_tabs->x() + 8 + iconSize, m_tabs->y() + 2, iconSize, iconSize);
    m_versionIcon->raise();
    m_manualIcon->raise();

    // The pages lie inside the tab set below its strip of captions.
    const auto offsetOf = [this](QWidget *page) { return page->mapTo(m_tabs, QPoint(0, 0)); };
    m_menus->layOut(g, offsetOf(m_menus));
    m_warehouse->layOut(g, offsetOf(m_warehouse));
    m_settingsTab->layOut(g, offsetOf(m_settingsTab));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layOutAll();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A page learns its final place only after the tab set lays itself out.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        if (auto *page = qobject_cast<QWidget *>(watched); page && page->parentWidget())
            QMetaObject::invokeMethod(this, &MainWindow::layOutAll, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::copyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    m_prompter.notify(copiedNotice, MessageKind::Information, Alignment::Center);
}

void MainWindow::openManual()
{
    for (const QString &folder : m_options.programFolders + QStringList{m_options.dataFolder}) {
        const QString manual = findFileIgnoringCase(folder, QStringLiteral("KN.pdf"));
        if (!manual.isEmpty()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
            return;
        }
    }
}

void MainWindow::bringToFront()
{
    WindowStack::bringForward(this);
}

void MainWindow::checkMonthStart()
{
    m_warehouseValue->checkMonthStart();
}

void MainWindow::offerDemoKitchen()
{
    DemoKitchenOffer::offer(m_database, m_prompter, m_options.dataFolder, m_options.programFolders,
                            this);
}

bool MainWindow::confirmExit()
{
    return m_prompter.ask(exitQuestion, MessageKind::Error, Alignment::Center,
                          QStringLiteral("Pytanie ?"));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_exitConfirmed)
        m_exitConfirmed = confirmExit();
    if (m_exitConfirmed)
        event->accept();
    else
        event->ignore();
}
