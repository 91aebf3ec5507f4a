#pragma once

#include "menus/ratesettlement.h"
#include "reports/mealsettings.h"
#include "reports/pageskeleton.h"
#include "reports/report.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;

// The month's settlement of the food rate ("Rozliczenie stawki żywieniowej za <miesiąc rok>"): a
// row per closed menu with the children's portions, what they bring in at the day's rate, what
// they cost and the difference, the staff's portions apart; the month's totals and the balance
// carried through the year. Money in "# ##0.00", every total the sum of the printed rows.
class RateSettlementReport : public Report
{
public:
    static constexpr int rowsPerPage = 40;

    RateSettlementReport(RateSettlement::Month month, MealSettings settings,
                         PageSkeleton::Texts texts);

    // The month holding `date`. Nothing and `error` when a read failed or the month has no
    // closed menu.
    static std::optional<RateSettlementReport>
    load(Database &database, const QDate &date, const PageSkeleton::Texts &texts, QString &error);

    int pageCount() const override;
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;

    const RateSettlement::Month &month() const { return m_month; }

private:
    RateSettlement::Month m_month;
    MealSettings m_settings;
    PageSkeleton::Texts m_texts;
};
