#include "app/gui/mainwindow.h"
#include "core/database.h"
#include "core/gui/gridview.h"
#include "fieldinput.h"
#include "kitchenfixture.h"
#include "menus/gui/menucomposerwindow.h"
#include "menus/gui/menustab.h"
#include "modaldriver.h"
#include "scriptedprompter.h"
#include "tablesnapshot.h"
#include "warehouse/ledgerconsistency.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

const QString moreThanStock =
    QStringLiteral("Nie można pobrać więcej niż jest w magazynie - Popraw !");
const QString closeQuestion = QStringLiteral(
    "Czy karmilon jest kompletny i można go zamknąć ?\r(zamknięty karmilon nie może być "
    "edytowany).");

template <typename T> T *field(QWidget *form, const QString &name)
{
    return form->findChild<T *>(name);
}

} // namespace

// "&Komponuj" in issuing mode: `NowyKarmilonB` and `DodajDoKB`.
class TestIssuingComposerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cancelAfterThreeLinesLeavesTheFileAsBefore();
    void savedMenuIsClosedAndTheCardsStay();
    void templateDescriptions();
    void nothingToOfferAddsNothing();
    void strayKeysCommitNothing();

private:
    Database &db() { return m_fixture->db(); }
    int deliver(const QString &name, float quantity, float price);
    bool openWindow(bool perMeal);
    void compose(const std::function<void(MenuComposerWindow &)> &steps);
    // ">>" on the warehouse row, then `DodajDoKB` filled and confirmed.
    void addLine(MenuComposerWindow &composer, int row, const QString &quantity, int priceRow,
                 QString *refusedWith = nullptr);

    std::unique_ptr<KitchenFixture> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void TestIssuingComposerWindow::init()
{
    m_fixture = std::make_unique<KitchenFixture>(QDate::currentDate());
    QVERIFY(m_fixture->ready());
    QVERIFY(m_fixture->setPlanning(false));
    m_prompter.clear();
}

void TestIssuingComposerWindow::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

int TestIssuingComposerWindow::deliver(const QString &name, float quantity, float price)
{
    const int product = m_fixture->deliver(name, quantity, price);
    return product > 0 && m_fixture->setRound(product, 7) ? product : -1;
}

bool TestIssuingComposerWindow::openWindow(bool perMeal)
{
    if (!m_fixture->setPerMeal(perMeal))
        return false;
    m_window = openMainWindow(*m_fixture, m_prompter, 0);
    return m_window != nullptr;
}

void TestIssuingComposerWindow::compose(const std::function<void(MenuComposerWindow &)> &steps)
{
    const bool opened = whileModal(
        [this] { QTest::mouseClick(m_window->menusTab()->composeButton(), Qt::LeftButton); },
        [&](QDialog &dialog) {
            auto *composer = qobject_cast<MenuComposerWindow *>(&dialog);
            QVERIFY(composer);
            steps(*composer);
        });
    QVERIFY(opened);
}

void TestIssuingComposerWindow::addLine(MenuComposerWindow &composer, int row,
                                        const QString &quantity, int priceRow, QString *refusedWith)
{
    field<GridView>(&composer, QStringLiteral("warehouseList"))->selectRow(row);
    const bool opened = whileModal(
        [&] {
            QTest::mouseClick(field<QPushButton>(&composer, QStringLiteral("addLineButton")),
                              Qt::LeftButton);
        },
        [&](QDialog &dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("DodajDoKB"));
            field<GridView>(&dialog, QStringLiteral("priceList"))->selectRow(priceRow);
            auto *typed = field<QLineEdit>(&dialog, QStringLiteral("quantityField"));
            typed->clear();
            type(typed, quantity);
            const qsizetype said = m_prompter.texts().size();
            QTest::mouseClick(field<QPushButton>(&dialog, QStringLiteral("addButton")),
                              Qt::LeftButton);
            if (refusedWith) {
                QVERIFY(dialog.isVisible());
                *refusedWith = m_prompter.texts().mid(said).join(QLatin1Char('\n'));
            }
        });
    QVERIFY(opened);
}

void TestIssuingComposerWindow::cancelAfterThreeLinesLeavesTheFileAsBefore()
{
    deliver(QStringLiteral("Mleko"), 10, 2.0f);
    deliver(QStringLiteral("Mleko"), 5, 2.5f);
    deliver(QStringLiteral("Cukier"), 8, 3.0f);
    QVERIFY(m_fixture->addProduct(QStringLiteral("Sól")) > 0);
    QVERIFY(openWindow(false));
    const QString before = databaseText(db());
    compose([&](MenuComposerWindow &composer) {
        QCOMPARE(composer.objectName(), QStringLiteral("NowyKarmilonB"));
        auto *tabs = field<QTabWidget>(&composer, QStringLiteral("composerTabs"));
        QVERIFY(tabs->isTabEnabled(1));
        QCOMPARE(field<QPushButton>(&composer, QStringLiteral("cancelButton"))->text(),
                 QStringLiteral("&Anuluj"));
        auto *lines = field<GridView>(&composer, QStringLiteral("menuLines"));
        QCOMPARE(lines->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Cena"));
        QCOMPARE(lines->model()->headerData(5, Qt::Horizontal).toString(),
                 QStringLiteral("Wartość"));
        // Only what the store holds; without meals only "Porcja:" is shown.
        auto *warehouse = field<GridView>(&composer, QStringLiteral("warehouseList"));
        QCOMPARE(warehouse->model()->rowCount(), 2);
        QVERIFY(!field<QLineEdit>(&composer, QStringLiteral("mealCost1"))->isVisibleTo(&composer));
        QVERIFY(field<QLineEdit>(&composer, QStringLiteral("portionCost"))->isVisibleTo(&composer));

        composer.chooseDate(QStringLiteral("2026-03-10"));
        tabs->setCurrentIndex(1);
        QString refused;
        addLine(composer, 1, QStringLiteral("10,5"), 0, &refused);
        QCOMPARE(refused, moreThanStock);
        addLine(composer, 1, QStringLiteral("4"), 0);
        QVERIFY(!field<QToolButton>(&composer, QStringLiteral("calendarButton"))->isEnabled());
        addLine(composer, 1, QStringLiteral("2"), 1);
        addLine(composer, 0, QStringLiteral("1,5"), 0);
        QCOMPARE(lines->model()->rowCount(), 3);
        QCOMPARE(warehouse->model()->index(1, 2).data().toString(), QStringLiteral("9,00"));
        QCOMPARE(field<QLineEdit>(&composer, QStringLiteral("totalCost"))->text(),
                 QStringLiteral("17,50"));
        QVERIFY(databaseText(db()) != before);
        QTest::mouseClick(field<QPushButton>(&composer, QStringLiteral("cancelButton")),
                          Qt::LeftButton);
    });
    QCOMPARE(databaseText(db()), before);
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("clearCardsButton"))->isEnabled());
}

void TestIssuingComposerWindow::savedMenuIsClosedAndTheCardsStay()
{
    deliver(QStringLiteral("Mleko"), 10, 2.0f);
    QVERIFY(openWindow(true));
    m_prompter.answer(true);  // close the menu
    m_prompter.answer(false); // no template of the second meal
    compose([&](MenuComposerWindow &composer) {
        composer.chooseDate(QStringLiteral("2026-03-10"));
        field<QTabWidget>(&composer, QStringLiteral("composerTabs"))->setCurrentIndex(1);
        field<GridView>(&composer, QStringLiteral("warehouseList"))->selectRow(0);
        whileModal(
            [&] {
                QTest::mouseClick(field<QPushButton>(&composer, QStringLiteral("addLineButton")),
                                  Qt::LeftButton);
            },
            [&](QDialog &dialog) {
                auto *meal = field<QComboBox>(&dialog, QStringLiteral("mealField"));
                QVERIFY(meal->isVisibleTo(&dialog));
                meal->setCurrentIndex(1);
                type(field<QLineEdit>(&dialog, QStringLiteral("quantityField")),
                     QStringLiteral("3"));
                QTest::mouseClick(field<QPushButton>(&dialog, QStringLiteral("addButton")),
                                  Qt::LeftButton);
            });
        field<QTabWidget>(&composer, QStringLiteral("composerTabs"))->setCurrentIndex(0);
        for (int m = 1; m <= 3; ++m)
            type(field<QPlainTextEdit>(&composer, QStringLiteral("dishes%1").arg(m)),
                 QStringLiteral("Danie %1").arg(m));
        type(field<QLineEdit>(&composer, QStringLiteral("children2")), QStringLiteral("2"));
        field<QCheckBox>(&composer, QStringLiteral("asTemplate2"))->setChecked(true);
        QTest::mouseClick(field<QPushButton>(&composer, QStringLiteral("saveButton")),
                          Qt::LeftButton);
        QVERIFY(!composer.isVisible());
    });
    QCOMPARE(m_prompter.texts(),
             (QStringList{closeQuestion, QStringLiteral("Czy zapisać Obiad do bazy wzorców ?")}));
    QCOMPARE(db().scalar(QStringLiteral("SELECT CzyEdit || '/' || Numer || '/' || KO FROM "
                                        "K_Karmilony"))
                 .toString(),
             QStringLiteral("0/1/6.0"));
    QVERIFY(!m_window->findChild<QPushButton *>(QStringLiteral("clearCardsButton"))->isEnabled());
    bool ok = false;
    QVERIFY(LedgerConsistency::findMismatches(db(), &ok).isEmpty());
    QVERIFY(ok);
}

void TestIssuingComposerWindow::templateDescriptions()
{
    deliver(QStringLiteral("Mleko"), 10, 2.0f);
    for (const char *text : {"Kakao", "Kawa zbożowa", "Herbata"})
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_WzorP1 (Opis) VALUES (?)"),
                          {QString::fromUtf8(text)}));
    QVERIFY(openWindow(true));
    const QString before = databaseText(db());
    m_prompter.answer(true);
    compose([&](MenuComposerWindow &composer) {
        auto *frame = field<QGroupBox>(&composer, QStringLiteral("mealFrame1"));
        auto *dishes = field<QPlainTextEdit>(&composer, QStringLiteral("dishes1"));
        QCOMPARE(frame->title(), QStringLiteral("Śniadanie (1/3)"));
        const auto click = [&](const char *name) {
            QTest::mouseClick(field<QToolButton>(&composer, QString::fromLatin1(name)),
                              Qt::LeftButton);
        };
        click("nextTemplate1");
        click("nextTemplate1");
        click("nextTemplate1");
        QCOMPARE(frame->title(), QStringLiteral("Śniadanie (3/3)"));
        QCOMPARE(dishes->toPlainText(), QStringLiteral("Herbata"));
        click("previousTemplate1");
        QCOMPARE(dishes->toPlainText(), QStringLiteral("Kawa zbożowa"));
        click("deleteTemplate1");
        QCOMPARE(frame->title(), QStringLiteral("Śniadanie (1/2)"));
        QCOMPARE(dishes->toPlainText(), QStringLiteral("Kakao"));
        QVERIFY(field<QCheckBox>(&composer, QStringLiteral("asTemplate1"))->isVisibleTo(&composer));
        QTest::keyClick(&composer, Qt::Key_Escape);
    });
    QCOMPARE(m_prompter.texts(),
             QStringList{QStringLiteral("Czy usunąć wskazany wzorzec posiłku Śniadanie ?")});
    // The deleted template comes back with the cancelled window.
    QCOMPARE(databaseText(db()), before);
}

// A product whose stock rounds to 0,00 at every price: no price is offered and "&Dodaj" does
// nothing.
void TestIssuingComposerWindow::nothingToOfferAddsNothing()
{
    deliver(QStringLiteral("Szafran"), 0.004f, 250.0f);
    QVERIFY(openWindow(false));
    const QString before = databaseText(db());
    compose([&](MenuComposerWindow &composer) {
        composer.chooseDate(QStringLiteral("2026-03-10"));
        field<GridView>(&composer, QStringLiteral("warehouseList"))->selectRow(0);
        bool stayed = false;
        whileModal(
            [&] {
                QTest::mouseClick(field<QPushButton>(&composer, QStringLiteral("addLineButton")),
                                  Qt::LeftButton);
            },
            [&](QDialog &dialog) {
                QCOMPARE(field<GridView>(&dialog, QStringLiteral("priceList"))->model()->rowCount(),
                         0);
                QVERIFY(
                    !field<QComboBox>(&dialog, QStringLiteral("mealField"))->isVisibleTo(&dialog));
                type(field<QLineEdit>(&dialog, QStringLiteral("quantityField")),
                     QStringLiteral("1"));
                QTest::mouseClick(field<QPushButton>(&dialog, QStringLiteral("addButton")),
                                  Qt::LeftButton);
                stayed = dialog.isVisible();
            });
        QVERIFY(stayed);
        QVERIFY(field<QToolButton>(&composer, QStringLiteral("calendarButton"))->isEnabled());
        QTest::keyClick(&composer, Qt::Key_Escape);
    });
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(databaseText(db()), before);
}

// Return in a field or a grid never saves (and so never issues) the menu, and ">>" without a
// valid date says why nothing is added instead of doing nothing.
void TestIssuingComposerWindow::strayKeysCommitNothing()
{
    deliver(QStringLiteral("Mleko"), 10, 2.0f);
    QVERIFY(openWindow(false));
    const QString before = databaseText(db());
    compose([&](MenuComposerWindow &composer) {
        for (const QPushButton *button : composer.findChildren<QPushButton *>())
            QVERIFY2(!button->isDefault() && !button->autoDefault(),
                     qPrintable(button->objectName()));
        auto *date = field<QLineEdit>(&composer, QStringLiteral("dateField"));
        date->clear();
        composer.chooseDate(QString());
        field<QTabWidget>(&composer, QStringLiteral("composerTabs"))->setCurrentIndex(1);
        field<GridView>(&composer, QStringLiteral("warehouseList"))->selectRow(0);
        QVERIFY(!whileModal(
            [&] {
                QTest::mouseClick(field<QPushButton>(&composer, QStringLiteral("addLineButton")),
                                  Qt::LeftButton);
            },
            [](QDialog &) {}));
        QCOMPARE(m_prompter.texts(),
                 QStringList{QStringLiteral("Niepoprawna DATA wydania posiłku - Popraw !")});
        QCOMPARE(composer.focusWidget(), date);

        date->setText(QStringLiteral("2026-03-10"));
        composer.chooseDate(date->text());
        addLine(composer, 0, QStringLiteral("4"), 0);
        field<QTabWidget>(&composer, QStringLiteral("composerTabs"))->setCurrentIndex(0);
        type(field<QPlainTextEdit>(&composer, QStringLiteral("dishes1")), QStringLiteral("Kakao"));
        for (const char *name : {"dateField", "children1", "menuLines", "warehouseList"}) {
            auto *widget = field<QWidget>(&composer, QString::fromLatin1(name));
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_Return);
            QTest::keyClick(widget, Qt::Key_Enter);
            QVERIFY2(composer.isVisible(), name);
        }
        QCOMPARE(m_prompter.texts().size(), 1);
        QTest::mouseClick(field<QPushButton>(&composer, QStringLiteral("cancelButton")),
                          Qt::LeftButton);
    });
    QCOMPARE(databaseText(db()), before);
}

QTEST_MAIN(TestIssuingComposerWindow)
#include "tst_issuingcomposerwindow.moc"
