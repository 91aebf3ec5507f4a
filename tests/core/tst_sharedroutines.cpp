#include "core/database.h"
#include "core/sharedroutines.h"
#include "testdatabase.h"

#include <QTest>

class TestSharedRoutines : public QObject
{
    Q_OBJECT

private slots:
    void sqlHelpersBindTheirValues();
    void sqlHelperErrors();
    void przecinekNaKropke_data();
    void przecinekNaKropke();
    void poprawPrzecinki_data();
    void poprawPrzecinki();
    void wieksza();
    void lastDayOfMonth_data();
    void lastDayOfMonth();
    void weekNumber_data();
    void weekNumber();
    void monthAndDayNames();
    void quantityRounding_data();
    void quantityRounding();
    void roundingSteps();
    void polishCountForms_data();
    void polishCountForms();
};

void TestSharedRoutines::sqlHelpersBindTheirValues()
{
    TestDatabase fixture;
    Database &db = fixture.db();
    const QStringList names{QStringLiteral("Hurtownia 'Pod Lipą'"),
                            QStringLiteral("100% \"Eko\"_a"),
                            QStringLiteral("a; DELETE FROM K_Dostawcy"), QString()};
    for (const QString &name : names)
        QVERIFY(db.exec(QStringLiteral("INSERT INTO K_Dostawcy (Nazwa) VALUES (?)"), {name}));
    QVERIFY(db.exec(
        QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Stan) VALUES ('a', 1.5), ('b', 2.25)")));

    QCOMPARE(SharedRoutines::countRows(db, QStringLiteral("K_Dostawcy")), 4);
    for (const QString &name : names)
        QCOMPARE(SharedRoutines::countRows(db, QStringLiteral("K_Dostawcy"),
                                           QStringLiteral("Nazwa=?"), {name}),
                 name.isNull() ? 0 : 1);
    // LIKE wildcards in a bound value stay plain characters for "=".
    QCOMPARE(SharedRoutines::countRows(db, QStringLiteral("K_Dostawcy"), QStringLiteral("Nazwa=?"),
                                       {QStringLiteral("%")}),
             0);

    QCOMPARE(SharedRoutines::sumOfField(db, QStringLiteral("Stan"), QStringLiteral("K_Magazyn")),
             3.75);
    QCOMPARE(SharedRoutines::sumOfField(db, QStringLiteral("Stan"), QStringLiteral("K_Magazyn"),
                                        QStringLiteral("Nazwa=?"), {QStringLiteral("brak")}),
             0.0);

    QVERIFY(SharedRoutines::deleteRows(db, QStringLiteral("K_Dostawcy"), QStringLiteral("Nazwa=?"),
                                       {names.at(2)}));
    QCOMPARE(SharedRoutines::countRows(db, QStringLiteral("K_Dostawcy")), 3);
    // Without a condition nothing is deleted.
    QVERIFY(!SharedRoutines::deleteRows(db, QStringLiteral("K_Dostawcy"), QStringLiteral("  ")));
    QCOMPARE(SharedRoutines::countRows(db, QStringLiteral("K_Dostawcy")), 3);
}

void TestSharedRoutines::sqlHelperErrors()
{
    TestDatabase fixture;
    bool ok = true;
    QCOMPARE(SharedRoutines::countRows(fixture.db(), QStringLiteral("K_Brak"), QString(), {}, &ok),
             0);
    QVERIFY(!ok);
    QVERIFY(!SharedRoutines::deleteRows(fixture.db(), QStringLiteral("K_Brak"),
                                        QStringLiteral("ID=?"), {1}));
}

void TestSharedRoutines::przecinekNaKropke_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("decimal comma") << "12,5"
                                   << "12.5";
    QTest::newRow("only the first comma") << "1,2,3"
                                          << "1.2,3";
    QTest::newRow("no comma") << "7"
                              << "7";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSharedRoutines::przecinekNaKropke()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SharedRoutines::commaToPoint(text), expected);
}

void TestSharedRoutines::poprawPrzecinki_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blank after comma") << "ziemniaki,surówka"
                                       << "ziemniaki, surówka";
    QTest::newRow("one blank kept") << "ziemniaki, surówka"
                                    << "ziemniaki, surówka";
    QTest::newRow("second blank stays") << "a,  b"
                                        << "a,  b";
    QTest::newRow("several commas") << "zupa,chleb,masło"
                                    << "zupa, chleb, masło";
    QTest::newRow("trailing comma") << "zupa,"
                                    << "zupa, ";
    QTest::newRow("trailing blanks dropped") << "zupa   "
                                             << "zupa";
    QTest::newRow("leading blank keeps the last letter") << " ziemniaki"
                                                         << " ziemniaki";
    QTest::newRow("two blanks") << "  "
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSharedRoutines::poprawPrzecinki()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SharedRoutines::tidyCommas(text), expected);
}

void TestSharedRoutines::wieksza()
{
    QCOMPARE(SharedRoutines::larger(3, 5), 5);
    QCOMPARE(SharedRoutines::larger(5.5, 2.0), 5.5);
    QCOMPARE(SharedRoutines::larger(-1, -1), -1);
}

void TestSharedRoutines::lastDayOfMonth_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("expected");
    QTest::newRow("leap February") << QDate(2024, 2, 10) << 29;
    QTest::newRow("February") << QDate(2023, 2, 1) << 28;
    QTest::newRow("century, not leap") << QDate(2100, 2, 28) << 28;
    QTest::newRow("April") << QDate(2026, 4, 30) << 30;
    QTest::newRow("December") << QDate(2026, 12, 31) << 31;
}

void TestSharedRoutines::lastDayOfMonth()
{
    QFETCH(QDate, date);
    QFETCH(int, expected);
    QCOMPARE(SharedRoutines::lastDayOfMonth(date), expected);
}

void TestSharedRoutines::weekNumber_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("expected");
    QTest::newRow("1 January") << "2026-01-01" << 1;
    QTest::newRow("seventh day") << "2026-01-07" << 1;
    QTest::newRow("eighth day") << "2026-01-08" << 2;
    QTest::newRow("end of year") << "2026-12-31" << 53;
    QTest::newRow("day before the year") << "2025-12-31" << 0;
    QTest::newRow("eight days before") << "2025-12-24" << -1;
    QTest::newRow("not a date") << "jutro" << 0;
}

void TestSharedRoutines::weekNumber()
{
    QFETCH(QString, date);
    QFETCH(int, expected);
    // Counted from 1 January of today's year, whatever the date's year.
    QCOMPARE(SharedRoutines::weekNumber(date, QDate(2026, 6, 15)), expected);
}

void TestSharedRoutines::monthAndDayNames()
{
    const QDate today(2026, 10, 3);
    QCOMPARE(SharedRoutines::monthName(3, today), QStringLiteral("Marzec"));
    QCOMPARE(SharedRoutines::monthName(10, today), QStringLiteral("Październik"));
    QCOMPARE(SharedRoutines::monthName(13, today), QString());
    // 0 names today's month and leaves the caller's number as it was.
    const int current = 0;
    QCOMPARE(SharedRoutines::monthName(current, today), QStringLiteral("Październik"));
    QCOMPARE(SharedRoutines::monthName(current, QDate(2026, 3, 1)), QStringLiteral("Marzec"));
    QCOMPARE(SharedRoutines::dayName(1), QStringLiteral("Poniedziałek"));
    QCOMPARE(SharedRoutines::dayName(3), QStringLiteral("Środa"));
    QCOMPARE(SharedRoutines::dayName(7), QStringLiteral("Niedziela"));
    QCOMPARE(SharedRoutines::dayName(0), QString());
    QCOMPARE(SharedRoutines::dayName(8), QString());
}

void TestSharedRoutines::quantityRounding_data()
{
    QTest::addColumn<float>("quantity");
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("expected");
    QTest::newRow("whole units, tie to even") << 2.5f << 0 << 2.0f;
    QTest::newRow("whole units, up") << 2.51f << 0 << 3.0f;
    QTest::newRow("halves, tie away") << 1.25f << 1 << 1.5f;
    QTest::newRow("halves, down") << 1.2f << 1 << 1.0f;
    QTest::newRow("quarters") << 0.26f << 2 << 0.25f;
    QTest::newRow("quarters, tie away") << 0.375f << 2 << 0.5f;
    QTest::newRow("fifths") << 1.33f << 3 << 1.4f;
    QTest::newRow("tenths") << 0.44f << 4 << 0.4f;
    QTest::newRow("twentieths") << 0.124f << 5 << 0.1f;
    QTest::newRow("fiftieths") << 0.031f << 6 << 0.04f;
    QTest::newRow("hundredths, tie to even") << 0.125f << 7 << 0.12f;
    QTest::newRow("negative halves away") << -1.25f << 1 << -1.5f;
    QTest::newRow("unknown mode") << 1.0f << 9 << 0.0f;
    QTest::newRow("negative mode") << 1.0f << -1 << 0.0f;
}

void TestSharedRoutines::quantityRounding()
{
    QFETCH(float, quantity);
    QFETCH(int, mode);
    QFETCH(float, expected);
    QCOMPARE(SharedRoutines::roundQuantity(quantity, mode), expected);
}

void TestSharedRoutines::roundingSteps()
{
    const QList<float> steps{1.0f, 0.5f, 0.25f, 0.2f, 0.1f, 0.05f, 0.02f, 0.01f};
    for (int mode = 0; mode < steps.size(); ++mode)
        QCOMPARE(SharedRoutines::roundingStep(mode), steps.at(mode));
    QCOMPARE(SharedRoutines::roundingStep(8), 0.0f);
    QCOMPARE(SharedRoutines::roundingModeTexts().size(), 8);
    QCOMPARE(SharedRoutines::roundingModeTexts().at(3), QStringLiteral("0.20 jednostki "));
}

void TestSharedRoutines::polishCountForms_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << qint64(0) << "0 produktów";
    QTest::newRow("1") << qint64(1) << "1 produkt";
    QTest::newRow("2") << qint64(2) << "2 produkty";
    QTest::newRow("4") << qint64(4) << "4 produkty";
    QTest::newRow("5") << qint64(5) << "5 produktów";
    QTest::newRow("11") << qint64(11) << "11 produktów";
    QTest::newRow("12") << qint64(12) << "12 produktów";
    QTest::newRow("14") << qint64(14) << "14 produktów";
    QTest::newRow("21") << qint64(21) << "21 produktów";
    QTest::newRow("22") << qint64(22) << "22 produkty";
    QTest::newRow("24") << qint64(24) << "24 produkty";
    QTest::newRow("25") << qint64(25) << "25 produktów";
    QTest::newRow("101") << qint64(101) << "101 produktów";
    QTest::newRow("102") << qint64(102) << "102 produkty";
    QTest::newRow("112") << qint64(112) << "112 produktów";
    QTest::newRow("1000") << qint64(1000) << "1000 produktów";
    QTest::newRow("1003") << qint64(1003) << "1003 produkty";
    QTest::newRow("-2") << qint64(-2) << "-2 produkty";
}

void TestSharedRoutines::polishCountForms()
{
    QFETCH(qint64, n);
    QFETCH(QString, text);
    QCOMPARE(SharedRoutines::counted(n, QStringLiteral("produkt"), QStringLiteral("produkty"),
                                     QStringLiteral("produktów")),
             text);
    // After a genitive the same rule picks between its two forms.
    QCOMPARE(SharedRoutines::countForm(n, QStringLiteral("produktu"), QStringLiteral("produktów"),
                                       QStringLiteral("produktów")),
             n == 1 ? QStringLiteral("produktu") : QStringLiteral("produktów"));
}

QTEST_GUILESS_MAIN(TestSharedRoutines)
#include "tst_sharedroutines.moc"
