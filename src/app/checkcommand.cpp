#include "app/checkcommand.h"

#include "app/headlessopen.h"
#include "core/backup.h"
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

// Rows that point at a product or menu no longer there: figures nobody can see or
// correct any more.
bool reportOrphans(Database &database, QTextStream &out)
{
    struct Orphans
    {
        const char *label;
        QString sql;
    };
    const Orphans kinds[] = {
        {"Wiersze kartotek (K_Przyjmie) bez produktu: ",
         QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie r WHERE r.IDP IS NOT NULL AND NOT "
                        "EXISTS (SELECT 1 FROM K_Magazyn m WHERE m.ID=r.IDP)")},
        {"Pozycje jadłospisów (K_Karmilon) bez produktu: ",
         QStringLiteral("SELECT COUNT(*) FROM K_Karmilon l WHERE l.IDP IS NOT NULL AND NOT "
                        "EXISTS (SELECT 1 FROM K_Magazyn m WHERE m.ID=l.IDP)")},
        {"Pozycje jadłospisów (K_Karmilon) bez jadłospisu: ",
         QStringLiteral("SELECT COUNT(*) FROM K_Karmilon l WHERE l.IDK IS NOT NULL AND NOT "
                        "EXISTS (SELECT 1 FROM K_Karmilony k WHERE k.ID=l.IDK)")},
        {"Alergeny (K_MagazynAlergeny) bez produktu: ",
         QStringLiteral("SELECT COUNT(*) FROM K_MagazynAlergeny a WHERE NOT EXISTS (SELECT 1 "
                        "FROM K_Magazyn m WHERE m.ID=a.IDM)")},
        {"Alergeny (K_MagazynAlergeny) o numerze spoza 0-14: ",
         QStringLiteral("SELECT COUNT(*) FROM K_MagazynAlergeny WHERE Alergen IS NULL OR "
                        "Alergen NOT BETWEEN 0 AND 14")},
        // Rates the settings page would refuse: a start that is no date governs no day.
        {"Stawki (K_Stawki) z błędną datą lub kwotą: ",
         QStringLiteral("SELECT COUNT(*) FROM K_Stawki WHERE OdDnia IS NULL OR "
                        "date(OdDnia, '+0 days') IS NOT OdDnia OR Stawka IS NULL OR Stawka<=0 OR "
                        "Stawka>1000")},
        {"Stawki (K_Stawki) od tego samego dnia: ",
         QStringLiteral("SELECT COUNT(*) FROM K_Stawki s WHERE EXISTS (SELECT 1 FROM K_Stawki t "
                        "WHERE t.OdDnia=s.OdDnia AND t.ID<>s.ID)")},
    };
    bool ok = true;
    for (const Orphans &kind : kinds) {
        const QVariant count = database.scalar(kind.sql);
        out << kind.label
            << (count.isValid() ? QString::number(count.toInt())
                                : QStringLiteral("błąd: ") + database.lastError())
            << '\n';
        ok = ok && count.isValid() && count.toInt() == 0;
    }
    return ok;
}

} // namespace

int run(const QString &folder, const QDate &today, QTextStream &out, QTextStream &err)
{
    SingleInstance instance(folder);
    Database database;
    switch (HeadlessOpen::open({folder, today, QStringLiteral("sprawdzeniem bazy"), true}, database,
                               instance, err)) {
    case HeadlessOpen::Outcome::Opened:
        break;
    case HeadlessOpen::Outcome::CannotOpen:
        return CannotOpen;
    case HeadlessOpen::Outcome::Damaged:
        return Damaged;
    }

    out << "Baza danych: " << QDir::toNativeSeparators(database.path()) << '\n';
    const bool tablesOk = reportTables(database, out);
    const bool integrityOk = reportIntegrity(database, out);
    if (!integrityOk) {
        err << Backup::damagedText(database.path()).replace(QLatin1Char('\r'), QLatin1Char('\n'))
            << '\n';
        return Damaged;
    }
    const bool ledgerOk = reportLedger(database, out);
    const bool orphansOk = reportOrphans(database, out);
    const bool consistent = tablesOk && ledgerOk && orphansOk;
    out << (consistent ? "Wynik: baza spójna.\n" : "Wynik: baza NIESPÓJNA.\n");
    out.flush();
    return consistent ? Consistent : Inconsistent;
}

} // namespace CheckCommand
