#pragma once

#include "core/database.h"

#include <QTemporaryDir>

// A fresh database with the program's full layout in a temporary folder.
class TestDatabase
{
public:
    TestDatabase();
    QString folder() const { return m_dir.path(); }
    QString path() const;
    Database &db() { return m_database; }
    bool isValid() const { return m_valid; }

private:
    QTemporaryDir m_dir;
    Database m_database;
    bool m_valid = false;
};
