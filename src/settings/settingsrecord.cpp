#include "settings/settingsrecord.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/refusal.h"
#include "core/sharedroutines.h"

bool SettingsRecord::initialise(Database &database, const QDate &today)
{
    const QString todayText = Dates::toText(today);
    const QVariant firstId =
        database.scalar(QStringLiteral("SELECT ID FROM K_Ustawienia ORDER BY ID LIMIT 1"));
    if (!firstId.isValid()) {
        return database.exec(
            QStringLiteral("INSERT INTO K_Ustawienia (CzyPlanowanie, PdoP, NumerRaportu, "
                           "LastDataM, P1, P2, P3) VALUES (0, 0, 0, ?, ?, ?, ?)"),
            {todayText, newMealNames[0], newMealNames[1], newMealNames[2]});
    }
    return database.exec(
        QStringLiteral(
            "UPDATE K_Ustawienia SET CzyPlanowanie=COALESCE(CzyPlanowanie, 0), "
            "PdoP=COALESCE(PdoP, 0), NumerRaportu=COALESCE(NumerRaportu, 0), "
            "LastDataM=COALESCE(LastDataM, ?), P1=COALESCE(P1, ?), P2=COALESCE(P2, ?), "
            "P3=COALESCE(P3, ?) WHERE ID=? AND (CzyPlanowanie IS NULL OR PdoP IS NULL OR "
            "NumerRaportu IS NULL OR LastDataM IS NULL OR P1 IS NULL OR P2 IS NULL OR "
            "P3 IS NULL)"),
        {todayText, startMealNames[0], startMealNames[1], startMealNames[2], firstId});
}

SettingsRecord::SettingsRecord(Database &database) : m_database(database) {}

bool SettingsRecord::load()
{
    std::optional<QSqlQuery> row = m_database.select(
        QStringLiteral("SELECT ID, P1, P2, P3, CzyPlanowanie, PdoP, NumerRaportu, LastDataM "
                       "FROM K_Ustawienia ORDER BY ID LIMIT 1"));
    if (!row || !row->next())
        return false;
    m_id = row->value(0).toInt();
    for (int i = 0; i < 3; ++i) {
        const QVariant name = row->value(1 + i);
        m_names[i] = name.isNull() ? std::nullopt : std::optional<QString>(name.toString());
    }
    m_planning = row->value(4).toInt() == 1;
    m_perMeal = row->value(5).toInt() == 1;
    m_reportNumber = row->value(6).toInt();
    m_lastValueCheck = Dates::fromText(row->value(7).toString());
    return true;
}

std::optional<QString> SettingsRecord::mealName(int meal) const
{
    return meal >= 1 && meal <= 3 ? m_names[meal - 1] : std::nullopt;
}

int SettingsRecord::switchedOffMeals() const
{
    int count = 0;
    for (const std::optional<QString> &name : m_names)
        count += name.has_value() ? 0 : 1;
    return count;
}

bool SettingsRecord::write(const QString &column, const QVariant &value)
{
    // Column names come from this class only.
    // The record must be there: an update of no row is no save.
    return m_database.exec(QStringLiteral("UPDATE K_Ustawienia SET ") + column +
                               QStringLiteral("=? WHERE ID=?"),
                           {value, m_id}) &&
           m_database.scalar(QStringLiteral("SELECT changes()")).toInt() == 1;
}

bool SettingsRecord::setMealName(int meal, const QString &text)
{
    if (meal < 1 || meal > 3)
        return false;
    const std::optional<QString> name =
        text.isEmpty() ? std::nullopt : std::optional<QString>(text.left(20));
    if (!write(QStringLiteral("P") + QString::number(meal), name ? QVariant(*name) : QVariant()))
        return false;
    m_names[meal - 1] = name;
    return true;
}

std::optional<QString> SettingsRecord::setPlanning(bool on)
{
    if (on == m_planning)
        return std::nullopt;
    bool counted = false;
    const int open = SharedRoutines::countRows(m_database, QStringLiteral("K_Karmilony"),
                                               QStringLiteral("CzyEdit=-1"), {}, &counted);
    if (!counted)
        return failureMessage(QStringLiteral("sprawdzić karmilonów"), m_database);
    if (open > 0)
        return openMenusRefusal;
    if (!write(QStringLiteral("CzyPlanowanie"), on ? 1 : 0))
        return writeFailure();
    m_planning = on;
    return std::nullopt;
}

QString SettingsRecord::writeFailure() const
{
    return failureMessage(QStringLiteral("zapisać ustawień"), m_database);
}

bool SettingsRecord::setPerMeal(bool on)
{
    if (on == m_perMeal)
        return true;
    if (!write(QStringLiteral("PdoP"), on ? 1 : 0))
        return false;
    m_perMeal = on;
    return true;
}

SettingsRecord::PerMealBox SettingsRecord::perMealBox() const
{
    PerMealBox rule;
    const int off = switchedOffMeals();
    rule.enabled = off != 2;
    rule.forceUnchecked = off == 2;
    rule.nameFirstMeal = off == 3;
    return rule;
}
