#include "app/gui/mainwindow.h"
#include "fieldinput.h"
#include "reports/pageskeleton.h"
#include "scriptedprompter.h"
#include "settings/gui/settingstab.h"
#include "testdatabase.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

// The institution line and the edition text printed at the top of every report are kept per
// installation, typed on the settings tab.
class TestInstitutionTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("KarmilonTest"));
        QSettings().clear();
    }
    void cleanupTestCase() { QSettings().clear(); }
    void typedTextsReachThePages();
};

void TestInstitutionTexts::typedTextsReachThePages()
{
    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(SettingsRecord::initialise(fixture.db(), QDate(2024, 3, 5)));
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window = makeMainWindow(fixture, prompter);
    QVERIFY(showActive(window.get()));
    auto *institution =
        window->settingsTab()->findChild<QLineEdit *>(QStringLiteral("institutionLine"));
    auto *edition = window->settingsTab()->findChild<QLineEdit *>(QStringLiteral("editionText"));
    QVERIFY(institution && edition);
    institution->setFocus();
    type(institution, QStringLiteral("  Przedszkole Samorządowe nr 7 w Łodzi "));
    QTest::keyClick(institution, Qt::Key_Return);
    edition->setFocus();
    type(edition, QStringLiteral("Wyd. 2"));
    QTest::keyClick(edition, Qt::Key_Return);

    const PageSkeleton::Texts texts = PageSkeleton::load(QDate(2024, 3, 5));
    QCOMPARE(texts.institution, QStringLiteral("Przedszkole Samorządowe nr 7 w Łodzi"));
    QCOMPARE(texts.edition, QStringLiteral("Wyd. 2"));
    QVERIFY(texts.footLine.startsWith(QStringLiteral("Karmilon ")));
    QVERIFY2(prompter.messages().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('|'))));
}

QTEST_MAIN(TestInstitutionTexts)
#include "tst_institutiontexts.moc"
