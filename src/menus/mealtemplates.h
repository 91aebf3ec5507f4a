#pragma once

#include "core/listlayout.h"
#include "core/refusal.h"
#include "menus/menucomposer.h"
#include "menus/nutritioncost.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <variant>

class Database;
class Prompter;

// `WzorKarmilon`: a whole day's menu built from one stored template per named meal
// (`K_WzorP1`..`K_WzorP3` with their products in `K_WzorDoP1`..`K_WzorDoP3`, captured by the
// planning composer). The products of each chosen template are scaled to the meal's portions
// and priced at their last purchase price; the save writes the menu record with the templates
// it came from and its product lines as one step.
class MealTemplates
{
public:
    using MealNames = std::array<std::optional<QString>, 3>;

    MealTemplates(Database &database, MealNames mealNames);

    // Reads the template sets of the named meals, first to third. The refusal names the first
    // named meal without any template; the window is then not shown.
    std::optional<Refusal> load();
    static QString noTemplatesRefusal(const QString &name);

    struct Template
    {
        int id = 0;
        QString dishes;                       // `Opis`, as typed when it was captured
        NutritionCost::Nutrients nutrition{}; // of one portion
    };
    const QList<Template> &templates(int meal) const { return m_sets.at(meal); }
    // 0-based place of the meal's chosen template in its set, -1 while the set is empty.
    int position(int meal) const { return m_position.at(meal); }
    std::optional<Template> chosen(int meal) const;
    // The meal frame's caption: the name and "(place/count)".
    QString caption(int meal) const;

    // Template navigation. The choice stays at either end of the set, and on the day of a menu
    // built earlier, whose templates can no longer be switched; false when it stayed.
    bool previous(int meal);
    bool next(int meal);
    QString removeQuestion(int meal) const;
    // "Czy usunąć wskazany wzorzec posiłku ... ?", asked before a template of the named meal goes.
    static QString deleteQuestion(const QString &mealName);
    // Deletes the chosen template and moves to the first one. Its products stay in
    // `K_WzorDoP`m: they still count as the product's use when a product is to be deleted.
    std::optional<Refusal> removeChosen(int meal);

    enum class Day
    {
        Invalid,      // no date yet
        Free,         // no menu for the day
        TemplateMenu, // an open menu built here: it may be built again
        Taken         // a closed menu, or one composed by hand
    };
    // Chooses the day. On a free day every meal goes back to its first template; on the day of a
    // menu built here each meal takes the template the menu came from (the first one when it
    // is gone), and the menu's dishes and counts are read. A register that cannot be read is a
    // failure, never a free day.
    std::variant<Refusal, Day> setDate(const QString &date);
    Day day() const { return m_day; }
    QString date() const { return m_date; }
    bool templatesLocked() const { return m_day == Day::TemplateMenu; }
    const std::array<QString, 3> &dishes() const { return m_dishes; }
    const std::array<int, 3> &children() const { return m_children; }
    const std::array<int, 3> &staff() const { return m_staff; }

    // One proposed product line: the template's product, its quantity for the meal's portions
    // and its last purchase price.
    struct ProposedLine
    {
        int productId = 0;
        int meal = 0; // 0..2
        QString name;
        QString unit;
        float quantity = 0;
        float price = 0; // `LastCena`
        float value() const { return quantity * price; }
    };
    // Numbered across the meals; the second meal's rows shaded.
    static ListLayout<ProposedLine> lineLayout();
    struct Proposal
    {
        QList<ProposedLine> lines;
        NutritionCost::TemplateFigures figures;
    };
    // `WypKar`: the chosen templates' products for the portions, meal after meal, each meal's in
    // Polish order of names. A template line whose product is gone is not proposed: it could
    // not be written.
    std::variant<Refusal, Proposal> propose(const NutritionCost::Portions &portions) const;
    // The nutrition grid: the chosen templates' own figures and the day's sum.
    QList<MenuComposer::NutrientRow> nutritionRows(const Proposal &proposal) const;

    // A count field: a text that is no number reads 0 (the field shows "0" once it is left); a
    // whole number from 0 to maxCount is itself; any other number (negative, with a fraction,
    // too large) is none, and the save refuses it.
    static std::optional<int> count(const QString &text);
    static QString countRefusal(const QString &name);
    // Portions per meal from the count fields: children + staff; a count the save would refuse
    // counts 0.
    static NutritionCost::Portions portions(const std::array<QString, 3> &children,
                                            const std::array<QString, 3> &staff);

    struct SaveInput
    {
        std::array<QString, 3> dishes;
        std::array<QString, 3> children;
        std::array<QString, 3> staff;
    };
    // "&Zapisz": the checks in screen order, then the menu record and its product lines in one
    // transaction. Building the day's menu again replaces its lines in the same step. A meal
    // without portions would keep its products at quantity 0: the cook is asked first, and a
    // "NIE" writes nothing and refuses with no message, the focus on that meal's count.
    std::optional<Refusal> save(const SaveInput &input, Prompter &prompter);
    static QString zeroPortionsQuestion(const QStringList &meals);
    std::optional<int> menuId() const { return m_menuId; }

    // A count field takes a whole number of at most four digits.
    static constexpr int maxCount = 9999;

    static inline const QString takenDayText =
        QStringLiteral("Dla wskazanej daty istnieje karmilon. Wskaż inną datę.");
    static inline const QString badDateRefusal =
        QStringLiteral("Niepoprawna DATA wydania posiłku - Popraw !");
    static inline const QString dateField = QStringLiteral("dateField");
    static QString dishesField(int meal) { return QStringLiteral("dishes%1").arg(meal + 1); }
    static QString childrenField(int meal) { return QStringLiteral("children%1").arg(meal + 1); }
    static QString staffField(int meal) { return QStringLiteral("staff%1").arg(meal + 1); }

    // The stored templates of a meal (0..2), which the composers add to and delete from as well:
    // the menus read and write `K_WzorP`m and `K_WzorDoP`m only here. (The warehouse, below the
    // menus, only asks whether a product is named in a template before the product is deleted.)
    // The meal's templates in the order they were written; nothing when they could not be read.
    static std::optional<QList<Template>> readTemplates(Database &database, int meal);
    // Deletes one template. Its products stay in `K_WzorDoP`m: they still count as the product's
    // use when a product is to be deleted.
    static bool deleteTemplate(Database &database, int meal, int templateId);
    // `ZapiszWzorzec` of the issuing composer: a description alone, without figures or products.
    static bool addDescription(Database &database, int meal, const QString &dishes);
    // `ZapiszWzorzec` of the planning composer: the header with the figures of one portion
    // (`shown`) and the meal's lines of the menu, each quantity per portion, as one step:
    // nothing is kept when any of it fails.
    static bool capture(Database &database, int menuId, int meal, const QString &dishes,
                        const NutritionCost::Nutrients &shown, int portions);

private:
    Day readDay(const QString &date);

    Database &m_database;
    MealNames m_names;
    std::array<QList<Template>, 3> m_sets;
    std::array<int, 3> m_position{-1, -1, -1};
    QString m_date;
    Day m_day = Day::Invalid;
    std::optional<int> m_menuId;
    std::array<QString, 3> m_dishes;
    std::array<int, 3> m_children{};
    std::array<int, 3> m_staff{};
};
