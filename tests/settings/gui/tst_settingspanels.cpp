#include "app/gui/mainwindow.h"
#include "core/gui/gridview.h"
#include "core/prompter.h"
#include "menus/gui/mealframe.h"
#include "menus/gui/menustab.h"
#include "scriptedprompter.h"
#include "settings/gui/referencelistpanel.h"
#include "settings/kitchenoptions.h"
#include "settings/nutritiontable.h"
#include "settings/suppliers.h"
#include "testdatabase.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

enum class List
{
    Foods,
    Suppliers
};

enum class MenuState
{
    None,
    Open, // saved, not issued
    Issued
};

enum class Trigger
{
    SaveButton,
    EnterInName
};

enum class Change
{
    Add,
    DeleteClicked
};

const QString openMenusRefusal =
    QStringLiteral("Program odnalazł niezamkniete (niewydane) karmilony.\r"
                   "By zmienić tryb pracy programu, wszystkie zaplanowane karmilony muszą być "
                   "zamknięte (wydane).");

void clickBox(QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// Types like keyClicks, but Polish letters too.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// What differs between the two lists of the settings tab.
struct ListCase
{
    QString panel;
    int page = 0;
    QString table;
    QString nameField;
    QString emptyName;
    QString duplicate;
    QString deleteQuestion;
};

ListCase listCase(List list)
{
    if (list == List::Foods)
        return {QStringLiteral("nutritionPanel"),
                0,
                QStringLiteral("K_WartoscEnerg"),
                QStringLiteral("foodNameField"),
                QStringLiteral("Nie wprowadzono NAZWY PRODUKTU - Popraw !"),
                QStringLiteral("Produkt istnieje, wprowadź inną nazwę - Przerywam !"),
                QStringLiteral("Czy usunąć wskazany produkt ?")};
    return {QStringLiteral("suppliersPanel"),
            1,
            QStringLiteral("K_Dostawcy"),
            QStringLiteral("supplierNameField"),
            QStringLiteral("Nie wprowadzono NAZWY DOSTAWCY - Popraw !"),
            QStringLiteral("Dostawca istnieje, wprowadź inną nazwę - Przerywam !"),
            QStringLiteral("Czy usunąć wskazanego dostawcę ?")};
}

} // namespace

Q_DECLARE_METATYPE(List)
Q_DECLARE_METATYPE(MenuState)
Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(Change)

class TestSettingsPanels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // "Ustawienia"
    void planningBox_data();
    void planningBox();
    void planningOnAtLoad();
    void emptyNameOnLeaving_data();
    void emptyNameOnLeaving();
    void perMealBoxAndMealNames_data();
    void perMealBoxAndMealNames();
    void perMealBoxBackWithSecondMeal();

    // "Dietetyczność" and "Dostawcy"
    void add_data();
    void add();
    void refusedEntry_data();
    void refusedEntry();
    void doubleClickEdits_data();
    void doubleClickEdits();
    void saveWhileEditing_data();
    void saveWhileEditing();

    // "Alergeny"
    void avoidedAllergensSaved();
    void escapeLeavesEditing_data();
    void escapeLeavesEditing();
    void deleteRow_data();
    void deleteRow();
    void reselectAfterRefill_data();
    void reselectAfterRefill();
    void supplierWithNameOnly();
    void unreadableListIsReported_data();
    void unreadableListIsReported();

private:
    bool openWindow();
    template <class T = QWidget> T *find(const QString &path) const;
    void showPage(int page);
    QVariant settingsValue(const QString &column);
    void fillList(List list);
    ReferenceListPanel *openList(List list);
    QLineEdit *field(const QString &name) const;
    void clickRow(GridView *grid, int row);
    void doubleClickRow(GridView *grid, int row);
    QStringList gridNames(const GridView *grid) const;
    QString rowsOf(const QString &table);

    std::unique_ptr<TestDatabase> m_database;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    ListCase m_list;
};

void TestSettingsPanels::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    m_prompter.clear();
    QVERIFY(SettingsRecord::initialise(m_database->db(), QDate(2026, 1, 5)));
}

void TestSettingsPanels::cleanup()
{
    m_window.reset();
    m_database.reset();
}

bool TestSettingsPanels::openWindow()
{
    m_window = makeMainWindow(*m_database, m_prompter);
    if (!showActive(m_window.get()))
        return false;
    QCoreApplication::processEvents();
    return true;
}

template <class T> T *TestSettingsPanels::find(const QString &path) const
{
    QObject *object = m_window.get();
    for (const QString &name : path.split(QLatin1Char('/')))
        object = object ? object->findChild<QObject *>(name) : nullptr;
    return qobject_cast<T *>(object);
}

void TestSettingsPanels::showPage(int page)
{
    m_window->tabs()->setCurrentIndex(2);
    find<QTabWidget>(QStringLiteral("innerTabs"))->setCurrentIndex(page);
    QCoreApplication::processEvents();
}

QVariant TestSettingsPanels::settingsValue(const QString &column)
{
    return m_database->db().scalar(QStringLiteral("SELECT ") + column +
                                   QStringLiteral(" FROM K_Ustawienia"));
}

// Three rows, in name order: Banan, Jabłko, Śliwka (foods) or Agro, Hurtownia Smak,
// Piekarnia (suppliers).
void TestSettingsPanels::fillList(List list)
{
    Database &db = m_database->db();
    if (list == List::Foods) {
        for (const NutritionTable::Entry &food :
             {NutritionTable::Entry{QStringLiteral("Śliwka"), QStringLiteral("46"),
                                    QStringLiteral("0,7"), QStringLiteral("0,3"),
                                    QStringLiteral("11,4")},
              NutritionTable::Entry{QStringLiteral("Jabłko"), QStringLiteral("52"),
                                    QStringLiteral("0,3"), QStringLiteral("0,2"),
                                    QStringLiteral("13,8")},
              NutritionTable::Entry{QStringLiteral("Banan"), QStringLiteral("89"),
                                    QStringLiteral("1,1"), QStringLiteral("0,3"),
                                    QStringLiteral("22,8")}})
            QVERIFY(!NutritionTable::save(db, food, std::nullopt));
        return;
    }
    for (const Suppliers::Entry &supplier :
         {Suppliers::Entry{QStringLiteral("Piekarnia"), QStringLiteral("22 100 10 10"), QString(),
                           QString(), QString()},
          Suppliers::Entry{QStringLiteral("Hurtownia Smak"), QStringLiteral("22 111 22 33"),
                           QStringLiteral("22 111 22 34"), QStringLiteral("600 100 200"),
                           QStringLiteral("biuro@smak.pl")},
          Suppliers::Entry{QStringLiteral("Agro"), QString(), QString(),
                           QStringLiteral("501 501 501"), QString()}})
        QVERIFY(!Suppliers::save(db, supplier, std::nullopt));
}

ReferenceListPanel *TestSettingsPanels::openList(List list)
{
    m_list = listCase(list);
    if (!openWindow())
        return nullptr;
    showPage(m_list.page);
    return find<ReferenceListPanel>(m_list.panel);
}

QLineEdit *TestSettingsPanels::field(const QString &name) const
{
    return find<QLineEdit>(m_list.panel + QLatin1Char('/') + name);
}

void TestSettingsPanels::clickRow(GridView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestSettingsPanels::doubleClickRow(GridView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

QStringList TestSettingsPanels::gridNames(const GridView *grid) const
{
    QStringList names;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        names << grid->model()->index(row, 1).data().toString();
    return names;
}

// The stored rows, name first, Null as "-", numbers as single precision shows them.
QString TestSettingsPanels::rowsOf(const QString &table)
{
    const QString columns = table == QLatin1String("K_Dostawcy")
                                ? QStringLiteral("Tele1, Tele2, Tele3, Poczta")
                                : QStringLiteral("E, B, T, W");
    QStringList rows;
    std::optional<QSqlQuery> query =
        m_database->db().select(QStringLiteral("SELECT Nazwa, ") + columns +
                                QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY ID"));
    while (query && query->next()) {
        QStringList cells;
        for (int i = 0; i < 5; ++i) {
            const QVariant value = query->value(i);
            if (value.isNull())
                cells << QStringLiteral("-");
            else if (value.typeId() == QMetaType::Double)
                cells << QString::number(value.toDouble(), 'g', 7); // single precision
            else
                cells << value.toString();
        }
        rows << cells.join(QLatin1Char(':'));
    }
    return rows.join(QLatin1Char('|'));
}

void TestSettingsPanels::planningBox_data()
{
    QTest::addColumn<bool>("planning");
    QTest::addColumn<bool>("perMeal"); // the per-meal box before the click
    QTest::addColumn<MenuState>("menu");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("perMealAfter");

    QTest::newRow("on") << false << false << MenuState::None << false << true;
    QTest::newRow("on, menu issued") << false << false << MenuState::Issued << false << true;
    QTest::newRow("on, menu open") << false << false << MenuState::Open << true << false;
    QTest::newRow("off") << true << true << MenuState::None << false << true;
    QTest::newRow("off, per-meal off") << true << false << MenuState::None << false << false;
    QTest::newRow("off, menu open") << true << true << MenuState::Open << true << true;
    // Putting the box back on is taking a stored "on": the per-meal box is
    // checked again.
    QTest::newRow("off, menu open, per-meal off")
        << true << false << MenuState::Open << true << true;
}

void TestSettingsPanels::planningBox()
{
    QFETCH(bool, planning);
    QFETCH(bool, perMeal);
    QFETCH(MenuState, menu);
    QFETCH(bool, refused);
    QFETCH(bool, perMealAfter);

    Database &db = m_database->db();
    QVERIFY(db.exec(QStringLiteral("UPDATE K_Ustawienia SET CzyPlanowanie=?, PdoP=?"),
                    {planning ? 1 : 0, planning ? 1 : 0}));
    if (menu != MenuState::None) {
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, ?)"),
                        {QStringLiteral("2026-01-05"), menu == MenuState::Open ? -1 : 0}));
    }
    QVERIFY(openWindow());
    showPage(2);
    auto *planningBox = find<QCheckBox>(QStringLiteral("settingsPanel/planningBox"));
    auto *perMealBox = find<QCheckBox>(QStringLiteral("settingsPanel/perMealBox"));
    QCOMPARE(planningBox->isChecked(), planning);
    if (perMealBox->isChecked() != perMeal)
        clickBox(perMealBox);
    QCOMPARE(perMealBox->isChecked(), perMeal);
    QVERIFY(m_prompter.messages().isEmpty());

    clickBox(planningBox);

    const bool planningAfter = refused ? planning : !planning;
    QCOMPARE(planningBox->isChecked(), planningAfter);
    QCOMPARE(settingsValue(QStringLiteral("CzyPlanowanie")).toInt(), planningAfter ? 1 : 0);
    QCOMPARE(perMealBox->isChecked(), perMealAfter);
    QCOMPARE(settingsValue(QStringLiteral("PdoP")).toInt(), perMealAfter ? 1 : 0);
    QCOMPARE(m_window->menusTab()->closeButton()->isVisibleTo(m_window->menusTab()),
             !planningAfter);
    if (refused) {
        QCOMPARE(m_prompter.messages().size(), 1);
        const ScriptedPrompter::Message &notice = m_prompter.messages().constFirst();
        QVERIFY(!notice.question);
        QCOMPARE(notice.text, openMenusRefusal);
        QCOMPARE(notice.kind, 16);
        QCOMPARE(notice.alignment, Alignment::Center);
    } else {
        QVERIFY(m_prompter.messages().isEmpty());
    }
}

void TestSettingsPanels::planningOnAtLoad()
{
    QVERIFY(
        m_database->db().exec(QStringLiteral("UPDATE K_Ustawienia SET CzyPlanowanie=1, PdoP=0")));
    QVERIFY(openWindow());

    QVERIFY(find<QCheckBox>(QStringLiteral("settingsPanel/planningBox"))->isChecked());
    QVERIFY(find<QCheckBox>(QStringLiteral("settingsPanel/perMealBox"))->isChecked());
    QCOMPARE(settingsValue(QStringLiteral("PdoP")).toInt(), 1);
    QCOMPARE(settingsValue(QStringLiteral("CzyPlanowanie")).toInt(), 1);
    MenusTab *menus = m_window->menusTab();
    QVERIFY(menus->mealFrame(1)->costShown());
    QVERIFY(menus->templatesButton()->isVisibleTo(menus));
    QVERIFY(m_prompter.messages().isEmpty());
}

void TestSettingsPanels::emptyNameOnLeaving_data()
{
    QTest::addColumn<int>("meal");
    QTest::addColumn<QString>("name");

    QTest::newRow("first") << 1 << "I Posiłek";
    QTest::newRow("second") << 2 << "II Posiłek";
    QTest::newRow("third") << 3 << "III Posiłek";
}

void TestSettingsPanels::emptyNameOnLeaving()
{
    QFETCH(int, meal);
    QFETCH(QString, name);

    QVERIFY(openWindow());
    showPage(2);
    auto *nameField = find<QLineEdit>(QStringLiteral("settingsPanel/mealName%1").arg(meal));
    const QString column = QStringLiteral("P%1").arg(meal);
    nameField->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), nameField);
    nameField->selectAll();
    QTest::keyClick(nameField, Qt::Key_Backspace);
    QCOMPARE(nameField->text(), QString());
    // While the field stays empty the meal is switched off.
    QVERIFY(settingsValue(column).isNull());
    QVERIFY(!m_window->menusTab()->mealFrame(meal)->isVisibleTo(m_window->menusTab()));

    QTest::keyClick(nameField, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != nameField);
    QCOMPARE(nameField->text(), name);
    QCOMPARE(settingsValue(column).toString(), name);
    QCOMPARE(m_window->menusTab()->mealFrame(meal)->title(), name);
    QVERIFY(m_window->menusTab()->mealFrame(meal)->isVisibleTo(m_window->menusTab()));
}

void TestSettingsPanels::perMealBoxAndMealNames_data()
{
    QTest::addColumn<QList<int>>("cleared");
    QTest::addColumn<QStringList>("names"); // the three fields afterwards
    QTest::addColumn<bool>("boxOn");        // enabled and still checked

    QTest::newRow("one cleared") << QList<int>{2} << QStringList{"Śniadanie", "", "Podwieczorek"}
                                 << true;
    QTest::newRow("second and third")
        << QList<int>{2, 3} << QStringList{"Śniadanie", "", ""} << false;
    QTest::newRow("first and third") << QList<int>{1, 3} << QStringList{"", "Obiad", ""} << false;
    QTest::newRow("first and second")
        << QList<int>{1, 2} << QStringList{"", "", "Podwieczorek"} << false;
    // With no meal named the first one gets a name again.
    QTest::newRow("all three") << QList<int>{1, 2, 3} << QStringList{"Posiłek I", "", ""} << false;
}

void TestSettingsPanels::perMealBoxAndMealNames()
{
    QFETCH(QList<int>, cleared);
    QFETCH(QStringList, names);
    QFETCH(bool, boxOn);

    QVERIFY(openWindow());
    showPage(2);
    auto *perMealBox = find<QCheckBox>(QStringLiteral("settingsPanel/perMealBox"));
    clickBox(perMealBox);
    QVERIFY(perMealBox->isChecked());

    for (int meal : cleared)
        find<QLineEdit>(QStringLiteral("settingsPanel/mealName%1").arg(meal))->setText(QString());

    for (int meal = 1; meal <= 3; ++meal) {
        const QString expected = names.at(meal - 1);
        QCOMPARE(find<QLineEdit>(QStringLiteral("settingsPanel/mealName%1").arg(meal))->text(),
                 expected);
        const QVariant stored = settingsValue(QStringLiteral("P%1").arg(meal));
        QCOMPARE(stored.isNull() ? QString() : stored.toString(), expected);
        QCOMPARE(m_window->menusTab()->mealFrame(meal)->isVisibleTo(m_window->menusTab()),
                 !expected.isEmpty());
    }
    QCOMPARE(perMealBox->isEnabled(), boxOn);
    QCOMPARE(perMealBox->isChecked(), boxOn);
    QCOMPARE(settingsValue(QStringLiteral("PdoP")).toInt(), boxOn ? 1 : 0);
    QCOMPARE(m_window->menusTab()->mealFrame(1)->costShown(), boxOn);
    QVERIFY(m_prompter.messages().isEmpty());
}

void TestSettingsPanels::perMealBoxBackWithSecondMeal()
{
    QVERIFY(openWindow());
    showPage(2);
    auto *perMealBox = find<QCheckBox>(QStringLiteral("settingsPanel/perMealBox"));
    auto *third = find<QLineEdit>(QStringLiteral("settingsPanel/mealName3"));
    find<QLineEdit>(QStringLiteral("settingsPanel/mealName2"))->setText(QString());
    third->setText(QString());
    QVERIFY(!perMealBox->isEnabled());

    typeText(third, QStringLiteral("Kolacja"));
    QVERIFY(perMealBox->isEnabled());
    QVERIFY(!perMealBox->isChecked());
    QCOMPARE(settingsValue(QStringLiteral("P3")).toString(), QStringLiteral("Kolacja"));
    clickBox(perMealBox);
    QCOMPARE(settingsValue(QStringLiteral("PdoP")).toInt(), 1);
}

void TestSettingsPanels::add_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("cells"); // of the new row, after Lp
    QTest::addColumn<QString>("stored");

    const QStringList food{QStringLiteral("Gruszka"), QStringLiteral("12,24"), QStringLiteral("0"),
                           QStringLiteral("0,1"), QStringLiteral("15,2")};
    const QStringList foodCells{QStringLiteral("Gruszka"), QStringLiteral("12,2"),
                                QStringLiteral("0,0"), QStringLiteral("0,1"),
                                QStringLiteral("15,2")};
    QTest::newRow("food, button") << List::Foods << Trigger::SaveButton << food << foodCells
                                  << "Gruszka:12.24:0:0.1:15.2";
    QTest::newRow("food, Enter in the name")
        << List::Foods << Trigger::EnterInName << food << foodCells << "Gruszka:12.24:0:0.1:15.2";
    const QStringList supplier{QStringLiteral("Mleczarnia"), QStringLiteral("22 333 44 55"),
                               QStringLiteral("22 333 44 56"), QStringLiteral("700 800 900"),
                               QStringLiteral("zamowienia@mleczarnia.com.pl")};
    // The NIP typed as an invoice prints it is kept and shown as its ten digits.
    QTest::newRow("supplier") << List::Suppliers << Trigger::SaveButton
                              << supplier + QStringList{"PL 526-000-12-46"}
                              << supplier + QStringList{"5260001246"}
                              << "Mleczarnia:22 333 44 55:22 333 44 56:700 800 900:"
                                 "zamowienia@mleczarnia.com.pl";
}

void TestSettingsPanels::add()
{
    QFETCH(List, list);
    QFETCH(Trigger, trigger);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, cells);
    QFETCH(QString, stored);

    ReferenceListPanel *panel = openList(list);
    QVERIFY(panel);
    QCOMPARE(panel->grid()->model()->rowCount(), 0);
    const QList<QLineEdit *> &fields = panel->fields();
    QCOMPARE(fields.size(), typed.size());
    // The name last, so that Enter falls into it.
    for (int i = fields.size() - 1; i >= 0; --i)
        typeText(fields.at(i), typed.at(i));
    if (trigger == Trigger::SaveButton)
        QTest::mouseClick(find<QPushButton>(m_list.panel + QStringLiteral("/saveButton")),
                          Qt::LeftButton);
    else
        QTest::keyClick(field(m_list.nameField), Qt::Key_Return);

    QVERIFY2(m_prompter.messages().isEmpty(), qPrintable(m_prompter.texts().join(u'|')));
    QCOMPARE(rowsOf(m_list.table), stored);
    QAbstractItemModel *model = panel->grid()->model();
    QCOMPARE(model->rowCount(), 1);
    QStringList shown;
    for (int column = 0; column < model->columnCount(); ++column)
        shown << model->index(0, column).data().toString();
    QCOMPARE(shown, QStringList{QStringLiteral("1")} + cells);
    for (QLineEdit *entry : fields)
        QCOMPARE(entry->text(), QString());
    QVERIFY(!panel->isEditing());
    if (list == List::Suppliers)
        QCOMPARE(QApplication::focusWidget(), field(m_list.nameField));
}

void TestSettingsPanels::refusedEntry_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    QTest::newRow("food without a name")
        << List::Foods << QStringList{"", "52", "0,3", "0,2", "13,8"}
        << "Nie wprowadzono NAZWY PRODUKTU - Popraw !"
        << "foodNameField";
    QTest::newRow("energy in letters")
        << List::Foods << QStringList{"Kiwi", "abc", "0,3", "0,2", "13,8"}
        << "Nie wprowadzono WATROŚCI ENERGII - Popraw !"
        << "energyField";
    QTest::newRow("protein in letters")
        << List::Foods << QStringList{"Kiwi", "61", "x", "0,2", "13,8"}
        << "Nie wprowadzono ZAWARTOŚCI BIAŁKA - Popraw !"
        << "proteinField";
    QTest::newRow("fat empty") << List::Foods << QStringList{"Kiwi", "61", "1,1", "", "13,8"}
                               << "Nie wprowadzono ZAWARTOŚCI TŁUSZCZU - Popraw !"
                               << "fatField";
    QTest::newRow("carbohydrates in letters")
        << List::Foods << QStringList{"Kiwi", "61", "1,1", "0,5", "dużo"}
        << "Nie wprowadzono ZAWARTOŚCI WĘGLOWODANÓW - Popraw !"
        << "carbohydratesField";
    QTest::newRow("existing food") << List::Foods << QStringList{"jabłko", "1", "1", "1", "1"}
                                   << "Produkt istnieje, wprowadź inną nazwę - Przerywam !"
                                   << "foodNameField";
    QTest::newRow("supplier without a name")
        << List::Suppliers << QStringList{"", "22 100 10 10", "", "", "", ""}
        << "Nie wprowadzono NAZWY DOSTAWCY - Popraw !"
        << "supplierNameField";
    QTest::newRow("existing supplier") << List::Suppliers << QStringList{"AGRO", "", "", "", "", ""}
                                       << "Dostawca istnieje, wprowadź inną nazwę - Przerywam !"
                                       << "supplierNameField";
    QTest::newRow("supplier, NIP too short")
        << List::Suppliers << QStringList{"Mleczarnia", "", "", "", "", "526000124"}
        << "NIP musi mieć 10 cyfr - Popraw !"
        << "supplierNipField";
}

void TestSettingsPanels::refusedEntry()
{
    QFETCH(List, list);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    fillList(list);
    ReferenceListPanel *panel = openList(list);
    QVERIFY(panel);
    const QString before = rowsOf(m_list.table);
    const QList<QLineEdit *> &fields = panel->fields();
    for (int i = 0; i < fields.size(); ++i)
        typeText(fields.at(i), typed.at(i));
    QTest::mouseClick(find<QPushButton>(m_list.panel + QStringLiteral("/saveButton")),
                      Qt::LeftButton);

    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY(!m_prompter.messages().constFirst().question);
    QCOMPARE(m_prompter.messages().constFirst().text, message);
    QCOMPARE(QApplication::focusWidget(), field(focus));
    QCOMPARE(rowsOf(m_list.table), before);
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(fields.at(i)->text(), typed.at(i));
}

void TestSettingsPanels::doubleClickEdits_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("food") << List::Foods << QStringList{"Jabłko", "52,0", "0,3", "0,2", "13,8"};
    QTest::newRow("supplier") << List::Suppliers
                              << QStringList{"Hurtownia Smak", "22 111 22 33",  "22 111 22 34",
                                             "600 100 200",    "biuro@smak.pl", ""};
}

void TestSettingsPanels::doubleClickEdits()
{
    QFETCH(List, list);
    QFETCH(QStringList, fields);

    fillList(list);
    ReferenceListPanel *panel = openList(list);
    QVERIFY(panel);
    GridView *grid = panel->grid();
    QVERIFY(grid->isEnabled());
    QVERIFY(panel->deleteButton()->isEnabled());

    doubleClickRow(grid, 1);

    QVERIFY(panel->isEditing());
    QVERIFY(!grid->isEnabled());
    QVERIFY(!panel->deleteButton()->isEnabled());
    QCOMPARE(grid->palette().color(QPalette::Disabled, QPalette::Highlight), QColor(Qt::red));
    QStringList shown;
    for (const QLineEdit *entry : panel->fields())
        shown << entry->text();
    QCOMPARE(shown, fields);
    QCOMPARE(QApplication::focusWidget(), field(m_list.nameField));
    QVERIFY(m_prompter.messages().isEmpty());

    // Delete does nothing while a row is being edited.
    panel->removeCurrent();
    QVERIFY(m_prompter.messages().isEmpty());
    QCOMPARE(grid->model()->rowCount(), 3);
}

void TestSettingsPanels::saveWhileEditing_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");

    QTest::newRow("food, same name") << List::Foods << "Jabłko" << false;
    QTest::newRow("food, same name in capitals") << List::Foods << "JABŁKO" << false;
    QTest::newRow("food, new name") << List::Foods << "Jabłko suszone" << false;
    QTest::newRow("food, name of another") << List::Foods << "Śliwka" << true;
    QTest::newRow("food, name of another in capitals") << List::Foods << "ŚLIWKA" << true;
    QTest::newRow("supplier, same name") << List::Suppliers << "Hurtownia Smak" << false;
    QTest::newRow("supplier, name of another") << List::Suppliers << "Piekarnia" << true;
}

void TestSettingsPanels::saveWhileEditing()
{
    QFETCH(List, list);
    QFETCH(QString, name);
    QFETCH(bool, refused);

    fillList(list);
    ReferenceListPanel *panel = openList(list);
    QVERIFY(panel);
    const QString before = rowsOf(m_list.table);
    doubleClickRow(panel->grid(), 1);
    QVERIFY(panel->isEditing());

    QLineEdit *nameField = panel->fields().at(0);
    QLineEdit *second = panel->fields().at(1);
    nameField->selectAll();
    typeText(nameField, name);
    second->selectAll();
    typeText(second, QStringLiteral("60"));
    QTest::mouseClick(panel->saveButton(), Qt::LeftButton);

    if (refused) {
        QCOMPARE(m_prompter.texts(), QStringList{m_list.duplicate});
        QVERIFY(panel->isEditing());
        QVERIFY(!panel->grid()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), nameField);
        QCOMPARE(rowsOf(m_list.table), before);
        QCOMPARE(nameField->text(), name);
        return;
    }
    QVERIFY2(m_prompter.messages().isEmpty(), qPrintable(m_prompter.texts().join(u'|')));
    QVERIFY(!panel->isEditing());
    QVERIFY(panel->grid()->isEnabled());
    QVERIFY(panel->deleteButton()->isEnabled());
    QCOMPARE(panel->grid()->model()->rowCount(), 3);
    QVERIFY(gridNames(panel->grid()).contains(name));
    const QVariant value = m_database->db().scalar(
        QStringLiteral("SELECT ") +
            (list == List::Foods ? QStringLiteral("E") : QStringLiteral("Tele1")) +
            QStringLiteral(" FROM ") + m_list.table + QStringLiteral(" WHERE Nazwa=?"),
        {name});
    QCOMPARE(value.toString(), QStringLiteral("60"));
    for (const QLineEdit *entry : panel->fields())
        QCOMPARE(entry->text(), QString());
}

void TestSettingsPanels::escapeLeavesEditing_data()
{
    QTest::addColumn<List>("list");

    QTest::newRow("food") << List::Foods;
    QTest::newRow("supplier") << List::Suppliers;
}

void TestSettingsPanels::escapeLeavesEditing()
{
    QFETCH(List, list);

    fillList(list);
    ReferenceListPanel *panel = openList(list);
    QVERIFY(panel);
    const QString before = rowsOf(m_list.table);
    doubleClickRow(panel->grid(), 1);
    QVERIFY(panel->isEditing());
    QLineEdit *second = panel->fields().at(1);
    second->setFocus();
    second->selectAll();
    typeText(second, QStringLiteral("999"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    QVERIFY(!panel->isEditing());
    QVERIFY(panel->grid()->isEnabled());
    QVERIFY(panel->deleteButton()->isEnabled());
    for (const QLineEdit *entry : panel->fields())
        QCOMPARE(entry->text(), QString());
    QCOMPARE(rowsOf(m_list.table), before);
    // Esc went to the list, not to the question about ending the program.
    QVERIFY(m_prompter.messages().isEmpty());
    QVERIFY(m_window->isVisible());
}

void TestSettingsPanels::deleteRow_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<bool>("reply");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("food, TAK") << List::Foods << true << QStringList{"Banan", "Śliwka"};
    QTest::newRow("food, NIE") << List::Foods << false << QStringList{"Banan", "Jabłko", "Śliwka"};
    QTest::newRow("supplier, TAK") << List::Suppliers << true << QStringList{"Agro", "Piekarnia"};
    QTest::newRow("supplier, NIE")
        << List::Suppliers << false << QStringList{"Agro", "Hurtownia Smak", "Piekarnia"};
}

void TestSettingsPanels::deleteRow()
{
    QFETCH(List, list);
    QFETCH(bool, reply);
    QFETCH(QStringList, names);

    fillList(list);
    ReferenceListPanel *panel = openList(list);
    QVERIFY(panel);
    clickRow(panel->grid(), 1);
    m_prompter.answer(reply);
    QTest::mouseClick(find<QPushButton>(m_list.panel + QStringLiteral("/deleteButton")),
                      Qt::LeftButton);

    QCOMPARE(m_prompter.messages().size(), 1);
    const ScriptedPrompter::Message &question = m_prompter.messages().constFirst();
    QVERIFY(question.question);
    QCOMPARE(question.text, m_list.deleteQuestion);
    QCOMPARE(question.alignment, Alignment::Center);
    QCOMPARE(gridNames(panel->grid()), names);
    QCOMPARE(
        m_database->db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + m_list.table).toInt(),
        names.size());
}

void TestSettingsPanels::reselectAfterRefill_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("selected");

    QTest::newRow("food added") << List::Foods << 2 << Change::Add << 2;
    QTest::newRow("food in the middle deleted") << List::Foods << 1 << Change::DeleteClicked << 1;
    QTest::newRow("last food deleted") << List::Foods << 2 << Change::DeleteClicked << 1;
    QTest::newRow("supplier added") << List::Suppliers << 1 << Change::Add << 1;
    QTest::newRow("last supplier deleted") << List::Suppliers << 2 << Change::DeleteClicked << 1;
}

void TestSettingsPanels::reselectAfterRefill()
{
    QFETCH(List, list);
    QFETCH(int, clicked);
    QFETCH(Change, change);
    QFETCH(int, selected);

    fillList(list);
    ReferenceListPanel *panel = openList(list);
    QVERIFY(panel);
    GridView *grid = panel->grid();
    // The first row at the start.
    QCOMPARE(grid->currentRowIndex(), 0);
    clickRow(grid, clicked);
    QCOMPARE(grid->currentRowIndex(), clicked);

    if (change == Change::Add) {
        // "Aronia" / "Apteka" sort first and push the clicked row's entry down.
        const bool foods = list == List::Foods;
        const QList<QLineEdit *> &fields = panel->fields();
        typeText(fields.at(0), foods ? QStringLiteral("Aronia") : QStringLiteral("Apteka"));
        if (foods) {
            for (QLineEdit *number : fields.mid(1))
                typeText(number, QStringLiteral("1"));
        }
        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 4);
    } else {
        m_prompter.answer(true);
        QTest::mouseClick(panel->deleteButton(), Qt::LeftButton);
        QCOMPARE(grid->model()->rowCount(), 2);
    }
    QCOMPARE(m_prompter.unansweredQuestions(), 0);
    QCOMPARE(grid->currentRowIndex(), selected);
    QVERIFY(grid->selectionModel()->isRowSelected(selected, QModelIndex()));
    QCOMPARE(panel->currentKey(), grid->tableModel()->keyAt(selected));
}

void TestSettingsPanels::supplierWithNameOnly()
{
    ReferenceListPanel *panel = openList(List::Suppliers);
    QVERIFY(panel);
    typeText(field(m_list.nameField), QStringLiteral("Warzywniak"));
    QTest::mouseClick(panel->saveButton(), Qt::LeftButton);

    QVERIFY(m_prompter.messages().isEmpty());
    QCOMPARE(rowsOf(m_list.table), QStringLiteral("Warzywniak:-:-:-:-"));
    const QAbstractItemModel *model = panel->grid()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("1"));
    for (int column = 2; column < model->columnCount(); ++column)
        QCOMPARE(model->index(0, column).data().toString(), QString());
}

void TestSettingsPanels::unreadableListIsReported_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<QString>("message");

    QTest::newRow("food") << List::Foods
                          << "Nie udało się odczytać tabeli wartości odżywczych - Przerywam !\r";
    QTest::newRow("supplier") << List::Suppliers
                              << "Nie udało się odczytać listy dostawców - Przerywam !\r";
}

// A list that cannot be read is said to be so; the grid keeps what it showed rather than
// turning empty as if the rows were gone.
void TestSettingsPanels::unreadableListIsReported()
{
    QFETCH(List, list);
    QFETCH(QString, message);

    fillList(list);
    ReferenceListPanel *panel = openList(list);
    QVERIFY(panel);
    QCOMPARE(panel->grid()->model()->rowCount(), 3);
    QVERIFY(m_database->db().exec(QStringLiteral("ALTER TABLE ") + m_list.table +
                                  QStringLiteral(" RENAME TO K_Stare")));

    panel->refill();

    QCOMPARE(m_prompter.messages().size(), 1);
    const QString shown = m_prompter.texts().constFirst();
    QVERIFY2(shown.startsWith(message) && shown.size() > message.size(), qPrintable(shown));
    QCOMPARE(panel->grid()->model()->rowCount(), 3);
}

void TestSettingsPanels::avoidedAllergensSaved()
{
    QVERIFY(KitchenOptions::setAvoidedAllergens(m_database->db(), Allergens::bit(8)));
    QVERIFY(openWindow());
    auto *inner = find<QTabWidget>(QStringLiteral("innerTabs"));
    m_window->tabs()->setCurrentIndex(2);
    inner->setCurrentWidget(find<QWidget>(QStringLiteral("allergenPolicyPanel")));
    QCOMPARE(inner->tabText(inner->currentIndex()), QStringLiteral("Alergeny"));
    QVERIFY(find<QCheckBox>(QStringLiteral("avoided8"))->isChecked());
    clickBox(find<QCheckBox>(QStringLiteral("avoided5")));
    clickBox(find<QCheckBox>(QStringLiteral("avoided8")));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("saveAvoidedButton")), Qt::LeftButton);
    QCOMPARE(KitchenOptions::avoidedAllergens(m_database->db()), std::optional(Allergens::bit(5)));
    QCOMPARE(m_prompter.texts(), QStringList());
}

QTEST_MAIN(TestSettingsPanels)
#include "tst_settingspanels.moc"
