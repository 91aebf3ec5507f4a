#include "core/database.h"
#include "core/numbers.h"
#include "core/recordtablemodel.h"
#include "killedchild.h"
#include "menus/mealtemplates.h"
#include "menus/menuregister.h"
#include "ordering/orderlist.h"
#include "scriptedprompter.h"
#include "tablesnapshot.h"
#include "testdatabase.h"
#include "warehouse/ledgerconsistency.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTest>

#include <memory>
#include <variant>

using Day = MealTemplates::Day;

Q_DECLARE_METATYPE(MealTemplates::Day)
Q_DECLARE_METATYPE(Alignment)

namespace {

const QString day = QStringLiteral("2026-03-05");
const QString sniadanie = QStringLiteral("Śniadanie");
const QString obiad = QStringLiteral("Obiad");
const QString podwieczorek = QStringLiteral("Podwieczorek");

MealTemplates::MealNames names(const QStringList &texts)
{
    MealTemplates::MealNames result;
    for (int m = 0; m < 3; ++m) {
        if (!texts.value(m).isEmpty())
            result[m] = texts.value(m);
    }
    return result;
}

const MealTemplates::MealNames allMeals = names({sniadanie, obiad, podwieczorek});

struct TemplateLine
{
    int productId;
    double perPortion;
};

MealTemplates::SaveInput counts(int children, int staff)
{
    MealTemplates::SaveInput input;
    for (int m = 0; m < 3; ++m) {
        input.dishes[m] = QStringLiteral("danie %1").arg(m + 1);
        input.children[m] = QString::number(children);
        input.staff[m] = QString::number(staff);
    }
    return input;
}

Day dayOf(const std::variant<Refusal, Day> &result)
{
    return std::holds_alternative<Day>(result) ? std::get<Day>(result) : Day::Invalid;
}

} // namespace

class TestMealTemplates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadRefusesAMealWithoutTemplates_data();
    void loadRefusesAMealWithoutTemplates();
    void navigationStaysAtTheEnds();
    void removeKeepsTheProductsAndGoesToTheFirst();
    void capturedTemplateIsOffered();
    void killedCaptureLeavesFileAsBefore();

    void setDate_data();
    void setDate();
    void templateMenuDayTakesItsTemplates();

    void plannedQuantities_data();
    void plannedQuantities();
    void proposalOrderAndFigures();
    void nutritionFromTheTemplates();

    void count_data();
    void count();
    void refusalWritesNothing_data();
    void refusalWritesNothing();
    void saveWritesMenuAndLines();
    void linesKeepTheTemplatesProduct();
    void zeroPortionsAreSaved();
    void rebuildReplacesTheLines();
    void rebuildKeepsWhatWasOrdered();
    void dayWithoutTheFirstMealIsATemplateMenu();
    void namesWithQuotes();
    void killedSaveLeavesFileAsBefore_data();
    void killedSaveLeavesFileAsBefore();

private:
    Database &db() { return m_fixture->db(); }
    int addProduct(const QString &name, double lastPrice, int round = 7,
                   const QString &unit = QStringLiteral("kg"));
    int addTemplate(int meal, const QString &dishes, const QList<TemplateLine> &lines,
                    const QList<double> &nutrition = {100, 5, 3, 12});
    int addMenu(const QString &date, bool open, const QVariant &templateId);
    // One template a meal: the first meal's bread and butter, the second's soup, the third's
    // apples.
    std::array<int, 3> standardTemplates();
    QVariant menuValue(const QString &column);
    QString linesText();

    std::unique_ptr<TestDatabase> m_fixture;
    ScriptedPrompter m_prompter;
};

void TestMealTemplates::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    QVERIFY(m_fixture->isValid());
    m_prompter.clear();
}

void TestMealTemplates::cleanup()
{
    m_fixture.reset();
}

int TestMealTemplates::addProduct(const QString &name, double lastPrice, int round,
                                  const QString &unit)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, Round, "
                                  "LastCena) VALUES (?, ?, 0, 0, ?, ?)"),
                   {name, unit, round, lastPrice}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

int TestMealTemplates::addTemplate(int meal, const QString &dishes,
                                   const QList<TemplateLine> &lines, const QList<double> &nutrition)
{
    const QString number = QString::number(meal + 1);
    if (!db().exec(QStringLiteral("INSERT INTO K_WzorP") + number +
                       QStringLiteral(" (Opis, EE, EB, ET, EW) VALUES (?, ?, ?, ?, ?)"),
                   {dishes, nutrition.value(0), nutrition.value(1), nutrition.value(2),
                    nutrition.value(3)}))
        return 0;
    const int id = db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    for (const TemplateLine &line : lines) {
        if (!db().exec(QStringLiteral("INSERT INTO K_WzorDoP") + number +
                           QStringLiteral(" (IDP, IDM, Ilosc) VALUES (?, ?, ?)"),
                       {id, line.productId, Numbers::toStored(float(line.perPortion))}))
            return 0;
    }
    return id;
}

int TestMealTemplates::addMenu(const QString &date, bool open, const QVariant &templateId)
{
    if (!db().exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit, IDS, Sniadanie, IleS, "
                                  "IleOP) VALUES (?, ?, ?, 'z menu', 12, 3)"),
                   {date, open ? -1 : 0, templateId}))
        return 0;
    return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

std::array<int, 3> TestMealTemplates::standardTemplates()
{
    const int bread = addProduct(QStringLiteral("Chleb"), 4.0, 4);
    const int butter = addProduct(QStringLiteral("Masło"), 30.0, 7);
    const int soup = addProduct(QStringLiteral("Włoszczyzna"), 5.0, 4);
    const int apples = addProduct(QStringLiteral("Jabłka"), 3.0, 0, QStringLiteral("szt"));
    return {addTemplate(0, QStringLiteral("Chleb z masłem"), {{bread, 0.05}, {butter, 0.01}},
                        {250, 6, 10, 30}),
            addTemplate(1, QStringLiteral("Zupa jarzynowa"), {{soup, 0.1}}, {120, 3, 4, 15}),
            addTemplate(2, QStringLiteral("Jabłko"), {{apples, 1}}, {52, 0.3, 0.2, 14})};
}

QVariant TestMealTemplates::menuValue(const QString &column)
{
    return db().scalar(QStringLiteral("SELECT ") + column +
                           QStringLiteral(" FROM K_Karmilony WHERE Data=?"),
                       {day});
}

QString TestMealTemplates::linesText()
{
    std::optional<QSqlQuery> rows = db().select(
        QStringLiteral("SELECT IDP, Indeks, Ilosc, Cena, Wydane, Zamowione FROM K_Karmilon "
                       "ORDER BY Indeks, IDP"));
    QStringList text;
    while (rows && rows->next()) {
        text << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(rows->value(0).toInt())
                    .arg(rows->value(1).toString())
                    .arg(double(Numbers::fromStored(rows->value(2))))
                    .arg(double(Numbers::fromStored(rows->value(3))))
                    .arg(rows->value(4).toInt())
                    .arg(rows->value(5).toInt());
    }
    return text.join(QLatin1Char('\n'));
}

void TestMealTemplates::loadRefusesAMealWithoutTemplates_data()
{
    QTest::addColumn<QStringList>("meals");
    QTest::addColumn<QList<int>>("withTemplates");
    QTest::addColumn<QString>("message");

    const auto refusal = [](const QString &name) {
        return QStringLiteral("Brak zdefiniowanych wzorców posiłku ") + name +
               QStringLiteral(" - Przerywam !");
    };
    QTest::newRow("first meal named, no template")
        << QStringList{sniadanie, obiad, podwieczorek} << QList<int>{1, 2} << refusal(sniadanie);
    QTest::newRow("the first meal in order is told")
        << QStringList{sniadanie, obiad, podwieczorek} << QList<int>{0} << refusal(obiad);
    QTest::newRow("an unnamed meal needs none")
        << QStringList{sniadanie, QString(), podwieczorek} << QList<int>{0, 2} << QString();
    QTest::newRow("a name with an apostrophe")
        << QStringList{QStringLiteral("Drugie d'jeuner")} << QList<int>{}
        << refusal(QStringLiteral("Drugie d'jeuner"));
}

void TestMealTemplates::loadRefusesAMealWithoutTemplates()
{
    QFETCH(QStringList, meals);
    QFETCH(QList<int>, withTemplates);
    QFETCH(QString, message);

    for (const int meal : withTemplates)
        QVERIFY(addTemplate(meal, QStringLiteral("danie"), {}) > 0);
    MealTemplates templates(db(), names(meals));
    const std::optional<Refusal> refusal = templates.load();
    QCOMPARE(refusal ? refusal->message : QString(), message);
}

void TestMealTemplates::navigationStaysAtTheEnds()
{
    for (const QString &dishes :
         {QStringLiteral("pierwszy"), QStringLiteral("drugi"), QStringLiteral("trzeci")})
        QVERIFY(addTemplate(1, dishes, {}) > 0);
    MealTemplates templates(db(), names({QString(), obiad}));
    QCOMPARE(templates.load(), std::nullopt);
    QCOMPARE(templates.caption(1), QStringLiteral("Obiad (1/3)"));

    QVERIFY(!templates.previous(1));
    QCOMPARE(templates.chosen(1)->dishes, QStringLiteral("pierwszy"));
    QVERIFY(templates.next(1));
    QVERIFY(templates.next(1));
    QVERIFY(!templates.next(1));
    QCOMPARE(templates.chosen(1)->dishes, QStringLiteral("trzeci"));
    QCOMPARE(templates.caption(1), QStringLiteral("Obiad (3/3)"));
    QVERIFY(templates.previous(1));
    QCOMPARE(templates.caption(1), QStringLiteral("Obiad (2/3)"));
    // An unnamed meal has no choice to move.
    QVERIFY(!templates.next(0));
}

void TestMealTemplates::removeKeepsTheProductsAndGoesToTheFirst()
{
    const int carrot = addProduct(QStringLiteral("Marchew"), 2.0);
    const int first = addTemplate(2, QStringLiteral("pierwszy"), {{carrot, 0.1}});
    const int second = addTemplate(2, QStringLiteral("drugi"), {{carrot, 0.2}});
    MealTemplates templates(db(), names({QString(), QString(), podwieczorek}));
    QCOMPARE(templates.load(), std::nullopt);
    QVERIFY(templates.next(2));
    QCOMPARE(templates.removeQuestion(2),
             QStringLiteral("Czy usunąć wskazany wzorzec posiłku Podwieczorek ?"));
    const QString products = tableText(db(), QStringLiteral("K_WzorDoP3"));

    QCOMPARE(templates.removeChosen(2), std::nullopt);
    QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(ID) FROM K_WzorP3")).toInt(), first);
    QCOMPARE(tableText(db(), QStringLiteral("K_WzorDoP3")), products);
    QCOMPARE(templates.caption(2), QStringLiteral("Podwieczorek (1/1)"));
    QCOMPARE(templates.chosen(2)->id, first);
    QVERIFY(second != first);

    // Without any template left the meal cannot be built, and the save says so.
    QCOMPARE(templates.removeChosen(2), std::nullopt);
    QCOMPARE(templates.caption(2), QStringLiteral("Podwieczorek (0/0)"));
    QVERIFY(!templates.chosen(2));
    QCOMPARE(dayOf(templates.setDate(day)), Day::Free);
    const QString before = databaseText(db());
    const std::optional<Refusal> refusal = templates.save(counts(10, 1), m_prompter);
    QCOMPARE(refusal ? refusal->message : QString(),
             QStringLiteral("Brak zdefiniowanych wzorców posiłku Podwieczorek - Przerywam !"));
    QCOMPARE(databaseText(db()), before);
}

// What a composer keeps as a template is what this window offers, and a composer's deletion is
// one this window no longer sees.
void TestMealTemplates::capturedTemplateIsOffered()
{
    const int soup = addProduct(QStringLiteral("Włoszczyzna"), 5.0, 4);
    const int menu = addMenu(day, true, QVariant());
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Indeks, Ilosc) VALUES "
                                     "(?, ?, 'B', 2.5), (?, ?, 'A', 9)"),
                      {menu, soup, menu, soup}));
    QVERIFY(MealTemplates::capture(db(), menu, 1, QStringLiteral("Zupa"), {120, 3, 4, 15}, 10));
    QVERIFY(MealTemplates::addDescription(db(), 1, QStringLiteral("Rosół")));
    // A meal outside the three writes nothing.
    QVERIFY(!MealTemplates::capture(db(), menu, 3, QStringLiteral("Nic"), {}, 1));
    QVERIFY(!MealTemplates::addDescription(db(), -1, QStringLiteral("Nic")));

    MealTemplates templates(db(), names({QString(), obiad}));
    QCOMPARE(templates.load(), std::nullopt);
    QCOMPARE(templates.templates(1).size(), 2);
    const MealTemplates::Template captured = templates.templates(1).first();
    QCOMPARE(captured.dishes, QStringLiteral("Zupa"));
    QCOMPARE(captured.nutrition, (NutritionCost::Nutrients{120, 3, 4, 15}));
    QCOMPARE(templates.templates(1).at(1).dishes, QStringLiteral("Rosół"));
    templates.setDate(QStringLiteral("2026-03-06"));
    const auto proposal = templates.propose({0, 4, 0});
    QVERIFY(std::holds_alternative<MealTemplates::Proposal>(proposal));
    const QList<MealTemplates::ProposedLine> &lines =
        std::get<MealTemplates::Proposal>(proposal).lines;
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().quantity, 1.0f); // 0.25 a portion, as captured from 2,5 for 10

    QCOMPARE(templates.removeQuestion(1),
             QStringLiteral("Czy usunąć wskazany wzorzec posiłku Obiad ?"));
    QCOMPARE(MealTemplates::deleteQuestion(obiad), templates.removeQuestion(1));
    QVERIFY(MealTemplates::deleteTemplate(db(), 1, captured.id));
    const std::optional<QList<MealTemplates::Template>> left =
        MealTemplates::readTemplates(db(), 1);
    QVERIFY(left);
    QCOMPARE(left->size(), 1);
    QCOMPARE(left->first().dishes, QStringLiteral("Rosół"));
    // The products stay behind.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_WzorDoP2")).toInt(), 1);
}

// The header and its products are one step: a power cut anywhere leaves neither.
void TestMealTemplates::killedCaptureLeavesFileAsBefore()
{
    const int soup = addProduct(QStringLiteral("Włoszczyzna"), 5.0, 4);
    const int carrot = addProduct(QStringLiteral("Marchew"), 2.0, 4);
    const int menu = addMenu(day, true, QVariant());
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Indeks, Ilosc) VALUES "
                                     "(?, ?, 'B', 2.5), (?, ?, 'B', 1)"),
                      {menu, soup, menu, carrot}));
    const QString before = databaseText(db());
    const QString complaint = KilledChild::killBeforeEveryStatement(
        m_fixture->path(),
        [menu](Database &child) {
            MealTemplates::capture(child, menu, 1, QStringLiteral("Zupa"), {120, 3, 4, 15}, 10);
        },
        [&] { return KilledChild::unchangedAndConsistent(db(), before); });
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

void TestMealTemplates::setDate_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("menu"); // 0 none, 1 open from templates, 2 open by hand, 3 closed
    QTest::addColumn<Day>("expected");

    QTest::newRow("no date") << QString() << 0 << Day::Invalid;
    QTest::newRow("not a date") << QStringLiteral("2026-02-30") << 0 << Day::Invalid;
    QTest::newRow("free day") << day << 0 << Day::Free;
    QTest::newRow("open menu from templates") << day << 1 << Day::TemplateMenu;
    QTest::newRow("open menu composed by hand") << day << 2 << Day::Taken;
    QTest::newRow("closed menu from templates") << day << 3 << Day::Taken;
}

void TestMealTemplates::setDate()
{
    QFETCH(QString, date);
    QFETCH(int, menu);
    QFETCH(Day, expected);

    const std::array<int, 3> ids = standardTemplates();
    if (menu > 0)
        QVERIFY(addMenu(day, menu != 3, menu == 2 ? QVariant() : QVariant(ids[0])) > 0);
    MealTemplates templates(db(), allMeals);
    QCOMPARE(templates.load(), std::nullopt);
    QCOMPARE(dayOf(templates.setDate(date)), expected);
    QCOMPARE(templates.templatesLocked(), expected == Day::TemplateMenu);
}

void TestMealTemplates::templateMenuDayTakesItsTemplates()
{
    standardTemplates();
    const int later = addTemplate(0, QStringLiteral("Owsianka"), {});
    const int menu = addMenu(day, true, later);
    // The second meal's template is gone: the first one stands in.
    QVERIFY(
        db().exec(QStringLiteral("UPDATE K_Karmilony SET IDO=9999, IDP=NULL WHERE ID=?"), {menu}));
    MealTemplates templates(db(), allMeals);
    QCOMPARE(templates.load(), std::nullopt);
    QCOMPARE(dayOf(templates.setDate(day)), Day::TemplateMenu);
    QCOMPARE(templates.chosen(0)->id, later);
    QCOMPARE(templates.caption(0), QStringLiteral("Śniadanie (2/2)"));
    QCOMPARE(templates.position(1), 0);
    QCOMPARE(templates.position(2), 0);
    QCOMPARE(templates.dishes()[0], QStringLiteral("z menu"));
    QCOMPARE(templates.children()[0], 12);
    QCOMPARE(templates.staff()[1], 3);
    // Its templates can no longer be switched or deleted.
    QVERIFY(!templates.previous(0));
    QCOMPARE(templates.removeChosen(0), std::nullopt);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_WzorP1")).toInt(), 2);

    // Another day: every meal back at its first template.
    QCOMPARE(dayOf(templates.setDate(QStringLiteral("2026-03-06"))), Day::Free);
    QCOMPARE(templates.position(0), 0);
    QCOMPARE(templates.children()[0], 0);
    QVERIFY(templates.next(0));
}

void TestMealTemplates::plannedQuantities_data()
{
    QTest::addColumn<double>("perPortion");
    QTest::addColumn<int>("round");
    QTest::addColumn<int>("portions");
    QTest::addColumn<float>("expected");

    QTest::newRow("0.004 x 10 at 0.1 is raised to one step") << 0.004 << 4 << 10 << 0.1f;
    QTest::newRow("0.004 x 10 in whole units is raised to one") << 0.004 << 0 << 10 << 1.0f;
    QTest::newRow("no portions, no quantity") << 0.004 << 4 << 0 << 0.0f;
    QTest::newRow("scaled and rounded to 0.25") << 0.033 << 2 << 30 << 1.0f;
    QTest::newRow("hundredths, ties to even") << 0.0125 << 7 << 10 << 0.12f;
    QTest::newRow("whole units, halves to even") << 0.25 << 0 << 10 << 2.0f;
    QTest::newRow("a large kitchen") << 0.15 << 4 << 9999 << 1499.9f;
}

void TestMealTemplates::plannedQuantities()
{
    QFETCH(double, perPortion);
    QFETCH(int, round);
    QFETCH(int, portions);
    QFETCH(float, expected);

    const int salt = addProduct(QStringLiteral("Sól"), 2.0, round);
    addTemplate(0, QStringLiteral("danie"), {{salt, perPortion}});
    MealTemplates templates(db(), names({sniadanie}));
    QCOMPARE(templates.load(), std::nullopt);
    const auto proposal = templates.propose({portions, 0, 0});
    QVERIFY(std::holds_alternative<MealTemplates::Proposal>(proposal));
    const auto &lines = std::get<MealTemplates::Proposal>(proposal).lines;
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().quantity, expected);
}

void TestMealTemplates::proposalOrderAndFigures()
{
    standardTemplates();
    MealTemplates templates(db(), allMeals);
    QCOMPARE(templates.load(), std::nullopt);
    QCOMPARE(dayOf(templates.setDate(day)), Day::Free);
    const auto read = templates.propose({20, 40, 0});
    QVERIFY(std::holds_alternative<MealTemplates::Proposal>(read));
    const MealTemplates::Proposal &proposal = std::get<MealTemplates::Proposal>(read);

    RecordTableModel<MealTemplates::ProposedLine> model(MealTemplates::lineLayout());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRecords(proposal.lines);
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.cellText(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    // Meal after meal, names in Polish order, numbered across; a meal without portions lists
    // its products at 0.
    QCOMPARE(rows, QStringList({QStringLiteral("1|Chleb|kg|1,00|4,00|4,00"),
                                QStringLiteral("2|Masło|kg|0,20|30,00|6,00"),
                                QStringLiteral("3|Włoszczyzna|kg|4,00|5,00|20,00"),
                                QStringLiteral("4|Jabłka|szt|0,00|3,00|0,00")}));
    QCOMPARE(model.rowBackground(2), QColor(230, 255, 255));
    QCOMPARE(model.rowBackground(3), QColor(Qt::white));

    // S(1) = 10 / 20, S(2) = 20 / 40; the total is S x P summed.
    const NutritionCost::TemplateFigures &figures = proposal.figures;
    QCOMPARE(figures.portionCost[0], 0.5f);
    QCOMPARE(figures.portionCost[1], 0.5f);
    QCOMPARE(figures.portionCost[2], 0.0f);
    QCOMPARE(figures.portionSum, 1.0f);
    QCOMPARE(figures.total, 30.0f);
}

void TestMealTemplates::nutritionFromTheTemplates()
{
    standardTemplates();
    MealTemplates templates(db(), names({sniadanie, QString(), podwieczorek}));
    QCOMPARE(templates.load(), std::nullopt);
    const auto read = templates.propose({1, 1, 1});
    QVERIFY(std::holds_alternative<MealTemplates::Proposal>(read));
    const QList<MenuComposer::NutrientRow> rows =
        templates.nutritionRows(std::get<MealTemplates::Proposal>(read));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].meals[0], std::optional<float>(250.0f));
    QCOMPARE(rows[0].meals[1], std::nullopt);
    QCOMPARE(rows[0].meals[2], std::optional<float>(52.0f));
    QCOMPARE(rows[0].day, std::optional<float>(302.0f));
    QCOMPARE(rows[1].day, std::optional<float>(6.3f));
}

void TestMealTemplates::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("expected");

    QTest::newRow("a number") << QStringLiteral("25") << std::optional<int>(25);
    QTest::newRow("blanks around") << QStringLiteral(" 7 ") << std::optional<int>(7);
    QTest::newRow("empty reads 0") << QString() << std::optional<int>(0);
    QTest::newRow("letters read 0") << QStringLiteral("abc") << std::optional<int>(0);
    QTest::newRow("four digits") << QStringLiteral("9999") << std::optional<int>(9999);
    QTest::newRow("five digits") << QStringLiteral("10000") << std::optional<int>();
    QTest::newRow("negative") << QStringLiteral("-5") << std::optional<int>();
    QTest::newRow("a fraction") << QStringLiteral("2,5") << std::optional<int>();
}

void TestMealTemplates::count()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, expected);

    QCOMPARE(MealTemplates::count(text), expected);
}

void TestMealTemplates::refusalWritesNothing_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("menu"); // 0 none, 2 open by hand, 3 closed
    QTest::addColumn<QString>("children");
    QTest::addColumn<QString>("staff");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Alignment>("alignment");

    const QString badDate = QStringLiteral("Niepoprawna DATA wydania posiłku - Popraw !");
    const QString taken = QStringLiteral("Dla wskazanej daty istnieje karmilon. Wskaż inną datę.");
    const QString badCount =
        QStringLiteral("Liczba posiłków Obiad musi być liczbą całkowitą od 0 do 9999 - Popraw !");
    QTest::newRow("no date") << QString() << 0 << "10"
                             << "1" << badDate << "dateField" << Alignment::Left;
    QTest::newRow("not a date") << QStringLiteral("2026-13-01") << 0 << "10"
                                << "1" << badDate << "dateField" << Alignment::Left;
    QTest::newRow("menu composed by hand") << day << 2 << "10"
                                           << "1" << taken << "dateField" << Alignment::Center;
    QTest::newRow("closed menu") << day << 3 << "10"
                                 << "1" << taken << "dateField" << Alignment::Center;
    QTest::newRow("negative children") << day << 0 << "-5"
                                       << "1" << badCount << "children2" << Alignment::Center;
    QTest::newRow("five digits of staff") << day << 0 << "10"
                                          << "12345" << badCount << "staff2" << Alignment::Center;
    QTest::newRow("a fraction") << day << 0 << "2,5"
                                << "1" << badCount << "children2" << Alignment::Center;
}

void TestMealTemplates::refusalWritesNothing()
{
    QFETCH(QString, date);
    QFETCH(int, menu);
    QFETCH(QString, children);
    QFETCH(QString, staff);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QFETCH(Alignment, alignment);

    const std::array<int, 3> ids = standardTemplates();
    if (menu > 0)
        QVERIFY(addMenu(day, menu != 3, menu == 2 ? QVariant() : QVariant(ids[0])) > 0);
    MealTemplates templates(db(), allMeals);
    QCOMPARE(templates.load(), std::nullopt);
    templates.setDate(date);
    MealTemplates::SaveInput input = counts(10, 1);
    input.children[1] = children;
    input.staff[1] = staff;
    const QString before = databaseText(db());

    const std::optional<Refusal> refusal = templates.save(input, m_prompter);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->field, field);
    QCOMPARE(refusal->alignment, alignment);
    QCOMPARE(databaseText(db()), before);
    QCOMPARE(db().transactionDepth(), 0);
}

void TestMealTemplates::saveWritesMenuAndLines()
{
    const std::array<int, 3> ids = standardTemplates();
    // The bread costs 4.123456 by now: the line keeps five decimals.
    QVERIFY(
        db().exec(QStringLiteral("UPDATE K_Magazyn SET LastCena=4.123456 WHERE Nazwa='Chleb'")));
    MealTemplates templates(db(), names({sniadanie, obiad}));
    QCOMPARE(templates.load(), std::nullopt);
    QCOMPARE(dayOf(templates.setDate(day)), Day::Free);
    MealTemplates::SaveInput input = counts(18, 2);
    input.dishes[0] = QStringLiteral("Chleb,masło");
    input.dishes[1] = QString();
    QCOMPARE(templates.save(input, m_prompter), std::nullopt);

    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilony")).toInt(), 1);
    QCOMPARE(menuValue(QStringLiteral("IDS")).toInt(), ids[0]);
    QCOMPARE(menuValue(QStringLiteral("IDO")).toInt(), ids[1]);
    QVERIFY(menuValue(QStringLiteral("IDP")).isNull());
    QCOMPARE(menuValue(QStringLiteral("CzyEdit")).toInt(), -1);
    QCOMPARE(menuValue(QStringLiteral("Sniadanie")).toString(), QStringLiteral("Chleb, masło"));
    QVERIFY(menuValue(QStringLiteral("Obiad")).isNull());
    QCOMPARE(menuValue(QStringLiteral("IleS")).toInt(), 18);
    QCOMPARE(menuValue(QStringLiteral("IleOP")).toInt(), 2);
    // Bread 1.0 x 4.123456 + butter 0.2 x 30 for 20 portions; soup 2.0 x 5 for 20.
    const float breakfast = 1.0f * 4.123456f + 0.2f * 30.0f;
    QCOMPARE(Numbers::fromStored(menuValue(QStringLiteral("KS"))),
             Numbers::roundTo(breakfast / 20.0f * 20.0f, 5));
    QCOMPARE(Numbers::fromStored(menuValue(QStringLiteral("SO"))), 0.5f);
    QCOMPARE(Numbers::fromStored(menuValue(QStringLiteral("KO"))), 10.0f);
    QCOMPARE(Numbers::fromStored(menuValue(QStringLiteral("SP"))), 0.0f);
    QCOMPARE(Numbers::fromStored(menuValue(QStringLiteral("EE"))), 370.0f);
    QCOMPARE(Numbers::fromStored(menuValue(QStringLiteral("EB"))), 9.0f);
    QVERIFY(!menuValue(QStringLiteral("Koszt")).isNull());

    const int menu = menuValue(QStringLiteral("ID")).toInt();
    QCOMPARE(templates.menuId(), std::optional<int>(menu));
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon WHERE IDK=?"), {menu}).toInt(),
        3);
    QCOMPARE(linesText(), QStringLiteral("1 A 1 4.12346 0 0\n2 A 0.2 30 0 0\n3 B 2 5 0 0"));
}

void TestMealTemplates::linesKeepTheTemplatesProduct()
{
    // Two products of one name: the line is the template's own, not the first of that name.
    const int older = addProduct(QStringLiteral("Ser"), 20.0, 7);
    const int kept = addProduct(QStringLiteral("Ser"), 30.0, 7);
    addTemplate(0, QStringLiteral("Kanapka z serem"), {{kept, 0.02}});
    MealTemplates templates(db(), names({sniadanie}));
    QCOMPARE(templates.load(), std::nullopt);
    templates.setDate(day);
    QCOMPARE(templates.save(counts(10, 0), m_prompter), std::nullopt);
    QCOMPARE(db().scalar(QStringLiteral("SELECT IDP FROM K_Karmilon")).toInt(), kept);
    QVERIFY(older != kept);
    QCOMPARE(Numbers::fromStored(db().scalar(QStringLiteral("SELECT Cena FROM K_Karmilon"))),
             30.0f);
}

void TestMealTemplates::zeroPortionsAreSaved()
{
    standardTemplates();
    MealTemplates templates(db(), allMeals);
    QCOMPARE(templates.load(), std::nullopt);
    templates.setDate(day);
    // Asked first: "NIE" writes nothing and puts the focus on the first meal's count.
    const QString before = databaseText(db());
    m_prompter.answer(false);
    const std::optional<Refusal> declined = templates.save(counts(0, 0), m_prompter);
    QVERIFY(declined);
    QCOMPARE(declined->message, QString());
    QCOMPARE(declined->field, QStringLiteral("children1"));
    QCOMPARE(databaseText(db()), before);
    m_prompter.answer(true);
    QCOMPARE(templates.save(counts(0, 0), m_prompter), std::nullopt);
    const QString question = MealTemplates::zeroPortionsQuestion(
        {QStringLiteral("Śniadanie"), QStringLiteral("Obiad"), QStringLiteral("Podwieczorek")});
    QCOMPARE(m_prompter.texts(), (QStringList{question, question}));
    QVERIFY(question.startsWith(QStringLiteral("Posiłki Śniadanie, Obiad, Podwieczorek nie mają")));
    // Every meal's products are there at quantity 0; a menu costing nothing shows "?".
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon WHERE Ilosc=0")).toInt(),
             4);
    QVERIFY(menuValue(QStringLiteral("Koszt")).isNull());
    QVERIFY(menuValue(QStringLiteral("SKoszt")).isNull());
    QCOMPARE(Numbers::fromStored(menuValue(QStringLiteral("SS"))), 0.0f);
    QCOMPARE(Numbers::fromStored(menuValue(QStringLiteral("KO"))), 0.0f);
}

void TestMealTemplates::rebuildReplacesTheLines()
{
    standardTemplates();
    {
        MealTemplates templates(db(), allMeals);
        QCOMPARE(templates.load(), std::nullopt);
        templates.setDate(day);
        QCOMPARE(templates.save(counts(10, 0), m_prompter), std::nullopt);
    }
    const int menu = menuValue(QStringLiteral("ID")).toInt();
    // Ordered since, and a line added by hand in the composer.
    QVERIFY(db().exec(QStringLiteral("UPDATE K_Karmilon SET Zamowione=-1")));
    QVERIFY(db().exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                     "Wydane, Zamowione) VALUES (?, 1, 7, 1, 'A', 0, -1)"),
                      {menu}));

    MealTemplates again(db(), allMeals);
    QCOMPARE(again.load(), std::nullopt);
    QCOMPARE(dayOf(again.setDate(day)), Day::TemplateMenu);
    QCOMPARE(again.children()[1], 10);
    QCOMPARE(again.save(counts(20, 0), m_prompter), std::nullopt);

    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilony")).toInt(), 1);
    QCOMPARE(menuValue(QStringLiteral("ID")).toInt(), menu);
    QCOMPARE(menuValue(QStringLiteral("IleS")).toInt(), 20);
    // The bread ordered before (the template's and the hand line's) covers its new need and
    // stays ordered; every other product needs more than was ordered and is counted again.
    QCOMPARE(linesText(),
             QStringLiteral("1 A 1 4 0 -1\n2 A 0.2 30 0 0\n3 B 2 5 0 0\n4 C 20 3 0 0"));
}

// Built again for the same portions after its products were ordered: nothing is ordered twice.
void TestMealTemplates::rebuildKeepsWhatWasOrdered()
{
    standardTemplates();
    {
        MealTemplates templates(db(), allMeals);
        QCOMPARE(templates.load(), std::nullopt);
        templates.setDate(day);
        QCOMPARE(templates.save(counts(10, 0), m_prompter), std::nullopt);
    }
    QVERIFY(!OrderList::addMissing(db(), OrderList::Filter::all()));
    const QString orders = tableText(db(), QStringLiteral("K_Zamowienia"));
    QVERIFY(!orders.isEmpty());

    MealTemplates again(db(), allMeals);
    QCOMPARE(again.load(), std::nullopt);
    QCOMPARE(dayOf(again.setDate(day)), Day::TemplateMenu);
    QCOMPARE(again.save(counts(8, 2), m_prompter), std::nullopt);
    QCOMPARE(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon WHERE Zamowione=0")).toInt(),
        0);
    QVERIFY(!OrderList::addMissing(db(), OrderList::Filter::all()));
    QCOMPARE(tableText(db(), QStringLiteral("K_Zamowienia")), orders);
}

// With the first meal switched off the menu records no template for it; the day is still
// one built from templates, and can be built again.
void TestMealTemplates::dayWithoutTheFirstMealIsATemplateMenu()
{
    standardTemplates();
    {
        MealTemplates templates(db(), names({QString(), obiad}));
        QCOMPARE(templates.load(), std::nullopt);
        QCOMPARE(dayOf(templates.setDate(day)), Day::Free);
        QCOMPARE(templates.save(counts(10, 0), m_prompter), std::nullopt);
    }
    QVERIFY(menuValue(QStringLiteral("IDS")).isNull());
    MealTemplates again(db(), names({QString(), obiad}));
    QCOMPARE(again.load(), std::nullopt);
    QCOMPARE(dayOf(again.setDate(day)), Day::TemplateMenu);
    QCOMPARE(again.save(counts(12, 0), m_prompter), std::nullopt);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilony")).toInt(), 1);
    QCOMPARE(menuValue(QStringLiteral("IleO")).toInt(), 12);
    bool read = false;
    const std::optional<MenuRegister::Menu> menu =
        MenuRegister::menu(db(), menuValue(QStringLiteral("ID")).toInt(), &read);
    QVERIFY(read && menu);
    QVERIFY(menu->fromTemplates);
}

void TestMealTemplates::namesWithQuotes()
{
    const int cheese = addProduct(QStringLiteral("Ser \"Gouda\" d'Or"), 30.0, 7);
    addTemplate(0, QStringLiteral("Tost \"francuski\", d'Artagnan"), {{cheese, 0.02}});
    MealTemplates templates(db(), names({QStringLiteral("Śniadanie 'małe'")}));
    QCOMPARE(templates.load(), std::nullopt);
    QCOMPARE(templates.caption(0), QStringLiteral("Śniadanie 'małe' (1/1)"));
    templates.setDate(day);
    const auto read = templates.propose({10, 0, 0});
    QVERIFY(std::holds_alternative<MealTemplates::Proposal>(read));
    QCOMPARE(std::get<MealTemplates::Proposal>(read).lines.first().name,
             QStringLiteral("Ser \"Gouda\" d'Or"));
    MealTemplates::SaveInput input = counts(10, 0);
    input.dishes[0] = templates.chosen(0)->dishes;
    QCOMPARE(templates.save(input, m_prompter), std::nullopt);
    QCOMPARE(menuValue(QStringLiteral("Sniadanie")).toString(),
             QStringLiteral("Tost \"francuski\", d'Artagnan"));
    QCOMPARE(db().scalar(QStringLiteral("SELECT IDP FROM K_Karmilon")).toInt(), cheese);
}

void TestMealTemplates::killedSaveLeavesFileAsBefore_data()
{
    QTest::addColumn<bool>("rebuild");

    QTest::newRow("a new menu") << false;
    QTest::newRow("a menu built again") << true;
}

void TestMealTemplates::killedSaveLeavesFileAsBefore()
{
    QFETCH(bool, rebuild);

    standardTemplates();
    if (rebuild) {
        MealTemplates templates(db(), allMeals);
        QCOMPARE(templates.load(), std::nullopt);
        templates.setDate(day);
        QCOMPARE(templates.save(counts(10, 1), m_prompter), std::nullopt);
    }
    const QString before = databaseText(db());
    const auto build = [](Database &database, std::function<void(int)> hook) {
        MealTemplates templates(database, allMeals);
        if (templates.load())
            return false;
        templates.setDate(day);
        database.setStatementHook(std::move(hook));
        ScriptedPrompter prompter;
        return !templates.save(counts(25, 3), prompter).has_value();
    };

    int statements = 0;
    {
        TestDatabase counting;
        // The same file as the fixture's: a copy taken while nothing is being written.
        counting.db().close();
        QVERIFY(QFile::remove(counting.path()) && QFile::copy(m_fixture->path(), counting.path()));
        QVERIFY(counting.db().open(counting.path(), Database::Mode::Shared));
        QVERIFY(build(counting.db(), [&statements](int statement) { statements = statement; }));
    }
    QVERIFY(statements > 5);

    db().close();
    for (int killAt = 1; killAt <= statements; ++killAt) {
        QVERIFY2(KilledChild::runUntilKilled(m_fixture->path(),
                                             [&](const QString &path) {
                                                 Database child;
                                                 if (!child.open(path, Database::Mode::Shared))
                                                     return;
                                                 build(child, [killAt](int statement) {
                                                     if (statement == killAt)
                                                         KilledChild::dieHere();
                                                 });
                                             }),
                 qPrintable(QString::number(killAt)));
        QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
        QCOMPARE(databaseText(db()), before);
        bool read = false;
        QVERIFY(LedgerConsistency::findMismatches(db(), &read).isEmpty());
        QVERIFY(read);
        db().close();
    }
    QVERIFY(db().open(m_fixture->path(), Database::Mode::Shared));
}

QTEST_GUILESS_MAIN(TestMealTemplates)
#include "tst_mealtemplates.moc"
