#include "menus/menuregister.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/sharedroutines.h"

#include <algorithm>

namespace MenuRegister {
namespace {

const std::array<QString, 3> dishColumns{QStringLiteral("Sniadanie"), QStringLiteral("Obiad"),
                                         QStringLiteral("Podwieczorek")};

QString moneyOrUnknown(const QVariant &value)
{
    return value.isNull()
               ? QStringLiteral("?")
               : Numbers::format(static_cast<float>(value.toDouble()), Numbers::Format::Grouped2);
}

float storedFloat(const QVariant &value)
{
    return static_cast<float>(value.toDouble());
}

// Alternates white and the band colour where `group` changes from one row to the next.
template <typename Group> void band(QList<TextTableModel::Row> &rows, const QList<Group> &groups)
{
    bool shaded = false;
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0 && groups.at(i) != groups.at(i - 1))
            shaded = !shaded;
        rows[i].background = shaded ? TextTableModel::bandColour : QColor(Qt::white);
    }
}

} // namespace

QList<TextTableModel::Column> listColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("Na dzień"), 1400},
            {QStringLiteral("Wartość"), 1000, right},
            {QStringLiteral("Średni koszt"), 1000, right}};
}

MenuList menuList(Database &database, const QDate &today)
{
    MenuList list;
    QList<int> weeks;
    std::optional<QSqlQuery> rows = database.select(QStringLiteral(
        "SELECT ID, Data, Koszt, SKoszt, CzyEdit FROM K_Karmilony ORDER BY Data DESC"));
    while (rows && rows->next()) {
        const QString date = rows->value(1).toString();
        TextTableModel::Row row{
            rows->value(0).toInt(),
            {date, moneyOrUnknown(rows->value(2)), moneyOrUnknown(rows->value(3))},
            QColor(),
            rows->value(4).toInt() == 0};
        list.total += rows->value(2).toDouble();
        list.rows << row;
        weeks << SharedRoutines::weekNumber(date, today);
    }
    band(list.rows, weeks);
    return list;
}

std::optional<Menu> menu(Database &database, int id)
{
    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT ID, Data, CzyEdit, Sniadanie, Obiad, Podwieczorek, IleS, IleO, "
                       "IleP, IleSP, IleOP, "
                       "IlePP, SS, SO, SP, EE, EB, ET, EW, Koszt, IDS FROM K_Karmilony WHERE ID=?"),
        {id});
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
        m.portionCost[i] = storedFloat(row->value(12 + i));
    }
    for (int k = 0; k < 4; ++k)
        m.nutrition[k] = storedFloat(row->value(15 + k));
    if (!row->value(19).isNull())
        m.koszt = storedFloat(row->value(19));
    m.fromTemplates = !row->value(20).isNull();
    return m;
}

std::optional<int> menuOfDay(Database &database, const QString &date)
{
    const QVariant id = database.scalar(
        QStringLiteral("SELECT ID FROM K_Karmilony WHERE Data=? ORDER BY ID LIMIT 1"), {date});
    return id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt;
}

QList<TextTableModel::Column> lineColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("Lp"), 500, right},    {QStringLiteral("Nazwa"), 3500},
            {QStringLiteral("J.m."), 800},         {QStringLiteral("Cena"), 800, right},
            {QStringLiteral("Ilość"), 800, right}, {QStringLiteral("Wartość"), 850, right}};
}

Lines lines(Database &database, int menuId)
{
    struct Entry
    {
        TextTableModel::Row row;
        QString letter;
        QString name;
    };
    QList<Entry> entries;
    Lines result;
    std::optional<QSqlQuery> rows = database.select(
        QStringLiteral(
            "SELECT l.ID, l.Indeks, m.Nazwa, m.Jednostka, l.Cena, l.Ilosc FROM K_Karmilon l "
            "LEFT JOIN K_Magazyn m ON l.IDP=m.ID WHERE l.IDK=?"),
        {menuId});
    while (rows && rows->next()) {
        const float price = storedFloat(rows->value(4));
        const float quantity = storedFloat(rows->value(5));
        const QString letter = rows->value(1).toString();
        if (NutritionCost::mealOfLetter(letter) >= 0)
            result.total += quantity * price;
        Entry entry{{rows->value(0).toInt(),
                     {QString(), rows->value(2).toString(), rows->value(3).toString(),
                      Numbers::format(price, Numbers::Format::Grouped2),
                      Numbers::format(quantity, Numbers::Format::Grouped2),
                      Numbers::format(quantity * price, Numbers::Format::Grouped2)},
                     QColor()},
                    letter,
                    rows->value(2).toString()};
        entries << entry;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.letter != b.letter ? a.letter < b.letter : PolishOrder::less(a.name, b.name);
    });
    QList<QString> letters;
    for (int i = 0; i < entries.size(); ++i) {
        entries[i].row.cells[0] = QString::number(i + 1);
        result.rows << entries.at(i).row;
        letters << entries.at(i).letter;
    }
    band(result.rows, letters);
    result.total = Numbers::roundTo(result.total, 5);
    return result;
}

bool setDishes(Database &database, int menuId, int meal, const QString &text)
{
    if (meal < 0 || meal > 2)
        return false;
    const QString tidy = SharedRoutines::tidyCommas(text);
    return database.exec(QStringLiteral("UPDATE K_Karmilony SET ") + dishColumns[meal] +
                             QStringLiteral("=? WHERE ID=?"),
                         {tidy.isEmpty() ? QVariant() : QVariant(tidy), menuId});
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
