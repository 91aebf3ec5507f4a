#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "kitchenfixture.h"
#include "menus/gui/mealframe.h"
#include "menus/gui/menuspresenter.h"
#include "menus/gui/menustab.h"
#include "modaldriver.h"
#include "reports/gui/previewwindow.h"
#include "reports/monthlysummaryreport.h"
#include "scriptedprompter.h"
#include "warehouse/gui/warehousepresenter.h"
#include "warehouse/productallergens.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString unfinished = QStringLiteral(
    "Nie można zamknąć niezakończonego posiłku  (znak ? w polu Koszt) - Przerywam !");
const QString closeQuestion = QStringLiteral(
    "Zamknięcie karmilonu kończy możliwość edycji jego zawartości.\rCzy zamknąć karmilon ?");
const QString closedNotice = QStringLiteral("Karmilon zamknięto");
const QString twoMonths =
    QStringLiteral("Karmilony może być usunięty dopiero po dwóch miesiącach - Przerywam !");
const QString notClosed = QStringLiteral("Nie mozna usunąć niezamkniętego karmilonu - Przerywam !");
const QString emptyWarehouse = QStringLiteral(
    "Magazyn jest pusty. Przed skomponowaniem karmilonu uzupełnij magazn - Przerywam !");

} // namespace

class TestMenusTab : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listAndDetails();
    void dishTextWrittenAtOnce();
    void closeRefusedWhileCostUnknown();
    void closeAsks_data();
    void closeAsks();
    void deleteMenu_data();
    void deleteMenu();
    void composeNeedsProducts_data();
    void composeNeedsProducts();
    void printEntriesFollowTheMenu_data();
    void printEntriesFollowTheMenu();
    void printOpensThePreview_data();
    void printOpensThePreview();
    void monthWithoutClosedMenus();
    void allergenColumn();
    void allergensReadByBlocks();

private:
    Database &db() { return m_fixture->db(); }
    bool openWindow(bool planning = false);
    MenusTab *tab() const { return m_window->menusTab(); }
    int addMenu(const QDate &date, bool open, const QVariant &koszt = QVariant());
    void addLine(int menuId, const QString &product, const QString &letter, double quantity,
                 double price);
    QVariant menuValue(int id, const QString &column);
    int productId(const QString &name);

    std::unique_ptr<KitchenFixture> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void TestMenusTab::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate::currentDate());
    QVERIFY(m_fixture->ready());
    m_prompter.clear();
}

void TestMenusTab::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

bool TestMenusTab::openWindow(bool planning)
{
    if (!m_fixture->setPlanning(planning))
        return false;
    m_window = openMainWindow(*m_fixture, m_prompter, 0);
    return m_window && tab()->isVisible();
}

int TestMenusTab::productId(const QString &name)
{
    return db().scalar(QStringLiteral("SELECT ID FROM K_Magazyn WHERE Nazwa=?"), {name}).toInt();
}

int TestMenusTab::addMenu(const QDate &date, bool open, const QVariant &koszt)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, Koszt, SKoszt, CzyEdit) "
                                  "VALUES (?, ?, ?, ?)"),
                   {date.toString(QStringLiteral("yyyy-MM-dd")), koszt,
                    koszt.isNull() ? QVariant() : QVariant(1.0), open ? -1 : 0}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

void TestMenusTab::addLine(int menuId, const QString &product, const QString &letter,
                           double quantity, double price)
{
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, "
                                     "Round, LastCena) VALUES (?, 'kg', 10, 0, 7, ?)"),
                      {product, price}));
    const int productId = db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                     "Wydane, Zamowione) VALUES (?, ?, ?, ?, ?, 0, 0)"),
                      {menuId, productId, quantity, price, letter}));
}

QVariant TestMenusTab::menuValue(int id, const QString &column)
{
    return db().scalar(
        QStringLiteral("SELECT ") + column + QStringLiteral(" FROM K_Karmilony WHERE ID=?"), {id});
}

void TestMenusTab::listAndDetails()
{
    const int full = addMenu(QDate(2026, 3, 2), true, 130.0);
    QVERIFY(db().exec(
        QStringLiteral("UPDATE K_Karmilony SET EE=1234.56, EB=45.04, ET=300.25, EW=0, "
                       "Sniadanie='kakao, bułka', Obiad='zupa', Podwieczorek=NULL, IleS=20, "
                       "IleO=22, IleP=NULL, IleSP=2, IleOP=3, IlePP=1, SS=1.5, SO=4, SP=0 "
                       "WHERE ID=?"),
        {full}));
    addLine(full, QStringLiteral("Mleko"), QStringLiteral("A"), 10, 3);
    addLine(full, QStringLiteral("Mięso"), QStringLiteral("B"), 8, 12.5);
    const int closed = addMenu(QDate(2026, 3, 3), false, 50.0);
    const int bare = addMenu(QDate(2026, 3, 4), true);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Karmilony SET Obiad='pierogi' WHERE ID=?"), {bare}));

    QVERIFY(openWindow());
    const MenusTab::MenuModel *menus = tab()->menuModel();
    QCOMPARE(menus->rowCount(), 3);
    QCOMPARE(menus->keyAt(0), bare);
    QCOMPARE(menus->keyAt(1), closed);
    QCOMPARE(menus->keyAt(2), full);
    QCOMPARE(tab()->plannedValue()->text(), QStringLiteral("180,00"));

    // The newest menu is shown first; it has no products.
    QCOMPARE(tab()->menuList()->currentRowIndex(), 0);
    QCOMPARE(tab()->mealFrame(2)->dishes()->toPlainText(), QStringLiteral("pierogi"));
    QCOMPARE(tab()->productsModel()->rowCount(), 0);
    QVERIFY(!tab()->products()->isVisible());

    QVERIFY(clickRow(tab()->menuList(), 2, Click::Once, 0));
    QCOMPARE(tab()->menuList()->currentRowIndex(), 2);
    QCOMPARE(tab()->nutritionValue(0)->text(), QStringLiteral("1 234,6"));
    QCOMPARE(tab()->nutritionValue(1)->text(), QStringLiteral("45,0"));
    QCOMPARE(tab()->nutritionValue(2)->text(), QStringLiteral("300,3"));
    QCOMPARE(tab()->nutritionValue(3)->text(), QStringLiteral("0,0"));
    const QStringList dishes{QStringLiteral("kakao, bułka"), QStringLiteral("zupa"), QString()};
    const QStringList children{QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("0")};
    const QStringList staff{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")};
    for (int meal = 1; meal <= 3; ++meal) {
        MealFrame *frame = tab()->mealFrame(meal);
        QCOMPARE(frame->dishes()->toPlainText(), dishes.at(meal - 1));
        QCOMPARE(frame->children()->text(), children.at(meal - 1));
        QCOMPARE(frame->staff()->text(), staff.at(meal - 1));
    }
    QCOMPARE(tab()->mealFrame(1)->cost()->text(), QStringLiteral("1,50"));
    QCOMPARE(tab()->productsModel()->rowCount(), 2);
    QCOMPARE(tab()->productsModel()->cellText(0, 1), QStringLiteral("Mleko"));
    QCOMPARE(tab()->productsModel()->cellText(1, 5), QStringLiteral("100,00"));
    QVERIFY(tab()->products()->isVisible());

    QVERIFY(clickRow(tab()->menuList(), 0, Click::Once, 0));
    QVERIFY(!tab()->products()->isVisible());
    QVERIFY(m_prompter.messages().isEmpty());
}

void TestMenusTab::dishTextWrittenAtOnce()
{
    const int other = addMenu(QDate(2026, 3, 5), true);
    const int menu = addMenu(QDate(2026, 3, 2), true);
    QVERIFY(openWindow());
    QVERIFY(clickRow(tab()->menuList(), 1, Click::Once, 0));
    QCOMPARE(tab()->menuList()->currentRowIndex(), 1);

    QPlainTextEdit *dishes = tab()->mealFrame(2)->dishes();
    dishes->setFocus();
    QTest::keyClicks(dishes, QStringLiteral("zupa,kompot"));
    QCOMPARE(menuValue(menu, QStringLiteral("Obiad")).toString(), QStringLiteral("zupa, kompot"));
    QVERIFY(menuValue(other, QStringLiteral("Obiad")).isNull());

    QTest::keyClick(dishes, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dishes, Qt::Key_Delete);
    QCOMPARE(dishes->toPlainText(), QString());
    QVERIFY(menuValue(menu, QStringLiteral("Obiad")).isNull());
}

void TestMenusTab::closeRefusedWhileCostUnknown()
{
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Ustawienia SET NumerRaportu=7")));
    const int menu = addMenu(QDate(2026, 3, 5), true);
    QVERIFY(openWindow());
    QVERIFY(tab()->closeButton()->isVisible());
    QVERIFY(tab()->closeButton()->isEnabled());

    QTest::mouseClick(tab()->closeButton(), Qt::LeftButton);
    QCOMPARE(m_prompter.texts(), QStringList{unfinished});
    QVERIFY(!m_prompter.messages().constFirst().question);
    QCOMPARE(menuValue(menu, QStringLiteral("CzyEdit")).toInt(), -1);
    QCOMPARE(db().scalar(QStringLiteral("SELECT NumerRaportu FROM K_Ustawienia")).toInt(), 7);
}

void TestMenusTab::closeAsks_data()
{
    QTest::addColumn<bool>("reply");

    QTest::newRow("TAK") << true;
    QTest::newRow("NIE") << false;
}

void TestMenusTab::closeAsks()
{
    QFETCH(bool, reply);

    QVERIFY(db().exec(QStringLiteral("UPDATE K_Ustawienia SET NumerRaportu=7")));
    const int older = addMenu(QDate(2026, 3, 2), false, 80.0);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Karmilony SET Numer=7 WHERE ID=?"), {older}));
    const int menu = addMenu(QDate(2026, 3, 5), true, 130.0);
    QVERIFY(openWindow());
    QCOMPARE(tab()->menuModel()->keyAt(0), menu);

    m_prompter.answer(reply);
    QTest::mouseClick(tab()->closeButton(), Qt::LeftButton);

    QCOMPARE(m_prompter.messages().constFirst().text, closeQuestion);
    QVERIFY(m_prompter.messages().constFirst().question);
    QCOMPARE(m_prompter.unansweredQuestions(), 0);
    if (reply) {
        QCOMPARE(m_prompter.texts(), QStringList({closeQuestion, closedNotice}));
        QCOMPARE(menuValue(menu, QStringLiteral("CzyEdit")).toInt(), 0);
        QCOMPARE(menuValue(menu, QStringLiteral("Numer")).toInt(), 8);
        QCOMPARE(db().scalar(QStringLiteral("SELECT NumerRaportu FROM K_Ustawienia")).toInt(), 8);
        QCOMPARE(tab()->menuModel()->keyAt(tab()->menuList()->currentRowIndex()), menu);
        QVERIFY(tab()->menuModel()->rowMarked(0));
        QVERIFY(!tab()->closeButton()->isEnabled());
    } else {
        QCOMPARE(m_prompter.texts(), QStringList{closeQuestion});
        QCOMPARE(menuValue(menu, QStringLiteral("CzyEdit")).toInt(), -1);
        QVERIFY(menuValue(menu, QStringLiteral("Numer")).isNull());
        QCOMPARE(db().scalar(QStringLiteral("SELECT NumerRaportu FROM K_Ustawienia")).toInt(), 7);
        QVERIFY(tab()->closeButton()->isEnabled());
    }
    QCOMPARE(menuValue(older, QStringLiteral("Numer")).toInt(), 7);
}

void TestMenusTab::deleteMenu_data()
{
    QTest::addColumn<bool>("planning");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("age"); // days before today
    QTest::addColumn<bool>("reply");
    QTest::addColumn<QString>("refusal"); // empty: the question is asked
    QTest::addColumn<bool>("deleted");

    QTest::newRow("closed today") << false << false << 0 << true << twoMonths << false;
    QTest::newRow("closed 59 days ago") << false << false << 59 << true << twoMonths << false;
    QTest::newRow("closed 61 days ago, TAK") << false << false << 61 << true << QString() << true;
    QTest::newRow("closed 61 days ago, NIE") << false << false << 61 << false << QString() << false;
    QTest::newRow("open, issuing") << false << true << 3 << true << notClosed << false;
    QTest::newRow("open, planning, TAK") << true << true << 0 << true << QString() << true;
    QTest::newRow("open, planning, NIE") << true << true << 0 << false << QString() << false;
}

void TestMenusTab::deleteMenu()
{
    QFETCH(bool, planning);
    QFETCH(bool, open);
    QFETCH(int, age);
    QFETCH(bool, reply);
    QFETCH(QString, refusal);
    QFETCH(bool, deleted);

    const QDate date = QDate::currentDate().addDays(-age);
    const int kept = addMenu(QDate::currentDate().addDays(-400), false, 20.0);
    addLine(kept, QStringLiteral("Chleb"), QStringLiteral("A"), 1, 4);
    const int menu = addMenu(date, open, 30.0);
    addLine(menu, QStringLiteral("Mleko"), QStringLiteral("A"), 10, 3);
    QVERIFY(openWindow(planning));
    QCOMPARE(tab()->menuModel()->keyAt(tab()->menuList()->currentRowIndex()), menu);

    m_prompter.answer(reply);
    QTest::mouseClick(tab()->deleteButton(), Qt::LeftButton);

    QCOMPARE(m_prompter.messages().size(), 1);
    const ScriptedPrompter::Message &message = m_prompter.messages().constFirst();
    if (refusal.isEmpty()) {
        QVERIFY(message.question);
        QCOMPARE(message.text, QStringLiteral("Czy usunąć karmilon na dzień ") +
                                   date.toString(QStringLiteral("yyyy-MM-dd")) +
                                   QStringLiteral(" ?"));
        QCOMPARE(message.title, QStringLiteral("UWAGA !!!"));
        QCOMPARE(message.kind, 16);
    } else {
        QVERIFY(!message.question);
        QCOMPARE(message.text, refusal);
    }

    const auto count = [this](const char *sql, int id) {
        return db().scalar(QLatin1String(sql), {id}).toInt();
    };
    QCOMPARE(count("SELECT COUNT(*) FROM K_Karmilony WHERE ID=?", menu), deleted ? 0 : 1);
    QCOMPARE(count("SELECT COUNT(*) FROM K_Karmilon WHERE IDK=?", menu), deleted ? 0 : 1);
    QCOMPARE(count("SELECT COUNT(*) FROM K_Karmilony WHERE ID=?", kept), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM K_Karmilon WHERE IDK=?", kept), 1);
    QCOMPARE(tab()->menuModel()->rowCount(), deleted ? 1 : 2);
}

void TestMenusTab::composeNeedsProducts_data()
{
    QTest::addColumn<bool>("planning");

    QTest::newRow("planning") << true;
    QTest::newRow("issuing") << false;
}

void TestMenusTab::composeNeedsProducts()
{
    QFETCH(bool, planning);

    QVERIFY(openWindow(planning));
    QStringList caught;
    whileModal([&] { QTest::mouseClick(tab()->composeButton(), Qt::LeftButton); },
               [&](QDialog &dialog) { caught << dialog.objectName(); });
    QCOMPARE(m_prompter.texts(), QStringList{emptyWarehouse});
    QVERIFY(!m_prompter.messages().constFirst().question);
    QCOMPARE(caught, QStringList());
}

void TestMenusTab::printEntriesFollowTheMenu_data()
{
    QTest::addColumn<QVariant>("koszt"); // invalid: no menu at all
    QTest::addColumn<bool>("daily");
    QTest::addColumn<bool>("weekly"); // and monthly

    QTest::newRow("no menus") << QVariant() << false << false;
    QTest::newRow("a menu without a cost")
        << QVariant(QMetaType::fromType<double>()) << false << true;
    QTest::newRow("a costed menu") << QVariant(12.5) << true << true;
}

void TestMenusTab::printEntriesFollowTheMenu()
{
    QFETCH(QVariant, koszt);
    QFETCH(bool, daily);
    QFETCH(bool, weekly);

    if (koszt.isValid())
        QVERIFY(addMenu(QDate(2026, 3, 4), true, koszt));
    QVERIFY(openWindow());
    QCOMPARE(tab()->dailyReportAction()->isEnabled(), daily);
    QCOMPARE(tab()->weeklyReportAction()->isEnabled(), weekly);
    QCOMPARE(tab()->monthlyReportAction()->isEnabled(), weekly);
    QCOMPARE(tab()->rateReportAction()->isEnabled(), weekly);
    QCOMPARE(tab()->printButton()->menu()->actions(),
             QList<QAction *>({tab()->dailyReportAction(), tab()->weeklyReportAction(),
                               tab()->monthlyReportAction(), tab()->rateReportAction()}));
    QCOMPARE(tab()->dailyReportAction()->text(), QStringLiteral("Karmilon"));
    QCOMPARE(tab()->weeklyReportAction()->text(), QStringLiteral("Karmilon tygodniowy"));
    QCOMPARE(tab()->monthlyReportAction()->text(), QStringLiteral("Zestawienie miesięczne"));
}

void TestMenusTab::printOpensThePreview_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("pages"); // the page label; empty: a single page without paging

    QTest::newRow("daily") << "dailyReportAction"
                           << "DrukKarmilonDzien"
                           << "1/2";
    QTest::newRow("weekly") << "weeklyReportAction"
                            << "DrukKarmilonTydzien" << QString();
    QTest::newRow("monthly") << "monthlyReportAction"
                             << "DrukKarmilonZM" << QString();
    QTest::newRow("rate") << "rateReportAction"
                          << "DrukRozliczenieStawki" << QString();
}

// Each entry previews the selected menu (its 36 lines take two pages; its month has a closed
// menu, the newer one's has none); afterwards the list is read again and keeps the selection.
void TestMenusTab::printOpensThePreview()
{
    QFETCH(QString, action);
    QFETCH(QString, window);
    QFETCH(QString, pages);

    const int february = addMenu(QDate(2026, 2, 10), false, 50.0);
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Karmilony SET Numer=1, Obiad='zupa' WHERE ID=?"),
                      {february}));
    for (int line = 1; line <= 36; ++line)
        addLine(february, QStringLiteral("Produkt %1").arg(line), QStringLiteral("B"), 1, 1);
    QVERIFY(addMenu(QDate(2026, 3, 4), true, 20.0));
    QVERIFY(openWindow());
    QVERIFY(clickRow(tab()->menuList(), 1, Click::Once, 0));
    QCOMPARE(tab()->menuModel()->keyAt(1), february);

    auto *entry = tab()->findChild<QAction *>(action);
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());
    QString seen;
    QString pageLabel;
    int pageCount = 0;
    QVERIFY(whileModal([entry] { entry->trigger(); },
                       [&](QDialog &dialog) {
                           seen = dialog.objectName();
                           auto *preview = qobject_cast<PreviewWindow *>(&dialog);
                           QVERIFY(preview);
                           pageCount = preview->pageCount();
                           auto *label = dialog.findChild<QLabel *>(QStringLiteral("pageLabel"));
                           pageLabel = label && label->isVisible() ? label->text() : QString();
                           // A menu written meanwhile shows once the preview closes.
                           QVERIFY(addMenu(QDate(2026, 1, 5), true));
                           dialog.reject();
                       }));
    QCOMPARE(seen, window);
    QCOMPARE(pageLabel, pages);
    QCOMPARE(pageCount, pages.isEmpty() ? 1 : 2);
    QCOMPARE(tab()->menuModel()->rowCount(), 3);
    QCOMPARE(tab()->menuList()->currentRowIndex(), 1);
    QCOMPARE(tab()->menuModel()->keyAt(1), february);
    QVERIFY2(m_prompter.messages().isEmpty(), qPrintable(m_prompter.texts().join(u'\n')));
}

void TestMenusTab::monthWithoutClosedMenus()
{
    QVERIFY(addMenu(QDate(2026, 2, 10), false, 50.0));
    const int march = addMenu(QDate(2026, 3, 4), true, 20.0);
    QVERIFY(openWindow());
    QCOMPARE(tab()->menuModel()->keyAt(0), march);
    QCOMPARE(tab()->menuList()->currentRowIndex(), 0);

    QVERIFY(!whileModal([this] { tab()->monthlyReportAction()->trigger(); },
                        [](QDialog &) { QFAIL("no preview for a month without closed menus"); }));
    QCOMPARE(m_prompter.texts(), QStringList{MonthlySummaryReport::emptyMonthMessage});
}

// The day's allergens beside each menu: the union of its meals, lines at 0 left out, an unchecked
// product named in the tooltip; a product's new allergens shown once the warehouse says so.
void TestMenusTab::allergenColumn()
{
    const int mixed = addMenu(QDate(2026, 3, 2), true, 10.0);
    addLine(mixed, QStringLiteral("Mleko"), QStringLiteral("A"), 2, 3);
    addLine(mixed, QStringLiteral("Jajka"), QStringLiteral("B"), 1, 1);
    addLine(mixed, QStringLiteral("Orzechy"), QStringLiteral("C"), 0, 9);
    const int plain = addMenu(QDate(2026, 3, 3), true, 5.0);
    addLine(plain, QStringLiteral("Ziemniaki"), QStringLiteral("B"), 3, 1);
    addMenu(QDate(2026, 3, 4), true);
    QVERIFY(ProductAllergens::write(db(), productId(QStringLiteral("Mleko")),
                                    ProductAllergens::checkedWith(Allergens::bit(7))));
    QVERIFY(ProductAllergens::write(db(), productId(QStringLiteral("Orzechy")),
                                    ProductAllergens::checkedWith(Allergens::bit(8))));
    QVERIFY(ProductAllergens::write(db(), productId(QStringLiteral("Ziemniaki")),
                                    ProductAllergens::checkedWith(Allergens::none)));

    QVERIFY(openWindow());
    const MenusTab::MenuModel *menus = tab()->menuModel();
    const int column = menus->columnCount() - 1;
    QCOMPARE(menus->columnHeader(column), QStringLiteral("Alergeny"));
    QCOMPARE(menus->cellText(0, column), QString());
    QCOMPARE(menus->cellText(1, column), QStringLiteral("brak"));
    QCOMPARE(menus->cellText(2, column), QStringLiteral("7 (dane niepełne)"));
    QCOMPARE(menus->data(menus->index(2, column), Qt::ToolTipRole).toString(),
             QStringLiteral("Alergeny: 7 (dane niepełne)\nNie sprawdzono alergenów: Jajka"));
    QCOMPARE(menus->data(menus->index(1, column), Qt::ToolTipRole).toString(),
             QStringLiteral("Alergeny: brak"));
    QVERIFY(menus->data(menus->index(0, column), Qt::ToolTipRole).isNull());

    QVERIFY(ProductAllergens::write(db(), productId(QStringLiteral("Jajka")),
                                    ProductAllergens::checkedWith(Allergens::bit(3))));
    emit m_window->warehouse()->productsChanged();
    QCOMPARE(menus->cellText(2, column), QStringLiteral("3, 7"));
    QCOMPARE(menus->data(menus->index(2, column), Qt::ToolTipRole).toString(),
             QStringLiteral("Alergeny: 3, 7"));
    QVERIFY(m_prompter.messages().isEmpty());
}

// A list of years opens without reading every menu: the allergens of a block of neighbouring days
// are read when one of its rows is first shown, once; a block that cannot be read shows "?".
void TestMenusTab::allergensReadByBlocks()
{
    QList<MenuRegister::MenuEntry> entries;
    const QDate newest(2026, 12, 31);
    for (int i = 0; i < 150; ++i) {
        MenuRegister::MenuEntry entry;
        entry.id = 1000 + i;
        entry.date = newest.addDays(-i).toString(Qt::ISODate);
        entries << entry;
    }
    QList<QPair<QString, QString>> asked;
    bool failing = false;
    MenuListModel model;
    model.setAllergenSource([&](const QString &from, const QString &to) {
        asked << qMakePair(from, to);
        std::optional<QHash<int, MenuAllergens::Day>> days;
        if (failing)
            return days;
        days.emplace();
        for (const MenuRegister::MenuEntry &entry : entries) {
            if (entry.date >= from && entry.date <= to) {
                MenuAllergens::Day day;
                day[0].used = true;
                day[0].mask = Allergens::bit(1 + entry.id % 14);
                days->insert(entry.id, day);
            }
        }
        return days;
    });
    model.setMenus(entries);
    const int column = model.columnCount() - 1;

    QCOMPARE(model.cellText(0, column), QString::number(1 + 1000 % 14));
    QCOMPARE(model.cellText(63, column), QString::number(1 + 1063 % 14));
    QCOMPARE(asked, (QList<QPair<QString, QString>>{{entries.at(63).date, entries.at(0).date}}));
    QCOMPARE(model.cellText(149, column), QString::number(1 + 1149 % 14));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.last(), qMakePair(entries.at(149).date, entries.at(128).date));
    QCOMPARE(model.cellText(5, column), QString::number(1 + 1005 % 14));
    QCOMPARE(asked.size(), 2);

    failing = true;
    model.forgetAllergens();
    QCOMPARE(model.cellText(70, column), QStringLiteral("?"));
    QCOMPARE(model.cellText(71, column), QStringLiteral("?"));
    QCOMPARE(asked.size(), 3);
    failing = false;
    model.setMenus(entries);
    QCOMPARE(model.cellText(70, column), QString::number(1 + 1070 % 14));
}

QTEST_MAIN(TestMenusTab)
#include "tst_menustab.moc"
