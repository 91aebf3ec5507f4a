#include "core/schema.h"

#include "core/database.h"
#include "core/prompter.h"

#include <QSqlQuery>

namespace Schema {
namespace {

using Set = QList<ColumnDef>;

ColumnDef integer(const char *name)
{
    return {QString::fromLatin1(name), QStringLiteral("int")};
}
ColumnDef smallint(const char *name)
{
    return {QString::fromLatin1(name), QStringLiteral("smallint")};
}
ColumnDef real(const char *name)
{
    return {QString::fromLatin1(name), QStringLiteral("real")};
}
ColumnDef varchar(const char *name, int width)
{
    return {QString::fromLatin1(name), QStringLiteral("varchar"), width};
}
ColumnDef text(const char *name)
{
    return {QString::fromLatin1(name), QStringLiteral("text")};
}
ColumnDef bit(const char *name)
{
    return {QString::fromLatin1(name), QStringLiteral("bit"), 0};
}

const Set &products()
{
    static const Set set{integer("IDD"),      varchar("Nazwa", 50), varchar("Jednostka", 10),
                         real("Stan"),        real("Wartosc"),      integer("IDE"),
                         real("Przelicznik"), smallint("Round"),    real("LastCena")};
    return set;
}

const Set &movements()
{
    static const Set set{
        integer("IDP"),      integer("IDD"), integer("IDK"), varchar("Dokument", 20),
        varchar("Data", 10), real("Ilosc"),  real("Cena"),   varchar("Indeks", 1),
        text("Uwagi"),       real("Wartosc")};
    return set;
}

const Set &menus()
{
    static const Set set{
        varchar("Data", 10),  integer("Numer"),  text("Sniadanie"), text("Obiad"),
        text("Podwieczorek"), smallint("IleS"),  smallint("IleO"),  smallint("IleP"),
        smallint("IleSP"),    smallint("IleOP"), smallint("IlePP"), real("SS"),
        real("SO"),           real("SP"),        real("KS"),        real("KO"),
        real("KP"),           real("EE"),        real("EB"),        real("ET"),
        real("EW"),           real("Koszt"),     real("SKoszt"),    bit("CzyEdit"),
        integer("IDS"),       integer("IDO"),    integer("IDP"),    bit("DrukZam")};
    return set;
}

const Set &menuLines()
{
    static const Set set{integer("IDK"),       integer("IDP"), real("Ilosc"),    real("Cena"),
                         varchar("Indeks", 1), bit("Wydane"),  bit("Zamowione"), real("Wartosc")};
    return set;
}

const Set &settings()
{
    static const Set set{integer("PdoP"),         integer("CzyPlanowanie"),
                         integer("NumerRaportu"), varchar("LastDataM", 10),
                         varchar("P1", 20),       varchar("P2", 20),
                         varchar("P3", 20)};
    return set;
}

const Set &templates()
{
    static const Set set{text("Opis"), real("EE"), real("EB"), real("ET"), real("EW")};
    return set;
}

const Set &templateLines()
{
    static const Set set{integer("IDP"), integer("IDM"), real("Ilosc")};
    return set;
}

const Set &warehouseValue()
{
    static const Set set{varchar("Data", 10), real("WartoscM")};
    return set;
}

const Set &nutrition()
{
    static const Set set{varchar("Nazwa", 50), real("E"), real("B"), real("T"), real("W")};
    return set;
}

const Set &suppliers()
{
    static const Set set{varchar("Nazwa", 50), varchar("Tele1", 15), varchar("Tele2", 15),
                         varchar("Tele3", 15), varchar("Poczta", 50)};
    return set;
}

const Set &productAllergens()
{
    static const Set set{integer("IDM"), smallint("Alergen")};
    return set;
}

const Set &foodAllergens()
{
    static const Set set{varchar("Nazwa", 50), smallint("Alergen")};
    return set;
}

const Set &kitchenOptions()
{
    static const Set set{varchar("Klucz", 40), text("Wartosc")};
    return set;
}

// What the e-invoice import remembers: the supplier a seller's NIP stands for, and the product
// and unit factor a seller's line name stands for.
const Set &supplierNips()
{
    static const Set set{integer("IDD"), varchar("NIP", 20)};
    return set;
}

const Set &supplierProducts()
{
    static const Set set{varchar("NIP", 20), text("Nazwa"), integer("IDP"), real("Przelicznik")};
    return set;
}

const Set &foodRates()
{
    static const Set set{varchar("OdDnia", 10), real("Stawka"), real("UdzialS"), real("UdzialO"),
                         real("UdzialP")};
    return set;
}

// The nutrition norm of an age group: daily energy, the kindergarten's share of the day per meal
// (in %), the ranges of protein, fat and carbohydrates as shares of energy (in %) and the
// tolerance of a period's average energy (in %).
const Set &nutritionNorms()
{
    static const Set set{varchar("Grupa", 50),  real("Energia"),       real("UdzialS"),
                         real("UdzialO"),       real("UdzialP"),       real("BialkoOd"),
                         real("BialkoDo"),      real("TluszczOd"),     real("TluszczDo"),
                         real("WeglowodanyOd"), real("WeglowodanyDo"), real("Tolerancja")};
    return set;
}

const Set &productGroups()
{
    static const Set set{integer("IDM"), smallint("Grupa")};
    return set;
}

// The rules a menu is checked against: their kind, the food groups they count (a mask, bit n for
// group n), the bound, what a broken rule says is missing, the text naming the rule and its
// source, and whether the kitchen checks it.
const Set &menuRules()
{
    static const Set set{smallint("Rodzaj"),   integer("Grupy"), smallint("Liczba"),
                         varchar("Brak", 100), text("Opis"),     bit("Wlaczona")};
    return set;
}

// Lookup columns the program searches by; an index changes no result, only speed.
struct IndexDef
{
    const char *table;
    const char *columns;
};
constexpr IndexDef lookupIndexes[] = {
    {"K_Magazyn", "Nazwa"},
    {"K_Magazyn", "IDD"},
    {"K_Magazyn", "IDE"},
    {"K_Przyjmie", "IDP"},
    {"K_Przyjmie", "IDK"},
    {"K_Przyjmie", "IDD"},
    {"K_Przyjmie", "Data"},
    {"K_Przyjmie", "Dokument"},
    {"K_Karmilony", "Data"},
    {"K_Karmilon", "IDK"},
    {"K_Karmilon", "IDP"},
    {"K_WzorDoP1", "IDP"},
    {"K_WzorDoP1", "IDM"},
    {"K_WzorDoP2", "IDP"},
    {"K_WzorDoP2", "IDM"},
    {"K_WzorDoP3", "IDP"},
    {"K_WzorDoP3", "IDM"},
    {"K_Zamowienia", "IDD"},
    {"K_WartoscMagazyn", "Data"},
    {"K_WartoscEnerg", "Nazwa"},
    {"K_Dostawcy", "Nazwa"},
    {"K_MagazynAlergeny", "IDM"},
    {"K_WartoscEnergAlergeny", "Nazwa"},
    {"K_DostawcyNIP", "NIP"},
    {"K_DostawcyTowary", "NIP"},
    {"K_MagazynGrupy", "IDM"},
};

QString quoted(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace

const QList<QString> &tableNames()
{
    static const QList<QString> names{
        QStringLiteral("K_Magazyn"), QStringLiteral("K_Schowek"), QStringLiteral("K_Przyjmie"),
        QStringLiteral("K_Karmilony"), QStringLiteral("K_Karmilon"), QStringLiteral("K_Ustawienia"),
        QStringLiteral("K_WartoscMagazyn"), QStringLiteral("K_WartoscEnerg"),
        QStringLiteral("K_WzorP1"), QStringLiteral("K_WzorP2"), QStringLiteral("K_WzorP3"),
        QStringLiteral("K_WzorDoP1"), QStringLiteral("K_WzorDoP2"), QStringLiteral("K_WzorDoP3"),
        QStringLiteral("K_Zamowienia"), QStringLiteral("K_Dostawcy"),
        // The program's own tables beside the sixteen of the original layout.
        QStringLiteral("K_MagazynAlergeny"), QStringLiteral("K_WartoscEnergAlergeny"),
        QStringLiteral("K_Opcje"), QStringLiteral("K_DostawcyNIP"),
        QStringLiteral("K_DostawcyTowary"), QStringLiteral("K_Stawki"), QStringLiteral("K_Normy"),
        QStringLiteral("K_MagazynGrupy"), QStringLiteral("K_Zasady")};
    return names;
}

const QList<TableDef> &columnPhase()
{
    static const QList<TableDef> phase{
        {QStringLiteral("K_Magazyn"), 0},          {QStringLiteral("K_Schowek"), 0},
        {QStringLiteral("K_Zamowienia"), 0},       {QStringLiteral("K_Przyjmie"), 1},
        {QStringLiteral("K_Karmilony"), 2},        {QStringLiteral("K_Karmilon"), 3},
        {QStringLiteral("K_Ustawienia"), 4},       {QStringLiteral("K_WzorP1"), 5},
        {QStringLiteral("K_WzorP2"), 5},           {QStringLiteral("K_WzorP3"), 5},
        {QStringLiteral("K_WzorDoP1"), 6},         {QStringLiteral("K_WzorDoP2"), 6},
        {QStringLiteral("K_WzorDoP3"), 6},         {QStringLiteral("K_WartoscMagazyn"), 7},
        {QStringLiteral("K_WartoscEnerg"), 8},     {QStringLiteral("K_Dostawcy"), 10},
        {QStringLiteral("K_MagazynAlergeny"), 11}, {QStringLiteral("K_WartoscEnergAlergeny"), 12},
        {QStringLiteral("K_Opcje"), 13},           {QStringLiteral("K_DostawcyNIP"), 14},
        {QStringLiteral("K_DostawcyTowary"), 15},  {QStringLiteral("K_Stawki"), 16},
        {QStringLiteral("K_Normy"), 17},           {QStringLiteral("K_MagazynGrupy"), 18},
        {QStringLiteral("K_Zasady"), 19}};
    return phase;
}

const QList<ColumnDef> &columnSet(int set)
{
    static const Set none;
    switch (set) {
    case 0:
        return products();
    case 1:
        return movements();
    case 2:
        return menus();
    case 3:
        return menuLines();
    case 4:
        return settings();
    case 5:
        return templates();
    case 6:
        return templateLines();
    case 7:
        return warehouseValue();
    case 8:
        return nutrition();
    case 10:
        return suppliers();
    case 11:
        return productAllergens();
    case 12:
        return foodAllergens();
    case 13:
        return kitchenOptions();
    case 14:
        return supplierNips();
    case 15:
        return supplierProducts();
    case 16:
        return foodRates();
    case 17:
        return nutritionNorms();
    case 18:
        return productGroups();
    case 19:
        return menuRules();
    default:
        return none;
    }
}

QList<ColumnDef> fullColumns(const QString &table)
{
    for (const TableDef &def : columnPhase()) {
        if (def.name.compare(table, Qt::CaseInsensitive) == 0)
            return QList<ColumnDef>{integer("ID")} + columnSet(def.columnSet) +
                   QList<ColumnDef>{integer("IDTemp")};
    }
    return {};
}

QString declaredType(const ColumnDef &column)
{
    if (column.type == QLatin1String("varchar"))
        return QStringLiteral("varchar (%1)").arg(column.n);
    return column.type;
}

QString addColumnSql(const QString &table, const ColumnDef &column)
{
    QString sql = QStringLiteral("ALTER TABLE ") + quoted(table) + QStringLiteral(" ADD ") +
                  quoted(column.name) + QLatin1Char(' ') + declaredType(column);
    if (column.type == QLatin1String("bit"))
        sql += QStringLiteral(" NOT NULL DEFAULT ") + QString::number(column.n);
    else
        sql += QStringLiteral(" NULL");
    return sql;
}

bool hasTable(Database &database, const QString &table)
{
    const QStringList names = database.tables();
    return names.contains(table, Qt::CaseInsensitive);
}

bool hasColumn(Database &database, const QString &table, const QString &column)
{
    for (const Database::Column &existing : database.columns(table)) {
        if (existing.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool upgrade(Database &database, Prompter &prompter, QString *firstErrorCode)
{
    // One transaction: a few hundred catalogue changes commit with one sync, and
    // an interrupted upgrade leaves the file as it was.
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return false;

    bool allAdded = true;
    const auto failed = [&] {
        if (allAdded && firstErrorCode)
            *firstErrorCode = database.lastErrorCode();
        allAdded = false;
    };
    // A table that cannot be made is reported through its columns, which cannot be added.
    for (const QString &table : tableNames()) {
        if (!hasTable(database, table) &&
            !database.exec(QStringLiteral("CREATE TABLE ") + quoted(table) +
                           QStringLiteral(" (ID INTEGER PRIMARY KEY AUTOINCREMENT)")))
            failed();
    }

    for (const TableDef &def : columnPhase()) {
        QStringList present;
        for (const Database::Column &column : database.columns(def.name))
            present << column.name;
        const auto addIfMissing = [&](const ColumnDef &column) {
            if (present.contains(column.name, Qt::CaseInsensitive))
                return false;
            if (!database.exec(addColumnSql(def.name, column))) {
                failed();
                prompter.notify(
                    QStringLiteral("Błąd przy tworzeniu pola.\rNumer błędu: %1\rOpis błędu: %2")
                        .arg(database.lastErrorCode(), database.lastError()),
                    MessageKind::Default, Alignment::Center);
                return false;
            }
            present << column.name;
            return true;
        };

        addIfMissing(integer("ID"));
        for (const ColumnDef &column : columnSet(def.columnSet)) {
            const bool added = addIfMissing(column);
            // Menu lines that existed before the order list count as already ordered.
            if (added && def.name == QLatin1String("K_Karmilon") &&
                column.name == QLatin1String("Zamowione"))
                allAdded =
                    database.exec(QStringLiteral("UPDATE K_Karmilon SET Zamowione=-1")) && allAdded;
        }
        addIfMissing(integer("IDTemp"));
    }

    for (const IndexDef &index : lookupIndexes) {
        const QString table = QString::fromLatin1(index.table);
        const QString column = QString::fromLatin1(index.columns);
        // An index that could not be made changes no result, only the speed: it counts as a
        // failure of the upgrade without a message of its own.
        if (hasColumn(database, table, column) &&
            !database.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS [ix_%1_%2] ON %3 (%4)")
                               .arg(table, column, quoted(table), quoted(column))))
            failed();
    }
    // The menu lines the order list still has to count (neither valued nor ordered) are a few
    // weeks' among years of issued ones: it finds them without reading the rest.
    if (hasColumn(database, QStringLiteral("K_Karmilon"), QStringLiteral("Zamowione")) &&
        hasColumn(database, QStringLiteral("K_Karmilon"), QStringLiteral("Wartosc")) &&
        !database.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS [ix_K_Karmilon_pending] ON "
                                      "[K_Karmilon] (IDP) WHERE Zamowione=0 AND Wartosc IS NULL")))
        failed();

    if (!transaction.commit()) {
        failed();
        return false;
    }
    return allAdded;
}

} // namespace Schema
