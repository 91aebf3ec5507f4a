#pragma once

#include <QObject>

#include <optional>

class Database;
class HintBar;
class MenusTab;
class Prompter;
class Report;
class SettingsRecord;

// Runs the menus tab: the list of daily menus, the details of the selected
// one, and composing, deleting and closing menus.
class MenusPresenter : public QObject
{
    Q_OBJECT

public:
    MenusPresenter(Database &database, Prompter &prompter, SettingsRecord &settings, MenusTab *tab,
                   HintBar *hints = nullptr, QObject *parent = nullptr);

    // `OpenKarmilon` + `WypKarmilon`: reloads the list, keeps the remembered row.
    void refill();
    // A product was edited, deleted or delivered new: the days' allergens are read again.
    void productsChanged();
    std::optional<int> currentMenu() const;

    void compose();
    // "&Wzorce": the day's menu from meal templates, opened on the selected menu's day.
    void buildFromTemplates();
    void deleteMenu();
    void closeMenu();
    // "&Wydaj": the selected planned menu issued from the store.
    void issueMenu();
    // The "&Drukuj" entries: the selected menu's day, its week, its month.
    void printDaily();
    void printWeekly();
    void printMonthly();
    void printRate();

signals:
    // Stock left the store (or came back to it): every view of the stock is read again, and
    // clearing the stock cards is no longer allowed.
    void stockChanged();

private:
    std::optional<int> currentRow() const;
    void previewDaily(int menuId);
    void showMenu(int row);
    void dishesEdited(int meal);
    void setPrinting(bool menus, bool costed);
    void preview(const Report &report, const QString &name, bool paged);

    Database &m_database;
    Prompter &m_prompter;
    SettingsRecord &m_settings;
    MenusTab *m_tab;
    HintBar *m_hints;
    int m_rememberedRow = 0;
    bool m_filling = false;
};
