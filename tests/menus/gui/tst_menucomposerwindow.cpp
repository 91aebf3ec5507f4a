#include "core/database.h"
#include "core/gui/gridview.h"
#include "kitchenfixture.h"
#include "menus/gui/menucomposerwindow.h"
#include "menus/gui/menulinedialog.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "settings/kitchenoptions.h"
#include "settings/settingsrecord.h"
#include "tablesnapshot.h"
#include "warehouse/productallergens.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString day = QStringLiteral("2026-03-05");
const QString notANumber = QStringLiteral("Pole ILE POBRAĆ nie jest liczbą - Popraw !");
const QString noMeal = QStringLiteral("Nie zaznaczono do jakiego POSIŁKU pobrać - Popraw !");
const QString notPositive =
    QStringLiteral("Nie można pobrać ujemnej lub zerowej ilości - Popraw !");
const QString tooLarge = QStringLiteral("Pole ILE POBRAĆ nie może przekraczać 9 999,99 - Popraw !");

// What a modal dialog opened by `open` was (its object name) and whether `action` left it open.
struct Driven
{
    QString seen;
    bool forced = false;
};

Driven drive(const std::function<void()> &open, const std::function<void(QDialog *)> &action)
{
    Driven driven;
    whileModal(
        open,
        [&](QDialog &dialog) {
            driven.seen = dialog.objectName();
            action(&dialog);
        },
        &driven.forced);
    return driven;
}

// Fills in "Dodaj pozycję do karmilonu" and presses "&Dodaj".
std::function<void(QDialog *)> answerMenuLineDialog(const QString &quantity, int mealIndex)
{
    return [quantity, mealIndex](QDialog *dialog) {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("quantityField"));
        auto *meal = dialog->findChild<QComboBox *>(QStringLiteral("mealField"));
        auto *add = dialog->findChild<QPushButton *>(QStringLiteral("addButton"));
        if (!field || !meal || !add)
            return;
        if (!quantity.isNull()) {
            field->clear();
            QTest::keyClicks(field, quantity);
        }
        meal->setCurrentIndex(mealIndex);
        QTest::mouseClick(add, Qt::LeftButton);
    };
}

} // namespace

class TestMenuComposerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void closedDay();
    void freeDay();
    void noFiguresWithoutAMenu_data();
    void noFiguresWithoutAMenu();
    void countsUpdateCosts_data();
    void countsUpdateCosts();
    void countThatIsNoNumber();

    void addProduct_data();
    void addProduct();
    void changeLineKeepsQuantity_data();
    void changeLineKeepsQuantity();
    void changeDialogFollowsTheLine_data();
    void changeDialogFollowsTheLine();

    void dodajDoKChecks_data();
    void dodajDoKChecks();
    void lastPrice_data();
    void lastPrice();

    void saveRefusesMissingDishes();
    void saveStoresAndAccepts();
    void saveAsTemplate_data();
    void saveAsTemplate();
    void failedTemplateIsToldAndLeavesNothing();
    void avoidedAllergenAsksFirst();

private:
    Database &db() { return m_fixture->db(); }
    int addProduct(const QString &name, double lastPrice, int round = 7,
                   const QVariant &factor = QVariant(), const QVariant &pattern = QVariant());
    int addMenu(const QString &date, bool open);
    int addLine(int menuId, int productId, const QString &letter, double quantity, double price);
    // An open menu on `day`: 30.00 for the first meal, 100.00 for the second.
    int costedMenu();
    std::unique_ptr<MenuComposerWindow> openComposer(const QString &date);
    template <typename T> static T *field(QWidget *form, const QString &name);
    static void type(QWidget *form, const QString &name, const QString &text);
    QString tableText(const QString &table);
    QString said() const { return m_prompter.texts().join(QLatin1Char('\n')); }

    std::unique_ptr<KitchenFixture> m_fixture;
    std::unique_ptr<SettingsRecord> m_settings;
    ScriptedPrompter m_prompter;
};

void TestMenuComposerWindow::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate(2026, 3, 5));
    QVERIFY(m_fixture->ready());
    QVERIFY(m_fixture->setPlanning(true));
    m_settings = std::make_unique<SettingsRecord>(db());
    QVERIFY(m_settings->load());
    m_prompter.clear();
}

void TestMenuComposerWindow::cleanup()
{
    m_settings.reset();
    m_fixture.reset();
}

int TestMenuComposerWindow::addProduct(const QString &name, double lastPrice, int round,
                                       const QVariant &factor, const QVariant &pattern)
{
    if (!db().exec(
            QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, Round, "
                           "LastCena, Przelicznik, IDE) VALUES (?, 'kg', 50, 0, ?, ?, ?, ?)"),
            {name, round, lastPrice, factor, pattern}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMenuComposerWindow::addMenu(const QString &date, bool open)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, ?)"),
                   {date, open ? -1 : 0}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMenuComposerWindow::addLine(int menuId, int productId, const QString &letter,
                                    double quantity, double price)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, "
                                  "Zamowione) VALUES (?, ?, ?, ?, ?, 0, -1)"),
                   {menuId, productId, quantity, price, letter}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMenuComposerWindow::costedMenu()
{
    const int menu = addMenu(day, true);
    addLine(menu, addProduct(QStringLiteral("Mąka"), 3.0), QStringLiteral("A"), 10, 3.0);
    const int pattern = [this] {
        db().exec(QStringLiteral("INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) "
                                 "VALUES ('mięso', 100, 5, 2, 15)"));
        return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    }();
    addLine(menu, addProduct(QStringLiteral("Mięso"), 12.5, 7, 10.0, pattern), QStringLiteral("B"),
            8, 12.5);
    return menu;
}

std::unique_ptr<MenuComposerWindow> TestMenuComposerWindow::openComposer(const QString &date)
{
    auto composer = std::make_unique<MenuComposerWindow>(db(), m_prompter, *m_settings, date);
    if (!showActive(composer.get()))
        return nullptr;
    return composer;
}

template <typename T> T *TestMenuComposerWindow::field(QWidget *form, const QString &name)
{
    return form->findChild<T *>(name);
}

void TestMenuComposerWindow::type(QWidget *form, const QString &name, const QString &text)
{
    auto *edit = form->findChild<QLineEdit *>(name);
    QVERIFY2(edit, qPrintable(name));
    edit->clear();
    QTest::keyClicks(edit, text);
}

QString TestMenuComposerWindow::tableText(const QString &table)
{
    return ::tableText(db(), table);
}

void TestMenuComposerWindow::closedDay()
{
    addProduct(QStringLiteral("Mleko"), 2.0);
    QVERIFY(addMenu(day, false));
    const auto composer = openComposer(day);
    QVERIFY(composer);

    auto *label = field<QLabel>(composer.get(), QStringLiteral("closedDayLabel"));
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(),
             QStringLiteral("Dla wskazanej daty istnieje karmilon. Wskaż inną datę"));
    for (const char *name : {"mealFrame1", "mealFrame2", "mealFrame3", "mealCost1", "portionCost",
                             "menuLines", "totalCost", "nutritionTable"}) {
        auto *widget = field<QWidget>(composer.get(), QLatin1String(name));
        QVERIFY2(widget, name);
        QVERIFY2(!widget->isVisible(), name);
    }
    QVERIFY(!field<QTabWidget>(composer.get(), QStringLiteral("composerTabs"))->isTabEnabled(1));
}

void TestMenuComposerWindow::freeDay()
{
    addProduct(QStringLiteral("Mleko"), 2.0);
    QVERIFY(addMenu(QStringLiteral("2026-03-04"), false));
    const auto composer = openComposer(day);
    QVERIFY(composer);

    QVERIFY(!field<QLabel>(composer.get(), QStringLiteral("closedDayLabel"))->isVisible());
    for (int meal = 1; meal <= 3; ++meal) {
        QVERIFY(
            field<QGroupBox>(composer.get(), QStringLiteral("mealFrame%1").arg(meal))->isVisible());
        QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("children%1").arg(meal))->text(),
                 QStringLiteral("0"));
        QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("staff%1").arg(meal))->text(),
                 QStringLiteral("0"));
        QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("mealCost%1").arg(meal))->text(),
                 QString());
    }
    QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("portionCost"))->text(), QString());
    QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("totalCost"))->text(), QString());
    QVERIFY(field<QTabWidget>(composer.get(), QStringLiteral("composerTabs"))->isTabEnabled(1));
    QVERIFY(m_prompter.messages().isEmpty());
}

void TestMenuComposerWindow::noFiguresWithoutAMenu_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("children"); // typed into the first meal's count

    QTest::newRow("no day chosen") << QString() << QString();
    QTest::newRow("a free day") << day << QString();
    QTest::newRow("a free day with portions") << day << QStringLiteral("20");
}

// Before a day with a menu is chosen the nutrition table is labelled and every figure is empty:
// a cost of zero would be a figure nobody computed.
void TestMenuComposerWindow::noFiguresWithoutAMenu()
{
    QFETCH(QString, date);
    QFETCH(QString, children);

    addProduct(QStringLiteral("Mleko"), 2.0);
    const auto composer = openComposer(date);
    QVERIFY(composer);
    if (!children.isEmpty())
        type(composer.get(), QStringLiteral("children1"), children);

    auto *nutrition = field<GridView>(composer.get(), QStringLiteral("nutritionTable"));
    QVERIFY(nutrition);
    const QAbstractItemModel *model = nutrition->model();
    QStringList labels;
    QStringList figures;
    for (int row = 0; row < model->rowCount(); ++row) {
        labels << model->index(row, 0).data().toString();
        for (int column = 1; column < model->columnCount(); ++column)
            figures << model->index(row, column).data().toString();
    }
    QCOMPARE(labels,
             QStringList({QStringLiteral("Energia [kcal]"), QStringLiteral("Białko [g]"),
                          QStringLiteral("Tłuszcze [g]"), QStringLiteral("Węglowodany [g]")}));
    QCOMPARE(figures.join(QString()), QString());
    for (const char *name : {"mealCost1", "mealCost2", "mealCost3", "portionCost", "totalCost"})
        QCOMPARE(field<QLineEdit>(composer.get(), QLatin1String(name))->text(), QString());
}

void TestMenuComposerWindow::countsUpdateCosts_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QStringList>("staff");
    QTest::addColumn<QStringList>("mealCosts");
    QTest::addColumn<QString>("portion");

    QTest::newRow("children") << QStringList{"20", "25", "10"} << QStringList{"0", "0", "0"}
                              << QStringList{"1,50", "4,00", "0,00"} << QStringLiteral("5,50");
    QTest::newRow("children and staff")
        << QStringList{"15", "20", "0"} << QStringList{"5", "5", "0"}
        << QStringList{"1,50", "4,00", "0,00"} << QStringLiteral("5,50");
    QTest::newRow("a costed meal without portions")
        << QStringList{"20", "0", "0"} << QStringList{"0", "", "0"}
        << QStringList{"1,50", "0,00", "0,00"} << QStringLiteral("1,50");
    QTest::newRow("no portions") << QStringList{"0", "0", "0"} << QStringList{"0", "0", "0"}
                                 << QStringList{"0,00", "0,00", "0,00"} << QStringLiteral("0,00");
}

void TestMenuComposerWindow::countsUpdateCosts()
{
    QFETCH(QStringList, children);
    QFETCH(QStringList, staff);
    QFETCH(QStringList, mealCosts);
    QFETCH(QString, portion);

    costedMenu();
    const auto composer = openComposer(day);
    QVERIFY(composer);
    for (int meal = 1; meal <= 3; ++meal) {
        type(composer.get(), QStringLiteral("children%1").arg(meal), children.at(meal - 1));
        type(composer.get(), QStringLiteral("staff%1").arg(meal), staff.at(meal - 1));
    }
    for (int meal = 1; meal <= 3; ++meal)
        QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("mealCost%1").arg(meal))->text(),
                 mealCosts.at(meal - 1));
    QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("portionCost"))->text(), portion);
    QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("totalCost"))->text(),
             QStringLiteral("130,00"));
}

void TestMenuComposerWindow::countThatIsNoNumber()
{
    costedMenu();
    const auto composer = openComposer(day);
    QVERIFY(composer);
    auto *children = field<QLineEdit>(composer.get(), QStringLiteral("children2"));
    type(composer.get(), QStringLiteral("children2"), QStringLiteral("25"));
    QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("mealCost2"))->text(),
             QStringLiteral("4,00"));

    children->setFocus();
    children->selectAll();
    QTest::keyClicks(children, QStringLiteral("abc"));
    QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("mealCost2"))->text(),
             QStringLiteral("0,00"));
    field<QLineEdit>(composer.get(), QStringLiteral("staff2"))->setFocus();
    QTRY_COMPARE(children->text(), QStringLiteral("0"));
}

void TestMenuComposerWindow::addProduct_data()
{
    QTest::addColumn<QStringList>("mealNames");
    QTest::addColumn<int>("round");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("mealIndex"); // position in the list of meals
    QTest::addColumn<QString>("letter");
    QTest::addColumn<float>("ilosc");
    QTest::addColumn<QString>("total");

    const QStringList all{QStringLiteral("Śniadanie"), QStringLiteral("Obiad"),
                          QStringLiteral("Podwieczorek")};
    QTest::newRow("second meal") << all << 7 << QStringLiteral("2,5") << 1 << QStringLiteral("B")
                                 << 2.5f << QStringLiteral("10,00");
    QTest::newRow("third meal, second unnamed")
        << QStringList{QStringLiteral("Śniadanie"), QString(), QStringLiteral("Podwieczorek")} << 7
        << QStringLiteral("2") << 1 << QStringLiteral("C") << 2.0f << QStringLiteral("8,00");
    QTest::newRow("by the product's rounding")
        << all << 1 << QStringLiteral("1,3") << 0 << QStringLiteral("A") << 1.5f
        << QStringLiteral("6,00");
}

void TestMenuComposerWindow::addProduct()
{
    QFETCH(QStringList, mealNames);
    QFETCH(int, round);
    QFETCH(QString, quantity);
    QFETCH(int, mealIndex);
    QFETCH(QString, letter);
    QFETCH(float, ilosc);
    QFETCH(QString, total);

    for (int meal = 1; meal <= 3; ++meal)
        QVERIFY(m_settings->setMealName(meal, mealNames.at(meal - 1)));
    addProduct(QStringLiteral("Mleko"), 2.0);
    const int butter = addProduct(QStringLiteral("Masło"), 4.0, round);
    addProduct(QStringLiteral("Ser"), 9.0);
    const auto composer = openComposer(day);
    QVERIFY(composer);

    auto *tabs = field<QTabWidget>(composer.get(), QStringLiteral("composerTabs"));
    tabs->setCurrentIndex(1);
    auto *warehouse = field<GridView>(composer.get(), QStringLiteral("warehouseList"));
    QTest::keyClicks(field<QLineEdit>(composer.get(), QStringLiteral("searchField")),
                     QStringLiteral("MAS"));
    QCOMPARE(warehouse->tableModel()->keyAt(warehouse->currentRowIndex()), butter);

    const Driven driver = drive(
        [&] {
            QTest::mouseClick(field<QPushButton>(composer.get(), QStringLiteral("addLineButton")),
                              Qt::LeftButton);
        },
        answerMenuLineDialog(quantity, mealIndex));
    QCOMPARE(driver.seen, QStringLiteral("DodajDoK"));
    QVERIFY(!driver.forced);
    QVERIFY2(m_prompter.messages().isEmpty(), qPrintable(said()));

    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilony")).toInt(), 1);
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT Data || '|' || CzyEdit FROM K_Karmilony")).toString(),
        day + QStringLiteral("|-1"));
    std::optional<QSqlQuery> line =
        db().select(QStringLiteral("SELECT IDP, Indeks, Ilosc, Cena FROM K_Karmilon"));
    QVERIFY(line && line->next());
    QCOMPARE(line->value(0).toInt(), butter);
    QCOMPARE(line->value(1).toString(), letter);
    QCOMPARE(line->value(2).toFloat(), ilosc);
    QCOMPARE(line->value(3).toFloat(), 4.0f);
    QVERIFY(!line->next());

    QCOMPARE(field<GridView>(composer.get(), QStringLiteral("menuLines"))->model()->rowCount(), 1);
    QCOMPARE(field<QLineEdit>(composer.get(), QStringLiteral("totalCost"))->text(), total);
}

void TestMenuComposerWindow::changeLineKeepsQuantity_data()
{
    QTest::addColumn<int>("round");
    QTest::addColumn<double>("quantity");

    QTest::newRow("a few units") << 7 << 2.5;
    QTest::newRow("thousands of units") << 0 << 1500.0;
    // Planned by the hundredth before a delivery made the product's step whole.
    QTest::newRow("a quarter, the step now whole") << 0 << 0.25;
}

// Confirming the change dialog as it opens changes only what was changed in it.
void TestMenuComposerWindow::changeLineKeepsQuantity()
{
    QFETCH(int, round);
    QFETCH(double, quantity);

    const int menu = addMenu(day, true);
    const int product = addProduct(QStringLiteral("Mąka"), 0.02, round);
    const int line = addLine(menu, product, QStringLiteral("A"), quantity, 0.02);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET LastCena=9")));
    const auto composer = openComposer(day);
    QVERIFY(composer);

    auto *lines = field<GridView>(composer.get(), QStringLiteral("menuLines"));
    QCOMPARE(lines->model()->rowCount(), 1);
    const QPoint cell = lines->visualRect(lines->model()->index(0, 1)).center();
    // A double click as the mouse gives it: press, release, double click, release.
    const Driven driver = drive(
        [&] {
            QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseRelease(lines->viewport(), Qt::LeftButton, {}, cell);
        },
        answerMenuLineDialog(QString(), 1));
    QCOMPARE(driver.seen, QStringLiteral("DodajDoK"));
    QVERIFY2(m_prompter.messages().isEmpty(), qPrintable(said()));
    QVERIFY(!driver.forced);

    std::optional<QSqlQuery> stored = db().select(
        QStringLiteral("SELECT Indeks, Ilosc, Cena, Zamowione FROM K_Karmilon WHERE ID=?"), {line});
    QVERIFY(stored && stored->next());
    QCOMPARE(stored->value(0).toString(), QStringLiteral("B"));
    QCOMPARE(stored->value(1).toDouble(), quantity);
    QCOMPARE(stored->value(2).toFloat(), 0.02f);
    QCOMPARE(stored->value(3).toInt(), -1);
}

void TestMenuComposerWindow::changeDialogFollowsTheLine_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a few groszy") << 0.02 << QStringLiteral("0,02");
    QTest::newRow("thousands, five decimals kept") << 1234.56789 << QStringLiteral("1 234,57");
}

// Changing a line moves the warehouse list to the line's product and shows the line's price
// as the line list does.
void TestMenuComposerWindow::changeDialogFollowsTheLine()
{
    QFETCH(double, price);
    QFETCH(QString, shown);

    const int menu = addMenu(day, true);
    addProduct(QStringLiteral("Cukier"), 3.0);
    const int flour = addProduct(QStringLiteral("Mąka"), price);
    addProduct(QStringLiteral("Jaja"), 0.8);
    addLine(menu, flour, QStringLiteral("A"), 2, price);
    const auto composer = openComposer(day);
    QVERIFY(composer);
    auto *warehouse = field<GridView>(composer.get(), QStringLiteral("warehouseList"));
    QCOMPARE(warehouse->currentRowIndex(), 0);

    QString priceText;
    int warehouseRow = -1;
    const Driven driver =
        drive([&] { composer->changeSelectedLine(); },
              [&](QDialog *dialog) {
                  priceText =
                      dialog->findChild<QLineEdit *>(QStringLiteral("lastPriceField"))->text();
                  warehouseRow = warehouse->currentRowIndex();
                  dialog->reject();
              });
    QCOMPARE(driver.seen, QStringLiteral("DodajDoK"));
    QCOMPARE(priceText, shown);
    // Cukier, Jaja, Mąka.
    QCOMPARE(warehouseRow, 2);
    QCOMPARE(warehouse->model()->index(warehouseRow, 0).data().toString(), QStringLiteral("Mąka"));
}

void TestMenuComposerWindow::dodajDoKChecks_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("mealIndex");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("focus");

    QTest::newRow("letters") << QStringLiteral("abc") << 0 << notANumber
                             << QStringLiteral("quantityField");
    QTest::newRow("letters and no meal")
        << QStringLiteral("2a") << -1 << notANumber << QStringLiteral("quantityField");
    QTest::newRow("no meal") << QStringLiteral("2") << -1 << noMeal << QStringLiteral("mealField");
    QTest::newRow("zero") << QStringLiteral("0") << 0 << notPositive
                          << QStringLiteral("quantityField");
    QTest::newRow("negative") << QStringLiteral("-1,5") << 2 << notPositive
                              << QStringLiteral("quantityField");
    QTest::newRow("beyond single precision")
        << QStringLiteral("99999999999") << 0 << tooLarge << QStringLiteral("quantityField");
    QTest::newRow("ten thousand") << QStringLiteral("10000") << 0 << tooLarge
                                  << QStringLiteral("quantityField");
    QTest::newRow("accepted") << QStringLiteral("2,5") << 1 << QString() << QString();
}

void TestMenuComposerWindow::dodajDoKChecks()
{
    QFETCH(QString, quantity);
    QFETCH(int, mealIndex);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    MenuLineDialog dialog(
        m_prompter,
        {QStringLiteral("Śniadanie"), QStringLiteral("Obiad"), QStringLiteral("Podwieczorek")},
        QStringLiteral("kg"), 2.5f, 7);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *quantityField = field<QLineEdit>(&dialog, QStringLiteral("quantityField"));
    QTest::keyClicks(quantityField, quantity);
    field<QComboBox>(&dialog, QStringLiteral("mealField"))->setCurrentIndex(mealIndex);
    QTest::mouseClick(field<QPushButton>(&dialog, QStringLiteral("addButton")), Qt::LeftButton);

    if (message.isEmpty()) {
        QVERIFY2(m_prompter.messages().isEmpty(), qPrintable(said()));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.quantity(), 2.5f);
        QCOMPARE(dialog.meal(), 1);
    } else {
        QCOMPARE(m_prompter.texts(), QStringList{message});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.result() != QDialog::Accepted);
        QVERIFY(dialog.focusWidget());
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
    }
}

void TestMenuComposerWindow::lastPrice_data()
{
    QTest::addColumn<float>("price");
    QTest::addColumn<QString>("shown");

    QTest::newRow("thousands") << 1234.25f << QStringLiteral("1 234,25000");
    QTest::newRow("whole") << 2.5f << QStringLiteral("2,50000");
    QTest::newRow("five decimals") << 0.123456f << QStringLiteral("0,12346");
}

void TestMenuComposerWindow::lastPrice()
{
    QFETCH(float, price);
    QFETCH(QString, shown);

    MenuLineDialog dialog(m_prompter, {QStringLiteral("Śniadanie"), std::nullopt, std::nullopt},
                          QStringLiteral("kg"), price, 7);
    QCOMPARE(field<QLineEdit>(&dialog, QStringLiteral("lastPriceField"))->text(), shown);
}

void TestMenuComposerWindow::saveRefusesMissingDishes()
{
    const int menu = costedMenu();
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Karmilony SET IleS=20, IleO=25, IleP=10, "
                                     "Sniadanie='kakao' WHERE ID=?"),
                      {menu}));
    const auto composer = openComposer(day);
    QVERIFY(composer);
    QCOMPARE(field<QPlainTextEdit>(composer.get(), QStringLiteral("dishes1"))->toPlainText(),
             QStringLiteral("kakao"));
    QTest::keyClicks(field<QPlainTextEdit>(composer.get(), QStringLiteral("dishes3")),
                     QStringLiteral("gruszka"));
    type(composer.get(), QStringLiteral("children1"), QStringLiteral("22"));
    const QString before = tableText(QStringLiteral("K_Karmilony"));

    QTest::mouseClick(field<QPushButton>(composer.get(), QStringLiteral("saveButton")),
                      Qt::LeftButton);
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("Nie wprowadzono opisu posiłku: Obiad - Popraw !")});
    QVERIFY(composer->isVisible());
    QVERIFY(composer->result() != QDialog::Accepted);
    QCOMPARE(tableText(QStringLiteral("K_Karmilony")), before);
    QCOMPARE(QApplication::focusWidget(),
             field<QWidget>(composer.get(), QStringLiteral("dishes2")));
}

void TestMenuComposerWindow::saveStoresAndAccepts()
{
    const int menu = costedMenu();
    const auto composer = openComposer(day);
    QVERIFY(composer);
    // Typed keys are plain ASCII.
    const QStringList dishes{QStringLiteral("kakao,chleb"), QStringLiteral("zupa,kotlet"),
                             QStringLiteral("gruszka")};
    const QStringList children{QStringLiteral("18"), QStringLiteral("25"), QStringLiteral("10")};
    for (int meal = 1; meal <= 3; ++meal) {
        QTest::keyClicks(
            field<QPlainTextEdit>(composer.get(), QStringLiteral("dishes%1").arg(meal)),
            dishes.at(meal - 1));
        type(composer.get(), QStringLiteral("children%1").arg(meal), children.at(meal - 1));
    }
    type(composer.get(), QStringLiteral("staff1"), QStringLiteral("2"));

    QTest::mouseClick(field<QPushButton>(composer.get(), QStringLiteral("saveButton")),
                      Qt::LeftButton);
    QVERIFY2(m_prompter.messages().isEmpty(), qPrintable(said()));
    QCOMPARE(composer->result(), int(QDialog::Accepted));
    QVERIFY(!composer->isVisible());

    std::optional<QSqlQuery> stored = db().select(
        QStringLiteral("SELECT SS, SO, SP, KS, KO, KP, Koszt, SKoszt, EE, IleS, IleO, IleP, "
                       "IleSP, Sniadanie, Obiad, Podwieczorek, CzyEdit FROM K_Karmilony "
                       "WHERE ID=?"),
        {menu});
    QVERIFY(stored && stored->next());
    const QList<double> figures{1.5, 4.0, 0.0, 30.0, 100.0, 0.0, 130.0, 5.5, 320.0, 18, 25, 10, 2};
    for (int i = 0; i < figures.size(); ++i) {
        QVERIFY2(!stored->isNull(i), qPrintable(stored->record().fieldName(i)));
        QCOMPARE(stored->value(i).toDouble(), figures.at(i));
    }
    QCOMPARE(stored->value(13).toString(), QStringLiteral("kakao, chleb"));
    QCOMPARE(stored->value(14).toString(), QStringLiteral("zupa, kotlet"));
    QCOMPARE(stored->value(15).toString(), QStringLiteral("gruszka"));
    QCOMPARE(stored->value(16).toInt(), -1);
}

void TestMenuComposerWindow::saveAsTemplate_data()
{
    QTest::addColumn<bool>("reply");

    QTest::newRow("TAK") << true;
    QTest::newRow("NIE") << false;
}

void TestMenuComposerWindow::saveAsTemplate()
{
    QFETCH(bool, reply);

    costedMenu();
    const auto composer = openComposer(day);
    QVERIFY(composer);
    const QStringList dishes{QStringLiteral("kakao"), QStringLiteral("zupa, kotlet"),
                             QStringLiteral("gruszka")};
    for (int meal = 1; meal <= 3; ++meal) {
        QTest::keyClicks(
            field<QPlainTextEdit>(composer.get(), QStringLiteral("dishes%1").arg(meal)),
            dishes.at(meal - 1));
        type(composer.get(), QStringLiteral("children%1").arg(meal), QStringLiteral("25"));
    }
    auto *asTemplate = field<QCheckBox>(composer.get(), QStringLiteral("asTemplate2"));
    QVERIFY(asTemplate->isVisible());
    QTest::mouseClick(asTemplate, Qt::LeftButton);
    QVERIFY(asTemplate->isChecked());

    m_prompter.answer(reply);
    QTest::mouseClick(field<QPushButton>(composer.get(), QStringLiteral("saveButton")),
                      Qt::LeftButton);
    // The first meal costs something too, but was not ticked.
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("Czy zapisać Obiad do bazy wzorców ?")});
    QVERIFY(m_prompter.messages().constFirst().question);
    QCOMPARE(composer->result(), int(QDialog::Accepted));

    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_WzorP1")).toInt(), 0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_WzorP3")).toInt(), 0);
    if (!reply) {
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_WzorP2")).toInt(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_WzorDoP2")).toInt(), 0);
        return;
    }
    std::optional<QSqlQuery> head =
        db().select(QStringLiteral("SELECT ID, Opis, EE, EB, ET, EW FROM K_WzorP2"));
    QVERIFY(head && head->next());
    const int templateId = head->value(0).toInt();
    QCOMPARE(head->value(1).toString(), QStringLiteral("zupa, kotlet"));
    // 8 units x factor 10 of 100 kcal, 5 g, 2 g, 15 g for 25 portions.
    QCOMPARE(head->value(2).toFloat(), 320.0f);
    QCOMPARE(head->value(3).toFloat(), 16.0f);
    QCOMPARE(head->value(4).toFloat(), 6.4f);
    QCOMPARE(head->value(5).toFloat(), 48.0f);
    QVERIFY(!head->next());
    std::optional<QSqlQuery> body =
        db().select(QStringLiteral("SELECT IDP, Ilosc FROM K_WzorDoP2"));
    QVERIFY(body && body->next());
    QCOMPARE(body->value(0).toInt(), templateId);
    QCOMPARE(body->value(1).toFloat(), 0.32f);
    QVERIFY(!body->next());
}

// A template whose products cannot be written keeps no header either, and the cook is told.
void TestMenuComposerWindow::failedTemplateIsToldAndLeavesNothing()
{
    costedMenu();
    QVERIFY(db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON K_WzorDoP2 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QString heads = tableText(QStringLiteral("K_WzorP2"));
    const QString bodies = tableText(QStringLiteral("K_WzorDoP2"));
    const auto composer = openComposer(day);
    QVERIFY(composer);
    for (int meal = 1; meal <= 3; ++meal) {
        QTest::keyClicks(
            field<QPlainTextEdit>(composer.get(), QStringLiteral("dishes%1").arg(meal)),
            QStringLiteral("zupa"));
        type(composer.get(), QStringLiteral("children%1").arg(meal), QStringLiteral("25"));
    }
    QTest::mouseClick(field<QCheckBox>(composer.get(), QStringLiteral("asTemplate2")),
                      Qt::LeftButton);

    m_prompter.answer(true);
    QTest::mouseClick(field<QPushButton>(composer.get(), QStringLiteral("saveButton")),
                      Qt::LeftButton);
    QCOMPARE(m_prompter.texts().size(), 2);
    QCOMPARE(m_prompter.texts().at(0), QStringLiteral("Czy zapisać Obiad do bazy wzorców ?"));
    QVERIFY2(m_prompter.texts().at(1).startsWith(
                 QStringLiteral("Nie udało się zapisać zmian - Przerywam !\r")),
             qPrintable(said()));
    QCOMPARE(tableText(QStringLiteral("K_WzorP2")), heads);
    QCOMPARE(tableText(QStringLiteral("K_WzorDoP2")), bodies);
}

// A product holding an allergen the kitchen avoids asks before its line dialog opens.
void TestMenuComposerWindow::avoidedAllergenAsksFirst()
{
    const int peanut = addProduct(QStringLiteral("Masło orzechowe"), 12.0);
    QVERIFY(
        ProductAllergens::write(db(), peanut, ProductAllergens::checkedWith(Allergens::bit(5))));
    QVERIFY(KitchenOptions::setAvoidedAllergens(db(), Allergens::bit(5) | Allergens::bit(8)));
    const auto composer = openComposer(day);
    QVERIFY(composer);
    field<QTabWidget>(composer.get(), QStringLiteral("composerTabs"))->setCurrentIndex(1);
    field<GridView>(composer.get(), QStringLiteral("warehouseList"))->selectRow(0);
    const auto clickAdd = [&] {
        QTest::mouseClick(field<QPushButton>(composer.get(), QStringLiteral("addLineButton")),
                          Qt::LeftButton);
    };
    const QString before = tableText(QStringLiteral("K_Karmilon"));
    m_prompter.answer(false);
    QVERIFY(!whileModal(clickAdd, [](QDialog &) {}));
    QCOMPARE(m_prompter.texts().size(), 1);
    QVERIFY(m_prompter.texts().first().startsWith(QStringLiteral("Produkt MASŁO ORZECHOWE")));
    QCOMPARE(tableText(QStringLiteral("K_Karmilon")), before);
    m_prompter.answer(true);
    const Driven driver = drive(clickAdd, answerMenuLineDialog(QStringLiteral("1"), 0));
    QCOMPARE(driver.seen, QStringLiteral("DodajDoK"));
    QCOMPARE(m_prompter.texts().size(), 2);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon")).toInt(), 1);
    // The meal now shows what it holds.
    QCOMPARE(field<QLabel>(composer.get(), QStringLiteral("allergens1"))->text(),
             QStringLiteral("Alergeny: 5"));
    QCOMPARE(field<QLabel>(composer.get(), QStringLiteral("allergens2"))->text(),
             QStringLiteral("Alergeny: brak"));
}

QTEST_MAIN(TestMenuComposerWindow)
#include "tst_menucomposerwindow.moc"
