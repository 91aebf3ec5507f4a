#include "menus/menuregister.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/sharedroutines.h"

#include <QSqlError>

#include <algorithm>

namespace MenuRegister {
namespace {

const std::array<QString, 3> dishColumns{QStringLiteral("Sniadanie"), QStringLiteral("Obiad"),
                                         QStringLiteral("Podwieczorek")};

const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

QString moneyOrUnknown(const std::optional<float> &value)
{
    return value ? Numbers::format(*value, Numbers::Format::Grouped2) : QStringLiteral("?");
}

using Numbers::money;

} // namespace

ListLayout<MenuEntry> listLayout()
{
    ListLayout<MenuEntry> layout;
    layout.columns = {{QStringLiteral("Na dzień"), 1400, Qt::AlignLeft | Qt::AlignVCenter,
                       [](const MenuEntry &e) { return e.date; }},
                      {QStringLiteral("Wartość"), 1000, right,
                       [](const MenuEntry &e) { return moneyOrUnknown(e.cost); }},
                      {QStringLiteral("Średni koszt"), 1000, right,
                       [](const MenuEntry &e) { return moneyOrUnknown(e.averageCost); }}};
    layout.key = [](const MenuEntry &e) { return e.id; };
    // `NumerTygodnia` counts seven-day blocks from 1 January of the current year, which would
    // split a Monday-to-Friday week in two: the band follows the day's Monday instead.
    layout.band = [](const MenuEntry &e) {
        const QDate date = Dates::fromText(e.date);
        return date.isValid() ? QVariant(date.addDays(1 - date.dayOfWeek())) : QVariant();
    };
    layout.marked = [](const MenuEntry &e) { return !e.open; };
    return layout;
}

std::variant<Refusal, MenuList> menuList(Database &database)
{
    std::optional<QSqlQuery> rows = database.select(QStringLiteral(
        "SELECT ID, Data, Koszt, SKoszt, CzyEdit FROM K_Karmilony ORDER BY Data DESC"));
    if (!rows)
        return failure(QStringLiteral("odczytać listy karmilonów"), database);
    MenuList list;
    // The costs as the list shows them, so that the total is the sum of the shown column.
    long long totalGroszy = 0;
    while (rows->next()) {
        MenuEntry entry;
        entry.id = rows->value(0).toInt();
        entry.date = rows->value(1).toString();
        entry.cost = Numbers::fromStoredOrNull(rows->value(2));
        entry.averageCost = Numbers::fromStoredOrNull(rows->value(3));
        entry.open = rows->value(4).toInt() != 0;
        totalGroszy += entry.cost ? Numbers::groszy(*entry.cost) : 0;
        list.entries << entry;
    }
    if (rows->lastError().isValid())
        return failure(QStringLiteral("odczytać listy karmilonów"), database);
    list.total = Numbers::fromGroszy(totalGroszy);
    return list;
}

std::optional<Menu> menu(Database &database, int id, bool *read)
{
    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT ID, Data, CzyEdit, Sniadanie, Obiad, Podwieczorek, IleS, IleO, "
                       "IleP, IleSP, IleOP, "
                       "IlePP, SS, SO, SP, EE, EB, ET, EW, Koszt, "
                       "(IDS IS NOT NULL OR IDO IS NOT NULL OR IDP IS NOT NULL) "
                       "FROM K_Karmilony WHERE ID=?"),
        {id});
    if (read)
        *read = row.has_value();
    if (!row || !row->next())
        return std::nullopt;
    Menu m;
    m.id = row->value(0).toInt();
    m.date = row->value(1).toString();
    m.open = row->value(2).toInt() != 0;
    for (int i = 0; i < 3; ++i) {
        m.dishes[i] = row->value(3 + i).toString();
        m.children[i] = row->value(6 + i).toInt();
        m.staff[i] = row->value(9 + i).toInt();
        m.portionCost[i] = Numbers::fromStored(row->value(12 + i));
    }
    for (int k = 0; k < 4; ++k)
        m.nutrition[k] = Numbers::fromStored(row->value(15 + k));
    m.cost = Numbers::fromStoredOrNull(row->value(19));
    m.fromTemplates = row->value(20).toInt() != 0;
    return m;
}

std::optional<int> menuOfDay(Database &database, const QString &date, bool *read)
{
    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT ID FROM K_Karmilony WHERE Data=? ORDER BY ID LIMIT 1"), {date});
    if (read)
        *read = row.has_value();
    if (!row || !row->next())
        return std::nullopt;
    return row->value(0).toInt();
}

ListLayout<Line> lineLayout()
{
    ListLayout<Line> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, right, {}},
        {QStringLiteral("Nazwa"), 3500, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Line &l) { return l.name; }},
        {QStringLiteral("J.m."), 800, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Line &l) { return l.unit; }},
        {QStringLiteral("Cena"), 800, right, [](const Line &l) { return money(l.price); }},
        {QStringLiteral("Ilość"), 800, right, [](const Line &l) { return money(l.quantity); }},
        {QStringLiteral("Wartość"), 850, right,
         [](const Line &l) { return money(l.quantity * l.price); }}};
    layout.key = [](const Line &l) { return l.id; };
    layout.band = [](const Line &l) { return QVariant(l.letter); };
    return layout;
}

std::variant<Refusal, Lines> lines(Database &database, int menuId)
{
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral(
            "SELECT l.ID, l.Indeks, m.Nazwa, m.Jednostka, l.Cena, l.Ilosc FROM K_Karmilon l "
            "LEFT JOIN K_Magazyn m ON l.IDP=m.ID WHERE l.IDK=?"),
        {menuId});
    if (!rows)
        return failure(QStringLiteral("odczytać składu karmilonu"), database);
    Lines result;
    while (rows->next()) {
        Line line;
        line.id = rows->value(0).toInt();
        line.letter = rows->value(1).toString();
        line.name = rows->value(2).toString();
        line.unit = rows->value(3).toString();
        line.price = Numbers::fromStored(rows->value(4));
        line.quantity = Numbers::fromStored(rows->value(5));
        if (NutritionCost::mealOfLetter(line.letter) >= 0)
            result.total += line.quantity * line.price;
        result.lines << line;
    }
    if (rows->lastError().isValid())
        return failure(QStringLiteral("odczytać składu karmilonu"), database);
    std::stable_sort(result.lines.begin(), result.lines.end(), [](const Line &a, const Line &b) {
        return a.letter != b.letter ? a.letter < b.letter : PolishOrder::less(a.name, b.name);
    });
    result.total = Numbers::roundTo(result.total, 5);
    return result;
}

bool setDishes(Database &database, int menuId, int meal, const QString &text)
{
    if (meal < 0 || meal > 2)
        return false;
    const QString tidy = SharedRoutines::tidyCommas(text);
    const QVariant stored = tidy.isEmpty() ? QVariant() : QVariant(tidy);
    // Showing a menu passes every text through here: only a text that changes is written, so
    // that a click on the register costs no synced commit.
    return database.exec(QStringLiteral("UPDATE K_Karmilony SET ") + dishColumns[meal] +
                             QStringLiteral("=? WHERE ID=? AND ") + dishColumns[meal] +
                             QStringLiteral(" IS NOT ?"),
                         {stored, menuId, stored});
}

bool mayIssue(const Menu &menu)
{
    return menu.open && menu.cost.value_or(0.0f) != 0.0f;
}

std::optional<Refusal> compositionRefusal(Database &database)
{
    bool counted = false;
    const int products =
        SharedRoutines::countRows(database, QStringLiteral("K_Magazyn"), QString(), {}, &counted);
    if (!counted)
        return failure(QStringLiteral("odczytać magazynu"), database);
    if (products == 0)
        return Refusal{emptyWarehouseRefusal, QString()};
    return std::nullopt;
}

std::optional<QString> deletionRefusal(const Menu &menu, bool planning, const QDate &today)
{
    const QDate date = Dates::fromText(menu.date);
    if (!menu.open && (!date.isValid() || date.addDays(60) > today))
        return QStringLiteral(
            "Karmilony może być usunięty dopiero po dwóch miesiącach - Przerywam !");
    if (menu.open && !planning)
        return QStringLiteral("Nie mozna usunąć niezamkniętego karmilonu - Przerywam !");
    return std::nullopt;
}

QString deleteQuestion(const Menu &menu)
{
    return QStringLiteral("Czy usunąć karmilon na dzień ") + menu.date + QStringLiteral(" ?");
}

bool remove(Database &database, int menuId)
{
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return false;
    return database.exec(QStringLiteral("DELETE FROM K_Karmilon WHERE IDK=?"), {menuId}) &&
           database.exec(QStringLiteral("DELETE FROM K_Karmilony WHERE ID=?"), {menuId}) &&
           transaction.commit();
}

std::optional<QString> closingRefusal(const MenuEntry &entry)
{
    if (!entry.cost)
        return unfinishedRefusal;
    return std::nullopt;
}

std::optional<int> close(Database &database, int menuId)
{
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return std::nullopt;
    const QVariant last = database.scalar(
        QStringLiteral("SELECT NumerRaportu FROM K_Ustawienia ORDER BY ID LIMIT 1"));
    if (!last.isValid())
        return std::nullopt;
    const int number = last.toInt() + 1;
    const bool ok =
        database.exec(
            QStringLiteral("UPDATE K_Karmilony SET CzyEdit=0, Numer=? WHERE ID=? AND CzyEdit<>0"),
            {number, menuId}) &&
        database.scalar(QStringLiteral("SELECT changes()")).toInt() == 1 &&
        database.exec(
            QStringLiteral("UPDATE K_Ustawienia SET NumerRaportu=? WHERE ID=(SELECT MIN(ID) FROM "
                           "K_Ustawienia)"),
            {number}) &&
        transaction.commit();
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace MenuRegister
