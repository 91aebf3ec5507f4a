#include "reports/weeklymenureport.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/refusal.h"
#include "core/sharedroutines.h"
#include "reports/canvas.h"
#include "reports/reporttext.h"
#include "settings/allergens.h"

#include <algorithm>

namespace {

using PageSkeleton::bandGrey;

struct MealColumn
{
    double left, right; // of its cells
    double x;           // of the name and the dishes
    double nameOffset;  // below the day's top
    double width;       // of the dishes
};

constexpr std::array<MealColumn, 3> mealColumns{
    {{0, 3300, 50, 325, 3150}, {3300, 6700, 3350, 320, 3250}, {6700, 10000, 6750, 325, 3150}}};

} // namespace

WeeklyMenuReport::WeeklyMenuReport(QDate monday, QList<Day> days, MealSettings settings,
                                   PageSkeleton::Texts texts)
    : m_monday(monday), m_days(std::move(days)), m_settings(std::move(settings)),
      m_texts(std::move(texts))
{
}

QDate WeeklyMenuReport::mondayOf(const QDate &date)
{
    return date.addDays(1 - date.dayOfWeek());
}

std::optional<WeeklyMenuReport> WeeklyMenuReport::load(Database &database, const QDate &date,
                                                       const PageSkeleton::Texts &texts,
                                                       QString &error)
{
    const std::optional<MealSettings> settings = MealSettings::load(database, error);
    if (!settings)
        return std::nullopt;
    const QDate monday = mondayOf(date);
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral(
            "SELECT Data, Sniadanie, Obiad, Podwieczorek, ID, "
            "COALESCE(IleS, 0) + COALESCE(IleSP, 0), COALESCE(IleO, 0) + "
            "COALESCE(IleOP, 0), COALESCE(IleP, 0) + COALESCE(IlePP, 0) FROM K_Karmilony "
            "WHERE Data>=? AND Data<=? ORDER BY Data, ID"),
        {Dates::toText(monday), Dates::toText(monday.addDays(6))});
    if (!rows) {
        error = failureMessage(QStringLiteral("odczytać karmilonów tygodnia"), database);
        return std::nullopt;
    }
    const std::optional<QHash<int, MenuAllergens::Day>> allergens =
        MenuAllergens::ofPeriod(database, Dates::toText(monday), Dates::toText(monday.addDays(6)));
    if (!allergens) {
        error = failureMessage(QStringLiteral("odczytać alergenów karmilonów tygodnia"), database);
        return std::nullopt;
    }
    QList<Day> days;
    while (rows->next()) {
        Day day{rows->value(0).toString(),
                {rows->value(1).toString(), rows->value(2).toString(), rows->value(3).toString()},
                {}};
        std::array<bool, 3> served{};
        for (int meal = 0; meal < 3; ++meal)
            served[meal] = settings->named(meal) &&
                           (!day.dishes[meal].isEmpty() || rows->value(5 + meal).toInt() > 0);
        day.allergens = MenuAllergens::asServed(allergens->value(rows->value(4).toInt()), served);
        days << day;
    }
    if (database.readFailed(*rows)) {
        error = failureMessage(QStringLiteral("odczytać karmilonów tygodnia"), database);
        return std::nullopt;
    }
    return WeeklyMenuReport(monday, std::move(days), *settings, texts);
}

QString WeeklyMenuReport::fileName() const
{
    return QStringLiteral("Karmilon_tygodniowy_") + Dates::toText(m_monday) +
           QStringLiteral(".pdf");
}

void WeeklyMenuReport::drawPage(int, Canvas &canvas) const
{
    PageSkeleton::begin(canvas, QStringLiteral("Karmilon TYGODNIOWY"), m_texts);
    double y = 700;
    for (const Day &day : m_days) {
        canvas.setLineWidth(1);
        canvas.filledRectangle(0, y, 10000, y + 300, bandGrey);
        canvas.rectangle(0, y, 10000, y + 300);
        canvas.setFont(10, true);
        const QDate date = Dates::fromText(day.date);
        ReportText::print(canvas, 50, y + 25,
                          day.date + QStringLiteral(" - ") +
                              SharedRoutines::dayName(date.isValid() ? date.dayOfWeek() : 0));
        canvas.setFont(10, false);
        for (const MealColumn &column : mealColumns)
            canvas.rectangle(column.left, y + 300, column.right, y + 600);

        double bottom = y;
        for (int meal = 0; meal < 3; ++meal) {
            if (!m_settings.named(meal))
                continue;
            const MealColumn &column = mealColumns.at(meal);
            ReportText::print(canvas, column.x, y + column.nameOffset, m_settings.names.at(meal));
            double dishesBottom =
                day.dishes.at(meal).isEmpty()
                    ? y + 625
                    : ReportText::printParagraph(canvas, column.x, y + 625, day.dishes.at(meal),
                                                 column.width, 200);
            const MenuAllergens::Meal &allergens = day.allergens.at(meal);
            if (allergens.used) {
                canvas.setFont(8, false);
                dishesBottom = ReportText::printParagraph(canvas, column.x, dishesBottom + 20,
                                                          MenuAllergens::printedText(allergens),
                                                          column.width, 180);
                canvas.setFont(10, false);
            }
            bottom = std::max(bottom, dishesBottom);
        }
        bottom += 50;

        for (const MealColumn &column : mealColumns)
            canvas.rectangle(column.left, y + 600, column.right, bottom);
        canvas.setLineWidth(2);
        canvas.rectangle(0, y, 10000, bottom);
        y = bottom;
    }
    // The numbers after the meals, spelled out.
    QStringList legend;
    for (const Allergens::Allergen &allergen : Allergens::all())
        legend << QString::number(allergen.number) + QStringLiteral(" ") +
                      QString::fromUtf8(allergen.name);
    canvas.setFont(7, false);
    ReportText::printParagraph(canvas, 0, y + 100,
                               QStringLiteral("Alergeny: ") + legend.join(QStringLiteral(", ")) +
                                   QStringLiteral(". „(dane niepełne)”: alergeny któregoś "
                                                  "produktu nie zostały sprawdzone."),
                               10000, 160);
    PageSkeleton::end(canvas, m_texts);
}
