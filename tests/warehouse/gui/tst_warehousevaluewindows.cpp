#include "app/gui/mainwindow.h"
#include "core/backup.h"
#include "core/database.h"
#include "core/gui/datepicker.h"
#include "core/gui/gridview.h"
#include "core/numbers.h"
#include "core/recordtablemodel.h"
#include "fieldinput.h"
#include "kitchenfixture.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "settings/gui/settingspanel.h"
#include "settings/gui/settingstab.h"
#include "tablesnapshot.h"
#include "warehouse/gui/warehousepresenter.h"
#include "warehouse/gui/warehousetab.h"
#include "warehouse/gui/warehousevalueactions.h"
#include "warehouse/warehousevalue.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

constexpr int flour = 1; // 10 at 2,00, 4 issued at 2,00, corrected by -1 / -3,00
constexpr int salt = 2;  // no movements

// Records which tab the main window showed when each notice came.
class TabWatchingPrompter : public ScriptedPrompter
{
public:
    QTabWidget *tabs = nullptr;
    QList<int> tabAtNotice;

    void notify(const QString &text, int kind, Alignment alignment, const QString &title) override
    {
        tabAtNotice << (tabs ? tabs->currentIndex() : -1);
        ScriptedPrompter::notify(text, kind, alignment, title);
    }
};

void retype(QWidget *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    type(field, text);
}

template <typename T> T *child(QWidget &parent, const QString &name)
{
    return parent.findChild<T *>(name);
}

} // namespace

class TestWarehouseValueWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void changeValueDialog();
    void changeValueCancelled();
    void changeValueWithoutRegister();
    void recomputeFromSettingsTab();
    void recomputeCancelledInProgress();
    void clearCardsFromSettingsTab();
    void monthStartRecordsAndEnablesClearing();
    void monthStartShowsMenusFirst();

private:
    Database &db() { return m_fixture->db(); }
    bool open();
    QPushButton *button(const QString &name);
    float stored(const QString &sql, const QVariantList &params = {});

    std::unique_ptr<KitchenFixture> m_fixture;
    TabWatchingPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    const QDateTime m_now{QDate(2024, 3, 12), QTime(10, 15)};
};

void TestWarehouseValueWindows::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate(2024, 2, 20));
    QVERIFY(m_fixture->ready());
    m_prompter.clear();
    m_prompter.tabAtNotice.clear();
    Backup::setEnabled(true);
    // Totals left apart from the ledger.
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Mąka"), QStringLiteral("kg"), 7, 11), flour);
    QCOMPARE(m_fixture->addProduct(QStringLiteral("Sól"), QStringLiteral("kg"), 0, 0), salt);
    QVERIFY(db().exec(QStringLiteral(
        "INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, Cena, Indeks, Wartosc, Uwagi) "
        "VALUES (1, NULL, 'FV 1', '2024-02-01', 10, 2, 'P', 20, NULL), "
        "(1, NULL, 'A1', '2024-02-02', -4, 2, 'A', -8, NULL), "
        "(1, 0, 'Korekta', '2024-02-03', -1, -3, 'K', NULL, 'Ubytek')")));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_WartoscMagazyn (Data, WartoscM) VALUES "
                                     "('2024-01-02', 50), ('2024-02-01', 1234.5)")));
    QVERIFY(db().exec(
        QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES ('2024-03-01', 0)")));
}

void TestWarehouseValueWindows::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

bool TestWarehouseValueWindows::open()
{
    m_window = makeMainWindow(*m_fixture, m_prompter);
    m_prompter.tabs = m_window->tabs();
    m_window->warehouseValue()->setClock([this] { return m_now; });
    if (!showActive(m_window.get()))
        return false;
    m_window->tabs()->setCurrentIndex(2);
    return true;
}

QPushButton *TestWarehouseValueWindows::button(const QString &name)
{
    return m_window->settingsTab()->settings()->findChild<QPushButton *>(name);
}

float TestWarehouseValueWindows::stored(const QString &sql, const QVariantList &params)
{
    return Numbers::fromStored(db().scalar(sql, params));
}

// The latest row shows; a value that is no number and a day that does not exist are refused in
// turn with the focus on their field; a good pair is saved in place of the latest row.
void TestWarehouseValueWindows::changeValueDialog()
{
    QVERIFY(open());
    const QString products = tableText(db(), QStringLiteral("K_Magazyn"));
    const QString settings = tableText(db(), QStringLiteral("K_Ustawienia"));
    m_prompter.answer(true);
    const bool opened = whileModal(
        [&] { QTest::mouseClick(button(QStringLiteral("changeValueButton")), Qt::LeftButton); },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("ZmienWM"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Zmiana wartości magazynu"));
            auto *value = child<QLineEdit>(dialog, "valueField");
            auto *date = child<QLineEdit>(dialog, "dateField");
            QCOMPARE(value->text(), QStringLiteral("1234,50"));
            QCOMPARE(date->text(), QStringLiteral("2024-02-01"));
            m_prompter.clear();

            retype(value, QStringLiteral("dużo"));
            QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
            QCOMPARE(m_prompter.texts(), QStringList{WarehouseValue::notNumberRefusal});
            QCOMPARE(focusedField(&dialog), QStringLiteral("valueField"));
            QVERIFY(dialog.isVisible());

            retype(value, QStringLiteral("2 345,678"));
            retype(date, QStringLiteral("2024-02-30"));
            QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
            QCOMPARE(m_prompter.texts().last(), WarehouseValue::invalidDateRefusal);
            QCOMPARE(focusedField(&dialog), QStringLiteral("dateField"));
            QCOMPARE(stored(QStringLiteral("SELECT WartoscM FROM K_WartoscMagazyn WHERE ID=2")),
                     1234.5f);

            // The calendar takes a day into the field.
            const bool picked = whileModal(
                [&] {
                    QTest::mouseClick(child<QToolButton>(dialog, "calendarButton"), Qt::LeftButton);
                },
                [&](QDialog &picker) {
                    static_cast<DatePicker &>(picker).setDate(QDate(2024, 2, 29));
                    QTest::keyClick(picker.focusWidget(), Qt::Key_Return);
                });
            QVERIFY(picked);
            QCOMPARE(date->text(), QStringLiteral("2024-02-29"));
            QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        });
    QVERIFY(opened);
    QCOMPARE(m_prompter.texts().size(), 2);
    QCOMPARE(db().scalar(QStringLiteral("SELECT Data FROM K_WartoscMagazyn WHERE ID=2")).toString(),
             QStringLiteral("2024-02-29"));
    QCOMPARE(stored(QStringLiteral("SELECT WartoscM FROM K_WartoscMagazyn WHERE ID=2")), 2345.678f);
    QCOMPARE(tableText(db(), QStringLiteral("K_Magazyn")), products);
    QCOMPARE(tableText(db(), QStringLiteral("K_Ustawienia")), settings);
}

// No to the warning opens nothing; Esc in the dialog leaves the register as it was.
void TestWarehouseValueWindows::changeValueCancelled()
{
    QVERIFY(open());
    const QString before = databaseText(db());
    m_prompter.answer(false);
    QVERIFY(!whileModal(
        [&] { QTest::mouseClick(button(QStringLiteral("changeValueButton")), Qt::LeftButton); },
        [](QDialog &) {}));
    QCOMPARE(m_prompter.texts(), QStringList{WarehouseValue::changeQuestion});

    m_prompter.answer(true);
    QVERIFY(whileModal(
        [&] { QTest::mouseClick(button(QStringLiteral("changeValueButton")), Qt::LeftButton); },
        [&](QDialog &dialog) {
            retype(child<QLineEdit>(dialog, "valueField"), QStringLiteral("99"));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        }));
    QCOMPARE(databaseText(db()), before);
}

void TestWarehouseValueWindows::changeValueWithoutRegister()
{
    QVERIFY(db().exec(QStringLiteral("DELETE FROM K_WartoscMagazyn")));
    QVERIFY(open());
    QVERIFY(!whileModal(
        [&] { QTest::mouseClick(button(QStringLiteral("changeValueButton")), Qt::LeftButton); },
        [](QDialog &) {}));
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("Brak zapisów wartości magazynowych - Przerywam!")});
}

// Both questions, then the products take their ledger's totals and the stock list shows them.
void TestWarehouseValueWindows::recomputeFromSettingsTab()
{
    QVERIFY(open());
    m_prompter.answer(true);
    m_prompter.answer(true);
    QTest::mouseClick(button(QStringLiteral("recomputeValueButton")), Qt::LeftButton);
    QCOMPARE(
        m_prompter.texts(),
        (QStringList{WarehouseValue::recomputeQuestion, WarehouseValue::recomputeSecondQuestion,
                     QStringLiteral("Zakończono zmianę stanów magazynowych.")}));
    QCOMPARE(stored(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=?"), {flour}), 5.0f);
    QCOMPARE(stored(QStringLiteral("SELECT Wartosc FROM K_Magazyn WHERE ID=?"), {flour}), 9.0f);
    auto *model = m_window->warehouseTab()->stockModel();
    QCOMPARE(model->record(model->rowOfKey(flour)).value, 9.0f);
    QVERIFY(!QApplication::overrideCursor());

    // No to the second question changes nothing.
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Magazyn SET Stan=1 WHERE ID=?"), {flour}));
    m_prompter.clear();
    m_prompter.answer(true);
    m_prompter.answer(false);
    QTest::mouseClick(button(QStringLiteral("recomputeValueButton")), Qt::LeftButton);
    QCOMPARE(m_prompter.texts().size(), 2);
    QCOMPARE(stored(QStringLiteral("SELECT Stan FROM K_Magazyn WHERE ID=?"), {flour}), 1.0f);
}

// "&Anuluj" of the progress window undoes the run.
void TestWarehouseValueWindows::recomputeCancelledInProgress()
{
    QVERIFY(open());
    const QString before = databaseText(db());
    m_prompter.answer(true);
    m_prompter.answer(true);
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto *progress = m_window->findChild<QProgressDialog *>(QStringLiteral("progressDialog"));
        seen = progress && progress->isVisible();
        if (progress)
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
    });
    QTest::mouseClick(button(QStringLiteral("recomputeValueButton")), Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(m_prompter.texts().last(), WarehouseValueActions::recomputeCancelled);
    QCOMPARE(databaseText(db()), before);
    QVERIFY(!m_window->findChild<QProgressDialog *>());
}

// Clearing asks twice, naming the copy written between, and leaves one carried-over row per
// product, which the stock card shows.
void TestWarehouseValueWindows::clearCardsFromSettingsTab()
{
    QVERIFY(open());
    QVERIFY(button(QStringLiteral("clearCardsButton"))->isEnabled());
    m_prompter.answer(true);
    m_prompter.answer(true);
    QTest::mouseClick(button(QStringLiteral("clearCardsButton")), Qt::LeftButton);
    const QStringList texts = m_prompter.texts();
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.at(0), WarehouseValue::clearQuestion);
    QVERIFY(texts.at(1).startsWith(QStringLiteral("Kopia bazy danych sprzed oczyszczenia")));
    QVERIFY(texts.at(1).contains(Backup::fileName(m_now)));
    QVERIFY(texts.at(1).endsWith(WarehouseValue::clearSecondQuestion));
    QCOMPARE(texts.at(2), QStringLiteral("Zakończono oczyszczanie kartotek magazynowych."));
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie")).toInt(), 2);
    QCOMPARE(stored(QStringLiteral("SELECT Cena FROM K_Przyjmie WHERE IDP=?"), {flour}), 1.8f);

    m_window->tabs()->setCurrentIndex(1);
    WarehouseTab *tab = m_window->warehouseTab();
    tab->stockList()->selectRow(tab->stockModel()->rowOfKey(flour));
    QCOMPARE(tab->cardModel()->rowCount(), 1);
    QCOMPARE(tab->cardModel()->record(0).document, QStringLiteral("z przeniesienia"));
    QCOMPARE(tab->cardModel()->record(0).after.value, 9.0f);
}

// A delivery turns clearing off; the month's opening value, once recorded, turns it on again.
void TestWarehouseValueWindows::monthStartRecordsAndEnablesClearing()
{
    QVERIFY(open());
    QPushButton *clear = button(QStringLiteral("clearCardsButton"));
    emit m_window->warehouse()->stockChanged();
    QVERIFY(!clear->isEnabled());

    m_prompter.answer(true);
    m_window->checkMonthStart();
    QCOMPARE(m_prompter.texts(),
             (QStringList{WarehouseValue::newMonthQuestion, WarehouseValue::monthRecordedNotice}));
    QVERIFY(clear->isEnabled());
    QCOMPARE(db().scalar(QStringLiteral("SELECT LastDataM FROM K_Ustawienia")).toString(),
             QStringLiteral("2024-03-12"));

    // The same month again: no question.
    m_prompter.clear();
    m_window->checkMonthStart();
    QVERIFY(m_prompter.messages().isEmpty());
}

void TestWarehouseValueWindows::monthStartShowsMenusFirst()
{
    QVERIFY(db().exec(
        QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES ('2024-02-28', -1)")));
    QVERIFY(open());
    const QString before = databaseText(db());
    m_prompter.answer(true);
    m_window->checkMonthStart();
    QCOMPARE(m_prompter.texts(),
             (QStringList{WarehouseValue::newMonthQuestion, WarehouseValue::unissuedMenusNotice}));
    QCOMPARE(m_prompter.tabAtNotice, QList<int>{0});
    QCOMPARE(databaseText(db()), before);
}

QTEST_MAIN(TestWarehouseValueWindows)
#include "tst_warehousevaluewindows.moc"
