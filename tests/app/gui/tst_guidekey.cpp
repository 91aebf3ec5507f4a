#include "app/gui/guidekey.h"
#include "app/gui/mainwindow.h"
#include "app/userguide.h"
#include "scriptedprompter.h"
#include "settings/gui/settingstab.h"
#include "testdatabase.h"
#include "warehouse/gui/deliverydialog.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTest>

#include <memory>

// F1 opens the user guide at the section of the window in front, as the cook sees it.
class TestGuideKey : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mainWindowOpensItsTabsSection_data();
    void mainWindowOpensItsTabsSection();
    void dialogOpensItsOwnSection();
    void unknownWindowOpensTheTop();
    void withoutThePageNothingOpens();

private:
    void pressF1();

    std::unique_ptr<TestDatabase> m_fixture;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    QList<QUrl> m_opened;
};

void TestGuideKey::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    // The main window of the tests finds the program's files in the database's folder.
    QVERIFY(QDir(m_fixture->folder()).mkpath(QStringLiteral("podrecznik")));
    QFile page(QDir(m_fixture->folder()).filePath(UserGuide::pagePath));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    m_opened.clear();
    m_window = makeMainWindow(*m_fixture, m_prompter);
    m_window->guideKey()->setOpener([this](const QUrl &url) { m_opened << url; });
    QVERIFY(showActive(m_window.get()));
}

void TestGuideKey::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

void TestGuideKey::pressF1()
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key_F1);
}

void TestGuideKey::mainWindowOpensItsTabsSection_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("section");

    QTest::newRow("menus") << 0 << QString() << QStringLiteral("karmilon");
    QTest::newRow("warehouse") << 1 << QString() << QStringLiteral("magazyn");
    QTest::newRow("settings") << 2 << QStringLiteral("nutritionPanel")
                              << QStringLiteral("ustawienia");
    QTest::newRow("suppliers") << 2 << QStringLiteral("suppliersPanel")
                               << QStringLiteral("ustawienia-dostawcy");
    QTest::newRow("allergens") << 2 << QStringLiteral("allergenPolicyPanel")
                               << QStringLiteral("ustawienia-alergeny");
    QTest::newRow("rates") << 2 << QStringLiteral("foodRatesPanel")
                           << QStringLiteral("ustawienia-stawki");
}

void TestGuideKey::mainWindowOpensItsTabsSection()
{
    QFETCH(int, tab);
    QFETCH(QString, page);
    QFETCH(QString, section);

    m_window->tabs()->setCurrentIndex(tab);
    if (!page.isEmpty()) {
        auto *inner = m_window->settingsTab()->findChild<QTabWidget *>(QStringLiteral("innerTabs"));
        QVERIFY(inner);
        QWidget *shown = inner->findChild<QWidget *>(page);
        QVERIFY(shown);
        inner->setCurrentWidget(shown);
    }
    QApplication::processEvents();
    pressF1();
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().toLocalFile(),
             QDir(m_fixture->folder()).filePath(UserGuide::pagePath));
    QCOMPARE(m_opened.first().fragment(), section);
}

void TestGuideKey::dialogOpensItsOwnSection()
{
    DeliveryDialog dialog(m_fixture->db(), m_prompter, QDate(2026, 12, 13), nullptr,
                          m_window.get());
    QVERIFY(showActive(&dialog));
    pressF1();
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().fragment(), QStringLiteral("dostawa"));
}

void TestGuideKey::unknownWindowOpensTheTop()
{
    QDialog dialog(m_window.get());
    dialog.setObjectName(QStringLiteral("DrukarkaD"));
    QVERIFY(showActive(&dialog));
    pressF1();
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(!m_opened.first().hasFragment());
    QCOMPARE(m_opened.first().toLocalFile(),
             QDir(m_fixture->folder()).filePath(UserGuide::pagePath));
}

void TestGuideKey::withoutThePageNothingOpens()
{
    QVERIFY(QFile::remove(QDir(m_fixture->folder()).filePath(UserGuide::pagePath)));
    pressF1();
    QVERIFY(m_opened.isEmpty());
}

QTEST_MAIN(TestGuideKey)
#include "tst_guidekey.moc"
