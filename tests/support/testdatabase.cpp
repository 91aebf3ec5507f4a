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
