#pragma once

#include "core/database.h"
#include "core/listlayout.h"
#include "core/refusal.h"
#include "menus/menuregister.h"
#include "menus/nutritioncost.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

// `WydajZMag`: a planned menu issued from the store. begin() opens one transaction and prices
// every line from the stock held (`CenyMagazyn`): cheapest level first, a line split into one
// line per level it takes from, each with its issue movement. Everything written stays inside
// that transaction until confirm() (the menu's figures written, the menu closed and numbered,
// committed) or cancel() (rolled back, as if the issue had never begun); an issue left neither
// way is rolled back when it is destroyed.
class MenuIssue
{
public:
    explicit MenuIssue(Database &database);
    ~MenuIssue();
    MenuIssue(const MenuIssue &) = delete;
    MenuIssue &operator=(const MenuIssue &) = delete;

    std::optional<Refusal> begin(int menuId);
    bool isOpen() const { return m_transaction != nullptr; }
    const MenuRegister::Menu &menu() const { return m_menu; }
    Database &database() const { return m_database; }

    // `WypKar`: one row a line, by meal, product name and price; meals in bands.
    struct Line
    {
        int id = 0;
        int productId = 0;
        QString letter;
        QString name;
        QString unit;
        float price = 0;
        float quantity = 0;
        // Set for every line of a product the store cannot cover: how much of it is missing.
        std::optional<float> productShortfall;
        // On a line that took part of what it needs: the rest the store lacks, so that the line
        // shows its whole need. A line that took nothing keeps its whole need as its quantity.
        float rest = 0;
    };
    static ListLayout<Line> layout();
    struct View
    {
        QList<Line> lines;
        bool shortage = false;
        NutritionCost::IssueFigures figures;
        // The cost figures the dialog shows: none while a product is short, since they would be
        // of a menu that cannot be issued.
        std::optional<NutritionCost::IssueFigures> shownFigures() const
        {
            return shortage ? std::nullopt : std::optional(figures);
        }
    };
    std::variant<Refusal, View> view() const;

    // "Aby zrealizować karmilon ...": what a short line's product lacks.
    static QString shortageMessage(const Line &line);
    // The prices the line may move to: its own and every level holding the line's whole quantity,
    // cheapest first. Fewer than two: the refusal says no other price can be set.
    std::variant<Refusal, QList<float>> prices(const Line &line) const;
    static inline const QString noOtherPrice =
        QStringLiteral("Dla wskazanego produktu nie można ustalić innej ceny !");
    // The line and its issue movement take the price, and the product the value that follows.
    std::optional<Refusal> changePrice(const Line &line, float price);

    // "&Wydaj": refused while a product is short.
    std::optional<Refusal> confirm();
    // "&Anuluj": nothing of the issue stays.
    void cancel();

    static inline const QString noMenuRefusal =
        QStringLiteral("Brak karmilonów do wydania - Przerywam !");

private:
    bool priceLine(int lineId, int productId, float quantity, const QString &letter);

    Database &m_database;
    std::unique_ptr<Database::Transaction> m_transaction;
    MenuRegister::Menu m_menu;
    QHash<int, float> m_rest;             // planned line -> what the store lacked for it
    QHash<int, float> m_productShortfall; // product -> what the store lacks for the menu
};
