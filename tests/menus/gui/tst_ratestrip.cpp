#include "core/database.h"
#include "menus/foodrates.h"
#include "menus/gui/mealtemplateswindow.h"
#include "menus/gui/menucomposerwindow.h"
#include "menus/gui/menuissuedialog.h"
#include "menus/gui/ratestrip.h"
#include "menus/mealtemplates.h"
#include "menus/menuissue.h"
#include "scriptedprompter.h"
#include "settings/settingsrecord.h"
#include "testdatabase.h"
#include "warehouse/delivery.h"
#include "windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using Costs = std::array<double, 3>;

class TestRateStrip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dayAgainstItsRate_data();
    void dayAgainstItsRate();
    void thresholdsFromTheSettings();
    void composerFollowsTheCounts();
    void issueDialogAtStockPrices();
    void templatesWindowFollowsTheCounts();

private:
    Database &db() { return m_fixture->db(); }
    void addRate(const char *from, const char *rate)
    {
        ScriptedPrompter silent;
        QVERIFY(
            !FoodRates::save(db(), silent,
                             {QString::fromLatin1(from),
                              QString::fromLatin1(rate),
                              {QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("25")}},
                             {true, true, true}, std::nullopt, QDate(2026, 1, 1)));
    }
    std::unique_ptr<TestDatabase> m_fixture;
    ScriptedPrompter m_prompter;
};

void TestRateStrip::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(SettingsRecord::initialise(db(), QDate(2026, 3, 5)));
    m_prompter.clear();
}

void TestRateStrip::cleanup()
{
    m_fixture.reset();
}

void TestRateStrip::dayAgainstItsRate_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<Costs>("costs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour"); // invalid: the window's own
    // 12,00 from March, 10,00 before it; 25 / 50 / 25 %.
    QTest::newRow("at the rate") << "2026-03-02" << Costs{3, 6, 3}
                                 << "Stawka: 12,00 (Śniadanie 3,00, Obiad 6,00, Podwieczorek "
                                    "3,00), różnica: 0,00"
                                 << RateStrip::colour(FoodRates::Standing::Within);
    QTest::newRow("a grosz under") << "2026-03-02" << Costs{3, 5.99, 3}
                                   << "Stawka: 12,00 (Śniadanie 3,00, Obiad 6,00, Podwieczorek "
                                      "3,00), różnica: +0,01"
                                   << RateStrip::colour(FoodRates::Standing::Within);
    QTest::newRow("10 % over the old rate")
        << "2026-02-27" << Costs{2.5, 6, 2.5}
        << "Stawka: 10,00 (Śniadanie 2,50, Obiad 5,00, Podwieczorek 2,50), różnica: -1,00"
        << RateStrip::colour(FoodRates::Standing::Beyond);
    QTest::newRow("far under") << "2026-03-02" << Costs{2, 4, 2}
                               << "Stawka: 12,00 (Śniadanie 3,00, Obiad 6,00, Podwieczorek "
                                  "3,00), różnica: +4,00"
                               << RateStrip::colour(FoodRates::Standing::Far);
    QTest::newRow("before any rate")
        << "2025-12-31" << Costs{3, 6, 3} << "Stawka: brak stawki" << QColor();
    QTest::newRow("no day yet") << "" << Costs{3, 6, 3} << "" << QColor();
}

void TestRateStrip::dayAgainstItsRate()
{
    QFETCH(QString, day);
    QFETCH(Costs, costs);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    addRate("2026-01-01", "10");
    addRate("2026-03-01", "12");
    RateStrip strip(db());
    strip.showDay(day, costs);
    QCOMPARE(strip.label()->text(), text);
    QCOMPARE(strip.label()->palette().color(QPalette::Window),
             colour.isValid() ? colour : strip.palette().color(QPalette::Window));
}

void TestRateStrip::thresholdsFromTheSettings()
{
    addRate("2026-01-01", "10");
    QVERIFY(!FoodRates::setThresholds(db(), QStringLiteral("1"), QStringLiteral("3")));
    RateStrip strip(db());
    strip.showDay(QStringLiteral("2026-03-02"), std::array<float, 3>{2.5f, 5.2f, 2.5f});
    QCOMPARE(strip.comparison().standing, FoodRates::Standing::Beyond);
    strip.showDay(QStringLiteral("2026-03-02"), std::array<float, 3>{2.5f, 5.4f, 2.5f});
    QCOMPARE(strip.comparison().standing, FoodRates::Standing::Far);
}

// The composer sets the rate beside its costs per portion and follows every count typed.
void TestRateStrip::composerFollowsTheCounts()
{
    addRate("2026-01-01", "10");
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Ustawienia SET CzyPlanowanie=1")));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, "
                                     "Round, LastCena) VALUES ('Mąka', 'kg', 50, 0, 0, 3)")));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit, IleS, IleO) "
                                     "VALUES ('2026-03-09', -1, 10, 10)")));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                     "Wydane, Zamowione) VALUES (1, 1, 10, 3, 'B', 0, -1)")));
    SettingsRecord settings(db());
    QVERIFY(settings.load());
    MenuComposerWindow composer(db(), m_prompter, settings, QStringLiteral("2026-03-09"));
    QVERIFY(showActive(&composer));
    auto *strip = composer.findChild<RateStrip *>(QStringLiteral("rateStrip"));
    QVERIFY(strip);
    QVERIFY(strip->isVisible());
    // 30,00 for 10 portions of lunch: 3,00 against 5,00.
    QCOMPARE(strip->comparison().dayCost, 3.0);
    QCOMPARE(strip->comparison().difference, 7.0);
    QCOMPARE(strip->comparison().standing, FoodRates::Standing::Far);
    auto *children = composer.findChild<QLineEdit *>(MenuComposer::childrenField(1));
    QVERIFY(children);
    children->clear();
    QTest::keyClicks(children, QStringLiteral("5"));
    QCOMPARE(strip->comparison().dayCost, 6.0);
    QCOMPARE(strip->comparison().difference, 4.0);
    QVERIFY(m_prompter.messages().isEmpty());
}

// The issue dialog compares the rate with the costs per portion at the stock's prices.
void TestRateStrip::issueDialogAtStockPrices()
{
    addRate("2026-01-01", "8");
    Delivery::Input input;
    input.document = QStringLiteral("FV 3");
    input.date = QStringLiteral("2026-03-01");
    input.name = QStringLiteral("Kakao");
    input.unit = QStringLiteral("kg");
    input.quantity = QStringLiteral("10");
    input.price = QStringLiteral("2");
    QVERIFY(std::holds_alternative<Delivery::Recorded>(Delivery::record(db(), input)));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit, IleS) "
                                     "VALUES ('2026-03-09', -1, 10)")));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                     "Wydane, Zamowione) VALUES (1, 1, 10, 1.5, 'A', 0, 0)")));
    MenuIssue issue(db());
    QVERIFY(!issue.begin(1));
    SettingsRecord settings(db());
    QVERIFY(settings.load());
    MenuIssueDialog dialog(issue, m_prompter,
                           {settings.mealName(1), settings.mealName(2), settings.mealName(3)});
    QVERIFY(showActive(&dialog));
    auto *strip = dialog.findChild<RateStrip *>(QStringLiteral("rateStrip"));
    QVERIFY(strip && strip->isVisible());
    // 10 kg at 2,00 for 10 breakfasts: 2,00 against 2,00, the other meals at 0.
    QCOMPARE(strip->comparison().dayCost, 2.0);
    QCOMPARE(strip->comparison().mealRate[0], 2.0);
    QCOMPARE(strip->comparison().difference, 6.0);
    issue.cancel();
}

// The templates window sets the rate of the day chosen against the templates' costs per portion.
void TestRateStrip::templatesWindowFollowsTheCounts()
{
    addRate("2026-01-01", "8");
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, "
                                     "Round, LastCena) VALUES ('Chleb', 'kg', 50, 0, 0, 10)")));
    for (int meal = 1; meal <= 3; ++meal) {
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_WzorP%1 (Opis, EE, EB, ET, EW) "
                                         "VALUES ('Kanapki', 1, 1, 1, 1)")
                              .arg(meal)));
        QVERIFY(
            db().exec(QStringLiteral("INSERT INTO K_WzorDoP%1 (IDP, IDM, Ilosc) VALUES (1, 1, 0.1)")
                          .arg(meal)));
    }
    SettingsRecord settings(db());
    QVERIFY(settings.load());
    MealTemplatesWindow window(db(), m_prompter, settings);
    QVERIFY(window.load(QStringLiteral("2026-03-09")));
    QVERIFY(showActive(&window));
    auto *strip = window.findChild<RateStrip *>(QStringLiteral("rateStrip"));
    QVERIFY(strip && strip->isVisible());
    for (int meal = 0; meal < 3; ++meal) {
        auto *children = window.findChild<QLineEdit *>(MealTemplates::childrenField(meal));
        QVERIFY(children);
        children->clear();
        QTest::keyClicks(children, QStringLiteral("10"));
    }
    // 1,00 a portion of each meal against 2,00 / 4,00 / 2,00.
    QCOMPARE(strip->comparison().dayCost, 3.0);
    QCOMPARE(strip->comparison().difference, 5.0);
    QVERIFY(strip->label()->text().startsWith(QStringLiteral("Stawka: 8,00")));
}

QTEST_MAIN(TestRateStrip)
#include "tst_ratestrip.moc"
