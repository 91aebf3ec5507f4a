#include "app/exportcommand.h"
#include "testdatabase.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

class TestExportCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void arguments_data();
    void arguments();
    void exportReport_data();
    void exportReport();
    void orderMarksOnlyWhenAsked();
    void weeklyWebPage();

private:
    int runProgram(const QStringList &arguments, QString &err);

    TestDatabase m_kitchen;
    QTemporaryDir m_out;
};

void TestExportCommand::initTestCase()
{
    QVERIFY(m_kitchen.isValid());
    Database &db = m_kitchen.db();
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Ustawienia (P1, P2, P3, PdoP) VALUES "
                                   "('Śniadanie', 'Obiad', 'Podwieczorek', 1)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka) VALUES (?, ?)"),
                    {QStringLiteral("Łopatka wieprzowa"), QStringLiteral("kg")}));
    QVERIFY(db.exec(
        QStringLiteral("INSERT INTO K_Karmilony (Data, Numer, Sniadanie, Obiad, Podwieczorek, KS, "
                       "KO, KP, IleS, IleO, IleP, SS, SO, SP, Koszt, SKoszt, EE, CzyEdit) "
                       "VALUES ('2024-03-05', 12, ?, ?, ?, 150.4, 1234.5, 40.25, 48, 50, 45, 2.93, "
                       "22.04, 0.89, 1425.15, 25.86, 1523.45, 0)"),
        {QStringLiteral("Kasza manna"), QStringLiteral("Żurek z jajkiem"),
         QStringLiteral("Jabłko")}));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Indeks, Ilosc, Cena) VALUES "
                                   "(1, 1, 'B', 3.5, 24.99)")));
    // Taken over free of charge long before the menus: no value and no month's delivery.
    QCOMPARE(m_kitchen.addProduct(QStringLiteral("Mąka pszenna"), QStringLiteral("kg"), 10, 0), 2);
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Przyjmie (IDP, Dokument, Data, Ilosc, Cena, "
                                   "Indeks) VALUES (2, 'FV 3/2023', '2023-01-10', 10, 0, 'P')")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES ('Hurtownia Społem')")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, Cena, "
                                   "Indeks) VALUES (2, 1, 'WZ 5', '2024-05-07', 4, 12.5, 'P')")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Karmilony (Data, Koszt, CzyEdit) VALUES "
                                   "('2024-04-10', 99, 1)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Stawki (OdDnia, Stawka, UdzialS, UdzialO, "
                                   "UdzialP) VALUES ('2024-01-01', 26, 25, 50, 25)")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Karmilony (Data, Obiad, Koszt, CzyEdit) VALUES "
                                   "('2024-04-11', 'Pierogi ruskie', 0, 1)")));
}

int TestExportCommand::runProgram(const QStringList &arguments, QString &err)
{
    QProcess process;
    process.start(QStringLiteral(KARMILON_EXECUTABLE), arguments);
    if (!process.waitForFinished(60000))
        return -1;
    err = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestExportCommand::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");

    QTest::newRow("daily") << QStringList{"export",     "daily", "--date",
                                          "2024-03-05", "--pdf", "a.pdf"}
                           << true;
    QTest::newRow("options first") << QStringList{"--data-dir", "x",          "--pdf",  "a.pdf",
                                                  "--date",     "2024-03-05", "export", "monthly"}
                                   << true;
    QTest::newRow("unknown report")
        << QStringList{"export", "yearly", "--date", "2024-03-05", "--pdf", "a.pdf"} << false;
    QTest::newRow("no report") << QStringList{"export", "--date", "2024-03-05", "--pdf", "a.pdf"}
                               << false;
    QTest::newRow("no date") << QStringList{"export", "daily", "--pdf", "a.pdf"} << false;
    QTest::newRow("not a date") << QStringList{"export",     "daily", "--date",
                                               "2024-02-30", "--pdf", "a.pdf"}
                                << false;
    QTest::newRow("no file") << QStringList{"export", "weekly", "--date", "2024-03-05"} << false;
    QTest::newRow("weekly as a web page")
        << QStringList{"export", "weekly", "--date", "2024-03-05", "--html", "a.html"} << true;
    QTest::newRow("weekly as both") << QStringList{"export", "weekly", "--date", "2024-03-05",
                                                   "--html", "a.html", "--pdf",  "a.pdf"}
                                    << true;
    QTest::newRow("a web page of another report")
        << QStringList{"export", "daily", "--date", "2024-03-05", "--html", "a.html"} << false;
    QTest::newRow("stock") << QStringList{"export", "stock", "--skip-zero", "--pdf", "a.pdf"}
                           << true;
    QTest::newRow("card") << QStringList{"export", "card", "--product", "Mąka", "--pdf", "a.pdf"}
                          << true;
    QTest::newRow("card without product")
        << QStringList{"export", "card", "--pdf", "a.pdf"} << false;
    QTest::newRow("date for the stock")
        << QStringList{"export", "stock", "--date", "2024-03-05", "--pdf", "a.pdf"} << false;
    QTest::newRow("skip-zero for a menu")
        << QStringList{"export", "daily", "--date", "2024-03-05", "--pdf", "a.pdf", "--skip-zero"}
        << false;
    QTest::newRow("deliveries") << QStringList{"export", "deliveries", "--from", "2024-03-01",
                                               "--to",   "2024-03-31", "--pdf",  "a.pdf"}
                                << true;
    QTest::newRow("deliveries of a supplier and document")
        << QStringList{"export",     "deliveries", "--from",     "2024-03-01",
                       "--to",       "2024-03-31", "--pdf",      "a.pdf",
                       "--supplier", "Hurtownia",  "--document", "FV 1"}
        << true;
    QTest::newRow("deliveries without their end")
        << QStringList{"export", "deliveries", "--from", "2024-03-01", "--pdf", "a.pdf"} << false;
    QTest::newRow("deliveries from a day that is not")
        << QStringList{"export", "deliveries", "--from", "2024-02-30",
                       "--to",   "2024-03-31", "--pdf",  "a.pdf"}
        << false;
    QTest::newRow("deliveries backwards")
        << QStringList{"export", "deliveries", "--from", "2024-03-31",
                       "--to",   "2024-03-01", "--pdf",  "a.pdf"}
        << false;
    QTest::newRow("supplier for the stock")
        << QStringList{"export", "stock", "--supplier", "Hurtownia", "--pdf", "a.pdf"} << false;
    QTest::newRow("date for the deliveries")
        << QStringList{"export",     "deliveries", "--from",     "2024-03-01", "--to",
                       "2024-03-31", "--date",     "2024-03-05", "--pdf",      "a.pdf"}
        << false;
    QTest::newRow("order") << QStringList{"export", "order", "--pdf", "a.pdf"} << true;
    QTest::newRow("order of a supplier")
        << QStringList{"export",         "order", "--supplier", "Piekarnia 'Bochen'",
                       "--mark-ordered", "--pdf", "a.pdf"}
        << true;
    QTest::newRow("marks for a card")
        << QStringList{"export", "card", "--product", "Mąka", "--mark-ordered", "--pdf", "a.pdf"}
        << false;
    QTest::newRow("stocktaking sheet")
        << QStringList{"export", "stocktaking", "--with-stock", "--show-book", "--pdf", "a.pdf"}
        << true;
    QTest::newRow("book stock for the stock report")
        << QStringList{"export", "stock", "--show-book", "--pdf", "a.pdf"} << false;
    QTest::newRow("rate") << QStringList{"export", "rate", "--month", "2024-03", "--pdf", "a.pdf"}
                          << true;
    QTest::newRow("rate without its month")
        << QStringList{"export", "rate", "--pdf", "a.pdf"} << false;
    QTest::newRow("rate of a day")
        << QStringList{"export", "rate", "--month", "2024-03-05", "--pdf", "a.pdf"} << false;
    QTest::newRow("rate of month 13")
        << QStringList{"export", "rate", "--month", "2024-13", "--pdf", "a.pdf"} << false;
    QTest::newRow("evaluation") << QStringList{"export", "evaluation", "--from", "2024-03-01",
                                               "--to",   "2024-03-10", "--pdf",  "a.pdf"}
                                << true;
    QTest::newRow("evaluation backwards")
        << QStringList{"export", "evaluation", "--from", "2024-03-10",
                       "--to",   "2024-03-01", "--pdf",  "a.pdf"}
        << false;
    QTest::newRow("evaluation without its end")
        << QStringList{"export", "evaluation", "--from", "2024-03-01", "--pdf", "a.pdf"} << false;
    QTest::newRow("supplier for the evaluation")
        << QStringList{"export",     "evaluation", "--from",    "2024-03-01", "--to",
                       "2024-03-10", "--supplier", "Hurtownia", "--pdf",      "a.pdf"}
        << false;
    QTest::newRow("month for a menu")
        << QStringList{"export", "monthly", "--month", "2024-03", "--pdf", "a.pdf"} << false;
    QTest::newRow("unknown option")
        << QStringList{"export", "daily", "--date", "2024-03-05", "--pdf", "a.pdf", "--colour"}
        << false;
}

void TestExportCommand::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QString error;
    QCOMPARE(bool(ExportCommand::parse(arguments, error)), valid);
    QCOMPARE(error.isEmpty(), valid);
}

void TestExportCommand::exportReport_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected"); // in the PDF's text, or on stderr when refused

    QTest::newRow("daily") << QStringList{"daily", "--date", "2024-03-05"} << 0
                           << QStringList{"Raport nr 12. Karmilon na dzień: 2024-03-05",
                                          "Łopatka wieprzowa",
                                          "Żurek z jajkiem",
                                          "1 234,50",
                                          "87,47",
                                          "podpis kucharza"};
    QTest::newRow("weekly") << QStringList{"weekly", "--date", "2024-03-10"} << 0
                            << QStringList{"Karmilon TYGODNIOWY", "2024-03-05 - Wtorek",
                                           "Żurek z jajkiem"};
    QTest::newRow("monthly") << QStringList{"monthly", "--date", "2024-03-31"} << 0
                             << QStringList{"Zestawienie raportów żywieniowych za Marzec 2024",
                                            "1425,15", "Końcowa wartość magazynu:", "-1 425,15"};
    QTest::newRow("menu without products")
        << QStringList{"daily", "--date", "2024-04-11"} << 0
        << QStringList{"Karmilon na dzień: 2024-04-11", "Pierogi ruskie", "Nazwa produktu"};
    QTest::newRow("no menu that day")
        << QStringList{"daily", "--date", "2024-03-06"} << 1
        << QStringList{"Brak karmilonu dziennego na dzień 2024-03-06."};
    QTest::newRow("empty week") << QStringList{"weekly", "--date", "2024-03-12"} << 1
                                << QStringList{"Brak karmilonów dziennych w tygodniu"};
    QTest::newRow("month of open menus only")
        << QStringList{"monthly", "--date", "2024-04-01"} << 1
        << QStringList{"Wskazany miesiąc nie zawiera zamkniętych karmilonów dziennych.\n",
                       "\n\nPrzerywam !"};
    QTest::newRow("stock") << QStringList{"stock"} << 0
                           << QStringList{"Stany magazynowe na dzień:", "Łopatka wieprzowa",
                                          "Mąka pszenna", "10,00", "1/1"};
    QTest::newRow("stock without zeros")
        << QStringList{"stock", "--skip-zero"} << 0
        << QStringList{"Mąka pszenna", "Pominięto stany zerowe (pozycji: 1)"};
    QTest::newRow("card") << QStringList{"card", "--product", "Mąka pszenna"} << 0
                          << QStringList{"Kartoteka magazynowa dla: Mąka pszenna", "FV 3/2023",
                                         "10,00", "0,00", "1/1"};
    QTest::newRow("card of another letter case")
        << QStringList{"card", "--product", "mąka pszenna"} << 1
        << QStringList{"Brak produktu o nazwie mąka pszenna - Przerywam !"};
    QTest::newRow("empty card") << QStringList{"card", "--product", "Łopatka wieprzowa"} << 1
                                << QStringList{"Brak zawartości do wydrukowania - Przerywam !"};
    QTest::newRow("deliveries of a month")
        << QStringList{"deliveries", "--from", "2024-05-01", "--to", "2024-05-31"} << 0
        << QStringList{"Przychody magazynowe za Maj 2024", "Mąka pszenna", "12,50", "50,00", "1/1"};
    QTest::newRow("deliveries of a supplier")
        << QStringList{"deliveries", "--from",     "2024-05-01",      "--to",
                       "2024-05-31", "--supplier", "Hurtownia Społem"}
        << 0
        << QStringList{"Dostawy w okresie od: 2024-05-01 do 2024-05-31",
                       "Dostawca: Hurtownia Społem", "50,00"};
    QTest::newRow("deliveries of a document")
        << QStringList{"deliveries", "--from",     "2023-01-01", "--to",
                       "2024-12-31", "--document", "FV 3/2023"}
        << 0 << QStringList{"wg dokumentu: FV 3/2023 z dnia: 2023-01-10", "10,00", "0,00"};
    QTest::newRow("deliveries of an unknown supplier")
        << QStringList{"deliveries", "--from",     "2024-03-01", "--to",
                       "2024-03-31", "--supplier", "Społem"}
        << 1 << QStringList{"Brak dostawcy o nazwie Społem - Przerywam !"};
    QTest::newRow("a document of another supplier")
        << QStringList{"deliveries", "--from",           "2023-01-01", "--to",     "2024-12-31",
                       "--supplier", "Hurtownia Społem", "--document", "FV 3/2023"}
        << 1 << QStringList{"Brak dokumentu zakupu FV 3/2023 dostawcy Hurtownia Społem"};
    QTest::newRow("deliveries of a bad period")
        << QStringList{"deliveries", "--from", "2024-03-01", "--to", "2024-13-01"} << 2
        << QStringList{"Podaj okres jako --from rrrr-mm-dd --to rrrr-mm-dd.",
                       "karmilon export deliveries"};
    QTest::newRow("stocktaking sheet") << QStringList{"stocktaking"} << 0
                                       << QStringList{"Spis z natury na dzień:",   "Ilość spisana",
                                                      "Łopatka wieprzowa",         "Mąka pszenna",
                                                      "Komisja inwentaryzacyjna:", "1/1"};
    QTest::newRow("stocktaking sheet with the book stock")
        << QStringList{"stocktaking", "--with-stock", "--show-book"} << 0
        << QStringList{"Stan", "księgowy", "Mąka pszenna", "10,00"};
    // 48 x 6,50 + 50 x 13,00 + 45 x 6,50 against 48 x 2,93 + 50 x 22,04 + 45 x 0,89.
    QTest::newRow("rate") << QStringList{"rate", "--month", "2024-03"} << 0
                          << QStringList{"Rozliczenie stawki żywieniowej za Marzec 2024",
                                         "2024-03-05",
                                         "26,00",
                                         "1 254,50",
                                         "1 282,69",
                                         "-28,19",
                                         "Saldo do przeniesienia:"};
    QTest::newRow("rate of a month of open menus")
        << QStringList{"rate", "--month", "2024-04"} << 1
        << QStringList{"Wskazany miesiąc nie zawiera zamkniętych karmilonów dziennych."};
    QTest::newRow("rate of a bad month") << QStringList{"rate", "--month", "marzec"} << 2
                                         << QStringList{"Podaj miesiąc jako --month rrrr-mm."};
    // The energy prints as the daily menu prints it: 1523.45 kept in single precision is 1 523,5.
    QTest::newRow("evaluation")
        << QStringList{"evaluation", "--from", "2024-03-01", "--to", "2024-03-10"} << 0
        << QStringList{"Ocena jadłospisu za okres 2024-03-01 – 2024-03-10",
                       "2024-03-05",
                       "1 523,5",
                       "Średnia:",
                       "Norma:",
                       "1 050,0",
                       "Zasady jadłospisu",
                       "2024-03-05: brak warzyw lub owoców w posiłku: Śniadanie",
                       "brak ryby w tygodniu od 04.03.2024"};
    QTest::newRow("evaluation of a period without menus")
        << QStringList{"evaluation", "--from", "2024-02-01", "--to", "2024-02-29"} << 1
        << QStringList{"Brak jadłospisów w okresie 2024-02-01 – 2024-02-29."};
    QTest::newRow("evaluation backwards")
        << QStringList{"evaluation", "--from", "2024-03-10", "--to", "2024-03-01"} << 2
        << QStringList{"Początek okresu (--from) jest późniejszy niż jego koniec (--to).",
                       "karmilon export evaluation"};
    QTest::newRow("no database") << QStringList{"daily", "--date", "2024-03-05", "--data-dir",
                                                "/nonexistent-karmilon-folder"}
                                 << 1 << QStringList{"Nie można otworzyć bazy danych"};
    QTest::newRow("bad arguments") << QStringList{"daily", "--date", "5.03.2024"} << 2
                                   << QStringList{"Użycie: karmilon export"};
}

void TestExportCommand::exportReport()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);

    const QString pdf = m_out.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
    QStringList command{QStringLiteral("export")};
    command << arguments << QStringLiteral("--pdf") << pdf;
    if (!arguments.contains(QStringLiteral("--data-dir")))
        command << QStringLiteral("--data-dir") << m_kitchen.folder();
    QString err;
    QCOMPARE(runProgram(command, err), exitCode);
    if (exitCode != 0) {
        for (const QString &text : expected)
            QVERIFY2(err.contains(text), qPrintable(err));
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    QVERIFY2(QFile::exists(pdf), qPrintable(err));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(10000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &figure : expected)
        QVERIFY2(text.contains(figure), qPrintable(figure + QStringLiteral(" not in:\n") + text));
}

// The week as a web page, alone: the page is well formed, holds the week's dishes and each
// meal's allergens; no PDF is written.
void TestExportCommand::weeklyWebPage()
{
    const QString html = m_out.filePath(QStringLiteral("tydzien.html"));
    QString err;
    QCOMPARE(
        runProgram({QStringLiteral("export"), QStringLiteral("weekly"), QStringLiteral("--date"),
                    QStringLiteral("2024-03-10"), QStringLiteral("--html"), html,
                    QStringLiteral("--data-dir"), m_kitchen.folder()},
                   err),
        0);
    QFile file(html);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(err));
    const QString page = QString::fromUtf8(file.readAll());
    QXmlStreamReader reader(page);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY(page.contains(QStringLiteral("Żurek z jajkiem")));
    QVERIFY(page.contains(QStringLiteral("Alergeny: ")));
    QVERIFY(page.contains(QStringLiteral("Wtorek, 2024-03-05")));
    QVERIFY(!page.contains(QStringLiteral("<script")));
}

// The command line prints an order without sending it: the rows are marked ordered only with
// --mark-ordered, and then only the rows the file holds.
void TestExportCommand::orderMarksOnlyWhenAsked()
{
    TestDatabase kitchen;
    QVERIFY(kitchen.isValid());
    Database &db = kitchen.db();
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"),
                    {QStringLiteral("Piekarnia 'Bochen'")}));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Zamowienia (Nazwa, Jednostka, IDD, Stan, "
                                   "Przelicznik) VALUES ('Chleb \"Wiejski\"', 'szt', 1, 12, 0), "
                                   "('Sól', 'kg', NULL, 2.5, 0)")));
    const auto marked = [&db] {
        return db
            .scalar(QStringLiteral("SELECT group_concat(Nazwa, ',') FROM K_Zamowienia WHERE "
                                   "IDTemp=0"))
            .toString();
    };
    const auto exported = [&](const QStringList &options, QString &text) {
        const QString pdf = m_out.filePath(QStringLiteral("order.pdf"));
        QFile::remove(pdf);
        QString err;
        const int code = runProgram(QStringList{QStringLiteral("export"), QStringLiteral("order")}
                                        << options << QStringLiteral("--pdf") << pdf
                                        << QStringLiteral("--data-dir") << kitchen.folder(),
                                    err);
        text = err;
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (code == 0 && !pdftotext.isEmpty()) {
            QProcess process;
            process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            process.waitForFinished(10000);
            text = QString::fromUtf8(process.readAllStandardOutput());
        }
        return code;
    };
    QString text;
    QCOMPARE(exported({}, text), 0);
    QCOMPARE(marked(), QString());
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QVERIFY2(text.contains(QStringLiteral("Zamówienie całościowe")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Chleb \"Wiejski\"")), qPrintable(text));
    }
    QCOMPARE(exported({QStringLiteral("--supplier"), QStringLiteral("Piekarnia")}, text), 1);
    QVERIFY2(text.contains(QStringLiteral("Brak dostawcy o nazwie Piekarnia - Przerywam !")),
             qPrintable(text));
    QCOMPARE(marked(), QString());
    QCOMPARE(exported({QStringLiteral("--supplier"), QStringLiteral("Piekarnia 'Bochen'"),
                       QStringLiteral("--mark-ordered")},
                      text),
             0);
    QCOMPARE(marked(), QStringLiteral("Chleb \"Wiejski\""));
    QCOMPARE(exported({QStringLiteral("--supplier"), QStringLiteral("Brak zdefiniowanego dostawcy"),
                       QStringLiteral("--mark-ordered")},
                      text),
             0);
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QVERIFY2(text.contains(QStringLiteral("Zamówienie dla: Brak zdefiniowanego dostawcy")),
                 qPrintable(text));
    QCOMPARE(marked(), QStringLiteral("Chleb \"Wiejski\",Sól"));
}

QTEST_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
