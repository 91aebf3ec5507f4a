#include "app/checkcommand.h"
#include "core/database.h"
#include "core/databasefile.h"
#include "core/schema.h"
#include "core/singleinstance.h"
#include "damagedfile.h"
#include "killedchild.h"
#include "scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate today(2026, 5, 4);

struct Movement
{
    const char *kind;
    float quantity;
    float price;
};

} // namespace

class TestCheckCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyFolderGivesConsistentNewDatabase();
    void ledgerReplay_data();
    void ledgerReplay();
    void copyWithoutDatabaseCreatesNothing_data();
    void copyWithoutDatabaseCreatesNothing();
    void damagedFileIsReportedNotRead();
    void interruptedTransactionIsRolledBackNotCalledDamaged();
    void rowsWithoutTheirProductOrMenu_data();
    void rowsWithoutTheirProductOrMenu();
    void foreignFileIsReportedAndKept();
    void runningProgramIsNotDisturbed();
    void commandLine();

private:
    int runCheck();
    void addProduct(float stan, float wartosc, const QList<Movement> &movements);

    QTemporaryDir *m_dir = nullptr;
    QString m_out;
    QString m_err;
};

void TestCheckCommand::init()
{
    delete m_dir;
    m_dir = new QTemporaryDir;
    m_out.clear();
    m_err.clear();
}

int TestCheckCommand::runCheck()
{
    QTextStream out(&m_out);
    QTextStream err(&m_err);
    return CheckCommand::run(m_dir->path(), today, out, err);
}

void TestCheckCommand::addProduct(float stan, float wartosc, const QList<Movement> &movements)
{
    Database db;
    QVERIFY(db.open(m_dir->filePath(QStringLiteral("Karmilon.mdb")), Database::Mode::Shared));
    QVERIFY(db.exec(
        QStringLiteral(
            "INSERT INTO K_Magazyn (Nazwa, Stan, Wartosc) VALUES ('Mąka ''Szymanowska''', ?, ?)"),
        {double(stan), double(wartosc)}));
    const int id = db.scalar(QStringLiteral("SELECT MAX(ID) FROM K_Magazyn")).toInt();
    for (const Movement &movement : movements)
        QVERIFY(db.exec(
            QStringLiteral("INSERT INTO K_Przyjmie (IDP, Indeks, Ilosc, Cena) VALUES (?, ?, ?, ?)"),
            {id, QString::fromLatin1(movement.kind), double(movement.quantity),
             double(movement.price)}));
}

void TestCheckCommand::emptyFolderGivesConsistentNewDatabase()
{
    QCOMPARE(runCheck(), int(CheckCommand::Consistent));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Karmilon.mdb"))));
    for (const QString &table : Schema::tableNames())
        QVERIFY2(m_out.contains(table), qPrintable(table));
    QVERIFY(m_out.contains(QRegularExpression(QStringLiteral("K_Ustawienia +1\n"))));
    QVERIFY(m_out.contains(QStringLiteral("integrity_check): ok")));
    QVERIFY(m_out.contains(QStringLiteral("Wynik: baza spójna.")));
}

void TestCheckCommand::ledgerReplay_data()
{
    QTest::addColumn<float>("stan");
    QTest::addColumn<float>("wartosc");
    QTest::addColumn<QList<Movement>>("movements");
    QTest::addColumn<bool>("consistent");

    const QList<Movement> deliveries{{"P", 10, 2.5f}, {"P", 3, 3.33333f}};
    QTest::newRow("deliveries") << 13.0f << 35.0f << deliveries << true;
    QTest::newRow("stock off by more than 0.01") << 13.02f << 35.0f << deliveries << false;
    QTest::newRow("value off by more than 0.01") << 13.0f << 35.02f << deliveries << false;
    QTest::newRow("within 0.01") << 13.005f << 34.995f << deliveries << true;

    const QList<Movement> issued{
        {"P", 10, 2.5f}, {"A", -4, 2.5f}, {"K", 0.5f, 1.0f}, {"B", -1.5f, 2.0f}};
    QTest::newRow("issues and a correction") << 5.0f << 13.0f << issued << true;

    // An issue that empties the stock leaves the value 0, whatever the prices said.
    const QList<Movement> emptied{{"P", 2, 1.5f}, {"C", -2, 1.4f}};
    QTest::newRow("zero rule after an issue") << 0.0f << 0.0f << emptied << true;
    QTest::newRow("zero rule ignored by the product") << 0.0f << 0.2f << emptied << false;

    // A delivery does not apply the zero rule.
    const QList<Movement> zeroDelivery{{"P", 0, 0}, {"K", 0, 5}, {"P", 0, 0}};
    QTest::newRow("correction of value at zero stock") << 0.0f << 0.0f << zeroDelivery << true;

    // A correction may leave stock and value below zero; the start-up repair keeps them.
    const QList<Movement> shortfall{{"K", -3, -7.5f}};
    QTest::newRow("negative stock after a correction") << -3.0f << -7.5f << shortfall << true;
    const QList<Movement> overIssued{{"P", 2, 1.5f}, {"A", -5, 1.5f}};
    QTest::newRow("negative stock after an issue") << -3.0f << -4.5f << overIssued << true;

    QTest::newRow("product without movements") << 0.0f << 0.0f << QList<Movement>{} << true;
    QTest::newRow("stock without movements") << 1.0f << 0.0f << QList<Movement>{} << false;
}

void TestCheckCommand::ledgerReplay()
{
    QFETCH(float, stan);
    QFETCH(float, wartosc);
    QFETCH(QList<Movement>, movements);
    QFETCH(bool, consistent);
    QCOMPARE(runCheck(), int(CheckCommand::Consistent));
    addProduct(stan, wartosc, movements);
    m_out.clear();
    QCOMPARE(runCheck(), int(consistent ? CheckCommand::Consistent : CheckCommand::Inconsistent));
    QCOMPARE(m_out.contains(QStringLiteral("\"Mąka 'Szymanowska'\"")), !consistent);
}

void TestCheckCommand::copyWithoutDatabaseCreatesNothing_data()
{
    QTest::addColumn<QString>("copy");
    QTest::newRow("the copy file") << "KopiaKarmilon.MDB";
    QTest::newRow("an automatic copy") << "Archiwum/Karmilon_2026-05-03_0815.mdb";
}

void TestCheckCommand::copyWithoutDatabaseCreatesNothing()
{
    QFETCH(QString, copy);
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Archiwum")));
    QVERIFY(Database::createEmptyFile(m_dir->filePath(copy)));
    QCOMPARE(runCheck(), int(CheckCommand::CannotOpen));
    QVERIFY(m_err.contains(QDir::toNativeSeparators(m_dir->filePath(copy))));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Karmilon.mdb"))));
}

void TestCheckCommand::damagedFileIsReportedNotRead()
{
    QCOMPARE(runCheck(), int(CheckCommand::Consistent));
    QList<Movement> many;
    for (int i = 0; i < 300; ++i)
        many.append({"P", 1, 2});
    addProduct(300, 600, many);
    const QString path = m_dir->filePath(QStringLiteral("Karmilon.mdb"));
    QVERIFY(damageTable(path, QStringLiteral("K_Przyjmie")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray damaged = file.readAll();
    file.close();

    m_out.clear();
    QCOMPARE(runCheck(), int(CheckCommand::Damaged));
    QVERIFY2(m_err.contains(QStringLiteral("jest uszkodzony")), qPrintable(m_err));
    QVERIFY(m_err.contains(QStringLiteral("pozostaje nietknięty")));
    QVERIFY(!m_err.contains(QStringLiteral("malformed")));
    // No figures are made up from what could not be read.
    QVERIFY(!m_out.contains(QStringLiteral("Szymanowska")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

// A program killed in the middle of a long write (the clearing of the stock cards) leaves its
// journal behind; the start rolls it back, and so must the check before it judges the file.
void TestCheckCommand::interruptedTransactionIsRolledBackNotCalledDamaged()
{
    QCOMPARE(runCheck(), int(CheckCommand::Consistent));
    QList<Movement> many;
    for (int i = 0; i < 2000; ++i)
        many.append({"P", 1, 2});
    addProduct(2000, 4000, many);
    const QString path = m_dir->filePath(QStringLiteral("Karmilon.mdb"));

    const bool killed = KilledChild::runUntilKilled(path, [](const QString &childPath) {
        Database child;
        if (!child.open(childPath, Database::Mode::Shared))
            return;
        // A small page cache spills changed pages into the file itself before the commit.
        child.exec(QStringLiteral("PRAGMA cache_size=2"));
        Database::Transaction transaction(child);
        if (!child.exec(QStringLiteral("DELETE FROM K_Przyjmie WHERE ID % 3 <> 0")) ||
            !child.exec(QStringLiteral("UPDATE K_Magazyn SET Stan=Stan-1, Wartosc=Wartosc-2")))
            return;
        KilledChild::dieHere();
    });
    QVERIFY(killed);
    QVERIFY2(QFileInfo(path + QStringLiteral("-journal")).size() > 0,
             "the kill left no journal to roll back");

    m_out.clear();
    m_err.clear();
    QCOMPARE(runCheck(), int(CheckCommand::Consistent));
    QVERIFY2(m_err.isEmpty(), qPrintable(m_err));
    QVERIFY(m_out.contains(QRegularExpression(QStringLiteral("K_Przyjmie +2000\n"))));
    QVERIFY(m_out.contains(QStringLiteral("Wynik: baza spójna.")));
}

void TestCheckCommand::rowsWithoutTheirProductOrMenu_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("finding");
    QTest::newRow("ledger row") << "INSERT INTO K_Przyjmie (IDP, Indeks, Ilosc, Cena) "
                                   "VALUES (999, 'P', 1, 1)"
                                << "Wiersze kartotek (K_Przyjmie) bez produktu: 1";
    QTest::newRow("menu line without its product")
        << "INSERT INTO K_Karmilony (ID, Data) VALUES (5, '2026-05-04');"
           "INSERT INTO K_Karmilon (IDK, IDP, Ilosc) VALUES (5, 999, 1)"
        << "Pozycje jadłospisów (K_Karmilon) bez produktu: 1";
    QTest::newRow("menu line without its menu")
        << "INSERT INTO K_Magazyn (ID, Nazwa) VALUES (7, 'Sól');"
           "INSERT INTO K_Karmilon (IDK, IDP, Ilosc) VALUES (999, 7, 1)"
        << "Pozycje jadłospisów (K_Karmilon) bez jadłospisu: 1";
    QTest::newRow("allergen of a product that is gone")
        << "INSERT INTO K_MagazynAlergeny (IDM, Alergen) VALUES (999, 7)"
        << "Alergeny (K_MagazynAlergeny) bez produktu: 1";
    QTest::newRow("allergen number unknown")
        << "INSERT INTO K_Magazyn (ID, Nazwa) VALUES (7, 'Sól');"
           "INSERT INTO K_MagazynAlergeny (IDM, Alergen) VALUES (7, 15)"
        << "Alergeny (K_MagazynAlergeny) o numerze spoza 0-14: 1";
    QTest::newRow("rate from a day that is not")
        << "INSERT INTO K_Stawki (OdDnia, Stawka) VALUES ('2026-02-30', 12)"
        << "Stawki (K_Stawki) z błędną datą lub kwotą: 1";
    QTest::newRow("rate of nothing")
        << "INSERT INTO K_Stawki (OdDnia, Stawka) VALUES ('2026-02-03', 0)"
        << "Stawki (K_Stawki) z błędną datą lub kwotą: 1";
    QTest::newRow("two rates from one day")
        << "INSERT INTO K_Stawki (OdDnia, Stawka) VALUES ('2026-02-03', 12), ('2026-02-03', 13)"
        << "Stawki (K_Stawki) od tego samego dnia: 2";
}

void TestCheckCommand::rowsWithoutTheirProductOrMenu()
{
    QFETCH(QString, insert);
    QFETCH(QString, finding);
    QCOMPARE(runCheck(), int(CheckCommand::Consistent));
    {
        Database db;
        QVERIFY(db.open(m_dir->filePath(QStringLiteral("Karmilon.mdb")), Database::Mode::Shared));
        for (const QString &statement : insert.split(QLatin1Char(';')))
            QVERIFY2(db.exec(statement), qPrintable(db.lastError()));
    }
    m_out.clear();
    QCOMPARE(runCheck(), int(CheckCommand::Inconsistent));
    QVERIFY2(m_out.contains(finding), qPrintable(m_out));
}

void TestCheckCommand::foreignFileIsReportedAndKept()
{
    const QByteArray jet =
        QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(1000, 'q');
    const QString path = m_dir->filePath(QStringLiteral("Karmilon.mdb"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jet);
    }
    QCOMPARE(runCheck(), int(CheckCommand::CannotOpen));
    QVERIFY(m_err.contains(QStringLiteral("Microsoft Access")));
    QVERIFY(m_err.contains(QDir::toNativeSeparators(path)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), jet);
}

void TestCheckCommand::runningProgramIsNotDisturbed()
{
    SingleInstance running(m_dir->path());
    QVERIFY(running.tryLock());
    QCOMPARE(runCheck(), int(CheckCommand::CannotOpen));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Karmilon.mdb"))));
}

void TestCheckCommand::commandLine()
{
    QProcess program;
    program.start(QStringLiteral(KARMILON_EXECUTABLE),
                  {QStringLiteral("check"), QStringLiteral("--data-dir"), m_dir->path()});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QString::fromUtf8(program.readAllStandardOutput())
                .contains(QStringLiteral("Wynik: baza spójna.")));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Karmilon.mdb"))));
}

QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_checkcommand.moc"
