#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

class Database;

// The single row of `K_Ustawienia`: meal names, working modes, the report
// counter. The main window keeps one for the whole run; every change is
// written at once.
class SettingsRecord
{
public:
    static inline const std::array<QString, 3> newMealNames = {
        QStringLiteral("Śniadanie"), QStringLiteral("Obiad"), QStringLiteral("Podwieczorek")};
    // Put into a name that is Null when the program starts.
    static inline const std::array<QString, 3> startMealNames = {
        QStringLiteral("Posiłek I"), QStringLiteral("Posiłek II"), QStringLiteral("Posiłek III")};
    // Put into a name field left empty on the settings tab.
    static inline const std::array<QString, 3> emptyFieldMealNames = {
        QStringLiteral("I Posiłek"), QStringLiteral("II Posiłek"), QStringLiteral("III Posiłek")};

    static inline const QString openMenusRefusal =
        QStringLiteral("Program odnalazł niezamkniete (niewydane) karmilony.\r"
                       "By zmienić tryb pracy programu, wszystkie zaplanowane karmilony muszą być "
                       "zamknięte (wydane).");

    // `InicjujUstawienia`: creates the record on a new database, or fills the Null
    // fields of the first one. Returns false when the record could not be written.
    static bool initialise(Database &database, const QDate &today);

    explicit SettingsRecord(Database &database);

    // `OpenUstaw`'s read of the first record.
    bool load();

    // Name of meal 1..3; no value when the meal is switched off (Null).
    std::optional<QString> mealName(int meal) const;
    int switchedOffMeals() const;
    bool planning() const { return m_planning; }
    bool perMeal() const { return m_perMeal; }
    int reportNumber() const { return m_reportNumber; }
    // `LastDataM`: the day of the last warehouse-value check.
    QDate lastValueCheck() const { return m_lastValueCheck; }

    // Stores a meal name; an empty text switches the meal off (Null).
    bool setMealName(int meal, const QString &text);
    // Refuses with `openMenusRefusal` while any menu is saved but not issued, and with the
    // failure message when the menus cannot be counted or the value cannot be written.
    // Storing the value it already has writes nothing.
    std::optional<QString> setPlanning(bool on);
    bool setPerMeal(bool on);
    // The message for a write that failed just now.
    QString writeFailure() const;

    // `EnabledCheck2`: how the per-meal box stands for the meal names now set.
    struct PerMealBox
    {
        bool enabled = true;
        bool forceUnchecked = false; // only one meal named: products cannot go to meals
        bool nameFirstMeal = false;  // no meal named: the first gets "Posiłek I"
    };
    PerMealBox perMealBox() const;

private:
    bool write(const QString &column, const QVariant &value);

    Database &m_database;
    int m_id = 0;
    std::array<std::optional<QString>, 3> m_names;
    bool m_planning = false;
    bool m_perMeal = false;
    int m_reportNumber = 0;
    QDate m_lastValueCheck;
};
