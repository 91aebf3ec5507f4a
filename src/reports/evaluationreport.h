#pragma once

#include "menus/menuevaluation.h"
#include "reports/pageskeleton.h"
#include "reports/report.h"
#include "settings/nutritionnorms.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;

// "Ocena jadłospisu" for a period: a row per menu with its energy, protein, fat and carbohydrates
// per portion and their shares of energy, the period's averages against the norm, then every rule
// met or broken and where, and what each day lacks. Energy and grams in "# ##0.0", shares in %
// with one decimal.
class EvaluationReport : public Report
{
public:
    static constexpr int rowsPerPage = 40;
    static constexpr int linesPerPage = 50;

    EvaluationReport(MenuEvaluation::PeriodResult period, NutritionNorms::Norm norm,
                     PageSkeleton::Texts texts);

    // Nothing and `error` when a read failed or the period has no menu.
    static std::optional<EvaluationReport> load(Database &database, const QDate &from,
                                                const QDate &to, const PageSkeleton::Texts &texts,
                                                QString &error);

    int pageCount() const override;
    void drawPage(int index, Canvas &canvas) const override;
    QString fileName() const override;

    const MenuEvaluation::PeriodResult &period() const { return m_period; }

private:
    struct Line
    {
        QString text;
        bool bold = false;
        double indent = 0;
    };
    int dayPages() const;
    void drawDays(int index, Canvas &canvas) const;
    void drawLines(int index, Canvas &canvas) const;

    MenuEvaluation::PeriodResult m_period;
    NutritionNorms::Norm m_norm;
    PageSkeleton::Texts m_texts;
    QList<Line> m_lines; // the rules and the days' remarks, after the table
};
