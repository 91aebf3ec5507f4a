#pragma once

#include "core/database.h"

#include <QFile>
#include <QString>

// Damages one page of a database file as a failing disk does: the root page of
// `table` is overwritten, so every read of that table fails while the file still
// opens. The database must be closed first.
inline bool damageTable(const QString &path, const QString &table)
{
    int rootPage = 0;
    int pageSize = 0;
    {
        Database db;
        if (!db.open(path, Database::Mode::Shared))
            return false;
        rootPage =
            db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name=?"), {table})
                .toInt();
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    }
    if (rootPage < 2 || pageSize <= 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(rootPage - 1) * pageSize))
        return false;
    return file.write(QByteArray(64, '\xA5')) == 64;
}
