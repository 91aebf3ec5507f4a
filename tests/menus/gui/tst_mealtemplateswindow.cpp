#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "core/gui/hintbar.h"
#include "core/numbers.h"
#include "fieldinput.h"
#include "kitchenfixture.h"
#include "menus/gui/mealtemplateswindow.h"
#include "menus/gui/menustab.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "settings/settingsrecord.h"
#include "tablesnapshot.h"
#include "warehouse/productallergens.h"
#include "windowfixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

const QString day = QStringLiteral("2026-03-05");

} // namespace

class TestMealTemplatesWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wzorceWithoutTemplatesShowsNothing();
    void wzorceBuildsTheSelectedDay();
    void escapeWritesNothing();
    void freeDayProposesTheFirstTemplates();
    void countsChangeTheFigures();
    void unnamedMealsTakeNoPlace_data();
    void unnamedMealsTakeNoPlace();
    void countFields_data();
    void countFields();
    void takenDayHidesThePanels_data();
    void takenDayHidesThePanels();
    void templateMenuDayLocksTheChoice();
    void mealsWithoutPortionsAskFirst();
    void allergensFollowTheChosenTemplates();
    void navigationAndDeletion();
    void saveRefusalsAreShown_data();
    void saveRefusalsAreShown();
    void hints();

private:
    Database &db() { return m_fixture->db(); }
    int addProduct(const QString &name, double lastPrice, int round);
    int addTemplate(int meal, const QString &dishes, int productId, double perPortion,
                    double energy);
    void standardTemplates();
    std::unique_ptr<MealTemplatesWindow> openWindow(const QString &date);
    template <typename T> static T *child(QWidget *form, const QString &name)
    {
        return form->findChild<T *>(name);
    }
    static QString text(QWidget *form, const QString &name)
    {
        auto *field = child<QLineEdit>(form, name);
        return field ? field->text() : QStringLiteral("<none>");
    }
    static QString gridText(GridView *grid);

    std::unique_ptr<KitchenFixture> m_fixture;
    std::unique_ptr<SettingsRecord> m_settings;
    ScriptedPrompter m_prompter;
};

void TestMealTemplatesWindow::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate(2026, 3, 5));
    QVERIFY(m_fixture->ready());
    QVERIFY(m_fixture->setPlanning(true));
    m_settings = std::make_unique<SettingsRecord>(db());
    QVERIFY(m_settings->load());
    m_prompter.clear();
}

void TestMealTemplatesWindow::cleanup()
{
    m_settings.reset();
    m_fixture.reset();
}

int TestMealTemplatesWindow::addProduct(const QString &name, double lastPrice, int round)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, Round, "
                                  "LastCena) VALUES (?, 'kg', 50, 0, ?, ?)"),
                   {name, round, lastPrice}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMealTemplatesWindow::addTemplate(int meal, const QString &dishes, int productId,
                                         double perPortion, double energy)
{
    const QString number = QString::number(meal + 1);
    if (!db().exec(QStringLiteral("INSERT INTO K_WzorP") + number +
                       QStringLiteral(" (Opis, EE, EB, ET, EW) VALUES (?, ?, 1, 2, 3)"),
                   {dishes, energy}))
        return 0;
    const int id = db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    if (!db().exec(QStringLiteral("INSERT INTO K_WzorDoP") + number +
                       QStringLiteral(" (IDP, IDM, Ilosc) VALUES (?, ?, ?)"),
                   {id, productId, Numbers::toStored(float(perPortion))}))
        return 0;
    return id;
}

// Two templates for the first meal, one for each other.
void TestMealTemplatesWindow::standardTemplates()
{
    const int bread = addProduct(QStringLiteral("Chleb"), 4.0, 4);
    const int oats = addProduct(QStringLiteral("Płatki owsiane"), 8.0, 7);
    const int soup = addProduct(QStringLiteral("Włoszczyzna"), 5.0, 4);
    const int salt = addProduct(QStringLiteral("Sól"), 2.0, 4);
    addTemplate(0, QStringLiteral("Chleb z masłem"), bread, 0.05, 250);
    addTemplate(0, QStringLiteral("Owsianka"), oats, 0.04, 180);
    addTemplate(1, QStringLiteral("Zupa jarzynowa"), soup, 0.1, 120);
    addTemplate(2, QStringLiteral("Paluszki"), salt, 0.004, 52);
}

std::unique_ptr<MealTemplatesWindow> TestMealTemplatesWindow::openWindow(const QString &date)
{
    auto window = std::make_unique<MealTemplatesWindow>(db(), m_prompter, *m_settings);
    if (!window->load(date) || !showActive(window.get()))
        return nullptr;
    return window;
}

QString TestMealTemplatesWindow::gridText(GridView *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (!grid->isColumnHidden(c))
                cells << grid->model()->index(r, c).data().toString();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

void TestMealTemplatesWindow::wzorceWithoutTemplatesShowsNothing()
{
    // Only the second meal has a template: the first named meal without one stops the window.
    addTemplate(1, QStringLiteral("Zupa"), addProduct(QStringLiteral("Marchew"), 2, 4), 0.1, 50);
    auto window = makeMainWindow(*m_fixture, m_prompter);
    QVERIFY(showActive(window.get()));
    window->tabs()->setCurrentIndex(0);
    QStringList shown;
    whileModal([&] { QTest::mouseClick(window->menusTab()->templatesButton(), Qt::LeftButton); },
               [&](QDialog &dialog) { shown << dialog.objectName(); });
    QCOMPARE(shown, QStringList());
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("Brak zdefiniowanych wzorców posiłku Śniadanie - "
                                        "Przerywam !")});
}

void TestMealTemplatesWindow::wzorceBuildsTheSelectedDay()
{
    standardTemplates();
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, 0)"),
                      {QStringLiteral("2026-03-10")}));
    auto window = openMainWindow(*m_fixture, m_prompter, 0);
    QVERIFY(window);

    QString seen;
    bool saved = false;
    whileModal([&] { QTest::mouseClick(window->menusTab()->templatesButton(), Qt::LeftButton); },
               [&](QDialog &dialog) {
                   seen = dialog.objectName();
                   auto &templates = static_cast<MealTemplatesWindow &>(dialog);
                   // The selected menu is closed: its day cannot be built.
                   if (!child<QLabel>(&dialog, QStringLiteral("takenDayLabel"))->isVisible())
                       return;
                   templates.chooseDate(day);
                   for (int m = 1; m <= 3; ++m)
                       type(child<QLineEdit>(&dialog, QStringLiteral("children%1").arg(m)),
                            QStringLiteral("20"));
                   QTest::mouseClick(child<QPushButton>(&dialog, QStringLiteral("saveButton")),
                                     Qt::LeftButton);
                   saved = dialog.result() == QDialog::Accepted;
               });
    QCOMPARE(seen, QStringLiteral("WzorKarmilon"));
    QVERIFY(saved);
    QCOMPARE(m_prompter.texts(), QStringList());
    // The list shows the new menu at once, selected with its products.
    const auto *menus = window->menusTab()->menuModel();
    QCOMPARE(menus->rowCount(), 2);
    QCOMPARE(menus->record(1).date, day);
    QVERIFY(menus->record(1).cost.has_value());
    QCOMPARE(window->menusTab()->menuList()->currentRowIndex(), 1);
    QCOMPARE(window->menusTab()->productsModel()->rowCount(), 3);
}

void TestMealTemplatesWindow::escapeWritesNothing()
{
    standardTemplates();
    auto window = openWindow(day);
    QVERIFY(window);
    type(child<QLineEdit>(window.get(), QStringLiteral("children2")), QStringLiteral("5"));
    const QString before = databaseText(db());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QCOMPARE(databaseText(db()), before);
}

void TestMealTemplatesWindow::freeDayProposesTheFirstTemplates()
{
    standardTemplates();
    auto window = openWindow(day);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Wzorce posiłków"));
    QCOMPARE(child<QGroupBox>(window.get(), QStringLiteral("mealFrame1"))->title(),
             QStringLiteral("Śniadanie (1/2)"));
    QCOMPARE(child<QGroupBox>(window.get(), QStringLiteral("mealFrame3"))->title(),
             QStringLiteral("Podwieczorek (1/1)"));
    QCOMPARE(child<QPlainTextEdit>(window.get(), QStringLiteral("dishes2"))->toPlainText(),
             QStringLiteral("Zupa jarzynowa"));
    QCOMPARE(text(window.get(), QStringLiteral("children1")), QStringLiteral("0"));
    QVERIFY(!child<QLabel>(window.get(), QStringLiteral("takenDayLabel"))->isVisible());
    QVERIFY(child<QWidget>(window.get(), QStringLiteral("navigation1"))->isVisible());
    // Without portions every product is listed at 0 and nothing costs anything.
    QCOMPARE(gridText(child<GridView>(window.get(), QStringLiteral("proposedLines"))),
             QStringLiteral("1|Chleb|kg|0,00|4,00|0,00\n"
                            "2|Włoszczyzna|kg|0,00|5,00|0,00\n"
                            "3|Sól|kg|0,00|2,00|0,00"));
    QCOMPARE(text(window.get(), QStringLiteral("mealCost1")), QStringLiteral("0,00"));
    QCOMPARE(text(window.get(), QStringLiteral("dayCost")), QStringLiteral("0,00"));
    QCOMPARE(text(window.get(), QStringLiteral("totalCost")), QStringLiteral("0,00"));
    QCOMPARE(gridText(child<GridView>(window.get(), QStringLiteral("nutritionTable"))),
             QStringLiteral("Energia [kcal]|250,0|120,0|52,0|422,0\n"
                            "Białko [g]|1,0|1,0|1,0|3,0\n"
                            "Tłuszcze [g]|2,0|2,0|2,0|6,0\n"
                            "Węglowodany [g]|3,0|3,0|3,0|9,0"));
}

void TestMealTemplatesWindow::countsChangeTheFigures()
{
    standardTemplates();
    auto window = openWindow(day);
    QVERIFY(window);
    type(child<QLineEdit>(window.get(), QStringLiteral("children1")), QStringLiteral("18"));
    type(child<QLineEdit>(window.get(), QStringLiteral("staff1")), QStringLiteral("2"));
    QLineEdit *snack = child<QLineEdit>(window.get(), QStringLiteral("children3"));
    snack->selectAll();
    type(snack, QStringLiteral("10"));
    // 0.05 x 20 bread = 1.0 at 4.00; 0.004 x 10 salt rounds to 0 and is raised to 0.1.
    QCOMPARE(gridText(child<GridView>(window.get(), QStringLiteral("proposedLines"))),
             QStringLiteral("1|Chleb|kg|1,00|4,00|4,00\n"
                            "2|Włoszczyzna|kg|0,00|5,00|0,00\n"
                            "3|Sól|kg|0,10|2,00|0,20"));
    QCOMPARE(text(window.get(), QStringLiteral("mealCost1")), QStringLiteral("0,20"));
    QCOMPARE(text(window.get(), QStringLiteral("mealCost3")), QStringLiteral("0,02"));
    QCOMPARE(text(window.get(), QStringLiteral("dayCost")), QStringLiteral("0,22"));
    QCOMPARE(text(window.get(), QStringLiteral("totalCost")), QStringLiteral("4,20"));
}

void TestMealTemplatesWindow::unnamedMealsTakeNoPlace_data()
{
    QTest::addColumn<QList<int>>("unnamed");     // meals 1..3
    QTest::addColumn<QList<int>>("nutritional"); // meal columns of the nutrition table shown

    QTest::newRow("second meal off") << QList<int>{2} << QList<int>{1, 3};
    // With the first meal alone only "Razem" stays.
    QTest::newRow("first meal alone") << QList<int>{2, 3} << QList<int>{};
}

void TestMealTemplatesWindow::unnamedMealsTakeNoPlace()
{
    QFETCH(QList<int>, unnamed);
    QFETCH(QList<int>, nutritional);

    // No template for the meals switched off: they need none.
    const int bread = addProduct(QStringLiteral("Chleb"), 4.0, 4);
    addTemplate(0, QStringLiteral("Chleb z masłem"), bread, 0.05, 250);
    if (!unnamed.contains(3))
        addTemplate(2, QStringLiteral("Chleb"), bread, 0.05, 100);
    for (const int meal : unnamed)
        QVERIFY(db().exec(QStringLiteral("UPDATE K_Ustawienia SET P%1=NULL").arg(meal)));
    QVERIFY(m_settings->load());
    auto window = openWindow(day);
    QVERIFY(window);
    auto *nutrition = child<GridView>(window.get(), QStringLiteral("nutritionTable"));
    for (int m = 1; m <= 3; ++m) {
        const bool named = !unnamed.contains(m);
        QCOMPARE(child<QWidget>(window.get(), QStringLiteral("mealFrame%1").arg(m))->isVisible(),
                 named);
        QCOMPARE(child<QWidget>(window.get(), QStringLiteral("mealCost%1").arg(m))->isVisible(),
                 named);
        QCOMPARE(!nutrition->isColumnHidden(m), nutritional.contains(m));
    }
    QVERIFY(!nutrition->isColumnHidden(4));
    for (int m = 1; m <= 3; ++m) {
        if (!unnamed.contains(m))
            type(child<QLineEdit>(window.get(), QStringLiteral("children%1").arg(m)),
                 QStringLiteral("20"));
    }
    QTest::mouseClick(child<QPushButton>(window.get(), QStringLiteral("saveButton")),
                      Qt::LeftButton);
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(m_prompter.texts(), QStringList());
    // A meal switched off has no template to record.
    QVERIFY(db().scalar(QStringLiteral("SELECT IDO FROM K_Karmilony")).isNull());
}

void TestMealTemplatesWindow::countFields_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left"); // the text once the field is left

    QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("0");
    QTest::newRow("five digits") << QStringLiteral("12345") << QStringLiteral("1234");
    QTest::newRow("negative") << QStringLiteral("-5") << QStringLiteral("-5");
    QTest::newRow("a number") << QStringLiteral("25") << QStringLiteral("25");
}

void TestMealTemplatesWindow::countFields()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);

    standardTemplates();
    auto window = openWindow(day);
    QVERIFY(window);
    QLineEdit *field = child<QLineEdit>(window.get(), QStringLiteral("children2"));
    field->setFocus();
    field->selectAll();
    type(field, typed);
    child<QLineEdit>(window.get(), QStringLiteral("staff2"))->setFocus();
    QApplication::processEvents();
    QCOMPARE(field->text(), left);
}

void TestMealTemplatesWindow::takenDayHidesThePanels_data()
{
    QTest::addColumn<QVariant>("templateId");
    QTest::addColumn<bool>("open");

    QTest::newRow("open menu composed by hand") << QVariant() << true;
    QTest::newRow("closed menu from templates") << QVariant(1) << false;
}

void TestMealTemplatesWindow::takenDayHidesThePanels()
{
    QFETCH(QVariant, templateId);
    QFETCH(bool, open);

    standardTemplates();
    QVERIFY(
        db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit, IDS) VALUES (?, ?, ?)"),
                  {day, open ? -1 : 0, templateId}));
    auto window = openWindow(QStringLiteral("2026-03-06"));
    QVERIFY(window);
    QVERIFY(child<QWidget>(window.get(), QStringLiteral("proposedLines"))->isVisible());
    window->chooseDate(day);
    auto *label = child<QLabel>(window.get(), QStringLiteral("takenDayLabel"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(),
             QStringLiteral("Dla wskazanej daty istnieje karmilon. Wskaż inną datę."));
    for (const QString &name :
         {QStringLiteral("proposedLines"), QStringLiteral("nutritionTable"),
          QStringLiteral("saveButton"), QStringLiteral("cancelButton"),
          QStringLiteral("mealFrame1"), QStringLiteral("totalCost"), QStringLiteral("dayCost")})
        QVERIFY2(!child<QWidget>(window.get(), name)->isVisible(), qPrintable(name));
    // A free day brings them back.
    window->chooseDate(QStringLiteral("2026-03-07"));
    QVERIFY(!label->isVisible());
    QVERIFY(child<QWidget>(window.get(), QStringLiteral("saveButton"))->isVisible());
}

void TestMealTemplatesWindow::templateMenuDayLocksTheChoice()
{
    standardTemplates();
    {
        auto window = openWindow(day);
        QVERIFY(window);
        window->next(0);
        for (int m = 1; m <= 3; ++m)
            type(child<QLineEdit>(window.get(), QStringLiteral("children%1").arg(m)),
                 QStringLiteral("30"));
        QPlainTextEdit *dishes = child<QPlainTextEdit>(window.get(), QStringLiteral("dishes1"));
        dishes->setPlainText(QStringLiteral("Owsianka z jabłkiem"));
        QTest::mouseClick(child<QPushButton>(window.get(), QStringLiteral("saveButton")),
                          Qt::LeftButton);
        QCOMPARE(window->result(), int(QDialog::Accepted));
    }
    auto window = openWindow(day);
    QVERIFY(window);
    QCOMPARE(child<QGroupBox>(window.get(), QStringLiteral("mealFrame1"))->title(),
             QStringLiteral("Śniadanie (2/2)"));
    QCOMPARE(child<QPlainTextEdit>(window.get(), QStringLiteral("dishes1"))->toPlainText(),
             QStringLiteral("Owsianka z jabłkiem"));
    QCOMPARE(text(window.get(), QStringLiteral("children1")), QStringLiteral("30"));
    for (int m = 1; m <= 3; ++m)
        QVERIFY(!child<QWidget>(window.get(), QStringLiteral("navigation%1").arg(m))->isVisible());
    QVERIFY(child<QWidget>(window.get(), QStringLiteral("saveButton"))->isVisible());
}

// A meal left at 0 portions would keep its products at quantity 0: "NIE" keeps the window open
// on that meal's count and writes nothing; "TAK" saves.
void TestMealTemplatesWindow::mealsWithoutPortionsAskFirst()
{
    standardTemplates();
    auto window = openWindow(day);
    QVERIFY(window);
    type(child<QLineEdit>(window.get(), QStringLiteral("children1")), QStringLiteral("30"));
    const QString before = databaseText(db());
    m_prompter.answer(false);
    QTest::mouseClick(child<QPushButton>(window.get(), QStringLiteral("saveButton")),
                      Qt::LeftButton);
    QVERIFY(window->isVisible());
    QCOMPARE(window->focusWidget(), child<QWidget>(window.get(), QStringLiteral("children2")));
    QCOMPARE(databaseText(db()), before);
    const QString question = MealTemplates::zeroPortionsQuestion(
        {QStringLiteral("Obiad"), QStringLiteral("Podwieczorek")});
    QCOMPARE(m_prompter.texts(), QStringList{question});
    m_prompter.answer(true);
    QTest::mouseClick(child<QPushButton>(window.get(), QStringLiteral("saveButton")),
                      Qt::LeftButton);
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(m_prompter.texts(), (QStringList{question, question}));
    QCOMPARE(db().scalar(QStringLiteral("SELECT IleS FROM K_Karmilony")).toInt(), 30);
}

// Each meal shows its chosen template's allergens, before any portion is typed; a product not yet
// checked is said to leave the data incomplete.
void TestMealTemplatesWindow::allergensFollowTheChosenTemplates()
{
    standardTemplates();
    const auto idOf = [&](const char *name) {
        return db()
            .scalar(QStringLiteral("SELECT ID FROM K_Magazyn WHERE Nazwa=?"),
                    {QString::fromUtf8(name)})
            .toInt();
    };
    QVERIFY(ProductAllergens::write(db(), idOf("Chleb"),
                                    ProductAllergens::checkedWith(Allergens::bit(1))));
    QVERIFY(ProductAllergens::write(
        db(), idOf("Płatki owsiane"),
        ProductAllergens::checkedWith(Allergens::bit(1) | Allergens::bit(7))));
    QVERIFY(ProductAllergens::write(db(), idOf("Włoszczyzna"),
                                    ProductAllergens::checkedWith(Allergens::bit(9))));
    auto window = openWindow(day);
    QVERIFY(window);
    const auto shown = [&](int meal) {
        return child<QLabel>(window.get(), QStringLiteral("allergens%1").arg(meal))->text();
    };
    QCOMPARE(shown(1), QStringLiteral("Alergeny: 1"));
    QCOMPARE(shown(2), QStringLiteral("Alergeny: 9"));
    QCOMPARE(shown(3), QStringLiteral("Alergeny: (dane niepełne)"));
    QCOMPARE(child<QLabel>(window.get(), QStringLiteral("allergens3"))->toolTip(),
             QStringLiteral("Nie sprawdzono alergenów: Sól"));
    window->next(0);
    QCOMPARE(shown(1), QStringLiteral("Alergeny: 1, 7"));
}

void TestMealTemplatesWindow::navigationAndDeletion()
{
    standardTemplates();
    auto window = openWindow(day);
    QVERIFY(window);
    auto *frame = child<QGroupBox>(window.get(), QStringLiteral("mealFrame1"));
    auto *dishes = child<QPlainTextEdit>(window.get(), QStringLiteral("dishes1"));
    QTest::mouseClick(child<QToolButton>(window.get(), QStringLiteral("previous1")),
                      Qt::LeftButton);
    QCOMPARE(frame->title(), QStringLiteral("Śniadanie (1/2)"));
    QTest::mouseClick(child<QToolButton>(window.get(), QStringLiteral("next1")), Qt::LeftButton);
    QCOMPARE(frame->title(), QStringLiteral("Śniadanie (2/2)"));
    QCOMPARE(dishes->toPlainText(), QStringLiteral("Owsianka"));
    QTest::mouseClick(child<QToolButton>(window.get(), QStringLiteral("next1")), Qt::LeftButton);
    QCOMPARE(frame->title(), QStringLiteral("Śniadanie (2/2)"));

    // "NIE" keeps the template.
    QTest::mouseClick(child<QToolButton>(window.get(), QStringLiteral("remove1")), Qt::LeftButton);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_WzorP1")).toInt(), 2);
    m_prompter.answer(true);
    QTest::mouseClick(child<QToolButton>(window.get(), QStringLiteral("remove1")), Qt::LeftButton);
    QCOMPARE(m_prompter.texts(),
             QStringList(2, QStringLiteral("Czy usunąć wskazany wzorzec posiłku Śniadanie ?")));
    QCOMPARE(db().scalar(QStringLiteral("SELECT Opis FROM K_WzorP1")).toString(),
             QStringLiteral("Chleb z masłem"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_WzorDoP1")).toInt(), 2);
    QCOMPARE(frame->title(), QStringLiteral("Śniadanie (1/1)"));
    QCOMPARE(dishes->toPlainText(), QStringLiteral("Chleb z masłem"));
}

void TestMealTemplatesWindow::saveRefusalsAreShown_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("staff");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("focus");

    QTest::newRow("no date") << QString() << QStringLiteral("1")
                             << QStringLiteral("Niepoprawna DATA wydania posiłku - Popraw !")
                             << int(Alignment::Left) << QStringLiteral("dateField");
    QTest::newRow("negative staff")
        << day << QStringLiteral("-3")
        << QStringLiteral("Liczba posiłków Obiad musi być liczbą całkowitą od 0 do 9999 - Popraw !")
        << int(Alignment::Center) << QStringLiteral("staff2");
}

void TestMealTemplatesWindow::saveRefusalsAreShown()
{
    QFETCH(QString, date);
    QFETCH(QString, staff);
    QFETCH(QString, message);
    QFETCH(int, alignment);
    QFETCH(QString, focus);

    standardTemplates();
    auto window = openWindow(date);
    QVERIFY(window);
    QLineEdit *field = child<QLineEdit>(window.get(), QStringLiteral("staff2"));
    field->selectAll();
    type(field, staff);
    const QString before = databaseText(db());
    // As Alt+Z does: the focus stays where the count was typed.
    window->save();
    QCOMPARE(m_prompter.texts(), QStringList{message});
    QCOMPARE(int(m_prompter.messages().constFirst().alignment), alignment);
    QCOMPARE(focusedField(window.get()), focus);
    QVERIFY(window->isVisible());
    QCOMPARE(databaseText(db()), before);
}

void TestMealTemplatesWindow::hints()
{
    standardTemplates();
    auto window = makeMainWindow(*m_fixture, m_prompter);
    MealTemplatesWindow templates(db(), m_prompter, *m_settings, window->hints());
    QVERIFY(templates.load(day));
    const auto hint = [&](const QString &name) {
        auto *widget = child<QWidget>(&templates, name);
        return widget ? widget->property(HintBar::hintProperty).toString() : QString();
    };
    QCOMPARE(hint(QStringLiteral("dateField")),
             QStringLiteral(" Data planowanego posiłku, kliknij na ikonę obok by wskazać inną "
                            "datę"));
    QCOMPARE(hint(QStringLiteral("calendarButton")),
             QStringLiteral(" Kliknij by otworzyć kalendarz."));
    QCOMPARE(hint(QStringLiteral("mealCost2")), QStringLiteral(" Średni koszt posiłku Obiad."));
    QCOMPARE(hint(QStringLiteral("dayCost")), QStringLiteral(" Średni koszt dziennego żywienia."));
    QCOMPARE(hint(QStringLiteral("dishes3")),
             QStringLiteral(" Wprowadź opis posiłku Podwieczorek."));
    QCOMPARE(hint(QStringLiteral("previous1")), QStringLiteral(" Przesuń na poprzedni posiłek."));
    QCOMPARE(hint(QStringLiteral("next1")), QStringLiteral(" Przesuń na następny posiłek."));
    QCOMPARE(hint(QStringLiteral("remove2")), QStringLiteral(" Usuń Obiad z listy wzorców."));
    QCOMPARE(hint(QStringLiteral("proposedLines")),
             QStringLiteral(" Lista produktów użytych do skomponowania posiłków."));
    QCOMPARE(hint(QStringLiteral("totalCost")),
             QStringLiteral(" Całkowity koszt zaplanowanych posiłków."));
    QCOMPARE(hint(QStringLiteral("nutritionTable")),
             QStringLiteral(" Wartości odżywcze planowanego posiłku."));
}

QTEST_MAIN(TestMealTemplatesWindow)
#include "tst_mealtemplateswindow.moc"
