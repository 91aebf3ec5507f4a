#include "reports/weeklymenuhtml.h"

#include "core/dates.h"
#include "core/sharedroutines.h"
#include "settings/allergens.h"

#include <QRegularExpression>
#include <QStringList>

namespace WeeklyMenuHtml {
namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Dish texts keep their line breaks. Every element is closed, so that the page also reads as XML.
QString dishText(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        lines << escaped(line);
    return lines.join(QStringLiteral("<br/>"));
}

const char *style =
    "body{font-family:'Liberation Sans',Arial,sans-serif;margin:1.5em;color:#111}"
    "h1{font-size:1.4em}h2{font-size:1.1em;margin:1.2em 0 .3em}"
    "table{border-collapse:collapse;width:100%;max-width:60em}"
    "th,td{border:1px solid #888;padding:.35em .6em;text-align:left;vertical-align:top}"
    "th{background:#eee;width:10em}.alergeny{font-size:.9em;color:#333}"
    "ol{columns:2;max-width:60em}";

} // namespace

QString page(const Week &week)
{
    const QDate sunday = week.monday.addDays(6);
    const QString title = QStringLiteral("Jadłospis na tydzień ") + Dates::toText(week.monday) +
                          QStringLiteral(" – ") + Dates::toText(sunday);
    QString html;
    html +=
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                       "<meta name=\"viewport\" content=\"width=device-width, "
                       "initial-scale=1\"/>\n<title>") +
        escaped(title) + QStringLiteral("</title>\n<style>") + QString::fromLatin1(style) +
        QStringLiteral("</style>\n</head>\n<body>\n<main>\n");
    if (!week.institution.isEmpty())
        html += QStringLiteral("<p>") + escaped(week.institution) + QStringLiteral("</p>\n");
    html += QStringLiteral("<h1>") + escaped(title) + QStringLiteral("</h1>\n");
    if (week.days.isEmpty())
        html += QStringLiteral("<p>Brak jadłospisu na ten tydzień.</p>\n");
    for (const Day &day : week.days) {
        const QString heading = SharedRoutines::dayName(day.date.dayOfWeek()) +
                                QStringLiteral(", ") + Dates::toText(day.date);
        html += QStringLiteral("<section>\n<h2>") + escaped(heading) +
                QStringLiteral("</h2>\n<table>\n<caption class=\"alergeny\">Posiłki dnia ") +
                escaped(Dates::toText(day.date)) +
                QStringLiteral("</caption>\n<thead><tr><th scope=\"col\">Posiłek</th>"
                               "<th scope=\"col\">Potrawy i alergeny</th></tr></thead>\n<tbody>\n");
        for (int m = 0; m < 3; ++m) {
            if (week.mealNames[m].isEmpty())
                continue;
            const MenuAllergens::Meal &meal = day.allergens[static_cast<std::size_t>(m)];
            html += QStringLiteral("<tr><th scope=\"row\">") + escaped(week.mealNames[m]) +
                    QStringLiteral("</th><td>") + dishText(day.dishes[m]) +
                    QStringLiteral("<br/><span class=\"alergeny\">") +
                    escaped(MenuAllergens::printedText(meal)) +
                    QStringLiteral("</span></td></tr>\n");
        }
        html += QStringLiteral("</tbody>\n</table>\n</section>\n");
    }
    html +=
        QStringLiteral("<section>\n<h2>Alergeny</h2>\n<p>Numery po każdym posiłku wskazują "
                       "alergeny (załącznik II do rozporządzenia (UE) nr 1169/2011):</p>\n<ol>\n");
    for (const Allergens::Allergen &allergen : Allergens::all())
        html += QStringLiteral("<li>") + escaped(QString::fromUtf8(allergen.name)) +
                QStringLiteral("</li>\n");
    html += QStringLiteral("</ol>\n<p>„(dane niepełne)” oznacza, że alergeny któregoś produktu "
                           "posiłku nie zostały jeszcze sprawdzone.</p>\n</section>\n"
                           "</main>\n</body>\n</html>\n");
    return html;
}

} // namespace WeeklyMenuHtml
