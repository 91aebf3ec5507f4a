#include "app/userguide.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestUserGuide : public QObject
{
    Q_OBJECT

private slots:
    void sectionOfTheWindowInFront_data();
    void sectionOfTheWindowInFront();
    void everySectionIsOnThePage();
    void pageFoundInTheFirstFolderHoldingIt();
};

void TestUserGuide::sectionOfTheWindowInFront_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("section");

    const auto names = [](const char *list) {
        return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    QTest::newRow("menus tab") << names("menuList menusTab tabs form Karmilon")
                               << QStringLiteral("karmilon");
    QTest::newRow("warehouse tab")
        << names("stockList warehouseTab Karmilon") << QStringLiteral("magazyn");
    QTest::newRow("settings tab") << names("nutritionPanel settingsTab Karmilon")
                                  << QStringLiteral("ustawienia");
    QTest::newRow("settings page inside the tab")
        << names("supplierGrid suppliersPanel settingsTab Karmilon")
        << QStringLiteral("ustawienia-dostawcy");
    QTest::newRow("allergens page") << names("allergenPolicyPanel settingsTab Karmilon")
                                    << QStringLiteral("ustawienia-alergeny");
    QTest::newRow("rates page") << names("foodRatesPanel settingsTab Karmilon")
                                << QStringLiteral("ustawienia-stawki");
    QTest::newRow("delivery") << names("quantityField Dostawa") << QStringLiteral("dostawa");
    QTest::newRow("product editor") << names("PoprawM") << QStringLiteral("produkt");
    QTest::newRow("composer, planning")
        << names("composerTabs NowyKarmilon") << QStringLiteral("komponowanie");
    QTest::newRow("composer, issuing") << names("NowyKarmilonB") << QStringLiteral("komponowanie");
    QTest::newRow("templates") << names("WzorKarmilon") << QStringLiteral("wzorce");
    QTest::newRow("issue") << names("issueLines WydajZMag") << QStringLiteral("wydanie");
    QTest::newRow("order") << names("Zamawianie") << QStringLiteral("zamawianie");
    QTest::newRow("register") << names("RejestrDostaw") << QStringLiteral("rejestr-dostaw");
    QTest::newRow("correction") << names("KorektaM") << QStringLiteral("korekta");
    QTest::newRow("stocktaking") << names("countGrid SpisZNatury")
                                 << QStringLiteral("spis-z-natury");
    QTest::newRow("e-invoice") << names("DostawaZFaktury") << QStringLiteral("dostawa-z-faktury");
    QTest::newRow("daily menu preview")
        << names("sheetArea DrukKarmilonDzien") << QStringLiteral("podglad-wydruku");
    QTest::newRow("stock card preview")
        << names("DrukKartoteka") << QStringLiteral("podglad-wydruku");
    QTest::newRow("order preview") << names("DrukZamowienie") << QStringLiteral("podglad-wydruku");
    // A window the guide does not describe opens the page at its top.
    QTest::newRow("message window") << names("KomUwagaFrm") << QString();
    QTest::newRow("printer choice") << names("DrukarkaD") << QString();
    QTest::newRow("nothing in front") << QStringList() << QString();
}

void TestUserGuide::sectionOfTheWindowInFront()
{
    QFETCH(QStringList, names);
    QFETCH(QString, section);
    QCOMPARE(UserGuide::sectionFor(names), section);
}

void TestUserGuide::everySectionIsOnThePage()
{
    QFile page(QStringLiteral(KARMILON_TEST_DIR "/../docs/") + UserGuide::pagePath);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const QStringList windows{QStringLiteral("menusTab"),
                              QStringLiteral("warehouseTab"),
                              QStringLiteral("settingsTab"),
                              QStringLiteral("suppliersPanel"),
                              QStringLiteral("allergenPolicyPanel"),
                              QStringLiteral("foodRatesPanel"),
                              QStringLiteral("Dostawa"),
                              QStringLiteral("PoprawM"),
                              QStringLiteral("NowyKarmilon"),
                              QStringLiteral("WzorKarmilon"),
                              QStringLiteral("WydajZMag"),
                              QStringLiteral("Zamawianie"),
                              QStringLiteral("RejestrDostaw"),
                              QStringLiteral("KorektaM"),
                              QStringLiteral("SpisZNatury"),
                              QStringLiteral("DostawaZFaktury"),
                              QStringLiteral("DrukMagazyn")};
    for (const QString &window : windows) {
        const QString section = UserGuide::sectionFor({window});
        QVERIFY2(!section.isEmpty(), qPrintable(window));
        QVERIFY2(html.contains(QStringLiteral("id=\"%1\"").arg(section)),
                 qPrintable(QStringLiteral("no section %1 for %2").arg(section, window)));
    }
}

void TestUserGuide::pageFoundInTheFirstFolderHoldingIt()
{
    QTemporaryDir installed;
    QTemporaryDir buildTree;
    QTemporaryDir empty;
    for (const QTemporaryDir *dir : {&installed, &buildTree}) {
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("podrecznik")));
        QFile page(QDir(dir->path()).filePath(UserGuide::pagePath));
        QVERIFY(page.open(QIODevice::WriteOnly));
    }
    const QString installedPage = QDir(installed.path()).filePath(UserGuide::pagePath);
    const QString buildPage = QDir(buildTree.path()).filePath(UserGuide::pagePath);

    QUrl url = UserGuide::pageUrl({empty.path(), installed.path(), buildTree.path()},
                                  QStringLiteral("magazyn"));
    QCOMPARE(url.toLocalFile(), installedPage);
    QCOMPARE(url.fragment(), QStringLiteral("magazyn"));

    url = UserGuide::pageUrl({buildTree.path()}, QString());
    QCOMPARE(url.toLocalFile(), buildPage);
    QVERIFY(!url.hasFragment());

    QVERIFY(!UserGuide::pageUrl({empty.path()}, QStringLiteral("magazyn")).isValid());
    QVERIFY(!UserGuide::pageUrl({}, QString()).isValid());
}

QTEST_MAIN(TestUserGuide)
#include "tst_userguide.moc"
