#include "menus/mealtemplates.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/prompter.h"
#include "core/sharedroutines.h"
#include "menus/menuregister.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;

using Numbers::money;

QString number(int meal)
{
    return QString::number(meal + 1);
}

} // namespace

MealTemplates::MealTemplates(Database &database, MealNames mealNames)
    : m_database(database), m_names(std::move(mealNames))
{
}

QString MealTemplates::noTemplatesRefusal(const QString &name)
{
    return QStringLiteral("Brak zdefiniowanych wzorców posiłku ") + name +
           QStringLiteral(" - Przerywam !");
}

std::optional<QList<MealTemplates::Template>> MealTemplates::readTemplates(Database &database,
                                                                           int meal)
{
    if (meal < 0 || meal > 2)
        return QList<Template>();
    std::optional<QSqlQuery> rows =
        database.select(QStringLiteral("SELECT ID, Opis, EE, EB, ET, EW FROM K_WzorP") +
                        number(meal) + QStringLiteral(" ORDER BY ID"));
    if (!rows)
        return std::nullopt;
    QList<Template> set;
    while (rows->next()) {
        Template entry;
        entry.id = rows->value(0).toInt();
        entry.dishes = rows->value(1).toString();
        for (int k = 0; k < 4; ++k)
            entry.nutrition[k] = Numbers::fromStored(rows->value(2 + k));
        set.append(entry);
    }
    if (rows->lastError().isValid())
        return std::nullopt;
    return set;
}

bool MealTemplates::deleteTemplate(Database &database, int meal, int templateId)
{
    return meal >= 0 && meal <= 2 &&
           database.exec(QStringLiteral("DELETE FROM K_WzorP") + number(meal) +
                             QStringLiteral(" WHERE ID=?"),
                         {templateId});
}

bool MealTemplates::addDescription(Database &database, int meal, const QString &dishes)
{
    return meal >= 0 && meal <= 2 &&
           database.exec(QStringLiteral("INSERT INTO K_WzorP") + number(meal) +
                             QStringLiteral(" (Opis) VALUES (?)"),
                         {dishes});
}

bool MealTemplates::capture(Database &database, int menuId, int meal, const QString &dishes,
                            const NutritionCost::Nutrients &shown, int portions)
{
    if (meal < 0 || meal > 2)
        return false;
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return false;
    if (!database.exec(QStringLiteral("INSERT INTO K_WzorP") + number(meal) +
                           QStringLiteral(" (Opis, EE, EB, ET, EW) VALUES (?, ?, ?, ?, ?)"),
                       {dishes, Numbers::toStored(shown[0]), Numbers::toStored(shown[1]),
                        Numbers::toStored(shown[2]), Numbers::toStored(shown[3])}))
        return false;
    const QVariant templateId = database.scalar(QStringLiteral("SELECT last_insert_rowid()"));
    if (!templateId.isValid())
        return false;
    // A header without its products would be a template of nothing: a failed read of the
    // lines leaves the header unwritten too.
    std::optional<QSqlQuery> lines = database.select(
        QStringLiteral("SELECT IDP, Ilosc FROM K_Karmilon WHERE IDK=? AND Indeks=?"),
        {menuId, NutritionCost::letterOfMeal(meal)});
    if (!lines)
        return false;
    QSqlQuery insert = database.prepare(QStringLiteral("INSERT INTO K_WzorDoP") + number(meal) +
                                        QStringLiteral(" (IDP, IDM, Ilosc) VALUES (?, ?, ?)"));
    while (lines->next()) {
        const float perPortion =
            NutritionCost::perPortionQuantity(Numbers::fromStored(lines->value(1)), portions);
        if (!database.execPrepared(
                insert, {templateId.toInt(), lines->value(0), Numbers::toStored(perPortion)}))
            return false;
    }
    if (lines->lastError().isValid())
        return false;
    return transaction.commit();
}

std::optional<Refusal> MealTemplates::load()
{
    for (int m = 0; m < 3; ++m) {
        if (!m_names[m])
            continue;
        const std::optional<QList<Template>> set = readTemplates(m_database, m);
        if (!set)
            return failure(QStringLiteral("odczytać wzorców posiłku ") + *m_names[m], m_database);
        if (set->isEmpty())
            return Refusal{noTemplatesRefusal(*m_names[m]), QString()};
        m_sets[m] = *set;
        m_position[m] = 0;
    }
    return std::nullopt;
}

std::optional<MealTemplates::Template> MealTemplates::chosen(int meal) const
{
    if (meal < 0 || meal > 2 || !m_names[meal])
        return std::nullopt;
    const int at = m_position[meal];
    if (at < 0 || at >= m_sets[meal].size())
        return std::nullopt;
    return m_sets[meal].at(at);
}

QString MealTemplates::caption(int meal) const
{
    return m_names[meal].value_or(QString()) + QStringLiteral(" (") +
           QString::number(m_position[meal] + 1) + QLatin1Char('/') +
           QString::number(m_sets[meal].size()) + QLatin1Char(')');
}

bool MealTemplates::previous(int meal)
{
    if (templatesLocked() || !chosen(meal) || m_position[meal] == 0)
        return false;
    --m_position[meal];
    return true;
}

bool MealTemplates::next(int meal)
{
    if (templatesLocked() || !chosen(meal) || m_position[meal] + 1 >= m_sets[meal].size())
        return false;
    ++m_position[meal];
    return true;
}

QString MealTemplates::removeQuestion(int meal) const
{
    return deleteQuestion(m_names[meal].value_or(QString()));
}

QString MealTemplates::deleteQuestion(const QString &mealName)
{
    return QStringLiteral("Czy usunąć wskazany wzorzec posiłku ") + mealName + QStringLiteral(" ?");
}

std::optional<Refusal> MealTemplates::removeChosen(int meal)
{
    const std::optional<Template> current = chosen(meal);
    if (templatesLocked() || !current)
        return std::nullopt;
    if (!deleteTemplate(m_database, meal, current->id))
        return failure(QStringLiteral("usunąć wzorca posiłku ") + *m_names[meal], m_database);
    const std::optional<QList<Template>> set = readTemplates(m_database, meal);
    if (!set)
        return failure(QStringLiteral("odczytać wzorców posiłku ") + *m_names[meal], m_database);
    m_sets[meal] = *set;
    m_position[meal] = set->isEmpty() ? -1 : 0;
    return std::nullopt;
}

std::variant<Refusal, MealTemplates::Day> MealTemplates::setDate(const QString &date)
{
    m_day = readDay(date);
    if (m_day == Day::Taken && !m_menuId && !m_date.isEmpty())
        return failure(QStringLiteral("odczytać listy karmilonów"), m_database);
    return m_day;
}

MealTemplates::Day MealTemplates::readDay(const QString &date)
{
    m_menuId.reset();
    m_dishes = {};
    m_children = {};
    m_staff = {};
    if (!Dates::fromText(date).isValid()) {
        m_date.clear();
        return Day::Invalid;
    }
    m_date = date;
    bool read = false;
    m_menuId = MenuRegister::menuOfDay(m_database, date, &read);
    // Taken without a menu: the register could not be read (setDate tells it).
    if (!read)
        return Day::Taken;
    if (!m_menuId) {
        for (int m = 0; m < 3; ++m)
            m_position[m] = m_sets[m].isEmpty() ? -1 : 0;
        return Day::Free;
    }
    std::optional<QSqlQuery> row = m_database.select(
        QStringLiteral("SELECT CzyEdit, IDS, IDO, IDP, Sniadanie, Obiad, Podwieczorek, IleS, IleO, "
                       "IleP, IleSP, IleOP, IlePP FROM K_Karmilony WHERE ID=?"),
        {*m_menuId});
    if (!row || !row->next()) {
        m_menuId.reset();
        return Day::Taken;
    }
    // Built from templates when any meal's template is recorded: a day without the first meal
    // has none for it.
    if (row->value(0).toInt() == 0 ||
        (row->value(1).isNull() && row->value(2).isNull() && row->value(3).isNull()))
        return Day::Taken;
    for (int m = 0; m < 3; ++m) {
        const QVariant templateId = row->value(1 + m);
        const QList<Template> &set = m_sets[m];
        const auto found = std::find_if(set.cbegin(), set.cend(), [&](const Template &t) {
            return !templateId.isNull() && t.id == templateId.toInt();
        });
        m_position[m] = set.isEmpty() ? -1 : found == set.cend() ? 0 : int(found - set.cbegin());
        m_dishes[m] = row->value(4 + m).toString();
        m_children[m] = row->value(7 + m).toInt();
        m_staff[m] = row->value(10 + m).toInt();
    }
    return Day::TemplateMenu;
}

ListLayout<MealTemplates::ProposedLine> MealTemplates::lineLayout()
{
    ListLayout<ProposedLine> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, right, {}},
        {QStringLiteral("Nazwa produktu"), 3550, left,
         [](const ProposedLine &l) { return l.name; }},
        {QStringLiteral("J.m."), 800, left, [](const ProposedLine &l) { return l.unit; }},
        {QStringLiteral("Ilość"), 800, right,
         [](const ProposedLine &l) { return money(l.quantity); }},
        {QStringLiteral("Cena (około)"), 800, right,
         [](const ProposedLine &l) { return money(l.price); }},
        {QStringLiteral("Wartość (około)"), 850, right,
         [](const ProposedLine &l) { return money(l.value()); }}};
    layout.key = [](const ProposedLine &l) { return l.productId; };
    // The second meal stands out between the other two.
    layout.background = [](const ProposedLine &l) {
        return l.meal == 1 ? ListColours::band : QColor(Qt::white);
    };
    return layout;
}

std::variant<Refusal, MealTemplates::Proposal>
MealTemplates::propose(const NutritionCost::Portions &portions) const
{
    Proposal proposal;
    std::array<NutritionCost::TemplateMeal, 3> meals;
    for (int m = 0; m < 3; ++m) {
        meals[m].shown = m_names[m].has_value();
        const std::optional<Template> current = chosen(m);
        if (!current)
            continue;
        meals[m].portions = std::max(0, portions[m]);
        meals[m].nutrition = current->nutrition;
        std::optional<QSqlQuery> rows = m_database.select(
            QStringLiteral("SELECT w.IDM, p.Nazwa, p.Jednostka, w.Ilosc, p.LastCena, p.Round "
                           "FROM K_WzorDoP") +
                number(m) +
                QStringLiteral(" w JOIN K_Magazyn p ON w.IDM=p.ID WHERE w.IDP=? ORDER BY w.ID"),
            {current->id});
        if (!rows)
            return failure(QStringLiteral("odczytać produktów wzorca"), m_database);
        QList<std::pair<ProposedLine, NutritionCost::TemplateLine>> entries;
        while (rows->next()) {
            NutritionCost::TemplateLine line;
            line.perPortion = Numbers::fromStored(rows->value(3));
            line.lastPrice = Numbers::fromStored(rows->value(4));
            line.round = rows->value(5).toInt();
            ProposedLine proposed;
            proposed.productId = rows->value(0).toInt();
            proposed.meal = m;
            proposed.name = rows->value(1).toString();
            proposed.unit = rows->value(2).toString();
            proposed.quantity = NutritionCost::plannedQuantity(line, meals[m].portions);
            proposed.price = line.lastPrice;
            entries.append({proposed, line});
        }
        if (rows->lastError().isValid())
            return failure(QStringLiteral("odczytać produktów wzorca"), m_database);
        std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
            return PolishOrder::less(a.first.name, b.first.name);
        });
        for (const auto &[proposed, line] : entries) {
            proposal.lines << proposed;
            meals[m].lines << line;
        }
    }
    proposal.figures = NutritionCost::templateFigures(meals);
    return proposal;
}

QList<MenuComposer::NutrientRow> MealTemplates::nutritionRows(const Proposal &proposal) const
{
    QList<MenuComposer::NutrientRow> rows;
    for (int k = 0; k < 4; ++k) {
        MenuComposer::NutrientRow row;
        row.nutrient = k;
        for (int m = 0; m < 3; ++m) {
            if (m_names[m])
                row.meals[m] = chosen(m) ? chosen(m)->nutrition[k] : 0.0f;
        }
        row.day = proposal.figures.dayNutrients[k];
        rows << row;
    }
    return rows;
}

std::optional<int> MealTemplates::count(const QString &text)
{
    const std::optional<float> value = Numbers::parse(text);
    if (!value)
        return 0;
    if (*value < 0 || *value > static_cast<float>(maxCount) || std::floor(*value) != *value)
        return std::nullopt;
    return static_cast<int>(*value);
}

QString MealTemplates::countRefusal(const QString &name)
{
    return QStringLiteral("Liczba posiłków ") + name +
           QStringLiteral(" musi być liczbą całkowitą od 0 do 9999 - Popraw !");
}

NutritionCost::Portions MealTemplates::portions(const std::array<QString, 3> &children,
                                                const std::array<QString, 3> &staff)
{
    NutritionCost::Portions portions{};
    for (int m = 0; m < 3; ++m)
        portions[m] = count(children[m]).value_or(0) + count(staff[m]).value_or(0);
    return portions;
}

QString MealTemplates::zeroPortionsQuestion(const QStringList &meals)
{
    const QString list = meals.join(QStringLiteral(", "));
    return meals.size() == 1
               ? QStringLiteral("Posiłek ") + list +
                     QStringLiteral(" nie ma ani jednej porcji: jego produkty zostaną zapisane z "
                                    "ilością 0.\rCzy mimo to zapisać karmilon ?")
               : QStringLiteral("Posiłki ") + list +
                     QStringLiteral(" nie mają ani jednej porcji: ich produkty zostaną zapisane z "
                                    "ilością 0.\rCzy mimo to zapisać karmilon ?");
}

std::optional<Refusal> MealTemplates::save(const SaveInput &input, Prompter &prompter)
{
    if (m_day == Day::Invalid || !Dates::fromText(m_date).isValid())
        return Refusal{badDateRefusal, dateField, Alignment::Left};
    if (m_day == Day::Taken)
        return Refusal{takenDayText, dateField};
    for (int m = 0; m < 3; ++m) {
        if (m_names[m] && !chosen(m))
            return Refusal{noTemplatesRefusal(*m_names[m]), QString()};
    }
    std::array<int, 3> children{};
    std::array<int, 3> staff{};
    for (int m = 0; m < 3; ++m) {
        const std::optional<int> kids = count(input.children[m]);
        const std::optional<int> adults = count(input.staff[m]);
        if (m_names[m] && !kids)
            return Refusal{countRefusal(*m_names[m]), childrenField(m)};
        if (m_names[m] && !adults)
            return Refusal{countRefusal(*m_names[m]), staffField(m)};
        children[m] = kids.value_or(0);
        staff[m] = adults.value_or(0);
    }
    const NutritionCost::Portions portions{children[0] + staff[0], children[1] + staff[1],
                                           children[2] + staff[2]};
    QStringList withoutPortions;
    int firstWithout = -1;
    for (int m = 0; m < 3; ++m) {
        if (!m_names[m] || portions[m] > 0)
            continue;
        withoutPortions << *m_names[m];
        if (firstWithout < 0)
            firstWithout = m;
    }
    if (!withoutPortions.isEmpty() &&
        !prompter.ask(zeroPortionsQuestion(withoutPortions), MessageKind::Question,
                      Alignment::Center, QStringLiteral("Pytanie?")))
        return Refusal{QString(), childrenField(firstWithout)};
    const std::variant<Refusal, Proposal> read = propose(portions);
    if (const auto *refusal = std::get_if<Refusal>(&read))
        return *refusal;
    const Proposal &proposal = std::get<Proposal>(read);
    const NutritionCost::Stored &stored = proposal.figures.stored;
    const auto dishes = [&](int m) {
        const QString tidy = SharedRoutines::tidyCommas(input.dishes[m]);
        return tidy.isEmpty() ? QVariant() : QVariant(tidy);
    };
    const auto templateId = [&](int m) {
        const std::optional<Template> current = chosen(m);
        return current ? QVariant(current->id) : QVariant();
    };

    const QString what = QStringLiteral("zapisać karmilonu");
    Database::Transaction transaction(m_database);
    if (!transaction.isActive())
        return failure(what, m_database);
    // The day is read again inside the step: a second menu for one day must never follow.
    bool dayRead = false;
    const std::optional<int> existing = MenuRegister::menuOfDay(m_database, m_date, &dayRead);
    if (!dayRead)
        return failure(what, m_database);
    if (existing != m_menuId)
        return Refusal{takenDayText, dateField};
    int menuId = 0;
    if (m_menuId) {
        menuId = *m_menuId;
    } else {
        if (!m_database.exec(
                QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, -1)"), {m_date}))
            return failure(what, m_database);
        menuId = m_database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
        if (menuId <= 0)
            return failure(what, m_database);
    }
    if (!m_database.exec(
            QStringLiteral("UPDATE K_Karmilony SET Data=?, Sniadanie=?, Obiad=?, Podwieczorek=?, "
                           "IleS=?, IleO=?, IleP=?, IleSP=?, IleOP=?, IlePP=?, ") +
                NutritionCost::storedColumns +
                QStringLiteral(", IDS=?, IDO=?, IDP=?, CzyEdit=-1 WHERE ID=?"),
            QVariantList{m_date, dishes(0), dishes(1), dishes(2), children[0], children[1],
                         children[2], staff[0], staff[1], staff[2]} +
                NutritionCost::storedValues(stored) +
                QVariantList{templateId(0), templateId(1), templateId(2), menuId}))
        return failure(what, m_database);
    // What the order list has already ordered for the menu, per product: a menu built again
    // must not have the same need ordered twice.
    std::optional<QSqlQuery> orderedRows = m_database.select(
        QStringLiteral("SELECT IDP, SUM(Ilosc) FROM K_Karmilon WHERE IDK=? AND Zamowione<>0 AND "
                       "Ilosc>0 AND Wartosc IS NULL GROUP BY IDP"),
        {menuId});
    if (!orderedRows)
        return failure(what, m_database);
    QHash<int, double> ordered;
    while (orderedRows->next())
        ordered.insert(orderedRows->value(0).toInt(), orderedRows->value(1).toDouble());
    // A menu built again gets the new lines in place of all its old ones, in the same step.
    if (!m_database.exec(QStringLiteral("DELETE FROM K_Karmilon WHERE IDK=?"), {menuId}))
        return failure(what, m_database);
    // The price to 5 decimals like every line's: the menu's costs above were figured from this
    // price, not from the two decimals the list shows.
    const auto storedQuantity = [](const ProposedLine &line) {
        return Numbers::roundTo(Numbers::roundTo(line.quantity, 2), 3);
    };
    QHash<int, double> needed;
    for (const ProposedLine &line : proposal.lines)
        needed[line.productId] += storedQuantity(line);
    QSqlQuery insert = m_database.prepare(
        QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, Zamowione) "
                       "VALUES (?, ?, ?, ?, ?, 0, ?)"));
    for (const ProposedLine &line : proposal.lines) {
        // A product whose new need the earlier order covers stays ordered; one that needs more
        // is counted again in full, so that nothing is left unordered.
        const bool covered = ordered.contains(line.productId) &&
                             needed.value(line.productId) <= ordered.value(line.productId) + 0.0005;
        if (!m_database.execPrepared(
                insert, {menuId, line.productId, Numbers::toStored(storedQuantity(line)),
                         Numbers::toStored(Numbers::roundTo(line.price, 5)),
                         NutritionCost::letterOfMeal(line.meal), covered ? -1 : 0}))
            return failure(what, m_database);
    }
    if (!transaction.commit())
        return failure(what, m_database);
    m_menuId = menuId;
    m_day = Day::TemplateMenu;
    for (int m = 0; m < 3; ++m) {
        m_dishes[m] = dishes(m).toString();
        m_children[m] = children[m];
        m_staff[m] = staff[m];
    }
    return std::nullopt;
}
