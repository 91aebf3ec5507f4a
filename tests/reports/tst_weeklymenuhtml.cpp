#include "reports/weeklymenuhtml.h"
#include "settings/allergens.h"

#include <QTest>
#include <QXmlStreamReader>

namespace {

// The page read back as XML: the elements in order with their text.
struct Parsed
{
    QStringList elements;
    QStringList rowHeads; // th scope=row
    QStringList cells;    // td, all their text
    QStringList legend;   // li
    QStringList headings; // h2
    QString lang;
    QString error;
};

Parsed parse(const QString &html)
{
    Parsed parsed;
    QXmlStreamReader reader(html);
    QString current;
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            parsed.elements << name;
            if (name == QLatin1String("html"))
                parsed.lang = reader.attributes().value(QStringLiteral("lang")).toString();
            if (name == QLatin1String("th") || name == QLatin1String("td") ||
                name == QLatin1String("li") || name == QLatin1String("h2")) {
                current = name == QLatin1String("th") &&
                                  reader.attributes().value(QStringLiteral("scope")) !=
                                      QLatin1String("row")
                              ? QString()
                              : name;
                text.clear();
            }
            if (name == QLatin1String("br"))
                text += QLatin1Char('|');
        } else if (reader.isCharacters()) {
            text += reader.text();
        } else if (reader.isEndElement() && reader.name() == current) {
            if (current == QLatin1String("th"))
                parsed.rowHeads << text;
            else if (current == QLatin1String("td"))
                parsed.cells << text;
            else if (current == QLatin1String("li"))
                parsed.legend << text;
            else if (current == QLatin1String("h2"))
                parsed.headings << text;
            current.clear();
        }
    }
    if (reader.hasError())
        parsed.error = reader.errorString();
    return parsed;
}

} // namespace

// The weekly menu as a web page: well formed, without script, every text escaped, each meal
// with its allergens and the legend of the fourteen.
class TestWeeklyMenuHtml : public QObject
{
    Q_OBJECT

private slots:
    void pageOfAWeek();
    void emptyWeek();
};

void TestWeeklyMenuHtml::pageOfAWeek()
{
    WeeklyMenuHtml::Week week;
    week.monday = QDate(2026, 3, 2);
    week.institution = QStringLiteral("Przedszkole nr 5 \"Słoneczko\" & filia");
    week.mealNames = {QStringLiteral("Śniadanie"), QString(), QStringLiteral("Podwieczorek")};
    MenuAllergens::Day monday;
    monday[0].mask = Allergens::bit(1) | Allergens::bit(7);
    monday[2].unchecked = {QStringLiteral("Sól")};
    monday[2].mask = Allergens::bit(3);
    week.days << WeeklyMenuHtml::Day{QDate(2026, 3, 2),
                                     {QStringLiteral("Kakao,\nchleb <razowy> z masłem"),
                                      QStringLiteral("Zupa"), QStringLiteral("Jabłko")},
                                     monday};
    week.days << WeeklyMenuHtml::Day{
        QDate(2026, 3, 4), {QStringLiteral("Owsianka"), QString(), QString()}, {}};
    const QString html = WeeklyMenuHtml::page(week);

    const Parsed parsed = parse(html);
    QCOMPARE(parsed.error, QString());
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QCOMPARE(parsed.lang, QStringLiteral("pl"));
    QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\"/>")));
    for (const char *outside : {"script", "img", "link", "iframe", "object"})
        QVERIFY2(!parsed.elements.contains(QString::fromLatin1(outside)), outside);
    QVERIFY(!html.contains(QStringLiteral("http")));
    QCOMPARE(parsed.headings,
             (QStringList{QStringLiteral("Poniedziałek, 2026-03-02"),
                          QStringLiteral("Środa, 2026-03-04"), QStringLiteral("Alergeny")}));
    // The meal switched off takes no row.
    QCOMPARE(parsed.rowHeads,
             (QStringList{QStringLiteral("Śniadanie"), QStringLiteral("Podwieczorek"),
                          QStringLiteral("Śniadanie"), QStringLiteral("Podwieczorek")}));
    QCOMPARE(parsed.cells.at(0), QStringLiteral("Kakao,|chleb <razowy> z masłem|Alergeny: 1, 7"));
    QCOMPARE(parsed.cells.at(1), QStringLiteral("Jabłko|Alergeny: 3 (dane niepełne)"));
    QCOMPARE(parsed.cells.at(2), QStringLiteral("Owsianka|Alergeny: brak"));
    QCOMPARE(parsed.legend.size(), 14);
    QCOMPARE(parsed.legend.first(), QStringLiteral("zboża zawierające gluten"));
    QCOMPARE(parsed.legend.last(), QStringLiteral("mięczaki"));
    QVERIFY(html.contains(QStringLiteral("Przedszkole nr 5 &quot;Słoneczko&quot; &amp; filia")));
}

void TestWeeklyMenuHtml::emptyWeek()
{
    WeeklyMenuHtml::Week week;
    week.monday = QDate(2026, 3, 2);
    week.mealNames = {QStringLiteral("Śniadanie"), QStringLiteral("Obiad"), QString()};
    const QString html = WeeklyMenuHtml::page(week);
    const Parsed parsed = parse(html);
    QCOMPARE(parsed.error, QString());
    QVERIFY(html.contains(QStringLiteral("Brak jadłospisu na ten tydzień.")));
    QCOMPARE(parsed.legend.size(), 14);
}

QTEST_GUILESS_MAIN(TestWeeklyMenuHtml)
#include "tst_weeklymenuhtml.moc"
