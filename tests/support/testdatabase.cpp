#include "testdatabase.h"

#include "core/databasefile.h"
#include "core/numbers.h"
#include "core/schema.h"
#include "scriptedprompter.h"

#include <QDir>

TestDatabase::TestDatabase()
{
    ScriptedPrompter prompter;
    m_valid = m_dir.isValid() && Database::createEmptyFile(path()) &&
              m_database.open(path(), Database::Mode::Shared) &&
              Schema::upgrade(m_database, prompter) && prompter.messages().isEmpty();
}

QString TestDatabase::path() const
{
    return QDir(m_dir.path()).filePath(DatabaseFile::databaseName);
}

int TestDatabase::addProduct(const QString &name, const QString &unit, float quantity, float value,
                             float lastPrice)
{
    if (!m_database.exec(QStringLiteral("INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, "
                                        "Round, LastCena) VALUES (?, ?, ?, ?, 0, ?)"),
                         {name, unit, Numbers::toStored(quantity), Numbers::toStored(value),
                          Numbers::toStored(lastPrice)}))
        return -1;
    return m_database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

bool TestDatabase::failReadsFrom(const QString &table, const QString &column, int fromId)
{
    const QString kept = table + QStringLiteral("_odczyt");
    QStringList columns;
    for (const Database::Column &c : m_database.columns(table))
        columns << (c.name == column ? QStringLiteral("CASE WHEN ID>=%1 THEN "
                                                      "abs(-9223372036854775807-1) ELSE \"%2\" "
                                                      "END AS \"%2\"")
                                           .arg(fromId)
                                           .arg(c.name)
                                     : QLatin1Char('"') + c.name + QLatin1Char('"'));
    return !columns.isEmpty() &&
           m_database.exec(
               QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(table, kept)) &&
           m_database.exec(QStringLiteral("CREATE VIEW \"%1\" AS SELECT %2 FROM \"%3\"")
                               .arg(table, columns.join(QStringLiteral(", ")), kept));
}
