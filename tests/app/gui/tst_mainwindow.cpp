#include "app/gui/mainwindow.h"
#include "core/gui/gridview.h"
#include "menus/gui/menustab.h"
#include "settings/gui/settingstab.h"
#include "settings/gui/supplierspanel.h"
#include "settings/suppliers.h"
#include "warehouse/gui/warehousepresenter.h"
#include "warehouse/gui/warehousetab.h"
#include "scriptedprompter.h"
#include "testdatabase.h"
#include "windowfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

enum class Trigger
{
    ExitButton,
    Escape
};

} // namespace

Q_DECLARE_METATYPE(Trigger)

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabs();
    void exitButton();
    void exit_data();
    void exit();
    void askedAgainAfterNie_data();
    void askedAgainAfterNie();
    void emptyListsSayWhereToStart();

private:
    bool openWindow();
    void pull(Trigger trigger);

    std::unique_ptr<TestDatabase> m_database;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    m_prompter.clear();
    QVERIFY(SettingsRecord::initialise(m_database->db(), QDate(2026, 1, 5)));
    m_window = makeMainWindow(*m_database, m_prompter);
}

void TestMainWindow::cleanup()
{
    m_window.reset();
    m_database.reset();
}

bool TestMainWindow::openWindow()
{
    return showActive(m_window.get());
}

void TestMainWindow::pull(Trigger trigger)
{
    switch (trigger) {
    case Trigger::ExitButton:
        QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("exitButton")),
                          Qt::LeftButton);
        break;
    case Trigger::Escape: {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && m_window->isAncestorOf(focus) ? focus : m_window.get(),
                        Qt::Key_Escape);
        break;
    }
    }
}

void TestMainWindow::tabs()
{
    const auto *tabs = m_window->findChild<QTabWidget *>();
    QVERIFY(tabs);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    const QStringList expected{QStringLiteral("                  Karmilon  "),
                               QStringLiteral("  Magazyn  "), QStringLiteral("  Ustawienia  ")};
    QCOMPARE(captions, expected);

    QVERIFY(openWindow());
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(m_prompter.messages().isEmpty());
}

void TestMainWindow::exitButton()
{
    const auto *button = m_window->findChild<QPushButton *>(QStringLiteral("exitButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("&Koniec"));
    QVERIFY(openWindow());
    QVERIFY(button->isVisible());
}

void TestMainWindow::exit_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<bool>("reply");

    QTest::newRow("Koniec, TAK") << Trigger::ExitButton << true;
    QTest::newRow("Koniec, NIE") << Trigger::ExitButton << false;
    QTest::newRow("Esc, TAK") << Trigger::Escape << true;
    QTest::newRow("Esc, NIE") << Trigger::Escape << false;
}

void TestMainWindow::exit()
{
    QFETCH(Trigger, trigger);
    QFETCH(bool, reply);

    QVERIFY(openWindow());
    m_prompter.answer(reply);
    pull(trigger);

    QCOMPARE(m_prompter.messages().size(), 1);
    const ScriptedPrompter::Message &question = m_prompter.messages().constFirst();
    QVERIFY(question.question);
    QCOMPARE(question.text, QStringLiteral("Czy zakończyć działanie programu?"));
    QCOMPARE(question.title, QStringLiteral("Pytanie ?"));
    QCOMPARE(m_prompter.unansweredQuestions(), 0);
    // The window closes only on TAK.
    QCOMPARE(m_window->isVisible(), !reply);
}

void TestMainWindow::askedAgainAfterNie_data()
{
    QTest::addColumn<Trigger>("trigger");

    QTest::newRow("Koniec") << Trigger::ExitButton;
    QTest::newRow("Esc") << Trigger::Escape;
}

// A NIE is an answer to that one request; the next asks again.
void TestMainWindow::askedAgainAfterNie()
{
    QFETCH(Trigger, trigger);

    QVERIFY(openWindow());
    m_prompter.answer(false);
    m_prompter.answer(true);
    pull(trigger);
    QVERIFY(m_window->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    pull(trigger);

    QCOMPARE(m_prompter.messages().size(), 2);
    QCOMPARE(m_prompter.texts(),
             QStringList(2, QStringLiteral("Czy zakończyć działanie programu?")));
    QVERIFY(!m_window->isVisible());
}

// A newcomer's empty lists say what to do first; once they hold a row the hint is gone.
void TestMainWindow::emptyListsSayWhereToStart()
{
    QVERIFY(openWindow());
    GridView *stock = m_window->warehouseTab()->stockList();
    GridView *menus = m_window->menusTab()->menuList();
    auto *suppliers = m_window->findChild<QWidget *>(QStringLiteral("suppliersPanel"))
                          ->findChild<GridView *>(QStringLiteral("grid"));
    QVERIFY(suppliers);
    QCOMPARE(stock->shownHint(),
             QStringLiteral("Brak produktów. Przyjmij pierwszą dostawę przyciskiem Dostawa."));
    QVERIFY(menus->shownHint().startsWith(QStringLiteral("Brak karmilonów.")));
    QVERIFY(suppliers->shownHint().startsWith(QStringLiteral("Brak dostawców.")));

    QVERIFY(m_database->addProduct(QStringLiteral("Mąka")) > 0);
    QVERIFY(!Suppliers::save(m_database->db(), {QStringLiteral("Hurtownia")}, std::nullopt));
    m_window->warehouse()->refill();
    m_window->settingsTab()->suppliers()->refill();
    QCOMPARE(stock->shownHint(), QString());
    QCOMPARE(suppliers->shownHint(), QString());
    QVERIFY(!stock->emptyHint().isEmpty());
    QVERIFY(m_prompter.messages().isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
