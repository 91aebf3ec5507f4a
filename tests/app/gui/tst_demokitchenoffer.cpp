#include "app/demokitchen.h"
#include "app/gui/demokitchenoffer.h"
#include "core/databasefile.h"
#include "scriptedprompter.h"
#include "settings/settingsrecord.h"
#include "testdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QStringList programFolders{QStringLiteral(KARMILON_TEST_DIR "/../data")};
}

class TestDemoKitchenOffer : public QObject
{
    Q_OBJECT

private slots:
    void askedOnceAndDeclined();
    void notOfferedToAKitchenInUse();
    void builtBesideTheDataFolder();
};

void TestDemoKitchenOffer::askedOnceAndDeclined()
{
    TestDatabase fixture;
    QVERIFY(SettingsRecord::initialise(fixture.db(), QDate(2026, 12, 13)));
    ScriptedPrompter prompter;
    prompter.answer(false);
    QCOMPARE(DemoKitchenOffer::offer(fixture.db(), prompter, fixture.folder(), programFolders,
                                     nullptr, false),
             QString());
    QCOMPARE(prompter.texts(), QStringList{DemoKitchen::offerQuestion});
    // The next start asks nothing, and nothing was built.
    QCOMPARE(DemoKitchenOffer::offer(fixture.db(), prompter, fixture.folder(), programFolders,
                                     nullptr, false),
             QString());
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY(!QFileInfo::exists(QDir(fixture.folder()).filePath(DemoKitchen::folderName)));
}

void TestDemoKitchenOffer::notOfferedToAKitchenInUse()
{
    TestDatabase fixture;
    QVERIFY(SettingsRecord::initialise(fixture.db(), QDate(2026, 12, 13)));
    QVERIFY(fixture.addProduct(QStringLiteral("Mąka")) > 0);
    ScriptedPrompter prompter;
    QVERIFY(!DemoKitchen::offerWanted(fixture.db()));
    DemoKitchenOffer::offer(fixture.db(), prompter, fixture.folder(), programFolders, nullptr,
                            false);
    QVERIFY(prompter.messages().isEmpty());
}

// The kitchen goes into a folder of its own; the cook's own database stays empty.
void TestDemoKitchenOffer::builtBesideTheDataFolder()
{
    TestDatabase fixture;
    QVERIFY(SettingsRecord::initialise(fixture.db(), QDate(2026, 12, 13)));
    ScriptedPrompter prompter;
    prompter.answer(true);
    prompter.answer(false);
    const QString folder = DemoKitchenOffer::offer(fixture.db(), prompter, fixture.folder(),
                                                   programFolders, nullptr, false);
    QCOMPARE(folder, QDir(fixture.folder()).filePath(DemoKitchen::folderName));
    QVERIFY(QFileInfo::exists(DatabaseFile(folder).databasePath()));
    QCOMPARE(prompter.texts(),
             (QStringList{DemoKitchen::offerQuestion,
                          DemoKitchenOffer::openQuestion.arg(QDir::toNativeSeparators(folder))}));
    QCOMPARE(fixture.db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn")).toInt(), 0);

    // Offered again in another empty database beside it: the kitchen there is kept and offered.
    TestDatabase other;
    ScriptedPrompter again;
    again.answer(true);
    again.answer(false);
    QCOMPARE(DemoKitchenOffer::offer(other.db(), again, fixture.folder(), programFolders, nullptr,
                                     false),
             QString());
    QCOMPARE(again.texts().last(),
             DemoKitchenOffer::existingQuestion.arg(QDir::toNativeSeparators(folder)));
}

QTEST_MAIN(TestDemoKitchenOffer)
#include "tst_demokitchenoffer.moc"
