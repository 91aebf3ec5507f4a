#include "core/database.h"
#include "reportreference.h"
#include "reports/evaluationreport.h"
#include "reports/recordingcanvas.h"
#include "testdatabase.h"
#include "warehouse/productgroups.h"

#include <QTest>

#include <memory>

namespace {

const PageSkeleton::Texts texts{QStringLiteral("Przedszkole Samorządowe nr 7 w Łodzi"),
                                QStringLiteral("Wyd. 2"), QStringLiteral("Karmilon 1.0"),
                                QDate(2026, 9, 11)};

} // namespace

// The printed evaluation of a period: the days with their figures and shares, the averages
// against the norm, the rules and the remarks, over as many pages as they need.
class TestEvaluationReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tenDays();
    void longPeriodRunsOntoMorePages();
    void periodWithoutMenusIsRefused();

private:
    Database &db() { return m_fixture->db(); }
    int addMenu(const QDate &date, const char *lunch, std::array<float, 4> nutrition)
    {
        db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, Sniadanie, Obiad, Podwieczorek, "
                                 "IleS, IleO, IleP, EE, EB, ET, EW) VALUES (?, 'Kanapki', ?, "
                                 "'Jogurt', 20, 22, 18, ?, ?, ?, ?)"),
                  {date.toString(Qt::ISODate), QString::fromUtf8(lunch), nutrition[0], nutrition[1],
                   nutrition[2], nutrition[3]});
        return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    }
    void addLine(int menu, const char *meal, int product)
    {
        QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Indeks, Ilosc) "
                                         "VALUES (?, ?, ?, 1)"),
                          {menu, product, QString::fromLatin1(meal)}));
    }
    std::unique_ptr<TestDatabase> m_fixture;
    int m_tomato = 0;
    int m_cod = 0;
    int m_yoghurt = 0;
};

void TestEvaluationReport::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Ustawienia (P1, P2, P3, PdoP) "
                                     "VALUES ('Śniadanie', 'Obiad', 'Podwieczorek', 1)")));
    m_tomato = m_fixture->addProduct(QStringLiteral("Pomidor"));
    m_cod = m_fixture->addProduct(QStringLiteral("Dorsz"));
    m_yoghurt = m_fixture->addProduct(QStringLiteral("Jogurt naturalny"));
    QVERIFY(ProductGroups::write(db(), m_tomato, FoodGroups::bit(FoodGroups::Vegetables)));
    QVERIFY(ProductGroups::write(db(), m_cod, FoodGroups::bit(FoodGroups::Fish)));
    QVERIFY(ProductGroups::write(db(), m_yoghurt, FoodGroups::bit(FoodGroups::Dairy)));
}

void TestEvaluationReport::tenDays()
{
    const int first = addMenu({2026, 9, 1}, "Ryba smażona, surówka", {1050.45f, 40, 35, 150});
    addLine(first, "A", m_tomato);
    addLine(first, "B", m_cod);
    addLine(first, "B", m_tomato);
    addLine(first, "C", m_yoghurt);
    const int second = addMenu({2026, 9, 2}, "Kotlet smażony", {900, 60, 30, 100});
    addLine(second, "A", m_tomato);
    addLine(second, "B", m_tomato);
    addMenu({2026, 9, 8}, "Naleśniki smażone", {1100, 40, 40, 150});
    addMenu({2026, 9, 9}, "Placki smażone", {1000, 40, 30, 150}); // figures, no lines yet
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, Obiad, IleO) VALUES "
                                     "('2026-09-10', 'Ryba smażona', 20)")));

    QString error;
    const std::optional<EvaluationReport> report =
        EvaluationReport::load(db(), {2026, 9, 1}, {2026, 9, 10}, texts, error);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->period().days.size(), 5);
    QCOMPARE(report->period().judgedDays, 4);
    QCOMPARE(report->pageCount(), 2);
    QCOMPARE(report->fileName(), QStringLiteral("Ocena_jadlospisu_2026-09-01_2026-09-10.pdf"));
    const QStringList days = ReportReference::pageTexts(*report, 0);
    QCOMPARE(days.first(), QStringLiteral("Ocena jadłospisu za okres 2026-09-01 – 2026-09-10"));
    QVERIFY(days.contains(QStringLiteral("1 050,5"))); // printed as the daily menu prints it
    QVERIFY(days.contains(QStringLiteral("brak wartości")));
    const QStringList rules = ReportReference::pageTexts(*report, 1);
    QVERIFY(rules.contains(QStringLiteral("brak ryby w tygodniu od 07.09.2026")));
    QVERIFY(rules.contains(
        QStringLiteral("potrawy smażone w tygodniu od 07.09.2026: 3, dozwolone najwyżej 2")));
    COMPARE_WITH_REFERENCE(ReportReference::recorded(*report),
                           QStringLiteral("evaluation_ten_days"));
}

void TestEvaluationReport::longPeriodRunsOntoMorePages()
{
    for (QDate day(2026, 9, 1); day <= QDate(2026, 10, 31); day = day.addDays(1)) {
        if (day.dayOfWeek() <= 5)
            addMenu(day, "Zupa", {1000, 40, 30, 150});
    }
    QString error;
    const std::optional<EvaluationReport> report =
        EvaluationReport::load(db(), {2026, 9, 1}, {2026, 10, 31}, texts, error);
    QVERIFY2(report, qPrintable(error));
    const int menus = int(report->period().days.size());
    QCOMPARE(menus, 44);
    // Two pages of days (40 and 4 with the averages), then 151 lines of rules, 50 a page: 3 meals
    // x 44 days lacking vegetables or fruit, 9 weeks without fish, the rules' own lines, the
    // headings and the days' remarks.
    QCOMPARE(report->pageCount(), 2 + 4);
    const QStringList second = ReportReference::pageTexts(*report, 1);
    QVERIFY(second.contains(QStringLiteral("41.")));
    QVERIFY(second.contains(QStringLiteral("Średnia:")));
    QVERIFY(!ReportReference::pageTexts(*report, 0).contains(QStringLiteral("Średnia:")));
    QVERIFY(ReportReference::pageTexts(*report, 5).contains(QStringLiteral("6/6")));
}

void TestEvaluationReport::periodWithoutMenusIsRefused()
{
    addMenu({2026, 9, 1}, "Zupa", {1000, 40, 30, 150});
    QString error;
    QVERIFY(!EvaluationReport::load(db(), {2026, 9, 2}, {2026, 9, 10}, texts, error));
    QCOMPARE(error, QStringLiteral("Brak jadłospisów w okresie 2026-09-02 – 2026-09-10."));
}

QTEST_MAIN(TestEvaluationReport)
#include "tst_evaluationreport.moc"
