#include "app/gui/mainwindow.h"
#include "core/gui/gridview.h"
#include "menus/foodrates.h"
#include "scriptedprompter.h"
#include "settings/gui/foodratespanel.h"
#include "settings/settingsrecord.h"
#include "testdatabase.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

class TestFoodRatesPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addedAsTyped();
    void refusedEntryWritesNothing_data();
    void refusedEntryWritesNothing();
    void mealSwitchedOffTakesNoShare();
    void editingARow();
    void deletingARateOfAClosedMonthAsksTwice();
    void thresholds();

private:
    FoodRatesPanel *openPage();
    QLineEdit *field(const QString &name) const { return m_panel->findChild<QLineEdit *>(name); }
    void type(const QString &from, const QString &rate, const QStringList &shares)
    {
        field(FoodRates::fromField)->setText(from);
        field(FoodRates::rateField)->setText(rate);
        for (int meal = 0; meal < 3; ++meal)
            field(FoodRates::shareFields[meal])->setText(shares.value(meal));
    }
    QString rates()
    {
        return m_database->db()
            .scalar(QStringLiteral("SELECT group_concat(OdDnia || '=' || Stawka || '/' || UdzialS "
                                   "|| '/' || UdzialO || '/' || UdzialP, ' ') FROM (SELECT * "
                                   "FROM K_Stawki ORDER BY OdDnia)"))
            .toString();
    }
    QString cell(int row, int column) const
    {
        return m_panel->grid()->model()->index(row, column).data().toString();
    }

    std::unique_ptr<TestDatabase> m_database;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    FoodRatesPanel *m_panel = nullptr;
};

void TestFoodRatesPanel::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    m_prompter.clear();
    QVERIFY(SettingsRecord::initialise(m_database->db(), QDate(2026, 1, 5)));
}

void TestFoodRatesPanel::cleanup()
{
    m_window.reset();
    m_database.reset();
}

FoodRatesPanel *TestFoodRatesPanel::openPage()
{
    m_window = makeMainWindow(*m_database, m_prompter);
    if (!showActive(m_window.get()))
        return nullptr;
    m_window->tabs()->setCurrentIndex(2);
    auto *inner = m_window->findChild<QTabWidget *>(QStringLiteral("innerTabs"));
    m_panel = m_window->findChild<FoodRatesPanel *>(QStringLiteral("foodRatesPanel"));
    if (!inner || !m_panel)
        return nullptr;
    inner->setCurrentWidget(m_panel);
    if (inner->tabText(inner->currentIndex()) != QLatin1String("Stawki"))
        return nullptr;
    QCoreApplication::processEvents();
    return m_panel;
}

void TestFoodRatesPanel::addedAsTyped()
{
    QVERIFY(openPage());
    QCOMPARE(m_panel->grid()->model()->headerData(3, Qt::Horizontal).toString(),
             QStringLiteral("Śniadanie [%]"));
    type(QStringLiteral("2026-09-01"), QStringLiteral("12,5"),
         {QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("25")});
    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(rates(), QStringLiteral("2026-09-01=12.5/25.0/50.0/25.0"));
    QCOMPARE(m_panel->grid()->model()->rowCount(), 1);
    QCOMPARE(cell(0, 1), QStringLiteral("2026-09-01"));
    QCOMPARE(cell(0, 2), QStringLiteral("12,50"));
    QCOMPARE(cell(0, 4), QStringLiteral("50,00"));
    QVERIFY(field(FoodRates::fromField)->text().isEmpty());
}

void TestFoodRatesPanel::refusedEntryWritesNothing_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("rate 0") << "2026-09-01"
                            << "0" << FoodRates::notAboveZeroRefusal << FoodRates::rateField;
    QTest::newRow("rate above 1 000")
        << "2026-09-01"
        << "1500" << FoodRates::tooLargeRefusal << FoodRates::rateField;
    QTest::newRow("no date") << "1 września"
                             << "12" << FoodRates::badDateRefusal << FoodRates::fromField;
}

void TestFoodRatesPanel::refusedEntryWritesNothing()
{
    QFETCH(QString, from);
    QFETCH(QString, rate);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QVERIFY(openPage());
    type(from, rate, {QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("25")});
    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);
    QCOMPARE(m_prompter.texts(), QStringList{message});
    QCOMPARE(rates(), QString());
    QCOMPARE(QApplication::focusWidget(), field(focus));
    // The fields keep what was typed, to be corrected.
    QCOMPARE(field(FoodRates::rateField)->text(), rate);
}

void TestFoodRatesPanel::mealSwitchedOffTakesNoShare()
{
    QVERIFY(m_database->db().exec(QStringLiteral("UPDATE K_Ustawienia SET P3=NULL")));
    QVERIFY(openPage());
    QVERIFY(!field(FoodRates::shareFields[2])->isEnabled());
    QCOMPARE(m_panel->grid()->model()->headerData(5, Qt::Horizontal).toString(),
             QStringLiteral("III Posiłek (wył.) [%]"));
    type(QStringLiteral("2026-09-01"), QStringLiteral("10"),
         {QStringLiteral("40"), QStringLiteral("60"), QStringLiteral("25")});
    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(rates(), QStringLiteral("2026-09-01=10.0/40.0/60.0/0.0"));
}

void TestFoodRatesPanel::editingARow()
{
    ScriptedPrompter silent;
    QVERIFY(!FoodRates::save(m_database->db(), silent, {"2026-09-01", "12", {"25", "50", "25"}},
                             {true, true, true}, std::nullopt, QDate(2026, 1, 1)));
    QVERIFY(openPage());
    m_panel->grid()->selectRow(0);
    m_panel->startEditing();
    QCOMPARE(field(FoodRates::rateField)->text(), QStringLiteral("12,00"));
    QCOMPARE(field(FoodRates::shareFields[1])->text(), QStringLiteral("50,00"));
    field(FoodRates::rateField)->setText(QStringLiteral("12,40"));
    QTest::mouseClick(m_panel->saveButton(), Qt::LeftButton);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(rates(), QStringLiteral("2026-09-01=12.3999996185303/25.0/50.0/25.0"));
    QVERIFY(!m_panel->isEditing());
}

// A closed menu of a month long past took its rate from the row deleted: the window asks
// whether to delete at all, then whether to change a settled month.
void TestFoodRatesPanel::deletingARateOfAClosedMonthAsksTwice()
{
    ScriptedPrompter silent;
    for (const auto &[from, rate] : {std::pair{"2020-01-01", "12"}, std::pair{"2020-05-01", "13"}})
        QVERIFY(!FoodRates::save(
            m_database->db(), silent,
            {QString::fromLatin1(from), QString::fromLatin1(rate), {"25", "50", "25"}},
            {true, true, true}, std::nullopt, QDate(2020, 1, 1)));
    QVERIFY(m_database->db().exec(
        QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES ('2020-05-04', 0)")));
    QVERIFY(openPage());
    m_panel->grid()->selectRow(1);
    m_prompter.answer(true);
    m_prompter.answer(false);
    QTest::mouseClick(m_panel->deleteButton(), Qt::LeftButton);
    QCOMPARE(m_prompter.texts(),
             (QStringList{FoodRates::deleteQuestion,
                          FoodRates::settledMonthsQuestion(QDate(2020, 5, 4))}));
    QCOMPARE(m_panel->grid()->model()->rowCount(), 2);

    m_prompter.clear();
    m_prompter.answer(true);
    m_prompter.answer(true);
    m_panel->grid()->selectRow(1);
    QTest::mouseClick(m_panel->deleteButton(), Qt::LeftButton);
    QCOMPARE(m_prompter.messages().size(), 2);
    QCOMPARE(rates(), QStringLiteral("2020-01-01=12.0/25.0/50.0/25.0"));
    QCOMPARE(m_panel->grid()->model()->rowCount(), 1);
}

void TestFoodRatesPanel::thresholds()
{
    QVERIFY(openPage());
    QCOMPARE(m_panel->nearThreshold()->text(), QStringLiteral("5"));
    QCOMPARE(m_panel->farThreshold()->text(), QStringLiteral("15"));
    auto *save = m_panel->findChild<QPushButton *>(QStringLiteral("saveThresholdsButton"));
    m_panel->nearThreshold()->setText(QStringLiteral("20"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(m_prompter.texts(), QStringList{FoodRates::thresholdsRefusal});
    QCOMPARE(FoodRates::thresholds(m_database->db())->near, 5.0f);
    m_prompter.clear();
    m_panel->nearThreshold()->setText(QStringLiteral("4"));
    m_panel->farThreshold()->setText(QStringLiteral("12,5"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(FoodRates::thresholds(m_database->db())->far, 12.5f);
}

QTEST_MAIN(TestFoodRatesPanel)
#include "tst_foodratespanel.moc"
