#include "core/programsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The settings are looked for under the configuration folder the test gives the process, so
// that the user's own are never touched.
class TestProgramSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void settingsLiveInAFolderNamedAfterTheProgram();
    void dataFolderKeepsItsPlace();
    void formerSettingsMovedOnce();

private:
    QString configFolder() const { return m_config.path(); }
    QTemporaryDir m_config;
};

void TestProgramSettings::initTestCase()
{
    QVERIFY(m_config.isValid());
    // QSettings reads its base folder once, at its first use in the process.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestProgramSettings::init()
{
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Karmilon"));
    QDir(configFolder()).removeRecursively();
    QDir().mkpath(configFolder());
}

void TestProgramSettings::settingsLiveInAFolderNamedAfterTheProgram()
{
    ProgramSettings::nameProgram();
    QSettings settings;
    settings.setValue(QStringLiteral("update/server"), QStringLiteral("https://example.org"));
    settings.sync();
    QCOMPARE(settings.fileName(), configFolder() + QStringLiteral("/Karmilon/Karmilon.conf"));
    QVERIFY(QFile::exists(configFolder() + QStringLiteral("/Karmilon/Karmilon.conf")));
    QVERIFY(!QFile::exists(configFolder() + QStringLiteral("/Unknown Organization")));
}

void TestProgramSettings::dataFolderKeepsItsPlace()
{
    const QString before = ProgramSettings::perUserDataFolder();
    QCOMPARE(QDir(before).dirName(), QStringLiteral("Karmilon"));
    ProgramSettings::nameProgram();
    QCOMPARE(ProgramSettings::perUserDataFolder(), before);
}

void TestProgramSettings::formerSettingsMovedOnce()
{
    const QString formerFile =
        configFolder() + QStringLiteral("/Unknown Organization/Karmilon.conf");
    {
        // Written as the program did before it named its organisation.
        QSettings former;
        QCOMPARE(former.fileName(), formerFile);
        former.setValue(QStringLiteral("update/server"), QStringLiteral("https://stary.pl"));
        former.setValue(QStringLiteral("kopie/automatyczne"), false);
        former.setValue(QStringLiteral("raporty/Instytucja"), QStringLiteral("Przedszkole nr 5"));
    }
    ProgramSettings::nameProgram();
    QVERIFY(ProgramSettings::moveFormerSettings());
    {
        QSettings moved;
        QCOMPARE(moved.value(QStringLiteral("update/server")).toString(),
                 QStringLiteral("https://stary.pl"));
        QCOMPARE(moved.value(QStringLiteral("kopie/automatyczne"), true).toBool(), false);
        QCOMPARE(moved.value(QStringLiteral("raporty/Instytucja")).toString(),
                 QStringLiteral("Przedszkole nr 5"));
        moved.setValue(QStringLiteral("update/server"), QStringLiteral("https://nowy.pl"));
    }
    QVERIFY(!QFile::exists(formerFile));

    // Once moved, settings found again in the old place never overwrite the new ones.
    {
        QSettings stray(QSettings::NativeFormat, QSettings::UserScope,
                        ProgramSettings::formerOrganisation, QStringLiteral("Karmilon"));
        stray.setValue(QStringLiteral("update/server"), QStringLiteral("https://stary.pl"));
    }
    QVERIFY(!ProgramSettings::moveFormerSettings());
    QCOMPARE(QSettings().value(QStringLiteral("update/server")).toString(),
             QStringLiteral("https://nowy.pl"));
}

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "tst_programsettings.moc"
