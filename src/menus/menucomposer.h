#pragma once

#include "core/listlayout.h"
#include "core/refusal.h"
#include "menus/nutritioncost.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <variant>

#include "core/database.h"

// The composer's work on one day's menu: product lines are written the moment they are added,
// changed or removed; the menu record itself is completed by save().
// Planning (`NowyKarmilon`): lines at the products' last prices, nothing leaves the store.
// Issuing (`NowyKarmilonB`): composing is issuing. A line leaves the store with its issue
// movement at a price the cook picks among the prices still in stock, removing it puts exactly
// that back, and everything written while the window is open is one transaction, kept by
// commitIssuing() and undone by rollbackIssuing().
class Prompter;

class MenuComposer
{
public:
    using MealNames = std::array<std::optional<QString>, 3>;
    enum class Mode
    {
        Planning,
        Issuing
    };

    // `perMeal`: products go to particular meals (`PdoP`); without it every line is the first
    // meal's, and its figures are the day's.
    MenuComposer(Database &database, MealNames mealNames, Mode mode = Mode::Planning,
                 bool perMeal = true);
    ~MenuComposer();
    Mode mode() const { return m_mode; }
    bool perMeal() const { return m_perMeal; }

    // The issuing window's transaction: begun when it opens, ended when it closes.
    bool beginIssuing();
    bool commitIssuing();
    void rollbackIssuing();

    enum class Day
    {
        Invalid,
        Free,
        Open,
        Closed,
        Unreadable // the register could not be read: nothing is written for the day
    };
    // Chooses the day; an open menu's counts and dishes are then available.
    Day setDate(const QString &date);
    // Why the day is Unreadable: the failure message of the read.
    QString readFailure() const { return m_readFailure; }
    QString date() const { return m_date; }
    // Why no line can be added or saved for the chosen day (no valid date, an unreadable or
    // closed day), with the date field to take the focus; empty when the day takes lines.
    std::optional<Refusal> dayRefusal() const;
    std::optional<int> menuId() const { return m_menuId; }
    bool fromTemplates() const { return m_fromTemplates; }
    const std::array<QString, 3> &dishes() const { return m_dishes; }
    const std::array<int, 3> &children() const { return m_children; }
    const std::array<int, 3> &staff() const { return m_staff; }

    // The warehouse list: name, unit, stock; keyed by product, in Polish order of names.
    struct StockItem
    {
        int productId = 0;
        QString name;
        QString unit;
        float stock = 0; // `Stan`
    };
    static ListLayout<StockItem> warehouseLayout();
    std::variant<Refusal, QList<StockItem>> warehouseRows() const;
    // Case-insensitive search anywhere in the name: first matching row, or -1.
    static int findProduct(const QList<StockItem> &items, const QString &text);

    // `WypKar`: the lines of the day with their evaluation; by meal, then product name, meals
    // in bands.
    struct PlannedLine
    {
        int id = 0;
        int productId = 0;
        QString letter; // the meal's `Indeks`
        QString name;
        QString unit;
        float quantity = 0; // as stored: rounded once, when it was entered
        float price = 0;
    };
    static ListLayout<PlannedLine> lineLayout(Mode mode = Mode::Planning);
    struct LineView
    {
        QList<PlannedLine> lines;
        NutritionCost::Working working;
    };
    std::variant<Refusal, LineView> lines() const;

    // The nutrition grid under the composer: one row a nutrient, per meal and for the day.
    // Figures stay empty before a day with a menu is chosen: the rows are labelled from the start.
    struct NutrientRow
    {
        int nutrient = 0; // 0..3: energy, protein, fat, carbohydrates
        std::array<std::optional<float>, 3> meals{};
        std::optional<float> day;
    };
    static ListLayout<NutrientRow> nutritionLayout();
    static QList<NutrientRow> nutritionRows(const NutritionCost::PerPortion &shown);
    static QList<NutrientRow> nutritionLabels();

    // What "Dodaj pozycję do karmilonu" shows and starts from: a product about to be added, or
    // a line about to be changed.
    struct LineChoice
    {
        QString unit;
        float price = 0; // the product's last price, or the line's own
        int round = 0;   // the product's rounding mode
        float quantity = 0;
        int meal = -1; // 0..2; -1 for a new line
    };
    std::variant<Refusal, LineChoice> productChoice(int productId) const;
    std::variant<Refusal, LineChoice> lineChoice(int lineId) const;
    // The checks of "&Dodaj", in the dialog's order: the quantity is a number, a meal is chosen,
    // the quantity is above zero and at most maxQuantity.
    static std::optional<Refusal> lineRefusal(const QString &quantity, const QString &meal);
    // The most of one product a kitchen plans for a day. Single precision keeps the hundredths a
    // line is stored with only below 131 072; a bound far below that also keeps every cost and
    // nutrient sum of a day's lines to its displayed digits.
    static constexpr float maxQuantity = 9999.99f;
    static QString tooLargeRefusal();
    static inline const QString quantityField = QStringLiteral("quantityField");
    static inline const QString mealField = QStringLiteral("mealField");

    struct LineInput
    {
        int productId = 0;
        float quantity = 0;
        int meal = 0; // 0..2
    };
    // Adds a line at the product's last price; the day's menu is created with
    // it when there is none yet, both in one step.
    std::optional<Refusal> addLine(const LineInput &input);
    // A quantity other than the stored one is rounded by the product's step.
    bool changeLine(int lineId, float quantity, int meal);
    // In issuing mode the line's issue movement goes with it and the product gets back exactly
    // what it took, also after the stock cards were cleared (StockIssue::withdraw).
    bool removeLine(int lineId);

    // `DodajDoKB`'s price list: what the store still holds of the product at each purchase price,
    // cheapest first; prices holding less than 0,005 are not offered.
    struct StockPrice
    {
        int productId = 0;
        QString name;
        float price = 0;
        float available = 0;
    };
    static ListLayout<StockPrice> stockPriceLayout();
    std::variant<Refusal, QList<StockPrice>> stockPrices(int productId) const;
    // The checks of "&Dodaj" in `DodajDoKB`, in the dialog's order. The quantity is the one the
    // line takes, rounded by the product's step.
    static std::optional<Refusal> issuedLineRefusal(const QString &quantity, bool mealShown,
                                                    const QString &meal, int round,
                                                    float available);
    static inline const QString moreThanStockRefusal =
        QStringLiteral("Nie można pobrać więcej niż jest w magazynie - Popraw !");
    struct IssuedLine
    {
        int productId = 0;
        float quantity = 0; // typed; rounded by the product's step here
        int meal = 0;       // 0..2; the first meal's when products do not go to meals
        float price = 0;    // one of stockPrices()
    };
    // The line and its issue movement, written at once; the day's menu is created with them when
    // there is none yet, and stays closed until save().
    std::optional<Refusal> addIssuedLine(const IssuedLine &line);

    // "&Zapisz": checks in screen order, then writes the figures and texts.
    struct SaveInput
    {
        std::array<QString, 3> dishes;
        std::array<QString, 3> children;
        std::array<QString, 3> staff;
        // Issuing without meals: the day's nutrients the window shows when nobody eats yet.
        NutritionCost::Nutrients shownDay{};
    };
    std::optional<Refusal> save(const SaveInput &input);
    // `ZapiszWzorzec`: the meal as a template, from the figures the composer shows.
    // The header and its lines are one step: nothing is kept when any of it fails.
    bool captureTemplate(int meal, const QString &dishes, const NutritionCost::Nutrients &shown,
                         int portions);

    // Issuing: the menu closed and numbered at save, and a meal kept as a description alone.
    bool closeMenu();
    bool captureDescription(int meal, const QString &dishes);
    static inline const QString closeQuestion =
        QStringLiteral("Czy karmilon jest kompletny i można go zamknąć ?\r(zamknięty karmilon nie "
                       "może być edytowany).");
    // Whether to keep the named meal among the templates.
    static QString templateQuestion(const QString &mealName);
    // The rest of the issuing "&Zapisz" once save() has passed: a menu with lines is closed when
    // the cook answers closeQuestion yes; each named meal marked in `asTemplate` is kept as a
    // description when the cook confirms; then the window's transaction is committed. A close or
    // a description that fails to be written is told and the step goes on. False when the commit
    // failed (told too): nothing of the window's work is kept.
    bool finishIssuing(const std::array<QString, 3> &dishes, const std::array<bool, 3> &asTemplate,
                       Prompter &prompter);
    // The stored meal descriptions (`K_WzorP1`..`K_WzorP3`), in the order they were written.
    struct MealTemplate
    {
        int id = 0;
        QString description;
    };
    std::variant<Refusal, QList<MealTemplate>> templates(int meal) const;
    bool deleteTemplate(int meal, int templateId);

    static inline const QString closedDayText =
        QStringLiteral("Dla wskazanej daty istnieje karmilon. Wskaż inną datę");
    static inline const QString missingProductRefusal =
        QStringLiteral("Nie odnaleziono produktu w magazynie - Przerywam !");
    static inline const QString removeQuestion =
        QStringLiteral("Czy usunąć z karmilonu wskazaną pozycję ?");
    static QString childrenField(int meal) { return QStringLiteral("children%1").arg(meal + 1); }
    static QString dishesField(int meal) { return QStringLiteral("dishes%1").arg(meal + 1); }
    static inline const QString dateField = QStringLiteral("dateField");

private:
    Day setDay(const QString &date);
    // The day's menu, created open when there is none (inside the caller's transaction).
    std::optional<int> dayMenu();

    std::optional<Refusal> saveRefusal(const SaveInput &input, const LineView &view,
                                       const NutritionCost::Portions &portions) const;

    Database &m_database;
    MealNames m_names;
    Mode m_mode;
    bool m_perMeal;
    std::unique_ptr<Database::Transaction> m_transaction;
    QString m_date;
    Day m_day = Day::Invalid;
    QString m_readFailure;
    std::optional<int> m_menuId;
    bool m_fromTemplates = false;
    std::array<QString, 3> m_dishes;
    std::array<int, 3> m_children{};
    std::array<int, 3> m_staff{};
};
