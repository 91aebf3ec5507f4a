#include "../warehouse/invoicetexts.h"
#include "app/checkcommand.h"
#include "app/importcommand.h"
#include "core/database.h"
#include "tablesnapshot.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using InvoiceTexts::grossLine;

namespace {

const QDate today(2026, 3, 10);

QString apples()
{
    return grossLine(1, "Jabłka", "kg", "10", "4", "40.00") +
           grossLine(2, "Gruszki", "kg", "5", "6", "30.00");
}

} // namespace

class TestImportCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void arguments_data();
    void arguments();
    void matchedInvoiceIsTakenIn();
    void unmatchedWritesNothing_data();
    void unmatchedWritesNothing();
    void takenBeforeIsRefused();
    void notAnInvoiceOpensNothing_data();
    void notAnInvoiceOpensNothing();
    void noDatabaseIsNotCreated();
    void commandLine();

private:
    QString writeInvoice(const QString &text, const QString &name = QStringLiteral("fv.xml"));
    void makeDatabase(bool supplier, const QStringList &products);
    int runImport(const QString &file);
    QString state();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;
    QString m_out;
    QString m_err;
};

void TestImportCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_data = m_dir->filePath(QStringLiteral("dane"));
    QVERIFY(QDir().mkpath(m_data));
    m_out.clear();
    m_err.clear();
}

QString TestImportCommand::writeInvoice(const QString &text, const QString &name)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return QString();
    return path;
}

// A database made as the program's start makes it, with the seller as a supplier of its exact
// name when wanted and products of these names in kilograms.
void TestImportCommand::makeDatabase(bool supplier, const QStringList &products)
{
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    QCOMPARE(CheckCommand::run(m_data, today, o, e), 0);
    Database db;
    QVERIFY(db.open(QDir(m_data).filePath(QStringLiteral("Karmilon.mdb")), Database::Mode::Shared));
    if (supplier)
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"),
                        {InvoiceTexts::sellerName}));
    for (const QString &name : products)
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, "
                                       "Round, LastCena) VALUES (?, 'kg', 0, 0, 0, 0)"),
                        {name}));
}

int TestImportCommand::runImport(const QString &file)
{
    QTextStream out(&m_out);
    QTextStream err(&m_err);
    const int code = ImportCommand::run(file, m_data, today, out, err);
    out.flush();
    err.flush();
    return code;
}

// Every table of the database, or that there is none.
QString TestImportCommand::state()
{
    const QString path = QDir(m_data).filePath(QStringLiteral("Karmilon.mdb"));
    if (!QFile::exists(path))
        return QStringLiteral("brak");
    Database db;
    if (!db.open(path, Database::Mode::Shared))
        return QStringLiteral("nie otwiera się");
    return databaseText(db);
}

void TestImportCommand::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("dataDir");
    QTest::newRow("file") << QStringList{"import", "invoice", "a.xml"} << "a.xml" << QString();
    QTest::newRow("data folder first")
        << QStringList{"--data-dir", "/d", "import", "invoice", "a.xml"} << "a.xml"
        << "/d";
    QTest::newRow("data folder last")
        << QStringList{"import", "invoice", "a.xml", "--data-dir", "/d"} << "a.xml"
        << "/d";
    QTest::newRow("no file") << QStringList{"import", "invoice"} << QString() << QString();
    QTest::newRow("empty file") << QStringList{"import", "invoice", ""} << QString() << QString();
    QTest::newRow("no kind") << QStringList{"import", "a.xml"} << QString() << QString();
    QTest::newRow("other kind") << QStringList{"import", "order", "a.xml"} << QString()
                                << QString();
    QTest::newRow("two files") << QStringList{"import", "invoice", "a.xml", "b.xml"} << QString()
                               << QString();
    QTest::newRow("unknown option")
        << QStringList{"import", "invoice", "a.xml", "--pdf", "x"} << QString() << QString();
}

void TestImportCommand::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QString, dataDir);
    QString error;
    const std::optional<ImportCommand::Request> request = ImportCommand::parse(arguments, error);
    QCOMPARE(request.has_value(), !file.isEmpty());
    if (request) {
        QCOMPARE(request->file, file);
        QCOMPARE(request->dataDir, dataDir);
    } else {
        QVERIFY(!error.isEmpty());
    }
}

void TestImportCommand::matchedInvoiceIsTakenIn()
{
    makeDatabase(true, {QStringLiteral("Jabłka"), QStringLiteral("Gruszki")});
    QCOMPARE(runImport(writeInvoice(InvoiceTexts::invoice(apples(), "70.00"))), 0);
    QCOMPARE(m_out, QStringLiteral("Wprowadzono fakturę FV 12/03/2026 dostawcy ") +
                        InvoiceTexts::sellerName + QStringLiteral(": 2 poz., wartość 70,00 zł.\n"));
    Database db;
    QVERIFY(db.open(QDir(m_data).filePath(QStringLiteral("Karmilon.mdb")), Database::Mode::Shared));
    QCOMPARE(
        db.scalar(QStringLiteral(
                      "SELECT group_concat(Dokument || '|' || Data || '|' || Ilosc || '|' || "
                      "Wartosc, ';') FROM K_Przyjmie"))
            .toString(),
        QStringLiteral("FV 12/03/2026|2026-03-01|10.0|40.0;FV 12/03/2026|2026-03-01|5.0|30.0"));
    // The seller's NIP is now known, and so are the lines.
    QCOMPARE(db.scalar(QStringLiteral("SELECT NIP FROM K_DostawcyNIP")).toString(),
             InvoiceTexts::sellerNip);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM K_DostawcyTowary")).toInt(), 2);
}

void TestImportCommand::unmatchedWritesNothing_data()
{
    QTest::addColumn<bool>("supplier");
    QTest::addColumn<QStringList>("products");
    QTest::addColumn<QString>("listed");
    QTest::newRow("no supplier")
        << false << QStringList{"Jabłka", "Gruszki"}
        << "Nie wprowadzono faktury FV 12/03/2026: bez dopasowania (1):\n  Dostawca: " +
               InvoiceTexts::sellerName + " (NIP 5260001246)\n";
    QTest::newRow("a line")
        << true << QStringList{"Jabłka"}
        << "Nie wprowadzono faktury FV 12/03/2026: bez dopasowania (1):\n  Pozycja 2 "
           "(Gruszki): 5 kg\n";
    QTest::newRow("everything") << false << QStringList()
                                << "Nie wprowadzono faktury FV 12/03/2026: bez dopasowania (3):\n"
                                   "  Dostawca: " +
                                       InvoiceTexts::sellerName +
                                       " (NIP 5260001246)\n  Pozycja 1 (Jabłka): 10 kg\n  Pozycja "
                                       "2 (Gruszki): 5 kg\n";
}

void TestImportCommand::unmatchedWritesNothing()
{
    QFETCH(bool, supplier);
    QFETCH(QStringList, products);
    QFETCH(QString, listed);
    makeDatabase(supplier, products);
    const QString before = state();
    QCOMPARE(runImport(writeInvoice(InvoiceTexts::invoice(apples(), "70.00"))), 1);
    QVERIFY2(m_err.startsWith(listed), qPrintable(m_err));
    QCOMPARE(m_out, QString());
    QCOMPARE(state(), before);
}

void TestImportCommand::takenBeforeIsRefused()
{
    makeDatabase(true, {QStringLiteral("Jabłka"), QStringLiteral("Gruszki")});
    const QString file = writeInvoice(InvoiceTexts::invoice(apples(), "70.00"));
    QCOMPARE(runImport(file), 0);
    const QString before = state();
    m_err.clear();
    QCOMPARE(runImport(file), 1);
    QCOMPARE(m_err, QStringLiteral("Nie wprowadzono faktury FV 12/03/2026 dostawcy ") +
                        InvoiceTexts::sellerName +
                        QStringLiteral(": Faktura o tym numerze od tego dostawcy została już "
                                       "wprowadzona do magazynu.\n"));
    QCOMPARE(state(), before);
}

void TestImportCommand::notAnInvoiceOpensNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    InvoiceTexts::Header other;
    other.ns = QStringLiteral("http://example.org/faktura");
    QTest::newRow("wrong namespace") << InvoiceTexts::invoice(apples(), "70.00", other)
                                     << "Plik nie jest fakturą ustrukturyzowaną FA(3)";
    QTest::newRow("not XML") << QStringLiteral("%PDF-1.4 faktura") << "Plik nie jest poprawnym";
    QTest::newRow("entity declarations")
        << QStringLiteral("<!DOCTYPE Faktura [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>") +
               InvoiceTexts::invoice(apples(), "70.00").section('\n', 1)
        << "Plik zawiera deklarację typu dokumentu";
    QTest::newRow("missing P_2") << QString(InvoiceTexts::invoice(apples(), "70.00"))
                                        .remove(QStringLiteral("<P_2>FV 12/03/2026</P_2>"))
                                 << "W fakturze brak elementu P_2 (numer faktury)";
    QTest::newRow("no such file") << QString() << "Nie można odczytać pliku";
}

// A file that is not such an invoice is refused before the database is opened: no database is
// made, none upgraded, and the folder is not locked against the program.
void TestImportCommand::notAnInvoiceOpensNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QString file =
        text.isEmpty() ? m_dir->filePath(QStringLiteral("brak.xml")) : writeInvoice(text);
    QCOMPARE(runImport(file), 2);
    QVERIFY2(m_err.startsWith(message), qPrintable(m_err));
    QCOMPARE(QDir(m_data).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestImportCommand::noDatabaseIsNotCreated()
{
    QCOMPARE(runImport(writeInvoice(InvoiceTexts::invoice(apples(), "70.00"))), 1);
    QVERIFY2(m_err.startsWith(QStringLiteral("Brak bazy danych ")), qPrintable(m_err));
    QCOMPARE(state(), QStringLiteral("brak"));
}

void TestImportCommand::commandLine()
{
    makeDatabase(true, {QStringLiteral("Jabłka"), QStringLiteral("Gruszki")});
    const QString file = writeInvoice(InvoiceTexts::invoice(apples(), "70.00"));
    const auto exitCode = [](const QStringList &arguments, QString *out = nullptr) {
        QProcess program;
        program.start(QStringLiteral(KARMILON_EXECUTABLE), arguments);
        if (!program.waitForFinished(30000) || program.exitStatus() != QProcess::NormalExit)
            return -1;
        if (out)
            *out = QString::fromUtf8(program.readAllStandardOutput());
        return program.exitCode();
    };
    QString out;
    QCOMPARE(exitCode({"import", "invoice", file, "--data-dir", m_data}, &out), 0);
    QVERIFY2(out.startsWith(QStringLiteral("Wprowadzono fakturę FV 12/03/2026")), qPrintable(out));
    QCOMPARE(exitCode({"--data-dir", m_data, "import", "invoice", file}), 1);
    QCOMPARE(exitCode({"import", "invoice", "--data-dir", m_data}), 2);
    QCOMPARE(exitCode({"import", "invoice", m_dir->filePath("brak.xml"), "--data-dir", m_data}), 2);
}

QTEST_GUILESS_MAIN(TestImportCommand)
#include "tst_importcommand.moc"
