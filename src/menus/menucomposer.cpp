#include "menus/menucomposer.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/prompter.h"
#include "core/sharedroutines.h"
#include "menus/mealtemplates.h"
#include "menus/menuregister.h"
#include "warehouse/stockissue.h"

#include <QSqlError>

#include <algorithm>

namespace {

const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;

using Numbers::money;

const QStringList nutrientNames{QStringLiteral("Energia [kcal]"), QStringLiteral("Białko [g]"),
                                QStringLiteral("Tłuszcze [g]"), QStringLiteral("Węglowodany [g]")};

} // namespace

MenuComposer::MenuComposer(Database &database, MealNames mealNames, Mode mode, bool perMeal)
    : m_database(database), m_names(std::move(mealNames)), m_mode(mode), m_perMeal(perMeal)
{
}

MenuComposer::~MenuComposer() = default;

bool MenuComposer::beginIssuing()
{
    if (m_transaction)
        return false;
    m_transaction = std::make_unique<Database::Transaction>(m_database);
    if (!m_transaction->isActive())
        m_transaction.reset();
    return m_transaction != nullptr;
}

bool MenuComposer::commitIssuing()
{
    const bool committed = m_transaction && m_transaction->commit();
    m_transaction.reset();
    return committed;
}

void MenuComposer::rollbackIssuing()
{
    if (m_transaction)
        m_transaction->rollback();
    m_transaction.reset();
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
    bool read = true;
    m_menuId = MenuRegister::menuOfDay(m_database, date, &read);
    m_dishes = {};
    m_children = {};
    m_staff = {};
    m_fromTemplates = false;
    m_readFailure.clear();
    // A day whose menu cannot be read is not free: a second menu could be made for it.
    const auto unreadable = [this] {
        m_menuId.reset();
        m_readFailure = failureMessage(QStringLiteral("odczytać karmilonu"), m_database);
        return Day::Unreadable;
    };
    if (!read)
        return unreadable();
    if (!m_menuId)
        return Day::Free;
    const std::optional<MenuRegister::Menu> menu = MenuRegister::menu(m_database, *m_menuId, &read);
    if (!read)
        return unreadable();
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

ListLayout<MenuComposer::StockItem> MenuComposer::warehouseLayout()
{
    ListLayout<StockItem> layout;
    layout.columns = {
        {QStringLiteral("Nazwa produktu"), 3400, left, [](const StockItem &i) { return i.name; }},
        {QStringLiteral("J.m."), 800, left, [](const StockItem &i) { return i.unit; }},
        {QStringLiteral("Stan"), 800, right, [](const StockItem &i) { return money(i.stock); }}};
    layout.key = [](const StockItem &i) { return i.productId; };
    return layout;
}

std::variant<Refusal, QList<MenuComposer::StockItem>> MenuComposer::warehouseRows() const
{
    // Issuing takes only what the store holds.
    std::optional<QSqlQuery> products = m_database.select(
        m_mode == Mode::Issuing
            ? QStringLiteral("SELECT ID, Nazwa, Jednostka, Stan FROM K_Magazyn WHERE Stan>0")
            : QStringLiteral("SELECT ID, Nazwa, Jednostka, Stan FROM K_Magazyn"));
    if (!products)
        return failure(QStringLiteral("odczytać magazynu"), m_database);
    QList<StockItem> items;
    while (products->next())
        items.append({products->value(0).toInt(), products->value(1).toString(),
                      products->value(2).toString(), Numbers::fromStored(products->value(3))});
    if (products->lastError().isValid())
        return failure(QStringLiteral("odczytać magazynu"), m_database);
    std::stable_sort(items.begin(), items.end(), [](const StockItem &a, const StockItem &b) {
        return PolishOrder::less(a.name, b.name);
    });
    return items;
}

int MenuComposer::findProduct(const QList<StockItem> &items, const QString &text)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).name.contains(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

ListLayout<MenuComposer::PlannedLine> MenuComposer::lineLayout(Mode mode)
{
    // Issued lines carry the prices they left the store at, not estimates.
    const bool issuing = mode == Mode::Issuing;
    ListLayout<PlannedLine> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, right, {}},
        {QStringLiteral("Nazwa produktu"), 3550, left, [](const PlannedLine &l) { return l.name; }},
        {QStringLiteral("J.m."), 800, left, [](const PlannedLine &l) { return l.unit; }},
        {QStringLiteral("Ilość"), 800, right,
         [](const PlannedLine &l) { return money(l.quantity); }},
        {issuing ? QStringLiteral("Cena") : QStringLiteral("Cena (około)"), 800, right,
         [](const PlannedLine &l) { return money(l.price); }},
        {issuing ? QStringLiteral("Wartość") : QStringLiteral("Wartość (około)"), 850, right,
         [](const PlannedLine &l) { return money(l.quantity * l.price); }}};
    layout.key = [](const PlannedLine &l) { return l.id; };
    layout.band = [](const PlannedLine &l) { return QVariant(l.letter); };
    return layout;
}

std::variant<Refusal, MenuComposer::LineView> MenuComposer::lines() const
{
    LineView view;
    if (!m_menuId)
        return view;
    std::optional<QSqlQuery> rows = m_database.select(
        QStringLiteral(
            "SELECT l.ID, l.Indeks, m.Nazwa, m.Jednostka, l.Ilosc, l.Cena, "
            "m.Przelicznik, e.E, e.B, "
            "e.T, e.W, l.IDP, m.ID FROM K_Karmilon l LEFT JOIN K_Magazyn m ON l.IDP=m.ID "
            "LEFT JOIN K_WartoscEnerg e ON m.IDE=e.ID WHERE l.IDK=?"),
        {*m_menuId});
    if (!rows)
        return failure(QStringLiteral("odczytać pozycji karmilonu"), m_database);
    QList<std::pair<PlannedLine, NutritionCost::Line>> entries;
    while (rows->next()) {
        NutritionCost::Line line;
        line.quantity = Numbers::fromStored(rows->value(4));
        line.price = Numbers::fromStored(rows->value(5));
        line.meal = NutritionCost::mealOfLetter(rows->value(1).toString());
        line.factor = Numbers::fromStored(rows->value(6));
        for (int k = 0; k < 4; ++k)
            line.pattern[k] = Numbers::fromStored(rows->value(7 + k));
        PlannedLine planned;
        planned.id = rows->value(0).toInt();
        planned.productId = rows->value(11).toInt();
        planned.letter = rows->value(1).toString();
        planned.name = rows->value(2).toString();
        planned.unit = rows->value(3).toString();
        if (m_mode == Mode::Issuing && rows->value(12).isNull())
            planned.name = planned.unit = QStringLiteral("???");
        planned.quantity = line.quantity;
        planned.price = line.price;
        entries.append({planned, line});
    }
    if (rows->lastError().isValid())
        return failure(QStringLiteral("odczytać pozycji karmilonu"), m_database);
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return a.first.letter != b.first.letter ? a.first.letter < b.first.letter
                                                : PolishOrder::less(a.first.name, b.first.name);
    });
    QList<NutritionCost::Line> evaluated;
    for (const auto &[planned, line] : entries) {
        view.lines << planned;
        evaluated << line;
    }
    view.working = NutritionCost::evaluate(evaluated);
    return view;
}

ListLayout<MenuComposer::NutrientRow> MenuComposer::nutritionLayout()
{
    const auto text = [](const std::optional<float> &value) {
        return value ? NutritionCost::nutrientText(*value) : QString();
    };
    const auto meal = [text](int m) {
        return [m, text](const NutrientRow &r) { return text(r.meals[m]); };
    };
    ListLayout<NutrientRow> layout;
    layout.columns = {{QStringLiteral("Wartości odżywcze"), 1900, right,
                       [](const NutrientRow &r) { return nutrientNames.at(r.nutrient); }},
                      {QStringLiteral("Pos. I"), 800, right, meal(0)},
                      {QStringLiteral("Pos. II"), 800, right, meal(1)},
                      {QStringLiteral("Pos. III"), 800, right, meal(2)},
                      {QStringLiteral("Razem"), 800, right,
                       [text](const NutrientRow &r) { return text(r.day); }}};
    layout.key = [](const NutrientRow &r) { return r.nutrient; };
    return layout;
}

QList<MenuComposer::NutrientRow> MenuComposer::nutritionRows(const NutritionCost::PerPortion &shown)
{
    QList<NutrientRow> rows;
    for (int k = 0; k < 4; ++k)
        rows.append(
            {k, {shown.meal[0][k], shown.meal[1][k], shown.meal[2][k]}, shown.dayNutrients[k]});
    return rows;
}

QList<MenuComposer::NutrientRow> MenuComposer::nutritionLabels()
{
    QList<NutrientRow> rows;
    for (int k = 0; k < 4; ++k)
        rows.append({k, {}, std::nullopt});
    return rows;
}

std::variant<Refusal, MenuComposer::LineChoice> MenuComposer::productChoice(int productId) const
{
    std::optional<QSqlQuery> product = m_database.select(
        QStringLiteral("SELECT Jednostka, LastCena, Round FROM K_Magazyn WHERE ID=?"), {productId});
    if (!product)
        return failure(QStringLiteral("odczytać produktu"), m_database);
    if (!product->next())
        return Refusal{missingProductRefusal, QString()};
    LineChoice choice;
    choice.unit = product->value(0).toString();
    choice.price = Numbers::fromStored(product->value(1));
    choice.round = product->value(2).toInt();
    return choice;
}

std::variant<Refusal, MenuComposer::LineChoice> MenuComposer::lineChoice(int lineId) const
{
    std::optional<QSqlQuery> line = m_database.select(
        QStringLiteral("SELECT m.Jednostka, l.Cena, m.Round, l.Ilosc, l.Indeks FROM K_Karmilon l "
                       "JOIN K_Magazyn m ON l.IDP=m.ID WHERE l.ID=?"),
        {lineId});
    if (!line)
        return failure(QStringLiteral("odczytać pozycji karmilonu"), m_database);
    if (!line->next())
        return Refusal{missingProductRefusal, QString()};
    LineChoice choice;
    choice.unit = line->value(0).toString();
    choice.price = Numbers::fromStored(line->value(1));
    choice.round = line->value(2).toInt();
    choice.quantity = Numbers::fromStored(line->value(3));
    choice.meal = NutritionCost::mealOfLetter(line->value(4).toString());
    return choice;
}

std::optional<Refusal> MenuComposer::lineRefusal(const QString &quantity, const QString &meal)
{
    if (!Numbers::isNumber(quantity))
        return Refusal{QStringLiteral("Pole ILE POBRAĆ nie jest liczbą - Popraw !"), quantityField};
    if (meal.isEmpty())
        return Refusal{QStringLiteral("Nie zaznaczono do jakiego POSIŁKU pobrać - Popraw !"),
                       mealField};
    const float value = Numbers::parse(quantity).value_or(0);
    if (value <= 0)
        return Refusal{QStringLiteral("Nie można pobrać ujemnej lub zerowej ilości - Popraw !"),
                       quantityField};
    if (value > maxQuantity)
        return Refusal{tooLargeRefusal(), quantityField};
    return std::nullopt;
}

QString MenuComposer::tooLargeRefusal()
{
    return QStringLiteral("Pole ILE POBRAĆ nie może przekraczać ") +
           Numbers::format(maxQuantity, Numbers::Format::Grouped2) + QStringLiteral(" - Popraw !");
}

std::optional<int> MenuComposer::dayMenu()
{
    // At most one menu a day: the day's own, or a new open one.
    if (m_menuId)
        return m_menuId;
    bool read = false;
    if (const std::optional<int> existing = MenuRegister::menuOfDay(m_database, m_date, &read))
        return existing;
    // A register that cannot be read is no free day: a second menu would follow.
    if (!read)
        return std::nullopt;
    // An issuing menu stays closed until it is saved: a window cancelled takes it away again.
    if (!m_database.exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, ?)"),
                         {m_date, m_mode == Mode::Issuing ? 0 : -1}))
        return std::nullopt;
    return m_database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

std::optional<Refusal> MenuComposer::addLine(const LineInput &input)
{
    if (m_day == Day::Unreadable)
        return Refusal{m_readFailure, QString()};
    // A closed menu's products have left the store: nothing may be added to it.
    if (m_day == Day::Closed || m_day == Day::Invalid)
        return Refusal{closedDayText, QString()};
    if (!(input.quantity <= maxQuantity))
        return Refusal{tooLargeRefusal(), quantityField};
    std::optional<QSqlQuery> product = m_database.select(
        QStringLiteral("SELECT Round, LastCena FROM K_Magazyn WHERE ID=?"), {input.productId});
    if (!product)
        return failure(QStringLiteral("odczytać produktu"), m_database);
    if (!product->next())
        return Refusal{missingProductRefusal, QString()};
    const float quantity = SharedRoutines::roundQuantity(input.quantity, product->value(0).toInt());
    const float price = Numbers::roundTo(Numbers::fromStored(product->value(1)), 5);

    Database::Transaction transaction(m_database);
    if (!transaction.isActive())
        return failure(QStringLiteral("zapisać pozycji karmilonu"), m_database);
    const std::optional<int> menuId = dayMenu();
    if (!menuId)
        return failure(QStringLiteral("zapisać karmilonu"), m_database);
    const bool written =
        m_database.exec(
            QStringLiteral(
                "INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, Zamowione) "
                "VALUES (?, ?, ?, ?, ?, 0, 0)"),
            {*menuId, input.productId, Numbers::toStored(quantity), Numbers::toStored(price),
             NutritionCost::letterOfMeal(input.meal)}) &&
        transaction.commit();
    if (!written)
        return failure(QStringLiteral("zapisać pozycji karmilonu"), m_database);
    m_menuId = menuId;
    return std::nullopt;
}

bool MenuComposer::changeLine(int lineId, float quantity, int meal)
{
    std::optional<QSqlQuery> line = m_database.select(
        QStringLiteral("SELECT l.Ilosc, m.Round FROM K_Karmilon l JOIN K_Magazyn m ON l.IDP=m.ID "
                       "WHERE l.ID=?"),
        {lineId});
    if (!line || !line->next())
        return false;
    // Only a quantity the cook changed is rounded, by the product's step of today; the stored
    // one was rounded when it was entered, and a delivery since may have made the step whole.
    const float stored = Numbers::fromStored(line->value(0));
    const float kept = quantity == stored
                           ? stored
                           : SharedRoutines::roundQuantity(quantity, line->value(1).toInt());
    return m_database.exec(QStringLiteral("UPDATE K_Karmilon SET Ilosc=?, Indeks=? WHERE ID=?"),
                           {Numbers::toStored(kept), NutritionCost::letterOfMeal(meal), lineId});
}

bool MenuComposer::removeLine(int lineId)
{
    if (m_mode == Mode::Planning)
        return SharedRoutines::deleteRows(m_database, QStringLiteral("K_Karmilon"),
                                          QStringLiteral("ID=?"), {lineId});
    std::optional<QSqlQuery> line = m_database.select(
        QStringLiteral("SELECT l.IDP, l.Indeks, l.Ilosc, l.Cena, k.Data FROM K_Karmilon l "
                       "LEFT JOIN K_Karmilony k ON l.IDK=k.ID WHERE l.ID=?"),
        {lineId});
    if (!line || !line->next())
        return false;
    // What the line took, as it keeps it: the figures its issue was written with.
    const StockIssue::Taken taken{line->value(0).toInt(),
                                  line->value(1).toString(),
                                  lineId,
                                  line->value(4).isNull() ? m_date : line->value(4).toString(),
                                  Numbers::fromStored(line->value(2)),
                                  Numbers::fromStored(line->value(3))};
    Database::Transaction transaction(m_database);
    return transaction.isActive() && StockIssue::withdraw(m_database, taken) &&
           SharedRoutines::deleteRows(m_database, QStringLiteral("K_Karmilon"),
                                      QStringLiteral("ID=?"), {lineId}) &&
           transaction.commit();
}

ListLayout<MenuComposer::StockPrice> MenuComposer::stockPriceLayout()
{
    ListLayout<StockPrice> layout;
    layout.columns = {
        {QStringLiteral("Nazwa produktu"), 3000, left, [](const StockPrice &p) { return p.name; }},
        {QStringLiteral("Cena"), 1200, right,
         [](const StockPrice &p) { return Numbers::format(p.price, Numbers::Format::Grouped5); }},
        {QStringLiteral("Ilość"), 800, right,
         [](const StockPrice &p) { return money(p.available); }}};
    return layout;
}

std::variant<Refusal, QList<MenuComposer::StockPrice>>
MenuComposer::stockPrices(int productId) const
{
    const QVariant name =
        m_database.scalar(QStringLiteral("SELECT Nazwa FROM K_Magazyn WHERE ID=?"), {productId});
    if (!name.isValid())
        return Refusal{missingProductRefusal, QString()};
    const std::optional<QList<StockIssue::Level>> levels =
        StockIssue::levels(m_database, productId);
    if (!levels)
        return failure(QStringLiteral("odczytać cen produktu"), m_database);
    QList<StockPrice> prices;
    for (const StockIssue::Level &level : *levels) {
        if (Numbers::roundTo(level.available, 2) > 0)
            prices.append({productId, name.toString(), level.price, level.available});
    }
    return prices;
}

std::optional<Refusal> MenuComposer::issuedLineRefusal(const QString &quantity, bool mealShown,
                                                       const QString &meal, int round,
                                                       float available)
{
    if (!Numbers::isNumber(quantity))
        return Refusal{QStringLiteral("Pole ILE POBRAĆ nie jest liczbą - Popraw !"), quantityField};
    if (mealShown && meal.isEmpty())
        return Refusal{QStringLiteral("Nie zaznaczono do jakiego POSIŁKU pobrać - Popraw !"),
                       mealField};
    // Checked as the line will take it: a step of whole units may round a typed figure to
    // nothing, or above what the price holds.
    const float taken = Numbers::roundTo(
        SharedRoutines::roundQuantity(Numbers::parse(quantity).value_or(0), round), 3);
    if (taken <= 0)
        return Refusal{QStringLiteral("Nie można pobrać ujemnej lub zerowej ilości - Popraw !"),
                       quantityField};
    if (taken > available)
        return Refusal{moreThanStockRefusal, quantityField};
    return std::nullopt;
}

std::optional<Refusal> MenuComposer::addIssuedLine(const IssuedLine &input)
{
    if (m_day == Day::Unreadable)
        return Refusal{m_readFailure, QString()};
    if (m_day == Day::Closed || m_day == Day::Invalid)
        return Refusal{closedDayText, QString()};
    std::optional<QSqlQuery> product = m_database.select(
        QStringLiteral("SELECT Round FROM K_Magazyn WHERE ID=?"), {input.productId});
    if (!product)
        return failure(QStringLiteral("odczytać produktu"), m_database);
    if (!product->next())
        return Refusal{missingProductRefusal, QString()};
    const float quantity = Numbers::roundTo(
        SharedRoutines::roundQuantity(input.quantity, product->value(0).toInt()), 3);
    const float price = Numbers::roundTo(input.price, 5);
    // The price must still hold the quantity: the line may only take stock that is there.
    const std::optional<QList<StockIssue::Level>> levels =
        StockIssue::levels(m_database, input.productId);
    if (!levels)
        return failure(QStringLiteral("odczytać cen produktu"), m_database);
    const auto level = std::find_if(levels->cbegin(), levels->cend(),
                                    [price](const auto &l) { return l.price == price; });
    if (quantity <= 0)
        return Refusal{QStringLiteral("Nie można pobrać ujemnej lub zerowej ilości - Popraw !"),
                       quantityField};
    if (level == levels->cend() || quantity > level->available)
        return Refusal{moreThanStockRefusal, quantityField};
    const QString letter = NutritionCost::letterOfMeal(m_perMeal ? input.meal : 0);

    Database::Transaction transaction(m_database);
    if (!transaction.isActive())
        return failure(QStringLiteral("zapisać pozycji karmilonu"), m_database);
    const std::optional<int> menuId = dayMenu();
    if (!menuId)
        return failure(QStringLiteral("zapisać karmilonu"), m_database);
    if (!m_database.exec(
            QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, Wydane, "
                           "Zamowione) VALUES (?, ?, ?, ?, ?, -1, -1)"),
            {*menuId, input.productId, Numbers::toStored(quantity), Numbers::toStored(price),
             letter}))
        return failure(QStringLiteral("zapisać pozycji karmilonu"), m_database);
    const int lineId = m_database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    if (!StockIssue::issue(m_database,
                           {input.productId, *menuId, letter, lineId, m_date, quantity, price}) ||
        !transaction.commit())
        return failure(QStringLiteral("zapisać pozycji karmilonu"), m_database);
    m_menuId = menuId;
    return std::nullopt;
}

std::optional<Refusal> MenuComposer::dayRefusal() const
{
    if (m_day == Day::Unreadable)
        return Refusal{m_readFailure, dateField};
    if (!Dates::fromText(m_date).isValid() || m_day == Day::Invalid)
        return Refusal{QStringLiteral("Niepoprawna DATA wydania posiłku - Popraw !"), dateField};
    if (m_day == Day::Closed)
        return Refusal{closedDayText, dateField};
    return std::nullopt;
}

std::optional<Refusal> MenuComposer::save(const SaveInput &input)
{
    if (std::optional<Refusal> refusal = dayRefusal())
        return refusal;
    const std::variant<Refusal, LineView> read = lines();
    if (const auto *refusal = std::get_if<Refusal>(&read))
        return *refusal;
    const LineView &view = std::get<LineView>(read);
    NutritionCost::Portions portions{};
    int allPortions = 0;
    for (int m = 0; m < 3; ++m) {
        portions[m] =
            NutritionCost::readCount(input.children[m]) + NutritionCost::readCount(input.staff[m]);
        allPortions += portions[m];
    }
    if (const std::optional<Refusal> refusal = saveRefusal(input, view, portions))
        return refusal;

    const bool issuing = m_mode == Mode::Issuing;
    const NutritionCost::PerPortion shown =
        issuing ? NutritionCost::perPortionIssuing(view.working, portions, m_perMeal, allPortions,
                                                   input.shownDay)
                : NutritionCost::perPortion(view.working, portions);
    const NutritionCost::Stored stored =
        issuing
            ? NutritionCost::toStoreIssuing(view.working, shown, portions, m_perMeal, allPortions)
            : NutritionCost::toStore(view.working, shown, portions);
    const auto dishes = [&](int m) {
        const QString tidy = SharedRoutines::tidyCommas(input.dishes[m]);
        return tidy.isEmpty() ? QVariant() : QVariant(tidy);
    };

    Database::Transaction transaction(m_database);
    if (!transaction.isActive())
        return failure(QStringLiteral("zapisać karmilonu"), m_database);
    const std::optional<int> menuId = dayMenu();
    if (!menuId)
        return failure(QStringLiteral("zapisać karmilonu"), m_database);
    const bool written =
        m_database.exec(QStringLiteral("UPDATE K_Karmilony SET Data=?, Sniadanie=?, Obiad=?, "
                                       "Podwieczorek=?, IleS=?, IleO=?, "
                                       "IleP=?, IleSP=?, IleOP=?, IlePP=?, ") +
                            NutritionCost::storedColumns +
                            QStringLiteral(", CzyEdit=-1 WHERE ID=?"),
                        QVariantList{m_date, dishes(0), dishes(1), dishes(2),
                                     NutritionCost::readCount(input.children[0]),
                                     NutritionCost::readCount(input.children[1]),
                                     NutritionCost::readCount(input.children[2]),
                                     NutritionCost::readCount(input.staff[0]),
                                     NutritionCost::readCount(input.staff[1]),
                                     NutritionCost::readCount(input.staff[2])} +
                            NutritionCost::storedValues(stored) + QVariantList{*menuId}) &&
        transaction.commit();
    if (!written)
        return failure(QStringLiteral("zapisać karmilonu"), m_database);
    m_menuId = menuId;
    return std::nullopt;
}

std::optional<Refusal> MenuComposer::saveRefusal(const SaveInput &input, const LineView &view,
                                                 const NutritionCost::Portions &portions) const
{
    const std::array<float, 3> &cost = view.working.cost;
    if (m_mode == Mode::Issuing && !m_perMeal) {
        if (cost[0] + cost[1] + cost[2] > 0 && portions[0] + portions[1] + portions[2] == 0)
            return Refusal{QStringLiteral("Gdy w karmilonie figurują jakiekolwiek produkty, liczba "
                                          "posiłków nie może być zerem - Popraw !"),
                           childrenField(0)};
    } else {
        for (int m = 0; m < 3; ++m) {
            // Issuing with meals checks every meal, named or not: its products left the store.
            const bool checked = m_mode == Mode::Issuing || m_names[m];
            if (cost[m] > 0 && checked && portions[m] == 0)
                return Refusal{
                    QStringLiteral("Gdy w karmilonie figurują produkty dla posiłku ") +
                        m_names[m].value_or(QString()) +
                        QStringLiteral(" ,\rliczba posiłków nie może być zerem - Popraw !"),
                    childrenField(m)};
        }
    }
    for (int m = 0; m < 3; ++m) {
        if (m_names[m] && input.dishes[m].isEmpty())
            return Refusal{QStringLiteral("Nie wprowadzono opisu posiłku: ") + *m_names[m] +
                               QStringLiteral(" - Popraw !"),
                           dishesField(m)};
    }
    return std::nullopt;
}

bool MenuComposer::closeMenu()
{
    return m_menuId && MenuRegister::close(m_database, *m_menuId).has_value();
}

QString MenuComposer::templateQuestion(const QString &mealName)
{
    return QStringLiteral("Czy zapisać ") + mealName + QStringLiteral(" do bazy wzorców ?");
}

bool MenuComposer::finishIssuing(const std::array<QString, 3> &dishes,
                                 const std::array<bool, 3> &asTemplate, Prompter &prompter)
{
    const auto toldFailure = [&] {
        prompter.notify(failureMessage(QStringLiteral("zapisać zmian"), m_database),
                        MessageKind::Default, Alignment::Center);
    };
    // A list that could not be read is not taken for an empty one: the cook still decides.
    const std::variant<Refusal, LineView> view = lines();
    const auto *read = std::get_if<LineView>(&view);
    if ((!read || !read->lines.isEmpty()) &&
        prompter.ask(closeQuestion, MessageKind::Error, Alignment::Center) && !closeMenu())
        toldFailure();
    for (int m = 0; m < 3; ++m) {
        if (!m_names[m] || !asTemplate[m])
            continue;
        if (prompter.ask(templateQuestion(*m_names[m]), MessageKind::Default, Alignment::Center) &&
            !captureDescription(m, dishes[m]))
            toldFailure();
    }
    if (!commitIssuing()) {
        toldFailure();
        return false;
    }
    return true;
}

bool MenuComposer::captureDescription(int meal, const QString &dishes)
{
    return MealTemplates::addDescription(m_database, meal, dishes);
}

std::variant<Refusal, QList<MenuComposer::MealTemplate>> MenuComposer::templates(int meal) const
{
    const std::optional<QList<MealTemplates::Template>> read =
        MealTemplates::readTemplates(m_database, meal);
    if (!read)
        return failure(QStringLiteral("odczytać wzorców posiłków"), m_database);
    QList<MealTemplate> found;
    for (const MealTemplates::Template &stored : *read)
        found.append({stored.id, stored.dishes});
    return found;
}

bool MenuComposer::deleteTemplate(int meal, int templateId)
{
    // The template's product rows stay, as they always have: only the description goes.
    return MealTemplates::deleteTemplate(m_database, meal, templateId);
}

bool MenuComposer::captureTemplate(int meal, const QString &dishes,
                                   const NutritionCost::Nutrients &shown, int portions)
{
    return m_menuId && MealTemplates::capture(m_database, *m_menuId, meal, dishes, shown, portions);
}
