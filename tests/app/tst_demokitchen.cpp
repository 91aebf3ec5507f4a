#include "app/checkcommand.h"
#include "app/democommand.h"
#include "core/database.h"
#include "core/databasefile.h"
#include "warehouse/ledgerconsistency.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate today(2026, 12, 13);
const QStringList programFolders{QStringLiteral(KARMILON_TEST_DIR "/../data")};

// The figures a kitchen is judged by, as text: every product's stock and value, every menu's
// costs, nutrients and portions, the ledger's sums, the order list and the templates.
QString figures(Database &database)
{
    const QStringList queries{
        QStringLiteral("SELECT Nazwa, Jednostka, Stan, Wartosc, Round, IDD FROM K_Magazyn "
                       "ORDER BY Nazwa"),
        QStringLiteral("SELECT Data, Koszt, SKoszt, EE, EB, ET, EW, CzyEdit, IleS, IleO, IleP, "
                       "SS, SO, SP, Sniadanie, Obiad, Podwieczorek FROM K_Karmilony ORDER BY Data"),
        QStringLiteral("SELECT COUNT(*), SUM(Ilosc), SUM(Wartosc) FROM K_Przyjmie"),
        QStringLiteral("SELECT Nazwa, Stan FROM K_Zamowienia ORDER BY Nazwa"),
        QStringLiteral("SELECT Data, WartoscM FROM K_WartoscMagazyn ORDER BY Data"),
        QStringLiteral("SELECT COUNT(*) FROM K_MagazynAlergeny"),
        QStringLiteral("SELECT IDM, Grupa FROM K_MagazynGrupy ORDER BY IDM, Grupa"),
    };
    QString text;
    for (const QString &sql : queries) {
        std::optional<QSqlQuery> rows = database.select(sql);
        if (!rows)
            return QStringLiteral("nieczytelne: ") + sql;
        while (rows->next()) {
            for (int c = 0; c < rows->record().count(); ++c)
                text += rows->value(c).toString() + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
    }
    return text;
}

} // namespace

class TestDemoKitchen : public QObject
{
    Q_OBJECT

private slots:
    void builtAndConsistent();
    void sameDaySameKitchen();
    void neverOverAnExistingDatabase();
};

// A month cooked through the program's own steps: every working day of November issued and
// closed, three days planned after today, the order list filled, and `check` content with it.
void TestDemoKitchen::builtAndConsistent()
{
    QTemporaryDir dir;
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    QCOMPARE(DemoCommand::run(dir.path(), today, programFolders, out, err), int(DemoCommand::Built));
    QVERIFY2(errText.isEmpty(), qPrintable(errText));
    QVERIFY(outText.contains(QStringLiteral("21 wydanych karmilonów, 3 zaplanowane")));

    Database database;
    QVERIFY(database.open(DatabaseFile(dir.path()).databasePath(), Database::Mode::Shared));
    QCOMPARE(database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn")).toInt(), 46);
    QCOMPARE(database
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilony WHERE CzyEdit=0 AND "
                                        "Data BETWEEN '2026-11-01' AND '2026-11-30'"))
                 .toInt(),
             21);
    QCOMPARE(database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilony WHERE CzyEdit=-1 "
                                            "AND Data > '2026-12-13'"))
                 .toInt(),
             3);
    // Every product delivered has its allergens and a nutrition pattern.
    QCOMPARE(database
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn m WHERE NOT EXISTS "
                                        "(SELECT 1 FROM K_MagazynAlergeny a WHERE a.IDM=m.ID) OR "
                                        "m.IDE IS NULL"))
                 .toInt(),
             0);
    // Every product has the food groups its pattern suggests; cocoa belongs to none.
    QCOMPARE(database
                 .scalar(QStringLiteral("SELECT group_concat(Nazwa) FROM K_Magazyn m WHERE NOT "
                                        "EXISTS (SELECT 1 FROM K_MagazynGrupy g WHERE g.IDM=m.ID)"))
                 .toString(),
             QStringLiteral("Kakao naturalne"));
    QVERIFY(database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Zamowienia")).toInt() >= 2);
    QCOMPARE(database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscMagazyn")).toInt(), 2);
    bool read = false;
    QVERIFY(LedgerConsistency::findMismatches(database, &read).isEmpty());
    QVERIFY(read);
    database.close();

    QString checkOut, checkErr;
    QTextStream checkOutStream(&checkOut), checkErrStream(&checkErr);
    QCOMPARE(CheckCommand::run(dir.path(), today, checkOutStream, checkErrStream), 0);
}

void TestDemoKitchen::sameDaySameKitchen()
{
    QStringList kitchens;
    for (int i = 0; i < 2; ++i) {
        QTemporaryDir dir;
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QCOMPARE(DemoCommand::run(dir.path(), today, programFolders, out, err),
                 int(DemoCommand::Built));
        Database database;
        QVERIFY(database.open(DatabaseFile(dir.path()).databasePath(), Database::Mode::Shared));
        kitchens << figures(database);
    }
    QVERIFY(!kitchens.first().contains(QStringLiteral("nieczytelne")));
    QCOMPARE(kitchens.last(), kitchens.first());
}

// A folder that holds a database keeps it as it was, whatever it holds.
void TestDemoKitchen::neverOverAnExistingDatabase()
{
    QTemporaryDir dir;
    const QString path = DatabaseFile(dir.path()).databasePath();
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("nie ruszać");
    existing.close();
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    QCOMPARE(DemoCommand::run(dir.path(), today, programFolders, out, err),
             int(DemoCommand::Refused));
    err.flush();
    QVERIFY(errText.contains(QStringLiteral("jest już baza danych")));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("nie ruszać"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 1);
}

QTEST_GUILESS_MAIN(TestDemoKitchen)
#include "tst_demokitchen.moc"
