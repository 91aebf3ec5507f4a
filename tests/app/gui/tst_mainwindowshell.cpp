#include "app/gui/mainwindow.h"
#include "core/gui/gridview.h"
#include "core/prompter.h"
#include "core/twips.h"
#include "menus/gui/mealframe.h"
#include "menus/gui/menustab.h"
#include "scriptedprompter.h"
#include "testdatabase.h"
#include "version.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

namespace {

constexpr int settingsTabIndex = 2;
constexpr int settingsPage = 2; // "Ustawienia" inside the settings tab
constexpr int nutritionPage = 0;

// Top of a widget in the tab set's coordinates, in pixels.
int topInTabs(const QWidget *widget, const QWidget *tabs)
{
    return widget->mapTo(tabs, QPoint(0, 0)).y();
}

void enter(QWidget *widget)
{
    const QPointF inside(1, 1);
    QEnterEvent event(inside, inside, widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &event);
}

void clickBox(QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

void turnWheel(GridView *grid, int rotation)
{
    QWidget *viewport = grid->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, rotation), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &event);
}

QString headerRow(const QAbstractItemModel *model)
{
    QString text;
    for (int column = 0; column < model->columnCount(); ++column)
        text += model->headerData(column, Qt::Horizontal).toString() + QLatin1Char('\t');
    return text + QStringLiteral("\r\n");
}

} // namespace

class TestMainWindowShell : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void minimumSize();
    void stockListWidth_data();
    void stockListWidth();
    void planningSwitchesMenuButtons();
    void mealFramesCarryNames();
    void clearedMealTakesNoRoom_data();
    void clearedMealTakesNoRoom();
    void perMealShowsPortionCost();
    void versionIcon();
    void statusPanels_data();
    void statusPanels();
    void hints_data();
    void hints();
    void mealFrameHintFollowsName();
    void copyStockCard_data();
    void copyStockCard();
    void copyMenu();
    void wheel_data();
    void wheel();

private:
    bool openWindow(bool wheelPaging = true);
    template <class T = QWidget> T *find(const QString &path) const;
    void showSettingsPage(int page);
    void addFoods(int count);
    std::optional<int> settingsValue(const QString &column);

    std::unique_ptr<TestDatabase> m_database;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowShell::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    m_prompter.clear();
    QVERIFY(SettingsRecord::initialise(m_database->db(), QDate(2026, 1, 5)));
}

void TestMainWindowShell::cleanup()
{
    m_window.reset();
    m_database.reset();
}

bool TestMainWindowShell::openWindow(bool wheelPaging)
{
    m_window = makeMainWindow(*m_database, m_prompter, wheelPaging);
    if (!showActive(m_window.get()))
        return false;
    // The pages learn their place once the tab set has laid itself out.
    QCoreApplication::processEvents();
    return true;
}

// Finds a widget by the object names on the way to it, e.g. "warehouseTab/copyIcon".
template <class T> T *TestMainWindowShell::find(const QString &path) const
{
    QObject *object = m_window.get();
    for (const QString &name : path.split(QLatin1Char('/'))) {
        object = object ? object->findChild<QObject *>(name) : nullptr;
    }
    return qobject_cast<T *>(object);
}

void TestMainWindowShell::showSettingsPage(int page)
{
    m_window->tabs()->setCurrentIndex(settingsTabIndex);
    find<QTabWidget>(QStringLiteral("innerTabs"))->setCurrentIndex(page);
    QCoreApplication::processEvents();
}

void TestMainWindowShell::addFoods(int count)
{
    for (int i = 1; i <= count; ++i) {
        QVERIFY(m_database->db().exec(
            QStringLiteral(
                "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES (?, 100, 1, 1, 1)"),
            {QStringLiteral("Produkt %1").arg(i, 3, 10, QLatin1Char('0'))}));
    }
}

std::optional<int> TestMainWindowShell::settingsValue(const QString &column)
{
    const QVariant value = m_database->db().scalar(QStringLiteral("SELECT ") + column +
                                                   QStringLiteral(" FROM K_Ustawienia"));
    return value.isValid() && !value.isNull() ? std::optional<int>(value.toInt()) : std::nullopt;
}

void TestMainWindowShell::minimumSize()
{
    QVERIFY(openWindow());
    // 17205 x 9360 twips at 15 twips a pixel.
    QCOMPARE(m_window->minimumSize(), QSize(1147, 624));
    m_window->resize(800, 400);
    QCoreApplication::processEvents();
    QCOMPARE(m_window->size(), QSize(1147, 624));

    // Nothing of the tab set or of "&Koniec" lies under the status bar.
    const QRect client = m_window->centralWidget()->rect();
    QTRY_VERIFY2(client.contains(m_window->tabs()->geometry()),
                 qPrintable(QStringLiteral("the tab set reaches %1 px in a client area %2 px high")
                                .arg(m_window->tabs()->geometry().bottom())
                                .arg(client.height())));
    QVERIFY(client.contains(m_window->exitButton()->geometry()));
}

void TestMainWindowShell::stockListWidth_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("cardWidth"); // twips

    // The list keeps its 7450 twips; the card takes the rest but 90 twips.
    QTest::newRow("minimum width") << 1147 << 17145 - 8800 - 90;
    QTest::newRow("20010 twips wide") << 1334 << 19950 - 8800 - 90;
}

void TestMainWindowShell::stockListWidth()
{
    QFETCH(int, windowWidth);
    QFETCH(int, cardWidth);

    QVERIFY(openWindow());
    m_window->resize(windowWidth, 700);
    QCoreApplication::processEvents();
    QCOMPARE(m_window->centralWidget()->width(), windowWidth);

    const QWidget *tabs = m_window->tabs();
    const QWidget *list = find(QStringLiteral("warehouseTab/stockList"));
    const QWidget *card = find(QStringLiteral("warehouseTab/stockCard"));
    QTRY_COMPARE(list->mapTo(tabs, QPoint(0, 0)).x(), Twips::toPixels(1320));
    QCOMPARE(list->width(), Twips::toPixels(7450));
    QCOMPARE(card->mapTo(tabs, QPoint(0, 0)).x(), Twips::toPixels(1320 + 7450 + 30));
    QCOMPARE(card->width(), Twips::toPixels(cardWidth));
    QCOMPARE(card->y(), list->y());
    QCOMPARE(find(QStringLiteral("warehouseTab/copyIcon"))->mapTo(tabs, QPoint(0, 0)).x(),
             Twips::toPixels(8800 + 60));
}

void TestMainWindowShell::planningSwitchesMenuButtons()
{
    QVERIFY(openWindow());
    MenusTab *menus = m_window->menusTab();
    auto *close = find<QPushButton>(QStringLiteral("menusTab/closeButton"));
    auto *templates = find<QPushButton>(QStringLiteral("menusTab/templatesButton"));
    auto *issue = find<QPushButton>(QStringLiteral("menusTab/issueButton"));
    QVERIFY(close && templates && issue);
    QCOMPARE(close->text(), QStringLiteral("&Zamknij"));
    QCOMPARE(templates->text(), QStringLiteral("&Wzorce"));
    QCOMPARE(issue->text(), QStringLiteral("&Wydaj"));
    QCOMPARE(menus->warehouseLabel()->text(), QStringLiteral("Magazyn"));

    const auto expectPlanning = [&](bool on) {
        QCOMPARE(close->isVisibleTo(menus), !on);
        QCOMPARE(templates->isVisibleTo(menus), on);
        QCOMPARE(issue->isVisibleTo(menus), on);
        QCOMPARE(menus->warehouseLabel()->isVisibleTo(menus), on);
    };

    // Planning is off in a new database.
    expectPlanning(false);
    m_window->tabs()->setCurrentIndex(0);
    QVERIFY(close->isVisible());

    showSettingsPage(settingsPage);
    auto *planning = find<QCheckBox>(QStringLiteral("settingsPanel/planningBox"));
    auto *perMeal = find<QCheckBox>(QStringLiteral("settingsPanel/perMealBox"));
    QVERIFY(planning && perMeal);
    QVERIFY(!planning->isChecked());
    QVERIFY(!perMeal->isChecked());

    clickBox(planning);
    QVERIFY(planning->isChecked());
    expectPlanning(true);
    // Planning means products go to particular meals.
    QVERIFY(perMeal->isChecked());
    QCOMPARE(settingsValue(QStringLiteral("CzyPlanowanie")), 1);
    QCOMPARE(settingsValue(QStringLiteral("PdoP")), 1);

    m_window->tabs()->setCurrentIndex(0);
    QVERIFY(templates->isVisible());
    QVERIFY(!close->isVisible());

    showSettingsPage(settingsPage);
    clickBox(planning);
    QVERIFY(!planning->isChecked());
    expectPlanning(false);
    QCOMPARE(settingsValue(QStringLiteral("CzyPlanowanie")), 0);
    QVERIFY(m_prompter.messages().isEmpty());
}

void TestMainWindowShell::mealFramesCarryNames()
{
    QVERIFY(m_database->db().exec(
        QStringLiteral("UPDATE K_Ustawienia SET P1='Drugie śniadanie', P2='Obiad', P3=NULL")));
    QVERIFY(openWindow());
    MenusTab *menus = m_window->menusTab();
    QCOMPARE(menus->mealFrame(1)->title(), QStringLiteral("Drugie śniadanie"));
    QCOMPARE(menus->mealFrame(2)->title(), QStringLiteral("Obiad"));
    // A meal without a name is switched off and has no frame.
    QVERIFY(menus->mealFrame(1)->isVisibleTo(menus));
    QVERIFY(!menus->mealFrame(3)->isVisibleTo(menus));

    // Renaming a meal on the settings tab renames its frame.
    find<QLineEdit>(QStringLiteral("settingsPanel/mealName2"))->setText(QStringLiteral("Kolacja"));
    QCOMPARE(menus->mealFrame(2)->title(), QStringLiteral("Kolacja"));
    find<QLineEdit>(QStringLiteral("settingsPanel/mealName3"))->setText(QStringLiteral("Deser"));
    QVERIFY(menus->mealFrame(3)->isVisibleTo(menus));
    QCOMPARE(menus->mealFrame(3)->title(), QStringLiteral("Deser"));
}

void TestMainWindowShell::clearedMealTakesNoRoom_data()
{
    QTest::addColumn<int>("cleared");     // 0: none
    QTest::addColumn<QList<int>>("tops"); // twips, -1 for a hidden frame
    QTest::addColumn<int>("nutritionTop");

    QTest::newRow("all named") << 0 << QList<int>{870, 2595, 4320} << 5985;
    QTest::newRow("first cleared") << 1 << QList<int>{-1, 870, 2595} << 4260;
    QTest::newRow("second cleared") << 2 << QList<int>{870, -1, 2595} << 4260;
    QTest::newRow("third cleared") << 3 << QList<int>{870, 2595, -1} << 4260;
}

void TestMainWindowShell::clearedMealTakesNoRoom()
{
    QFETCH(int, cleared);
    QFETCH(QList<int>, tops);
    QFETCH(int, nutritionTop);

    QVERIFY(openWindow());
    m_window->tabs()->setCurrentIndex(0);
    if (cleared > 0)
        find<QLineEdit>(QStringLiteral("settingsPanel/mealName%1").arg(cleared))
            ->setText(QString());

    MenusTab *menus = m_window->menusTab();
    const QWidget *tabs = m_window->tabs();
    for (int meal = 1; meal <= 3; ++meal) {
        const int top = tops.at(meal - 1);
        QCOMPARE(menus->mealFrame(meal)->isVisible(), top >= 0);
        if (top >= 0) {
            QCOMPARE(topInTabs(menus->mealFrame(meal), tabs), Twips::toPixels(top));
            QCOMPARE(menus->mealFrame(meal)->height(), Twips::toPixels(1755));
        }
    }
    QCOMPARE(topInTabs(menus->nutritionFrame(), tabs), Twips::toPixels(nutritionTop));
}

void TestMainWindowShell::perMealShowsPortionCost()
{
    QVERIFY(openWindow());
    MenusTab *menus = m_window->menusTab();
    const QWidget *tabs = m_window->tabs();
    const auto expectCost = [&](bool shown) {
        for (int meal = 1; meal <= 3; ++meal) {
            MealFrame *frame = menus->mealFrame(meal);
            QLabel *caption = nullptr;
            for (QLabel *label : frame->findChildren<QLabel *>()) {
                if (label->text() == QStringLiteral("Średni koszt jednej porcji:"))
                    caption = label;
            }
            QVERIFY(caption);
            QCOMPARE(caption->isVisibleTo(frame), shown);
            QCOMPARE(frame->findChild<QLineEdit *>(QStringLiteral("cost"))->isVisibleTo(frame),
                     shown);
            QCOMPARE(frame->height(), Twips::toPixels(shown ? 2085 : 1755));
        }
        QCOMPARE(topInTabs(menus->mealFrame(2), tabs), Twips::toPixels(shown ? 2925 : 2595));
        QCOMPARE(topInTabs(menus->nutritionFrame(), tabs), Twips::toPixels(shown ? 6975 : 5985));
    };

    expectCost(false);
    showSettingsPage(settingsPage);
    auto *perMeal = find<QCheckBox>(QStringLiteral("settingsPanel/perMealBox"));
    clickBox(perMeal);
    QVERIFY(perMeal->isChecked());
    QCOMPARE(settingsValue(QStringLiteral("PdoP")), 1);
    expectCost(true);
    clickBox(perMeal);
    QCOMPARE(settingsValue(QStringLiteral("PdoP")), 0);
    expectCost(false);
}

void TestMainWindowShell::versionIcon()
{
    QVERIFY(openWindow());
    auto *icon = find<QToolButton>(QStringLiteral("versionIcon"));
    QVERIFY(icon);
    QVERIFY(icon->isVisible());
    QTest::mouseClick(icon, Qt::LeftButton);

    QCOMPARE(m_window->tabs()->currentIndex(), settingsTabIndex);
    auto *inner = find<QTabWidget>(QStringLiteral("innerTabs"));
    QCOMPARE(inner->currentIndex(), 3);
    auto *line = inner->currentWidget()->findChild<QLabel *>(QStringLiteral("versionLine"));
    QVERIFY(line);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(),
             QStringLiteral("Karmilon wersja programu: ") + QString::fromLatin1(Version::text));
}

void TestMainWindowShell::statusPanels_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("format"); // of the panel's text; empty for the hint

    QTest::newRow("date") << "datePanel"
                          << "Aktualna data systemowa."
                          << "yyyy-MM-dd";
    QTest::newRow("time") << "timePanel"
                          << "Aktualny czas systemowy."
                          << "HH:mm:ss";
    QTest::newRow("hint") << "hintPanel"
                          << "Pole podpowiedzi (ustaw kursor na obiekcie)." << QString();
}

void TestMainWindowShell::statusPanels()
{
    QFETCH(QString, panel);
    QFETCH(QString, toolTip);
    QFETCH(QString, format);

    QVERIFY(openWindow());
    auto *label = m_window->statusBar()->findChild<QLabel *>(panel);
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->toolTip(), toolTip);
    if (format.contains(QLatin1Char('y')))
        QVERIFY2(QDate::fromString(label->text(), format).isValid(), qPrintable(label->text()));
    else if (!format.isEmpty())
        QVERIFY2(QTime::fromString(label->text(), format).isValid(), qPrintable(label->text()));
}

void TestMainWindowShell::hints_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("hint"); // empty: the control has none and the old hint stays

    QTest::newRow("Koniec") << "exitButton"
                            << " Kliknij by zakończyć działanie programu.";
    QTest::newRow("tab strip") << "tabs/qt_tabwidget_tabbar"
                               << " ";
    QTest::newRow("stock list") << "warehouseTab/stockList"
                                << " Lista magazynowa.";
    QTest::newRow("stock list rows") << "warehouseTab/stockList/qt_scrollarea_viewport"
                                     << " Lista magazynowa.";
    QTest::newRow("stock card") << "warehouseTab/stockCard"
                                << " Ostatnie ruchy magazynowe na wskazanym produkcie.";
    QTest::newRow("search field") << "warehouseTab/searchField"
                                  << " Wpisz by szukać w magazynie produktów.";
    QTest::newRow("Dostawa") << "warehouseTab/deliveryButton"
                             << " Kliknij by przyjąć produkty na magazyn.";
    QTest::newRow("Zamów has none") << "warehouseTab/orderButton" << QString();
    QTest::newRow("Zamknij has none") << "menusTab/closeButton" << QString();
    QTest::newRow("menu list") << "menusTab/menuList"
                               << " Lista zaplanowanych posiłków.";
    QTest::newRow("Wzorce") << "menusTab/templatesButton"
                            << " Kliknij by wygenerować karmilon na odstawie wygenerowanych "
                               "wcześniej posiłków wzorcowych.";
    QTest::newRow("nutrition frame") << "menusTab/nutritionFrame"
                                     << " Opis wartości odżywczych wskazanego karmilonu.";
    QTest::newRow("food list") << "nutritionPanel/grid"
                               << " Edytowalna lista wartości odżywczych produktów spożywczych. "
                                  "Kliknij dwa razy by edytować";
    QTest::newRow("energy field") << "nutritionPanel/energyField"
                                  << " Wprowadź energetyczność prodyktu [kcal]/100 [ml lub g].";
    QTest::newRow("supplier name") << "suppliersPanel/supplierNameField"
                                   << " Wprowadź nazę dostawcy.";
    QTest::newRow("second meal name") << "settingsPanel/mealName2"
                                      << " Wprowadź nazwę drugiego posiłku.";
    QTest::newRow("planning box") << "settingsPanel/planningBox"
                                  << " Zaznacz by aktwnie pracować z karmilonami (planowanie "
                                     "posiłków łącznie z zamawianiem produktów pod planowane "
                                     "posiłki).";
    QTest::newRow("per-meal box") << "settingsPanel/perMealBox"
                                  << " Zaznacz by w trakcie komponowania posiłków móc przydzielać "
                                     "produkty do określonych posiłków.";
}

void TestMainWindowShell::hints()
{
    QFETCH(QString, path);
    QFETCH(QString, hint);

    QVERIFY(openWindow());
    QWidget *control = find(path);
    QVERIFY2(control, qPrintable(path));
    auto *panel = m_window->statusBar()->findChild<QLabel *>(QStringLiteral("hintPanel"));
    const QString before = QStringLiteral(" Poprzednia podpowiedź.");
    panel->setText(before);

    enter(control);
    QCOMPARE(panel->text(), hint.isEmpty() ? before : hint);
    // Leaving the control does not take the hint away.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(control, &leave);
    QCOMPARE(panel->text(), hint.isEmpty() ? before : hint);
}

void TestMainWindowShell::mealFrameHintFollowsName()
{
    QVERIFY(openWindow());
    auto *panel = m_window->statusBar()->findChild<QLabel *>(QStringLiteral("hintPanel"));
    MenusTab *menus = m_window->menusTab();
    m_window->tabs()->setCurrentIndex(0);

    enter(menus->mealFrame(2));
    QCOMPARE(panel->text(), QStringLiteral(" Opis posiłku Obiad."));
    find<QLineEdit>(QStringLiteral("settingsPanel/mealName2"))->setText(QStringLiteral("Kolacja"));
    enter(menus->mealFrame(2));
    QCOMPARE(panel->text(), QStringLiteral(" Opis posiłku Kolacja."));
}

void TestMainWindowShell::copyStockCard_data()
{
    QTest::addColumn<bool>("product"); // one product in the store, without movements
    QTest::addColumn<QString>("productLine");

    QTest::newRow("no product") << false << QString();
    QTest::newRow("current product")
        << true << QStringLiteral("Mąka pszenna\t12,50 [kg]\t30,00 [PLN]");
}

void TestMainWindowShell::copyStockCard()
{
    QFETCH(bool, product);
    QFETCH(QString, productLine);

    if (product) {
        QVERIFY(m_database->db().exec(
            QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc) "
                           "VALUES ('Mąka pszenna', 'kg', 12.5, 30)")));
    }
    QVERIFY(openWindow());
    QCOMPARE(find<GridView>(QStringLiteral("warehouseTab/stockList"))->currentRowIndex(),
             product ? 0 : -1);
    const auto *card = find<GridView>(QStringLiteral("warehouseTab/stockCard"));
    QCOMPARE(card->model()->rowCount(), 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("stara zawartość"));

    auto *icon = find<QToolButton>(QStringLiteral("warehouseTab/copyIcon"));
    QVERIFY(icon && icon->isVisible());
    QCOMPARE(icon->toolTip(), QStringLiteral("Kopiuj zawartość tablicy do schowka"));
    QTest::mouseClick(icon, Qt::LeftButton);

    // Even an empty card gives its header row.
    const QString expected = productLine + QStringLiteral("\r\n\r\n") + headerRow(card->model());
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QVERIFY(expected.endsWith(QStringLiteral("Data\tDokument\t\r\n")));

    QCOMPARE(m_prompter.messages().size(), 1);
    const ScriptedPrompter::Message &notice = m_prompter.messages().constFirst();
    QVERIFY(!notice.question);
    QCOMPARE(notice.text, QStringLiteral("Zawartość tablicy skopiowano do schowka."));
    QCOMPARE(notice.kind, 64);
    QCOMPARE(notice.alignment, Alignment::Center);
}

void TestMainWindowShell::copyMenu()
{
    QVERIFY(openWindow());
    m_window->tabs()->setCurrentIndex(0);
    MenusTab *menus = m_window->menusTab();
    menus->mealFrame(1)->dishes()->setPlainText(QStringLiteral("zupa pomidorowa"));
    menus->mealFrame(1)->children()->setText(QStringLiteral("24"));
    menus->mealFrame(1)->staff()->setText(QStringLiteral("3"));
    menus->mealFrame(3)->cost()->setText(QStringLiteral("2,15"));
    // The values beside "Energia:", "Białko:", "Tłuszcze:", "Węglowodany:".
    const QStringList values{QStringLiteral("512,0"), QStringLiteral("20,5"),
                             QStringLiteral("14,2"), QStringLiteral("80,1")};
    for (int i = 0; i < 4; ++i)
        find<QLabel>(QStringLiteral("menusTab/nutritionValue%1").arg(i))->setText(values.at(i));

    QTest::mouseClick(find<QToolButton>(QStringLiteral("menusTab/copyIcon")), Qt::LeftButton);

    const QString expected =
        QStringLiteral("zupa pomidorowa\t24\t3\t\r\n\t\t\t\r\n\t\t\t2,15\r\n\r\n"
                       "Energia:\t512,0\tBiałko:\t20,5\tWęglowodany:\t80,1\tTłuszcze:\t14,2\r\n") +
        headerRow(find<GridView>(QStringLiteral("menusTab/menuProducts"))->model());
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(m_prompter.texts(), QStringList{MainWindow::copiedNotice});
    QCOMPARE(m_prompter.messages().constFirst().kind, 64);
}

void TestMainWindowShell::wheel_data()
{
    QTest::addColumn<int>("foods");
    QTest::addColumn<bool>("wheelPaging");
    QTest::addColumn<QList<int>>("notches"); // rotation of each, negative towards the user
    QTest::addColumn<int>("pages");          // where the top row ends, in pages

    QTest::newRow("one notch down") << 200 << true << QList<int>{-120} << 1;
    QTest::newRow("two down") << 200 << true << QList<int>{-120, -120} << 2;
    QTest::newRow("two down, one up") << 200 << true << QList<int>{-120, -120, 120} << 1;
    QTest::newRow("never above the first row") << 200 << true << QList<int>{-120, 120, 120} << 0;
    QTest::newRow("up at the top") << 200 << true << QList<int>{120} << 0;
    QTest::newRow("rows that fit") << 3 << true << QList<int>{-120, -120} << 0;
    QTest::newRow("wheel off") << 200 << false << QList<int>{-120, -120} << 0;
}

void TestMainWindowShell::wheel()
{
    QFETCH(int, foods);
    QFETCH(bool, wheelPaging);
    QFETCH(QList<int>, notches);
    QFETCH(int, pages);

    addFoods(foods);
    QVERIFY(openWindow(wheelPaging));
    showSettingsPage(nutritionPage);
    auto *grid = find<GridView>(QStringLiteral("nutritionPanel/grid"));
    QCOMPARE(grid->model()->rowCount(), foods);
    QTRY_VERIFY(grid->viewport()->height() > 10 * grid->rowHeight(0));
    const int page = grid->viewport()->height() / grid->rowHeight(0);
    QVERIFY(page < 200);
    QCOMPARE(grid->rowAt(0), 0);
    const int current = grid->currentIndex().row();

    for (int rotation : notches)
        turnWheel(grid, rotation);

    QCOMPARE(grid->rowAt(0), pages * page);
    // Turning pages does not move the selection.
    QCOMPARE(grid->currentIndex().row(), current);
}

QTEST_MAIN(TestMainWindowShell)
#include "tst_mainwindowshell.moc"
