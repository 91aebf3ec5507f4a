#include "menus/menuissue.h"

#include "core/numbers.h"
#include "core/polishorder.h"
#include "warehouse/stockissue.h"

#include <QSqlError>

#include <algorithm>
#include <cmath>

namespace {

const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;

using Numbers::money;
using Numbers::r3;
using Numbers::r5;

} // namespace

MenuIssue::MenuIssue(Database &database) : m_database(database) {}

MenuIssue::~MenuIssue() = default;

std::optional<Refusal> MenuIssue::begin(int menuId)
{
    if (m_transaction)
        return Refusal{noMenuRefusal, QString()};
    bool read = true;
    const std::optional<MenuRegister::Menu> menu = MenuRegister::menu(m_database, menuId, &read);
    if (!read)
        return failure(QStringLiteral("odczytać karmilonu"), m_database);
    // A closed menu has been issued or closed already: its products left the store then.
    if (!menu || !menu->open)
        return Refusal{noMenuRefusal, QString()};
    m_menu = *menu;
    m_rest.clear();
    m_productShortfall.clear();
    m_transaction = std::make_unique<Database::Transaction>(m_database);
    if (!m_transaction->isActive()) {
        m_transaction.reset();
        return failure(QStringLiteral("rozpocząć wydania z magazynu"), m_database);
    }

    struct Planned
    {
        int id = 0;
        int productId = 0;
        float quantity = 0;
        QString letter;
    };
    QList<Planned> planned;
    std::optional<QSqlQuery> rows = m_database.select(
        QStringLiteral("SELECT ID, IDP, Ilosc, Indeks FROM K_Karmilon WHERE IDK=? ORDER BY ID"),
        {menuId});
    if (!rows)
        return cancel(), failure(QStringLiteral("odczytać pozycji karmilonu"), m_database);
    while (rows->next())
        planned.append({rows->value(0).toInt(), rows->value(1).toInt(),
                        Numbers::fromStored(rows->value(2)), rows->value(3).toString()});
    if (rows->lastError().isValid())
        return cancel(), failure(QStringLiteral("odczytać pozycji karmilonu"), m_database);
    for (const Planned &line : planned) {
        if (!priceLine(line.id, line.productId, line.quantity, line.letter)) {
            const Refusal refusal =
                failure(QStringLiteral("wydać produktów z magazynu"), m_database);
            cancel();
            return refusal;
        }
    }
    return std::nullopt;
}

bool MenuIssue::priceLine(int lineId, int productId, float quantity, const QString &letter)
{
    std::optional<QSqlQuery> product =
        m_database.select(QStringLiteral("SELECT ID FROM K_Magazyn WHERE ID=?"), {productId});
    if (!product)
        return false;
    // A product deleted since the menu was planned: the line stays unpriced, nothing is issued.
    if (!product->next())
        return true;
    const std::optional<QList<StockIssue::Level>> levels =
        StockIssue::levels(m_database, productId);
    if (!levels)
        return false;
    float need = r3(quantity);
    bool split = false;
    for (const StockIssue::Level &level : *levels) {
        if (level.available <= 0)
            continue;
        const bool fits = level.available > need;
        const float taken = fits ? need : level.available;
        const float price = r5(level.price);
        const float value = r3(price * taken);
        int pricedLine = lineId;
        if (!split) {
            if (!m_database.exec(QStringLiteral("UPDATE K_Karmilon SET Cena=?, Ilosc=?, Wartosc=?, "
                                                "Wydane=-1 WHERE ID=?"),
                                 {Numbers::toStored(price),
                                  Numbers::toStored(fits ? quantity : taken),
                                  Numbers::toStored(value), lineId}))
                return false;
        } else {
            if (!m_database.exec(
                    QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, "
                                   "Wartosc) VALUES (?, ?, ?, ?, ?, -1, ?)"),
                    {m_menu.id, productId, Numbers::toStored(taken), Numbers::toStored(price),
                     letter, Numbers::toStored(value)}))
                return false;
            pricedLine = m_database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
        }
        // A line of nothing takes the price and leaves no movement on the stock card.
        if (taken > 0 && !StockIssue::issue(m_database, {productId, m_menu.id, letter, pricedLine,
                                                         m_menu.date, taken, price}))
            return false;
        need = r3(need - taken);
        split = true;
        if (fits || need <= 0)
            break;
    }
    // Not enough stock: the rest is only noted. It is never written, so the product and its
    // ledger keep agreeing even inside the issue, and a short issue can only be cancelled.
    // A line that received nothing still holds its whole planned quantity: nothing is added to
    // it, or its need would show twice.
    if (need > 0) {
        if (split)
            m_rest[lineId] += need;
        m_productShortfall[productId] = r3(m_productShortfall.value(productId) + need);
    }
    return true;
}

ListLayout<MenuIssue::Line> MenuIssue::layout()
{
    const auto unknownOr = [](std::function<QString(const Line &)> text) {
        return [text](const Line &l) { return l.productShortfall ? QStringLiteral("?") : text(l); };
    };
    ListLayout<Line> layout;
    layout.columns = {{QStringLiteral("Lp"), 500, right, {}},
                      {QStringLiteral("Nazwa"), 3500, left, [](const Line &l) { return l.name; }},
                      {QStringLiteral("J.m."), 800, left, [](const Line &l) { return l.unit; }},
                      {QStringLiteral("Cena"), 800, right,
                       unknownOr([](const Line &l) { return money(l.price); })},
                      {QStringLiteral("Ilość"), 800, right,
                       [](const Line &l) { return money(r3(l.quantity + l.rest)); }},
                      {QStringLiteral("Wartość"), 850, right,
                       unknownOr([](const Line &l) { return money(l.quantity * l.price); })}};
    layout.key = [](const Line &l) { return l.id; };
    layout.band = [](const Line &l) { return QVariant(l.letter); };
    layout.marked = [](const Line &l) { return l.productShortfall.has_value(); };
    return layout;
}

std::variant<Refusal, MenuIssue::View> MenuIssue::view() const
{
    std::optional<QSqlQuery> rows = m_database.select(
        QStringLiteral("SELECT l.ID, l.IDP, l.Indeks, m.Nazwa, m.Jednostka, l.Cena, l.Ilosc "
                       "FROM K_Karmilon l LEFT JOIN K_Magazyn m ON l.IDP=m.ID WHERE l.IDK=?"),
        {m_menu.id});
    if (!rows)
        return failure(QStringLiteral("odczytać pozycji karmilonu"), m_database);
    View view;
    while (rows->next()) {
        Line line;
        line.id = rows->value(0).toInt();
        line.productId = rows->value(1).toInt();
        line.letter = rows->value(2).toString();
        line.name = rows->value(3).toString();
        line.unit = rows->value(4).toString();
        line.price = Numbers::fromStored(rows->value(5));
        line.quantity = Numbers::fromStored(rows->value(6));
        if (m_productShortfall.contains(line.productId)) {
            line.productShortfall = m_productShortfall.value(line.productId);
            view.shortage = true;
        }
        line.rest = m_rest.value(line.id);
        view.lines << line;
    }
    if (rows->lastError().isValid())
        return failure(QStringLiteral("odczytać pozycji karmilonu"), m_database);
    std::stable_sort(view.lines.begin(), view.lines.end(), [](const Line &a, const Line &b) {
        if (a.letter != b.letter)
            return a.letter < b.letter;
        if (a.name != b.name)
            return PolishOrder::less(a.name, b.name);
        return a.price < b.price;
    });
    QList<NutritionCost::Line> costed;
    for (const Line &line : view.lines) {
        NutritionCost::Line cost;
        cost.quantity = line.quantity;
        cost.price = line.price;
        cost.meal = NutritionCost::mealOfLetter(line.letter);
        costed << cost;
    }
    NutritionCost::Portions portions{};
    for (int m = 0; m < 3; ++m)
        portions[m] = m_menu.children[m] + m_menu.staff[m];
    view.figures = NutritionCost::issueFigures(NutritionCost::evaluate(costed), portions);
    return view;
}

QString MenuIssue::shortageMessage(const Line &line)
{
    return QStringLiteral("Aby zrealizować karmilon\rStan magazynu dla: ") + line.name.toUpper() +
           QStringLiteral("\r Trzeba uzupełnić o:  ") +
           money(std::fabs(line.productShortfall.value_or(0))).trimmed() + QStringLiteral(" [") +
           line.unit + QLatin1Char(']');
}

std::variant<Refusal, QList<float>> MenuIssue::prices(const Line &line) const
{
    if (line.productShortfall)
        return Refusal{noOtherPrice, QString()};
    const std::optional<QList<StockIssue::Level>> levels =
        StockIssue::levels(m_database, line.productId);
    if (!levels)
        return failure(QStringLiteral("odczytać cen produktu"), m_database);
    // The line's own level gets its quantity back when the line moves: another level must hold
    // all of it, so that no level is ever taken below nothing.
    const float own = r5(line.price);
    QList<float> offered;
    for (const StockIssue::Level &level : *levels) {
        if (level.price == own || level.available >= r3(line.quantity))
            offered << level.price;
    }
    if (offered.size() < 2)
        return Refusal{noOtherPrice, QString()};
    return offered;
}

std::optional<Refusal> MenuIssue::changePrice(const Line &line, float price)
{
    const std::variant<Refusal, QList<float>> offered = prices(line);
    if (const auto *refusal = std::get_if<Refusal>(&offered))
        return *refusal;
    const float chosen = r5(price);
    if (!std::get<QList<float>>(offered).contains(chosen))
        return Refusal{noOtherPrice, QString()};
    if (chosen == r5(line.price))
        return std::nullopt;
    Database::Transaction step(m_database);
    const bool written =
        step.isActive() &&
        m_database.exec(
            QStringLiteral("UPDATE K_Karmilon SET Cena=?, Wartosc=? WHERE ID=?"),
            {Numbers::toStored(chosen), Numbers::toStored(r3(chosen * line.quantity)), line.id}) &&
        StockIssue::reprice(m_database, line.productId,
                            StockIssue::documentOf(line.letter, line.id), chosen) &&
        step.commit();
    if (!written)
        return failure(QStringLiteral("zmienić ceny"), m_database);
    return std::nullopt;
}

std::optional<Refusal> MenuIssue::confirm()
{
    if (!m_transaction)
        return Refusal{noMenuRefusal, QString()};
    const std::variant<Refusal, View> read = view();
    if (const auto *refusal = std::get_if<Refusal>(&read))
        return *refusal;
    const View &current = std::get<View>(read);
    // The confirming button is off while anything is short; a stray confirmation changes nothing.
    if (current.shortage)
        return Refusal{QString(), QString()};
    const NutritionCost::Stored &stored = current.figures.stored;
    const bool written =
        m_database.exec(
            QStringLiteral("UPDATE K_Karmilony SET SS=?, KS=?, SO=?, KO=?, SP=?, KP=?, "
                           "Koszt=?, SKoszt=? WHERE ID=?"),
            {Numbers::toStored(stored.portionCost[0]), Numbers::toStored(stored.mealCost[0]),
             Numbers::toStored(stored.portionCost[1]), Numbers::toStored(stored.mealCost[1]),
             Numbers::toStored(stored.portionCost[2]), Numbers::toStored(stored.mealCost[2]),
             Numbers::toStored(stored.cost.value_or(0)),
             Numbers::toStored(stored.averageCost.value_or(0)), m_menu.id}) &&
        MenuRegister::close(m_database, m_menu.id).has_value() && m_transaction->commit();
    if (!written) {
        const Refusal refusal = failure(QStringLiteral("zapisać wydania z magazynu"), m_database);
        cancel();
        return refusal;
    }
    m_transaction.reset();
    return std::nullopt;
}

void MenuIssue::cancel()
{
    if (m_transaction)
        m_transaction->rollback();
    m_transaction.reset();
    m_rest.clear();
    m_productShortfall.clear();
}
