#include "app/checkcommand.h"

#include "app/consoleprompter.h"
#include "app/startup.h"
#include "core/database.h"
#include "core/databasefile.h"
#include "core/numbers.h"
#include "core/schema.h"
#include "core/sharedroutines.h"
#include "core/singleinstance.h"
#include "warehouse/ledgerconsistency.h"

#include <QDir>

namespace CheckCommand {
namespace {

QString figure(double value)
{
    return Numbers::format(value, Numbers::Format::Grouped2);
}

bool reportIntegrity(Database &database, QTextStream &out)
{
    QStringList findings;
    std::optional<QSqlQuery> rows = database.select(QStringLiteral("PRAGMA integrity_check"));
    while (rows && rows->next())
        findings << rows->value(0).toString();
    if (!rows)
        findings << database.lastError();
    const bool ok = findings == QStringList{QStringLiteral("ok")};
    out << "Kontrola integralności pliku (integrity_check): " << findings.join(QStringLiteral("; "))
        << '\n';
    return ok;
}

bool reportTables(Database &database, QTextStream &out)
{
    bool ok = true;
    out << "Tabele i liczba wierszy:\n";
    for (const QString &table : database.tables()) {
        bool counted = false;
        const int rows = SharedRoutines::countRows(database, table, QString(), {}, &counted);
        out << "  " << table.leftJustified(20) << ' '
            << (counted ? QString::number(rows) : QStringLiteral("błąd: ") + database.lastError())
            << '\n';
        ok = ok && counted;
    }
    return ok;
}

bool reportLedger(Database &database, QTextStream &out)
{
    bool read = false;
    const QList<LedgerConsistency::Mismatch> mismatches =
        LedgerConsistency::findMismatches(database, &read);
    if (!read) {
        out << "Nie można odczytać kartotek magazynowych: " << database.lastError() << '\n';
        return false;
    }
    out << "Produkty niezgodne z kartoteką magazynową: " << mismatches.size() << '\n';
    for (const LedgerConsistency::Mismatch &row : mismatches) {
        out << "  ID " << row.productId << " \"" << row.name << "\": Stan " << figure(row.quantity)
            << " (kartoteka " << figure(row.ledgerQuantity) << "), Wartosc " << figure(row.value)
            << " (kartoteka " << figure(row.ledgerValue) << ")\n";
    }
    return mismatches.isEmpty();
}

} // namespace

int run(const QString &folder, const QDate &today, QTextStream &out, QTextStream &err)
{
    DatabaseFile file(folder);
    // Without a window nobody can answer the restore question; creating an empty
    // database here would hide the copy from the next start of the program.
    if (findFileIgnoringCase(folder, DatabaseFile::databaseName).isEmpty() &&
        !findFileIgnoringCase(folder, DatabaseFile::copyName).isEmpty()) {
        err << "Brak bazy danych " << QDir::toNativeSeparators(file.databasePath())
            << ", jest jednak jej kopia " << QDir::toNativeSeparators(file.copyPath())
            << ".\nNiczego nie utworzono. Uruchom program, aby odtworzyć bazę z kopii.\n";
        return CannotOpen;
    }

    SingleInstance instance(folder);
    if (!instance.tryLock()) {
        if (instance.heldByAnotherCopy())
            err << "Program Karmilon pracuje na tym folderze danych ("
                << QDir::toNativeSeparators(folder) << "). Zamknij go przed sprawdzeniem bazy.\n";
        else
            err << "Nie można utworzyć pliku blokady w folderze danych "
                << QDir::toNativeSeparators(folder) << '\n';
        return CannotOpen;
    }

    Database database;
    ConsolePrompter prompter(err);
    if (!Startup(database, file, prompter, today).run() || !database.isOpen()) {
        err << "Nie można otworzyć bazy danych.\n";
        return CannotOpen;
    }

    out << "Baza danych: " << QDir::toNativeSeparators(database.path()) << '\n';
    const bool tablesOk = reportTables(database, out);
    const bool integrityOk = reportIntegrity(database, out);
    const bool ledgerOk = reportLedger(database, out);
    const bool consistent = tablesOk && integrityOk && ledgerOk;
    out << (consistent ? "Wynik: baza spójna.\n" : "Wynik: baza NIESPÓJNA.\n");
    out.flush();
    return consistent ? Consistent : Inconsistent;
}

} // namespace CheckCommand
