#include "warehouse/warehousevalue.h"

#include "core/backup.h"
#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/prompter.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/stockledger.h"

#include <QDir>

namespace WarehouseValue {
namespace {

MonthStartResult failed(const QString &what, const Database &database)
{
    return {MonthStart::Failed, failureMessage(what, database)};
}

// Months counted from year 0, so that a later month of an earlier year never counts as later.
int monthNumber(const QDate &day)
{
    return day.year() * 12 + day.month();
}

// The register's new row and `LastDataM`, both or neither.
MonthStartResult recordOpening(Database &database, const QDate &today, MonthStart outcome)
{
    const QString what = QStringLiteral("zapisać stanu początkowego magazynu");
    const std::optional<float> value = total(database);
    if (!value)
        return failed(QStringLiteral("odczytać wartości magazynu"), database);
    Database::Transaction transaction(database);
    const QString day = Dates::toText(today);
    const bool written =
        transaction.isActive() &&
        database.exec(QStringLiteral("INSERT INTO K_WartoscMagazyn (Data, WartoscM) VALUES (?, ?)"),
                      {day, Numbers::toStored(Numbers::roundTo(*value, 3))}) &&
        database.exec(QStringLiteral("UPDATE K_Ustawienia SET LastDataM=? WHERE ID=(SELECT ID "
                                     "FROM K_Ustawienia ORDER BY ID LIMIT 1)"),
                      {day}) &&
        database.scalar(QStringLiteral("SELECT changes()")).toInt() == 1;
    if (!written || !transaction.commit())
        return failed(what, database);
    return {outcome, QString()};
}

// The products in list order with their totals, and what their ledger replays to; the shared
// first half of the recomputation and of the clearing.
struct Replayed
{
    QList<ProductCatalogue::StockItem> products;
    QHash<int, LedgerConsistency::Replay> ledger;
    qint64 steps = 0; // ledger rows and products: the run's length for the progress
    qint64 rows = 0;
};

RunResult stopped(bool cancelled, const QString &what, const Database &database)
{
    if (cancelled)
        return {Run::Cancelled, QString(), 0, 0};
    return {Run::Failed, failureMessage(what, database), 0, 0};
}

// Replays the ledger inside the caller's transaction. Nothing when it could not be read or was
// cancelled (`cancelled` tells which).
std::optional<Replayed> replayAll(Database &database, const Progress &progress, bool &cancelled)
{
    cancelled = false;
    Replayed replayed;
    const QVariant rows = database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie"));
    std::optional<ProductCatalogue::StockList> list = ProductCatalogue::stockList(database);
    if (!rows.isValid() || !list)
        return std::nullopt;
    replayed.products = std::move(list->items);
    replayed.rows = rows.toLongLong();
    replayed.steps = replayed.rows + replayed.products.size();
    if (progress && !progress(0, replayed.steps)) {
        cancelled = true;
        return std::nullopt;
    }
    const qint64 steps = replayed.steps;
    const LedgerConsistency::Progress rowsDone = [&progress, steps](qint64 done) {
        return progress(done, steps);
    };
    std::optional<QHash<int, LedgerConsistency::Replay>> ledger = LedgerConsistency::replay(
        database, progress ? rowsDone : LedgerConsistency::Progress(), &cancelled);
    if (!ledger)
        return std::nullopt;
    replayed.ledger = std::move(*ledger);
    return replayed;
}

// Gives every product the totals of its ledger, and with `carryOverOn` replaces its movements
// by one carried-over row.
RunResult rebuild(Database &database, const Progress &progress,
                  const std::optional<QDate> &carryOverOn, const QString &what)
{
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return stopped(false, what, database);
    bool cancelled = false;
    const std::optional<Replayed> replayed = replayAll(database, progress, cancelled);
    if (!replayed)
        return stopped(cancelled, what, database);

    // The whole history goes at once (SQLite empties a table without a condition far quicker
    // than row by row); the carried-over rows still take keys after the old ones, which the
    // table's AUTOINCREMENT never gives out again.
    if (carryOverOn && !database.exec(QStringLiteral("DELETE FROM K_Przyjmie")))
        return stopped(false, what, database);
    QSqlQuery update =
        database.prepare(QStringLiteral("UPDATE K_Magazyn SET Stan=?, Wartosc=? WHERE ID=?"));
    QSqlQuery insert = database.prepare(
        QStringLiteral("INSERT INTO K_Przyjmie (IDP, IDD, Dokument, Data, Ilosc, Cena, Indeks, "
                       "Wartosc) VALUES (?, NULL, ?, ?, ?, ?, ?, ?)"));
    const QString &document = StockLedger::carriedOverDocument;
    const QString day = carryOverOn ? Dates::toText(*carryOverOn) : QString();

    RunResult result{Run::Done, QString(), 0, 0};
    qint64 done = replayed->rows;
    for (const ProductCatalogue::StockItem &product : replayed->products) {
        const StockLedger::Totals totals = replayed->ledger.value(product.id).totals;
        if (totals.quantity != product.quantity || totals.value != product.value) {
            if (!database.execPrepared(update, {Numbers::toStored(totals.quantity),
                                                Numbers::toStored(totals.value), product.id}))
                return stopped(false, what, database);
            ++result.changedProducts;
        }
        if (carryOverOn) {
            const float price =
                totals.quantity == 0 ? 0 : Numbers::roundTo(totals.value / totals.quantity, 5);
            if (!database.execPrepared(insert, {product.id, document, day,
                                                Numbers::toStored(totals.quantity),
                                                Numbers::toStored(price), StockLedger::carriedOver,
                                                Numbers::toStored(totals.value)}))
                return stopped(false, what, database);
            ++result.carriedOverRows;
        }
        if (progress && !progress(++done, replayed->steps))
            return stopped(true, what, database);
    }
    if (!transaction.commit())
        return stopped(false, what, database);
    return result;
}

} // namespace

std::optional<float> total(Database &database)
{
    std::optional<QSqlQuery> sum =
        database.select(QStringLiteral("SELECT COALESCE(SUM(Wartosc), 0) FROM K_Magazyn"));
    if (!sum || !sum->next())
        return std::nullopt;
    return Numbers::roundTo(static_cast<float>(sum->value(0).toDouble()), 2);
}

MonthStartResult checkMonthStart(Database &database, Prompter &prompter, const QDate &today)
{
    const QString readRegister = QStringLiteral("odczytać rejestru wartości magazynowych");
    const QVariant openings =
        database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscMagazyn"));
    if (!openings.isValid())
        return failed(readRegister, database);
    if (openings.toInt() == 0) {
        const QVariant products = database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Magazyn"));
        if (!products.isValid())
            return failed(QStringLiteral("odczytać listy produktów"), database);
        if (products.toInt() == 0 ||
            !prompter.ask(emptyRegisterQuestion, MessageKind::Default, Alignment::Left))
            return {};
        return recordOpening(database, today, MonthStart::FirstRecorded);
    }

    std::optional<QSqlQuery> settings =
        database.select(QStringLiteral("SELECT LastDataM FROM K_Ustawienia ORDER BY ID LIMIT 1"));
    if (!settings)
        return failed(QStringLiteral("odczytać ustawień"), database);
    // A day that cannot be read counts as a month long past.
    const QDate last = settings->next() ? Dates::fromText(settings->value(0).toString()) : QDate();
    if (last.isValid() && monthNumber(today) <= monthNumber(last))
        return {};
    if (!prompter.ask(newMonthQuestion, MessageKind::Default, Alignment::Left))
        return {};

    // Dates compare as text: every day before the first of this month is of an earlier month.
    const QVariant unissued = database.scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM K_Karmilony WHERE CzyEdit=-1 AND Data<?)"),
        {Dates::toText(QDate(today.year(), today.month(), 1))});
    if (!unissued.isValid())
        return failed(QStringLiteral("odczytać listy karmilonów"), database);
    if (unissued.toInt() != 0)
        return {MonthStart::UnissuedMenus, QString()};
    return recordOpening(database, today, MonthStart::MonthRecorded);
}

std::variant<Refusal, Opening> latestOpening(Database &database)
{
    std::optional<QSqlQuery> row = database.select(QStringLiteral(
        "SELECT ID, Data, WartoscM FROM K_WartoscMagazyn ORDER BY Data DESC, ID DESC LIMIT 1"));
    if (!row)
        return failure(QStringLiteral("odczytać rejestru wartości magazynowych"), database);
    if (!row->next())
        return Refusal{emptyRegisterRefusal, QString()};
    return Opening{row->value(0).toInt(), row->value(1).toString(),
                   Numbers::fromStored(row->value(2))};
}

std::optional<Refusal> changeOpening(Database &database, int openingId, const QString &value,
                                     const QString &date)
{
    const std::optional<float> figure = Numbers::parse(value);
    if (!figure)
        return Refusal{notNumberRefusal, valueField};
    const QDate day = Dates::parseTyped(date);
    if (!day.isValid())
        return Refusal{invalidDateRefusal, dateField};
    const bool written =
        database.exec(
            QStringLiteral("UPDATE K_WartoscMagazyn SET WartoscM=?, Data=? WHERE ID=?"),
            {Numbers::toStored(Numbers::roundTo(*figure, 3)), Dates::toText(day), openingId}) &&
        database.scalar(QStringLiteral("SELECT changes()")).toInt() == 1;
    if (!written)
        return failure(QStringLiteral("zapisać wartości magazynu"), database, valueField);
    return std::nullopt;
}

bool confirmRecompute(Prompter &prompter)
{
    return prompter.ask(recomputeQuestion, MessageKind::Error, Alignment::Center) &&
           prompter.ask(recomputeSecondQuestion, MessageKind::Error, Alignment::Center);
}

RunResult recompute(Database &database, const Progress &progress)
{
    return rebuild(database, progress, std::nullopt,
                   QStringLiteral("przeliczyć stanów magazynowych"));
}

bool confirmClearing(Database &database, Prompter &prompter, const QDateTime &now)
{
    const QVariant menus = database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilony"));
    if (!menus.isValid()) {
        prompter.notify(failureMessage(QStringLiteral("odczytać listy karmilonów"), database));
        return false;
    }
    if (menus.toInt() == 0 || !prompter.ask(clearQuestion, MessageKind::Error, Alignment::Center))
        return false;
    // The whole history goes: a good copy of it first, or nothing happens.
    const Backup::Result copy = Backup::beforeIrreversible(database, now);
    if (!copy.ok) {
        prompter.notify(
            QStringLiteral("Nie udało się zapisać kopii bazy danych przed oczyszczeniem kartotek "
                           "magazynowych.\rPowód: ") +
                copy.reason + QStringLiteral("\r\rKartoteki magazynowe pozostają bez zmian."),
            MessageKind::Error, Alignment::Left);
        return false;
    }
    const QString named =
        copy.path.isEmpty() ? QString()
                            : QStringLiteral("Kopia bazy danych sprzed oczyszczenia kartotek:\r") +
                                  QDir::toNativeSeparators(copy.path) + QStringLiteral("\r\r");
    return prompter.ask(named + clearSecondQuestion, MessageKind::Error, Alignment::Center);
}

RunResult clearCards(Database &database, const QDate &today, const Progress &progress)
{
    return rebuild(database, progress, today, QStringLiteral("oczyścić kartotek magazynowych"));
}

} // namespace WarehouseValue
