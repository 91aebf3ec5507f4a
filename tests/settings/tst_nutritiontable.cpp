#include "core/database.h"
#include "core/recordtablemodel.h"
#include "scriptedprompter.h"
#include "settings/nutritiontable.h"
#include "testdatabase.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cmath>

using NutritionTable::Entry;
using NutritionTable::Food;

class TestNutritionTable : public QObject
{
    Q_OBJECT

private slots:
    void columns();
    void refusedEntries_data();
    void refusedEntries();
    void typedNumbers_data();
    void typedNumbers();
    void entryForEditing();
    void duplicateNames_data();
    void duplicateNames();
    void namesThatOnlyLookAlike_data();
    void namesThatOnlyLookAlike();
    void editingARow();
    void namesWithSqlCharacters_data();
    void namesWithSqlCharacters();
    void listInPolishOrder();
    void removeRow();
    void nullFigureShowsNothing();
    void failedReadIsAFailure();

    void importReportsABadLineAndGoesOn();
    void importRefusesOtherStatements_data();
    void importRefusesOtherStatements();
    void importReadsDoubledQuotes();
    void importSkipsBlankLines();
    void importReadsWindowsTextFile();
    void importOfMissingFile();
    void importIfEmpty();
    void defaultFile();
};

namespace {

const QString failurePrefix = QStringLiteral("Błąd podczas wykonywania kwarendy!\r\r");

QString failureSuffix(int line)
{
    return QStringLiteral("\r\rKwarenda numer %1 mogła nie zostać wykonana.").arg(line);
}

Entry food(const QString &name)
{
    return Entry{name, QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("2"),
                 QStringLiteral("3")};
}

int foodCount(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscEnerg")).toInt();
}

int idOf(Database &db, const QString &name)
{
    const QVariant id =
        db.scalar(QStringLiteral("SELECT ID FROM K_WartoscEnerg WHERE Nazwa=?"), {name});
    return id.isValid() ? id.toInt() : -1;
}

// Name and values of every food, in ID order, as one text.
QString foods(Database &db)
{
    return db
        .scalar(QStringLiteral("SELECT group_concat(line, '|') FROM (SELECT Nazwa || ':' || E || "
                               "':' || B || ':' || T || ':' || W AS line FROM K_WartoscEnerg "
                               "ORDER BY ID)"))
        .toString();
}

QStringList listedNames(Database &db)
{
    QStringList names;
    for (const Food &food : NutritionTable::list(db).value_or(QList<Food>()))
        names << food.name;
    return names;
}

// Every row as the grid shows it; no rows when the list could not be read.
QList<QStringList> shownRows(Database &db)
{
    RecordTableModel<Food> model(NutritionTable::layout());
    model.setRecords(NutritionTable::list(db).value_or(QList<Food>()));
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.cellText(row, column);
        rows << cells;
    }
    return rows;
}

QString writeFile(const QString &folder, const QString &name, const QByteArray &content)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

const QByteArray milkLine = QByteArrayLiteral(
    "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Mleko', 60, 3.2, 3.2, 4.7);");
const QByteArray riceLine =
    QByteArrayLiteral("INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Ryż biały', 344, "
                      "6.7, 0.7, 78.9);");
const QByteArray appleLine = QByteArrayLiteral(
    "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Jabłko', 52, 0.4, 0.4, 12.1);");

} // namespace

void TestNutritionTable::columns()
{
    QStringList headers;
    QList<int> widths;
    for (const ListColumn<Food> &column : NutritionTable::layout().columns) {
        headers << column.header;
        widths << column.widthTwips;
    }
    QCOMPARE(headers,
             QStringList({QStringLiteral("Lp"), QStringLiteral("Nazwa produkt"),
                          QStringLiteral("Energia [kcal]"), QStringLiteral("Białko    [g]"),
                          QStringLiteral("Tłuszcz [g]"), QStringLiteral("Węglowodany [g]")}));
    QCOMPARE(widths, QList<int>({500, 3500, 1000, 1000, 1000, 1400}));
}

void TestNutritionTable::refusedEntries_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");

    const QString nameMessage = QStringLiteral("Nie wprowadzono NAZWY PRODUKTU - Popraw !");
    const QString messages[] = {
        QStringLiteral("Nie wprowadzono WATROŚCI ENERGII - Popraw !"),
        QStringLiteral("Nie wprowadzono ZAWARTOŚCI BIAŁKA - Popraw !"),
        QStringLiteral("Nie wprowadzono ZAWARTOŚCI TŁUSZCZU - Popraw !"),
        QStringLiteral("Nie wprowadzono ZAWARTOŚCI WĘGLOWODANÓW - Popraw !")};
    const QString fields[] = {NutritionTable::energyField, NutritionTable::proteinField,
                              NutritionTable::fatField, NutritionTable::carbohydratesField};

    // Fields are checked in screen order and the first one wrong is reported.
    QTest::newRow("no name, no numbers")
        << Entry{QString(), QString(), QString(), QString(), QString()} << nameMessage
        << NutritionTable::nameField;
    QTest::newRow("no name, numbers fine")
        << Entry{QString(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                 QStringLiteral("1")}
        << nameMessage << NutritionTable::nameField;
    QTest::newRow("blank name passes on to energy")
        << Entry{QStringLiteral("   "), QString(), QString(), QString(), QString()} << messages[0]
        << fields[0];
    QTest::newRow("protein before fat")
        << Entry{QStringLiteral("Kasza"), QStringLiteral("1"), QStringLiteral("x"),
                 QStringLiteral("x"), QStringLiteral("x")}
        << messages[1] << fields[1];
    QTest::newRow("fat before carbohydrates")
        << Entry{QStringLiteral("Kasza"), QStringLiteral("1"), QStringLiteral("1"),
                 QStringLiteral("x"), QStringLiteral("x")}
        << messages[2] << fields[2];

    const QString whats[] = {QStringLiteral("WARTOŚĆ ENERGII"), QStringLiteral("ZAWARTOŚĆ BIAŁKA"),
                             QStringLiteral("ZAWARTOŚĆ TŁUSZCZU"),
                             QStringLiteral("ZAWARTOŚĆ WĘGLOWODANÓW")};
    const QString largest[] = {QStringLiteral("1 000 kcal"), QStringLiteral("100 g"),
                               QStringLiteral("100 g"), QStringLiteral("100 g")};
    const QString tooLarge[] = {QStringLiteral("1000,1"), QStringLiteral("100,1"),
                                QStringLiteral("101"), QStringLiteral("250")};
    for (int field = 0; field < 4; ++field) {
        QStringList negative(4, QStringLiteral("5"));
        negative[field] = QStringLiteral("-0,1");
        QTest::addRow("negative %d", field)
            << Entry{QStringLiteral("Kasza"), negative[0], negative[1], negative[2], negative[3]}
            << whats[field] + QStringLiteral(" nie może być ujemna - Popraw !") << fields[field];
        QStringList large(4, QStringLiteral("5"));
        large[field] = tooLarge[field];
        QTest::addRow("too large %d", field)
            << Entry{QStringLiteral("Kasza"), large[0], large[1], large[2], large[3]}
            << whats[field] + QStringLiteral(" nie może przekraczać ") + largest[field] +
                   QStringLiteral(" na 100 g - Popraw !")
            << fields[field];
    }

    const QString notNumbers[] = {QString(),
                                  QStringLiteral("abc"),
                                  QStringLiteral("12a"),
                                  QStringLiteral("1e30"),
                                  QStringLiteral("   "),
                                  QStringLiteral("1,2,3")};
    const char *names[] = {"energy", "protein", "fat", "carbohydrates"};
    for (int field = 0; field < 4; ++field) {
        for (const QString &text : notNumbers) {
            QStringList numbers(4, QStringLiteral("5"));
            numbers[field] = text;
            QTest::addRow("%s \"%s\"", names[field], qPrintable(text))
                << Entry{QStringLiteral("Kasza"), numbers[0], numbers[1], numbers[2], numbers[3]}
                << messages[field] << fields[field];
        }
    }
}

void TestNutritionTable::refusedEntries()
{
    QFETCH(Entry, entry);
    QFETCH(QString, message);
    QFETCH(QString, field);

    TestDatabase fixture;
    QVERIFY(fixture.isValid());
    const std::optional<Refusal> refusal = NutritionTable::save(fixture.db(), entry, std::nullopt);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->field, field);
    QCOMPARE(foodCount(fixture.db()), 0);
}

void TestNutritionTable::typedNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("decimal comma") << "12,24" << 12.24f << "12,2";
    QTest::newRow("decimal point") << "12.24" << 12.24f << "12,2";
    QTest::newRow("zero") << "0" << 0.0f << "0,0";
    QTest::newRow("whole number") << "88" << 88.0f << "88,0";
}

void TestNutritionTable::typedNumbers()
{
    QFETCH(QString, typed);
    QFETCH(float, stored);
    QFETCH(QString, shown);

    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!NutritionTable::save(db, Entry{QStringLiteral("Kasza"), typed, typed, typed, typed},
                                  std::nullopt));

    std::optional<QSqlQuery> row =
        db.select(QStringLiteral("SELECT E, B, T, W FROM K_WartoscEnerg"));
    QVERIFY(row && row->next());
    // The stored REAL is the single-precision value, not the typed decimal.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(row->value(i).toDouble(), static_cast<double>(stored));

    const QList<QStringList> rows = shownRows(db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().mid(2), QStringList(4, shown));
}

void TestNutritionTable::entryForEditing()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!NutritionTable::save(db,
                                  Entry{QStringLiteral("Kasza gryczana"), QStringLiteral("250"),
                                        QStringLiteral("12,24"), QStringLiteral("0"),
                                        QStringLiteral("7.06")},
                                  std::nullopt));
    const int id = idOf(db, QStringLiteral("Kasza gryczana"));

    const std::optional<Entry> entry = NutritionTable::entryOf(db, id);
    QVERIFY(entry);
    QCOMPARE(entry->name, QStringLiteral("Kasza gryczana"));
    QCOMPARE(entry->energy, QStringLiteral("250,0"));
    QCOMPARE(entry->protein, QStringLiteral("12,2"));
    QCOMPARE(entry->fat, QStringLiteral("0,0"));
    QCOMPARE(entry->carbohydrates, QStringLiteral("7,1"));

    const std::optional<QList<Food>> listed = NutritionTable::list(db);
    QVERIFY(listed);
    QCOMPARE(listed->size(), 1);
    QCOMPARE(listed->first().id, id);
    QCOMPARE(listed->first().protein, std::optional<float>(12.24f));
    QCOMPARE(
        shownRows(db).value(0),
        QStringList({QStringLiteral("1"), QStringLiteral("Kasza gryczana"), QStringLiteral("250,0"),
                     QStringLiteral("12,2"), QStringLiteral("0,0"), QStringLiteral("7,1")}));

    QVERIFY(!NutritionTable::entryOf(db, id + 1));
}

void TestNutritionTable::duplicateNames_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");

    QTest::newRow("same") << "Mleko"
                          << "Mleko";
    QTest::newRow("plain letters") << "Mleko"
                                   << "mLEKO";
    QTest::newRow("Polish capitals") << "łosoś"
                                     << "ŁOSOŚ";
    QTest::newRow("Polish small letters") << "ŻÓŁTY SER"
                                          << "żółty ser";
}

void TestNutritionTable::duplicateNames()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);

    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!NutritionTable::save(db, food(existing), std::nullopt));
    const QString before = foods(db);

    const std::optional<Refusal> refusal = NutritionTable::save(db, food(typed), std::nullopt);
    QVERIFY(refusal);
    QCOMPARE(refusal->message,
             QStringLiteral("Produkt istnieje, wprowadź inną nazwę - Przerywam !"));
    QCOMPARE(refusal->field, NutritionTable::nameField);
    QCOMPARE(foods(db), before);
}

void TestNutritionTable::namesThatOnlyLookAlike_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");

    // A LIKE comparison would take these for the same name.
    QTest::newRow("underscore") << "a_b"
                                << "axb";
    QTest::newRow("percent") << "100%"
                             << "1000";
    // Polish letters are letters of their own, not accents.
    QTest::newRow("Ł and Ś") << "Łosoś"
                             << "Losos";
    QTest::newRow("Ż and Ź") << "Żurek"
                             << "Źurek";
}

void TestNutritionTable::namesThatOnlyLookAlike()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);

    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!NutritionTable::save(db, food(existing), std::nullopt));
    const std::optional<Refusal> refusal = NutritionTable::save(db, food(typed), std::nullopt);
    QVERIFY2(!refusal, refusal ? qPrintable(refusal->message) : "");
    QCOMPARE(listedNames(db).size(), 2);
    QVERIFY(listedNames(db).contains(typed));
}

void TestNutritionTable::editingARow()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!NutritionTable::save(db, food(QStringLiteral("Łosoś")), std::nullopt));
    QVERIFY(!NutritionTable::save(db, food(QStringLiteral("Mleko")), std::nullopt));
    const int salmon = idOf(db, QStringLiteral("Łosoś"));
    const int milk = idOf(db, QStringLiteral("Mleko"));

    // Its own name, even with other letter case, is no duplicate.
    Entry edited{QStringLiteral("ŁOSOŚ"), QStringLiteral("201"), QStringLiteral("19,9"),
                 QStringLiteral("13,6"), QStringLiteral("0")};
    QVERIFY(!NutritionTable::save(db, edited, salmon));
    QCOMPARE(foodCount(db), 2);
    QCOMPARE(idOf(db, QStringLiteral("ŁOSOŚ")), salmon);
    QCOMPARE(NutritionTable::entryOf(db, salmon)->energy, QStringLiteral("201,0"));

    const QString before = foods(db);
    edited.name = QStringLiteral("mleko");
    const std::optional<Refusal> refusal = NutritionTable::save(db, edited, salmon);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, NutritionTable::duplicateRefusal);
    QCOMPARE(refusal->field, NutritionTable::nameField);
    QCOMPARE(foods(db), before);

    // A refused edit leaves the other row alone as well.
    QCOMPARE(NutritionTable::entryOf(db, milk)->energy, QStringLiteral("100,0"));
}

void TestNutritionTable::namesWithSqlCharacters_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("apostrophe") << "Ser 'Kozi'";
    QTest::newRow("double quotes") << "Jogurt \"Bio\"";
    QTest::newRow("percent") << "Mleko 3,2%";
    QTest::newRow("underscore") << "Sok_jabłkowy";
    QTest::newRow("semicolon") << "Kasza; jaglana";
    QTest::newRow("statement") << "x'); DROP TABLE K_WartoscEnerg; --";
}

void TestNutritionTable::namesWithSqlCharacters()
{
    QFETCH(QString, name);

    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!NutritionTable::save(db, food(QStringLiteral("Inny")), std::nullopt));
    QVERIFY(!NutritionTable::save(db, food(name), std::nullopt));

    const int id = idOf(db, name);
    QVERIFY(id > 0);
    QCOMPARE(NutritionTable::entryOf(db, id)->name, name);
    QVERIFY(listedNames(db).contains(name));
    QCOMPARE(foodCount(db), 2);

    const std::optional<Refusal> refusal = NutritionTable::save(db, food(name), std::nullopt);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, NutritionTable::duplicateRefusal);
    QVERIFY(!NutritionTable::save(db, food(name), id));
}

void TestNutritionTable::listInPolishOrder()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    // SQLite's own order would put capitals before small letters and Polish
    // letters after Z.
    const QStringList polishOrder{
        QStringLiteral("banan"),  QStringLiteral("Cebula"), QStringLiteral("Ćwikła"),
        QStringLiteral("Dynia"),  QStringLiteral("Lody"),   QStringLiteral("Łosoś"),
        QStringLiteral("Mleko"),  QStringLiteral("Ser"),    QStringLiteral("Szczaw"),
        QStringLiteral("Śliwka"), QStringLiteral("Tatar"),  QStringLiteral("Zupa"),
        QStringLiteral("Źdźbło"), QStringLiteral("Żurek")};
    for (const int i : {7, 13, 5, 0, 11, 2, 9, 4, 12, 1, 8, 3, 10, 6})
        QVERIFY(!NutritionTable::save(db, food(polishOrder.at(i)), std::nullopt));

    const std::optional<QList<Food>> listed = NutritionTable::list(db);
    QVERIFY(listed);
    QCOMPARE(listedNames(db), polishOrder);
    for (const Food &food : *listed)
        QCOMPARE(food.id, idOf(db, food.name));

    RecordTableModel<Food> model(NutritionTable::layout());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRecords(*listed);
    for (int i = 0; i < model.rowCount(); ++i)
        QCOMPARE(model.cellText(i, 0), QString::number(i + 1));
    QCOMPARE(model.rowCount(), polishOrder.size());
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Białko    [g]"));
    QCOMPARE(model.data(model.index(5, 1)).toString(), QStringLiteral("Łosoś"));
    QCOMPARE(model.data(model.index(5, 2)).toString(), QStringLiteral("100,0"));
    QCOMPARE(model.rowOfKey(idOf(db, QStringLiteral("Łosoś"))), 5);
    QCOMPARE(model.keyAt(5), idOf(db, QStringLiteral("Łosoś")));
    QCOMPARE(model.rowOfKey(-1), -1);
}

void TestNutritionTable::removeRow()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!NutritionTable::save(db, food(QStringLiteral("Lody")), std::nullopt));
    QVERIFY(!NutritionTable::save(db, food(QStringLiteral("Mleko")), std::nullopt));
    QVERIFY(NutritionTable::remove(db, idOf(db, QStringLiteral("Lody"))));
    QCOMPARE(listedNames(db), QStringList{QStringLiteral("Mleko")});
    // The name is free again.
    QVERIFY(!NutritionTable::save(db, food(QStringLiteral("LODY")), std::nullopt));
}

// A figure the nutrition file left Null is no zero: the grid and the entry fields show
// nothing, so that saving the row asks for the value.
void TestNutritionTable::nullFigureShowsNothing()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Herbata', 1, NULL, 0, 0.2)")));

    const std::optional<QList<Food>> listed = NutritionTable::list(db);
    QVERIFY(listed);
    QCOMPARE(listed->size(), 1);
    QCOMPARE(listed->first().protein, std::nullopt);
    QCOMPARE(listed->first().fat, std::optional<float>(0.0f));
    QCOMPARE(shownRows(db).value(0),
             QStringList({QStringLiteral("1"), QStringLiteral("Herbata"), QStringLiteral("1,0"),
                          QString(), QStringLiteral("0,0"), QStringLiteral("0,2")}));

    const Entry entry = NutritionTable::entryOf(listed->first());
    QCOMPARE(entry.protein, QString());
    const std::optional<Refusal> refusal = NutritionTable::save(db, entry, listed->first().id);
    QVERIFY(refusal);
    QCOMPARE(refusal->field, NutritionTable::proteinField);
}

// A table that cannot be read gives no list, no import and no save, rather than an empty
// list, a second copy of the nutrition file, or a name taken twice.
void TestNutritionTable::failedReadIsAFailure()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!writeFile(fixture.folder(), NutritionTable::fileName, milkLine).isEmpty());
    QVERIFY(db.exec(QStringLiteral("DROP TABLE K_WartoscEnerg")));

    QVERIFY(!NutritionTable::list(db));
    ScriptedPrompter prompter;
    QVERIFY(!NutritionTable::importIfEmpty(db, QStringList{fixture.folder()}, prompter));
    QCOMPARE(prompter.messages().size(), 0);

    const std::optional<Refusal> refusal =
        NutritionTable::save(db, food(QStringLiteral("Mleko")), std::nullopt);
    QVERIFY(refusal);
    QVERIFY2(refusal->message.startsWith(
                 QStringLiteral("Nie udało się sprawdzić nazwy produktu - Przerywam !\r")),
             qPrintable(refusal->message));
    QVERIFY(refusal->message.size() > refusal->message.indexOf(QLatin1Char('\r')) + 1);
}

void TestNutritionTable::importReportsABadLineAndGoesOn()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    const QString path =
        writeFile(fixture.folder(), QStringLiteral("foods.psql"),
                  milkLine + "\n" + riceLine + "\n" +
                      "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Kasza', 1, 2\n" +
                      appleLine + "\n");
    QVERIFY(!path.isEmpty());

    ScriptedPrompter prompter;
    const NutritionTable::ImportResult result = NutritionTable::importFile(db, path, prompter);
    QCOMPARE(result.imported, 3);
    QCOMPARE(result.failed, 1);
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY(!prompter.messages().first().question);
    const QString text = prompter.texts().first();
    QVERIFY2(text.startsWith(failurePrefix), qPrintable(text));
    QVERIFY2(text.endsWith(failureSuffix(3)), qPrintable(text));
    // There is a reason between the two fixed parts.
    QVERIFY(text.size() > failurePrefix.size() + failureSuffix(3).size());

    QCOMPARE(listedNames(db), QStringList({QStringLiteral("Jabłko"), QStringLiteral("Mleko"),
                                           QStringLiteral("Ryż biały")}));
    QCOMPARE(NutritionTable::entryOf(db, idOf(db, QStringLiteral("Ryż biały")))->carbohydrates,
             QStringLiteral("78,9"));
}

void TestNutritionTable::importRefusesOtherStatements_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("delete") << "DELETE FROM K_Dostawcy";
    QTest::newRow("drop") << "DROP TABLE K_Magazyn";
    QTest::newRow("insert into another table") << "INSERT INTO K_Dostawcy (Nazwa) VALUES ('Obcy')";
    QTest::newRow("update of foods") << "UPDATE K_WartoscEnerg SET E=0";
    QTest::newRow("delete of foods") << "DELETE FROM K_WartoscEnerg";
    QTest::newRow("second statement after ;")
        << "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Kasza', 1, 2, 3, 4); DELETE "
           "FROM K_Dostawcy";
    QTest::newRow("second statement ending with ;")
        << "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Kasza', 1, 2, 3, 4); DROP "
           "TABLE K_Magazyn;";
    QTest::newRow("second insert into another table")
        << "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Kasza', 1, 2, 3, 4); INSERT "
           "INTO K_Dostawcy (Nazwa) VALUES ('Obcy')";
    QTest::newRow("statement hidden after a quote")
        << "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Kasza', 1, 2, 3, 4); "
           "DELETE FROM K_Dostawcy; --', 1, 2, 3, 4)";
}

void TestNutritionTable::importRefusesOtherStatements()
{
    QFETCH(QString, line);

    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa, Tele1) VALUES ('Hurtownia', "
                                   "'123')")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Stan) VALUES ('Mąka', 5)")));
    const auto rest = [&db] {
        return db.tables().join(QLatin1Char(',')) + QLatin1Char('|') +
               db.scalar(QStringLiteral("SELECT group_concat(ID || Nazwa || Tele1) FROM "
                                        "K_Dostawcy"))
                   .toString() +
               QLatin1Char('|') +
               db.scalar(QStringLiteral("SELECT group_concat(ID || Nazwa || Stan) FROM K_Magazyn"))
                   .toString();
    };
    const QString before = rest();

    const QString path = writeFile(fixture.folder(), QStringLiteral("foods.psql"),
                                   milkLine + "\n" + line.toUtf8() + "\n" + appleLine + "\n");
    ScriptedPrompter prompter;
    const NutritionTable::ImportResult result = NutritionTable::importFile(db, path, prompter);

    QCOMPARE(result.imported, 2);
    QCOMPARE(result.failed, 1);
    QCOMPARE(prompter.messages().size(), 1);
    QVERIFY(prompter.texts().first().startsWith(failurePrefix));
    QVERIFY(prompter.texts().first().endsWith(failureSuffix(2)));
    QCOMPARE(rest(), before);

    // The same as a file of the two good lines gives.
    TestDatabase reference;
    const QString referencePath = writeFile(reference.folder(), QStringLiteral("foods.psql"),
                                            milkLine + "\n" + appleLine + "\n");
    QCOMPARE(NutritionTable::importFile(reference.db(), referencePath, prompter).imported, 2);
    QCOMPARE(foods(db), foods(reference.db()));
}

void TestNutritionTable::importReadsDoubledQuotes()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    const QString path = writeFile(
        fixture.folder(), QStringLiteral("foods.psql"),
        "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Ser ''Kozi''', 364, 21.5, 30.0, "
        "0.5);\n"
        "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('''Mleczko''', 100, 1, 2, 3);\n"
        "INSERT INTO K_WartoscEnerg (Nazwa, E, B, T, W) VALUES ('Sok \"Tymbark\", 100%', 45, "
        "0.1, 0, 10.5);\n");
    ScriptedPrompter prompter;
    const NutritionTable::ImportResult result = NutritionTable::importFile(db, path, prompter);
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(result.imported, 3);
    QCOMPARE(result.failed, 0);

    const std::optional<Entry> cheese =
        NutritionTable::entryOf(db, idOf(db, QStringLiteral("Ser 'Kozi'")));
    QVERIFY(cheese);
    QCOMPARE(cheese->energy, QStringLiteral("364,0"));
    QCOMPARE(cheese->protein, QStringLiteral("21,5"));
    QCOMPARE(cheese->fat, QStringLiteral("30,0"));
    QCOMPARE(cheese->carbohydrates, QStringLiteral("0,5"));
    QVERIFY(idOf(db, QStringLiteral("'Mleczko'")) > 0);
    QVERIFY(idOf(db, QStringLiteral("Sok \"Tymbark\", 100%")) > 0);
}

void TestNutritionTable::importSkipsBlankLines()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    const QString path =
        writeFile(fixture.folder(), QStringLiteral("foods.psql"),
                  milkLine + "\n\n   \n" + "nie SQL\n" + appleLine + "\n\n\t\n" + "Kasza\n");
    ScriptedPrompter prompter;
    const NutritionTable::ImportResult result = NutritionTable::importFile(db, path, prompter);
    QCOMPARE(result.imported, 2);
    QCOMPARE(result.failed, 2);
    QCOMPARE(prompter.messages().size(), 2);
    QVERIFY2(prompter.texts().at(0).endsWith(failureSuffix(4)), qPrintable(prompter.texts().at(0)));
    QVERIFY2(prompter.texts().at(1).endsWith(failureSuffix(8)), qPrintable(prompter.texts().at(1)));
    QCOMPARE(foodCount(db), 2);
}

void TestNutritionTable::importReadsWindowsTextFile()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    const QString path = writeFile(fixture.folder(), QStringLiteral("foods.psql"),
                                   "\xEF\xBB\xBF" + milkLine + "\r\n" + riceLine + "\r\n");
    ScriptedPrompter prompter;
    const NutritionTable::ImportResult result = NutritionTable::importFile(db, path, prompter);
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(result.imported, 2);
    QCOMPARE(listedNames(db), QStringList({QStringLiteral("Mleko"), QStringLiteral("Ryż biały")}));
}

void TestNutritionTable::importOfMissingFile()
{
    TestDatabase fixture;
    ScriptedPrompter prompter;
    const NutritionTable::ImportResult result = NutritionTable::importFile(
        fixture.db(), QDir(fixture.folder()).filePath(QStringLiteral("brak.psql")), prompter);
    QCOMPARE(result.imported, 0);
    QCOMPARE(result.failed, 0);
    QCOMPARE(prompter.messages().size(), 0);
    QCOMPARE(foodCount(fixture.db()), 0);
}

void TestNutritionTable::importIfEmpty()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    QVERIFY(!writeFile(fixture.folder(), NutritionTable::fileName, milkLine + "\n" + appleLine)
                 .isEmpty());
    ScriptedPrompter prompter;

    std::optional<NutritionTable::ImportResult> result =
        NutritionTable::importIfEmpty(db, QStringList{fixture.folder()}, prompter);
    QVERIFY(result);
    QCOMPARE(result->imported, 2);
    QCOMPARE(foodCount(db), 2);
    // The allergen suggestions come with it.
    QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscEnergAlergeny")).toInt() > 450);

    // A table with foods in it is left as the user keeps it.
    QVERIFY(NutritionTable::remove(db, idOf(db, QStringLiteral("Mleko"))));
    result = NutritionTable::importIfEmpty(db, QStringList{fixture.folder()}, prompter);
    QVERIFY(result);
    QCOMPARE(result->imported, 0);
    QCOMPARE(result->failed, 0);
    QCOMPARE(listedNames(db), QStringList{QStringLiteral("Jabłko")});
    QCOMPARE(prompter.messages().size(), 0);

    // Nor does a folder without the file bring a message.
    TestDatabase other;
    result = NutritionTable::importIfEmpty(other.db(), QStringList{other.folder()}, prompter);
    QVERIFY(result);
    QCOMPARE(result->imported, 0);
    QCOMPARE(prompter.messages().size(), 0);
}

void TestNutritionTable::defaultFile()
{
    const QString path = QStringLiteral(KARMILON_TEST_DIR "/../data/EBTW.psql");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
    int lines = 0;
    while (!file.atEnd()) {
        if (!file.readLine().trimmed().isEmpty())
            ++lines;
    }
    QVERIFY(lines > 0);

    TestDatabase fixture;
    Database &db = fixture.db();
    ScriptedPrompter prompter;
    const NutritionTable::ImportResult result = NutritionTable::importFile(db, path, prompter);
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(result.failed, 0);
    QCOMPARE(result.imported, lines);
    QCOMPARE(foodCount(db), lines);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscEnerg WHERE E IS NULL OR B "
                                      "IS NULL OR T IS NULL OR W IS NULL OR Nazwa = ''"))
                 .toInt(),
             0);

    // Energy follows from the nutrients (4 kcal per gram of protein and of
    // carbohydrates, 9 per gram of fat); spices with much fibre may stray.
    int consistent = 0;
    QStringList strays;
    std::optional<QSqlQuery> query =
        db.select(QStringLiteral("SELECT Nazwa, E, B, T, W FROM K_WartoscEnerg"));
    while (query && query->next()) {
        const double energy = query->value(1).toDouble();
        const double computed = 4 * query->value(2).toDouble() + 9 * query->value(3).toDouble() +
                                4 * query->value(4).toDouble();
        if (std::abs(energy - computed) <= 0.15 * energy)
            ++consistent;
        else
            strays << query->value(0).toString();
    }
    QVERIFY2(consistent >= 0.97 * lines, qPrintable(strays.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestNutritionTable)
#include "tst_nutritiontable.moc"
