#include "testdatabase.h"

#include "core/databasefile.h"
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
