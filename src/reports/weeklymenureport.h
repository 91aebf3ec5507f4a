#pragma once

#include "menus/menuallergens.h"
#include "reports/mealsettings.h"
#include "reports/pageskeleton.h"
#include "reports/report.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class Database;

// `DrukKarmilonTydzien`: the dishes of every menu of one week, Monday to Sunday, on one page,
// a block a menu: the weekday band and the three meal columns, each meal's allergens after its
// dishes, and the list of the fourteen allergens at the foot. No quantities, no costs.
class WeeklyMenuReport : public Report
{
public:
    struct Day
    {
        QString date;
        std::array<QString, 3> dishes;
        MenuAllergens::Day allergens; // as the menu is served
    };

    WeeklyMenuReport(QDate monday, QList<Day> days, MealSettings settings,
                     PageSkeleton::Texts texts);

    // The week holding `date`: every menu from its Monday to its Sunday, open or closed, in date
    // order; nothing and `error` when a read failed.
    static std::optional<WeeklyMenuReport> load(Database &database, const QDate &date,
                                                const PageSkeleton::Texts &texts, QString &error);
    static QDate mondayOf(const QDate &date);

    int pageCount() const override { return 1; }
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;

    QDate monday() const { return m_monday; }
    const QList<Day> &days() const { return m_days; }
    const MealSettings &settings() const { return m_settings; }
    const PageSkeleton::Texts &texts() const { return m_texts; }

private:
    QDate m_monday;
    QList<Day> m_days;
    MealSettings m_settings;
    PageSkeleton::Texts m_texts;
};
