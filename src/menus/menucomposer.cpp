#include "menus/menucomposer.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/sharedroutines.h"
#include "menus/menuregister.h"

#include <algorithm>

Refusal MenuComposer::writeFailure(const QString &what) const
{
    return Refusal{what + QStringLiteral(" - Przerywam !\r") + m_database.lastError(), QString()};
}

MenuComposer::MenuComposer(Database &database, MealNames mealNames)
    : m_database(database), m_names(std::move(mealNames))
{
}

MenuComposer::Day MenuComposer::setDate(const QString &date)
{
    m_day = setDay(date);
    return m_day;
}

MenuComposer::Day MenuComposer::setDay(const QString &date)
{
    if (!Dates::fromText(date).isValid())
        return Day::Invalid;
    m_date = date;
    m_menuId = MenuRegister::menuOfDay(m_database, date);
    m_dishes = {};
    m_children = {};
    m_staff = {};
    m_fromTemplates = false;
    if (!m_menuId)
        return Day::Free;
    const std::optional<MenuRegister::Menu> menu = MenuRegister::menu(m_database, *m_menuId);
    if (!menu)
        return Day::Free;
    if (!menu->open)
        return Day::Closed;
    m_dishes = menu->dishes;
    m_children = menu->children;
    m_staff = menu->staff;
    m_fromTemplates = menu->fromTemplates;
    return Day::Open;
}

QList<TextTableModel::Column> MenuComposer::warehouseColumns()
{
    return {{QStringLiteral("Nazwa produktu"), 3400},
            {QStringLiteral("J.m."), 800},
            {QStringLiteral("Stan"), 800, Qt::AlignRight | Qt::AlignVCenter}};
}

QList<TextTableModel::Row> MenuComposer::warehouseRows() const
{
    QList<TextTableModel::Row> rows;
    std::optional<QSqlQuery> products =
        m_database.select(QStringLiteral("SELECT ID, Nazwa, Jednostka, Stan FROM K_Magazyn"));
    while (products && products->next()) {
        rows.append({products->value(0).toInt(),
                     {products->value(1).toString(), products->value(2).toString(),
                      Numbers::format(static_cast<float>(products->value(3).toDouble()),
                                      Numbers::Format::Grouped2)},
                     QColor()});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return PolishOrder::less(a.cells.at(0), b.cells.at(0));
    });
    return rows;
}

int MenuComposer::findProduct(const QList<TextTableModel::Row> &rows, const QString &text)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).cells.value(0).contains(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QList<TextTableModel::Column> MenuComposer::lineColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("Lp"), 500, right},
            {QStringLiteral("Nazwa produktu"), 3550},
            {QStringLiteral("J.m."), 800},
            {QStringLiteral("Ilość"), 800, right},
            {QStringLiteral("Cena (około)"), 800, right},
            {QStringLiteral("Wartość (około)"), 850, right}};
}

MenuComposer::LineView MenuComposer::lines() const
{
    LineView view;
    if (!m_menuId)
        return view;
    struct Entry
    {
        TextTableModel::Row row;
        QString letter;
        NutritionCost::Line line;
    };
    QList<Entry> entries;
    std::optional<QSqlQuery> rows = m_database.select(
        QStringLiteral(
            "SELECT l.ID, l.Indeks, m.Nazwa, m.Jednostka, l.Ilosc, l.Cena, m.Round, m.Przelicznik, "
            "e.E, e.B, e.T, e.W FROM K_Karmilon l LEFT JOIN K_Magazyn m ON l.IDP=m.ID "
            "LEFT JOIN K_WartoscEnerg e ON m.IDE=e.ID WHERE l.IDK=?"),
        {*m_menuId});
    while (rows && rows->next()) {
        NutritionCost::Line line;
        line.quantity = static_cast<float>(rows->value(4).toDouble());
        line.price = static_cast<float>(rows->value(5).toDouble());
        line.meal = NutritionCost::mealOfLetter(rows->value(1).toString());
        line.round = rows->value(6).toInt();
        line.factor = static_cast<float>(rows->value(7).toDouble());
        for (int k = 0; k < 4; ++k)
            line.pattern[k] = static_cast<float>(rows->value(8 + k).toDouble());
        const float q = NutritionCost::lineQuantity(line);
        entries.append({{rows->value(0).toInt(),
                         {QString(), rows->value(2).toString(), rows->value(3).toString(),
                          Numbers::format(q, Numbers::Format::Grouped2),
                          Numbers::format(line.price, Numbers::Format::Grouped2),
                          Numbers::format(q * line.price, Numbers::Format::Grouped2)},
                         QColor()},
                        rows->value(1).toString(),
                        line});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.letter != b.letter ? a.letter < b.letter
                                    : PolishOrder::less(a.row.cells.at(1), b.row.cells.at(1));
    });
    QList<NutritionCost::Line> evaluated;
    bool shaded = false;
    for (int i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries.at(i).letter != entries.at(i - 1).letter)
            shaded = !shaded;
        Entry &entry = entries[i];
        entry.row.cells[0] = QString::number(i + 1);
        entry.row.background = shaded ? TextTableModel::bandColour : QColor(Qt::white);
        view.rows << entry.row;
        view.letters << entry.letter;
        evaluated << entry.line;
    }
    view.working = NutritionCost::evaluate(evaluated);
    return view;
}

std::optional<int> MenuComposer::dayMenu()
{
    // At most one menu a day: the day's own, or a new open one.
    if (const std::optional<int> existing =
            m_menuId ? m_menuId : MenuRegister::menuOfDay(m_database, m_date))
        return existing;
    if (!m_database.exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, -1)"),
                         {m_date}))
        return std::nullopt;
    return m_database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

std::optional<Refusal> MenuComposer::addLine(const LineInput &input)
{
    // A closed menu's products have left the store: nothing may be added to it.
    if (m_day == Day::Closed || m_day == Day::Invalid)
        return Refusal{closedDayText, QString()};
    std::optional<QSqlQuery> product = m_database.select(
        QStringLiteral("SELECT Round, LastCena FROM K_Magazyn WHERE ID=?"), {input.productId});
    if (!product || !product->next())
        return Refusal{QStringLiteral("Nie odnaleziono produktu w magazynie - Przerywam !"),
                       QString()};
    const float quantity = SharedRoutines::roundQuantity(input.quantity, product->value(0).toInt());
    const float price = Numbers::roundTo(static_cast<float>(product->value(1).toDouble()), 5);

    Database::Transaction transaction(m_database);
    if (!transaction.isActive())
        return writeFailure(QStringLiteral("Nie udało się zapisać pozycji karmilonu"));
    const std::optional<int> menuId = dayMenu();
    if (!menuId)
        return writeFailure(QStringLiteral("Nie udało się zapisać karmilonu"));
    const bool written =
        m_database.exec(
            QStringLiteral(
                "INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, Zamowione) "
                "VALUES (?, ?, ?, ?, ?, 0, 0)"),
            {*menuId, input.productId, static_cast<double>(quantity), static_cast<double>(price),
             NutritionCost::letterOfMeal(input.meal)}) &&
        transaction.commit();
    if (!written)
        return writeFailure(QStringLiteral("Nie udało się zapisać pozycji karmilonu"));
    m_menuId = menuId;
    return std::nullopt;
}

bool MenuComposer::changeLine(int lineId, float quantity, int meal)
{
    const QVariant round = m_database.scalar(
        QStringLiteral(
            "SELECT m.Round FROM K_Karmilon l JOIN K_Magazyn m ON l.IDP=m.ID WHERE l.ID=?"),
        {lineId});
    return m_database.exec(
        QStringLiteral("UPDATE K_Karmilon SET Ilosc=?, Indeks=? WHERE ID=?"),
        {static_cast<double>(SharedRoutines::roundQuantity(quantity, round.toInt())),
         NutritionCost::letterOfMeal(meal), lineId});
}

bool MenuComposer::removeLine(int lineId)
{
    return SharedRoutines::deleteRows(m_database, QStringLiteral("K_Karmilon"),
                                      QStringLiteral("ID=?"), {lineId});
}

std::optional<Refusal> MenuComposer::save(const SaveInput &input)
{
    if (!Dates::fromText(m_date).isValid() || m_day == Day::Invalid)
        return Refusal{QStringLiteral("Niepoprawna DATA wydania posiłku - Popraw !"), dateField};
    if (m_day == Day::Closed)
        return Refusal{closedDayText, dateField};
    const LineView view = lines();
    NutritionCost::Portions portions{};
    for (int m = 0; m < 3; ++m) {
        portions[m] =
            NutritionCost::readCount(input.children[m]) + NutritionCost::readCount(input.staff[m]);
        if (view.working.cost[m] > 0 && m_names[m] && portions[m] == 0)
            return Refusal{QStringLiteral("Gdy w karmilonie figurują produkty dla posiłku ") +
                               *m_names[m] +
                               QStringLiteral(" ,\rliczba posiłków nie może być zerem - Popraw !"),
                           childrenField(m)};
    }
    for (int m = 0; m < 3; ++m) {
        if (m_names[m] && input.dishes[m].isEmpty())
            return Refusal{QStringLiteral("Nie wprowadzono opisu posiłku: ") + *m_names[m] +
                               QStringLiteral(" - Popraw !"),
                           dishesField(m)};
    }

    const NutritionCost::PerPortion shown = NutritionCost::perPortion(view.working, portions);
    const NutritionCost::Stored stored = NutritionCost::toStore(view.working, shown, portions);
    const auto optionalFloat = [](const std::optional<float> &value) {
        return value ? QVariant(static_cast<double>(*value)) : QVariant();
    };
    const auto dishes = [&](int m) {
        const QString tidy = SharedRoutines::tidyCommas(input.dishes[m]);
        return tidy.isEmpty() ? QVariant() : QVariant(tidy);
    };

    Database::Transaction transaction(m_database);
    if (!transaction.isActive())
        return writeFailure(QStringLiteral("Nie udało się zapisać karmilonu"));
    const std::optional<int> menuId = dayMenu();
    if (!menuId)
        return writeFailure(QStringLiteral("Nie udało się zapisać karmilonu"));
    const bool written =
        m_database.exec(QStringLiteral("UPDATE K_Karmilony SET Data=?, Sniadanie=?, Obiad=?, "
                                       "Podwieczorek=?, IleS=?, IleO=?, "
                                       "IleP=?, IleSP=?, IleOP=?, IlePP=?, SS=?, SO=?, SP=?, KS=?, "
                                       "KO=?, KP=?, EE=?, EB=?, ET=?, "
                                       "EW=?, Koszt=?, SKoszt=?, CzyEdit=-1 WHERE ID=?"),
                        {m_date,
                         dishes(0),
                         dishes(1),
                         dishes(2),
                         NutritionCost::readCount(input.children[0]),
                         NutritionCost::readCount(input.children[1]),
                         NutritionCost::readCount(input.children[2]),
                         NutritionCost::readCount(input.staff[0]),
                         NutritionCost::readCount(input.staff[1]),
                         NutritionCost::readCount(input.staff[2]),
                         double(stored.portionCost[0]),
                         double(stored.portionCost[1]),
                         double(stored.portionCost[2]),
                         double(stored.mealCost[0]),
                         double(stored.mealCost[1]),
                         double(stored.mealCost[2]),
                         double(stored.nutrition[0]),
                         double(stored.nutrition[1]),
                         double(stored.nutrition[2]),
                         double(stored.nutrition[3]),
                         optionalFloat(stored.koszt),
                         optionalFloat(stored.sKoszt),
                         *menuId}) &&
        transaction.commit();
    if (!written)
        return writeFailure(QStringLiteral("Nie udało się zapisać karmilonu"));
    m_menuId = menuId;
    return std::nullopt;
}

bool MenuComposer::captureTemplate(int meal, const QString &dishes,
                                   const NutritionCost::Nutrients &shown, int portions)
{
    if (meal < 0 || meal > 2 || !m_menuId)
        return false;
    const QString number = QString::number(meal + 1);
    Database::Transaction transaction(m_database);
    if (!transaction.isActive())
        return false;
    if (!m_database.exec(
            QStringLiteral("INSERT INTO K_WzorP") + number +
                QStringLiteral(" (Opis, EE, EB, ET, EW) VALUES (?, ?, ?, ?, ?)"),
            {dishes, double(shown[0]), double(shown[1]), double(shown[2]), double(shown[3])}))
        return false;
    const int templateId = m_database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    std::optional<QSqlQuery> lines = m_database.select(
        QStringLiteral("SELECT IDP, Ilosc FROM K_Karmilon WHERE IDK=? AND Indeks=?"),
        {*m_menuId, NutritionCost::letterOfMeal(meal)});
    QSqlQuery insert = m_database.prepare(QStringLiteral("INSERT INTO K_WzorDoP") + number +
                                          QStringLiteral(" (IDP, IDM, Ilosc) VALUES (?, ?, ?)"));
    while (lines && lines->next()) {
        const float perPortion = NutritionCost::perPortionQuantity(
            static_cast<float>(lines->value(1).toDouble()), portions);
        if (!m_database.execPrepared(insert, {templateId, lines->value(0), double(perPortion)}))
            return false;
    }
    return transaction.commit();
}
