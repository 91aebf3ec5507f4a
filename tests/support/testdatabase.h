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
    // A product of the store (`K_Magazyn`) holding the quantity and value, no pattern or
    // supplier, rounding mode 0; its key, or -1 when it could not be written.
    int addProduct(const QString &name, const QString &unit = QStringLiteral("kg"),
                   float quantity = 0, float value = 0, float lastPrice = 0);

    // Makes every read of `column` fail on the rows of `table` whose ID is `fromId` or more, as a
    // damaged page would: the table becomes a view over its rows in which that column's value is
    // an arithmetic error. A read then returns the rows before and fails at the first such row,
    // in its exec when it sorts them first, otherwise in next(). False when it could not be set.
    bool failReadsFrom(const QString &table, const QString &column, int fromId);

private:
    QTemporaryDir m_dir;
    Database m_database;
    bool m_valid = false;
};
