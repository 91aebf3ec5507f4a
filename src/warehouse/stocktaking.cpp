#include "warehouse/stocktaking.h"

#include "core/backup.h"
#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/prompter.h"
#include "settings/kitchenoptions.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/stockcorrection.h"
#include "warehouse/stockledger.h"

#include <QDir>
#include <QSqlQuery>

#include <algorithm>

namespace Stocktaking {
namespace {

// The draft's counts in `K_Opcje`: its day on the first line, then "ID<TAB>count as typed".
const QString draftKey = QStringLiteral("spis_z_natury_szkic");

QString quoted(const QString &name)
{
    return QStringLiteral("produktu ") + name.toUpper();
}

} // namespace

std::optional<QList<Item>> items(Database &database, const Filter &filter)
{
    QString sql = QStringLiteral(
        "SELECT ID, Nazwa, Jednostka, Stan, Wartosc, LastCena, IDD FROM K_Magazyn WHERE 1=1");
    QVariantList params;
    if (filter.withStock)
        sql += QStringLiteral(" AND Stan > 0");
    if (filter.supplierId != 0) {
        sql += QStringLiteral(" AND IDD = ?");
        params << filter.supplierId;
    }
    std::optional<QSqlQuery> rows = database.select(sql, params);
    if (!rows)
        return std::nullopt;
    QList<Item> list;
    while (rows->next()) {
        Item item;
        item.productId = rows->value(0).toInt();
        item.name = rows->value(1).toString();
        item.unit = rows->value(2).toString();
        item.book = Numbers::fromStored(rows->value(3));
        item.value = Numbers::fromStored(rows->value(4));
        item.lastPrice = Numbers::fromStored(rows->value(5));
        item.supplierId = rows->value(6).toInt();
        list << item;
    }
    if (database.readFailed(*rows))
        return std::nullopt;
    std::stable_sort(list.begin(), list.end(), [](const Item &a, const Item &b) {
        return PolishOrder::less(a.name, b.name);
    });
    return list;
}

float averagePrice(const Item &item)
{
    return item.book > 0 ? static_cast<float>(double(item.value) / item.book) : item.lastPrice;
}

std::variant<Refusal, std::optional<float>> parseCount(const QString &typed, const QString &name)
{
    if (typed.trimmed().isEmpty())
        return std::optional<float>();
    const std::optional<float> counted = Numbers::parse(typed);
    if (!counted)
        return Refusal{QStringLiteral("Spisana ilość ") + quoted(name) +
                           QStringLiteral(" nie jest liczbą - Popraw !"),
                       QString()};
    if (*counted < 0)
        return Refusal{QStringLiteral("Spisana ilość ") + quoted(name) +
                           QStringLiteral(" nie może być ujemna - Popraw !"),
                       QString()};
    if (!FieldBounds::withinBound(*counted, FieldBounds::countedQuantity))
        return Refusal{QStringLiteral("Spisana ilość ") + quoted(name) +
                           QStringLiteral(" musi być mniejsza od ") +
                           FieldBounds::limitText(FieldBounds::countedQuantity) +
                           QStringLiteral(" - Popraw !"),
                       QString()};
    // A count is kept as typed or refused, never rounded behind the counter's back.
    const QString trimmed = typed.trimmed();
    const qsizetype separator =
        std::max(trimmed.lastIndexOf(QLatin1Char(',')), trimmed.lastIndexOf(QLatin1Char('.')));
    if ((separator >= 0 && trimmed.size() - separator - 1 > FieldBounds::countedQuantity.decimals) ||
        !FieldBounds::fits(typed, FieldBounds::countedQuantity))
        return Refusal{QStringLiteral("Spisana ilość ") + quoted(name) +
                           QStringLiteral(" nie może mieć więcej niż 3 cyfry po przecinku - "
                                          "Popraw !"),
                       QString()};
    return std::optional<float>(Numbers::roundTo(*counted, 3));
}

std::variant<Refusal, Difference> difference(const Item &item, float counted)
{
    Difference difference;
    difference.quantity = Numbers::roundTo(counted - item.book, 3);
    // The same stock keeps its value as it is, to the last decimal.
    if (difference.quantity == 0)
        return difference;
    // Counted to nothing, the whole value goes; otherwise the count is valued at the average
    // price, to the grosz.
    const float after =
        counted == 0 ? 0.0f : Numbers::roundTo(static_cast<float>(double(counted) *
                                                                   averagePrice(item)),
                                               2);
    if (after < 0)
        return Refusal{QStringLiteral("Wartość ") + quoted(item.name) +
                           QStringLiteral(" po spisie byłaby ujemna (") +
                           Numbers::format(after, Numbers::Format::Grouped2) +
                           QStringLiteral("). Popraw najpierw jego wartość - Przerywam !"),
                       QString()};
    difference.value = Numbers::roundTo(after - item.value, 3);
    if (!FieldBounds::withinBound(difference.quantity, FieldBounds::correctionQuantity) ||
        !FieldBounds::withinBound(difference.value, FieldBounds::correctionValue))
        return Refusal{QStringLiteral("Różnica ") + quoted(item.name) +
                           QStringLiteral(" jest większa niż pozwala korekta (") +
                           FieldBounds::rangeText(FieldBounds::correctionValue) +
                           QStringLiteral(") - Popraw !"),
                       QString()};
    return difference;
}

Totals totals(const QList<Item> &items, const QHash<int, float> &counts)
{
    Totals sum;
    for (const Item &item : items) {
        const auto count = counts.constFind(item.productId);
        if (count == counts.cend())
            continue;
        ++sum.counted;
        const auto found = difference(item, *count);
        const auto *kept = std::get_if<Difference>(&found);
        if (!kept || kept->quantity == 0)
            continue;
        ++sum.differing;
        if (kept->value < 0)
            sum.shortages -= kept->value;
        else
            sum.surpluses += kept->value;
    }
    return sum;
}

std::optional<Draft> draft(Database &database)
{
    const std::optional<QString> text = KitchenOptions::value(database, draftKey);
    if (!text)
        return std::nullopt;
    Draft kept;
    const QStringList lines = text->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return kept;
    kept.date = Dates::fromText(lines.first());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype tab = lines.at(i).indexOf(QLatin1Char('\t'));
        bool number = false;
        const int productId = lines.at(i).left(tab).toInt(&number);
        if (tab > 0 && number)
            kept.typed.insert(productId, lines.at(i).mid(tab + 1));
    }
    return kept;
}

bool saveDraft(Database &database, const Draft &draft)
{
    QString text = Dates::toText(draft.date) + QLatin1Char('\n');
    QList<int> products = draft.typed.keys();
    std::sort(products.begin(), products.end());
    for (const int productId : products) {
        QString typed = draft.typed.value(productId).trimmed();
        typed.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        if (!typed.isEmpty())
            text += QString::number(productId) + QLatin1Char('\t') + typed + QLatin1Char('\n');
    }
    return KitchenOptions::setValue(database, draftKey, text);
}

bool dropDraft(Database &database)
{
    return KitchenOptions::setValue(database, draftKey, QString());
}

QString reason(const QDate &date)
{
    return QStringLiteral("Spis z natury ") + Dates::toText(date);
}

bool confirmPosting(Database &database, Prompter &prompter, const QDate &date,
                    const Totals &totals, const QDateTime &now)
{
    const QString question =
        QStringLiteral("Spis z natury z dnia %1: spisano %2 produktów, różnice u %3.\r"
                       "Niedobory: %4 zł, nadwyżki: %5 zł.\r\r"
                       "Każda różnica stanie się korektą magazynu z przyczyną \"%6\".\r"
                       "Przed zapisem program wykona kopię bazy danych.\r\r"
                       "Czy zaksięgować różnice ?")
            .arg(Dates::toText(date))
            .arg(totals.counted)
            .arg(totals.differing)
            .arg(Numbers::format(totals.shortages, Numbers::Format::Grouped2),
                 Numbers::format(totals.surpluses, Numbers::Format::Grouped2), reason(date));
    if (!prompter.ask(question, MessageKind::Question, Alignment::Left))
        return false;
    const Backup::Result copy = Backup::beforeIrreversible(database, now);
    if (!copy.ok) {
        prompter.notify(QStringLiteral("Nie udało się zapisać kopii bazy danych przed "
                                       "zaksięgowaniem spisu.\rPowód: ") +
                            copy.reason + QStringLiteral("\r\rStany magazynu pozostają bez zmian."),
                        MessageKind::Error, Alignment::Left);
        return false;
    }
    if (!copy.path.isEmpty())
        prompter.notify(QStringLiteral("Kopia bazy danych sprzed spisu z natury:\r") +
                            QDir::toNativeSeparators(copy.path),
                        MessageKind::Information, Alignment::Left);
    return true;
}

std::variant<Refusal, Posted> post(Database &database, const QDate &date,
                                   const QList<Item> &items, const QHash<int, float> &counts)
{
    struct Correction
    {
        int productId;
        Difference difference;
    };
    QList<Correction> corrections;
    for (const Item &item : items) {
        const auto count = counts.constFind(item.productId);
        if (count == counts.cend())
            continue;
        const auto found = difference(item, *count);
        if (const auto *refusal = std::get_if<Refusal>(&found))
            return *refusal;
        const Difference &kept = std::get<Difference>(found);
        if (kept.quantity != 0)
            corrections << Correction{item.productId, kept};
    }

    Database::Transaction transaction(database);
    for (const Correction &correction : corrections) {
        if (!StockLedger::record(database,
                                 StockCorrection::movement(
                                     correction.productId, correction.difference.quantity,
                                     correction.difference.value, reason(date), date)))
            return failure(QStringLiteral("zapisać różnic spisu z natury"), database);
    }
    if (!dropDraft(database) || !transaction.commit())
        return failure(QStringLiteral("zapisać różnic spisu z natury"), database);
    return Posted{static_cast<int>(corrections.size()), totals(items, counts)};
}

} // namespace Stocktaking
