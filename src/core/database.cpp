/*
 * Wraps one named Qt SQLite connection per Database object. open() checks the file's header and
 * write access, then connects through a rw URI so a missing file is never created, and then forces
 * a first schema read and, in exclusive mode, a held lock. Statements go through prepare(),
 * execPrepared() and select(), which bind values by position and record each failure through
 * setError() into lastError() and lastErrorCode(). Transaction guards share the object's depth
 * counter, so the outermost guard issues BEGIN IMMEDIATE and inner ones use savepoints; close()
 * drops the connection and resets that depth.
 */
#include "core/database.h"

#include "core/backup.h"
#include "core/databasefile.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

namespace {

// Shared by every Database and by createEmptyFile, so each Qt connection name in the process gets
// its own number, e.g. the first object "karmilon-0" and the next "karmilon-1".
QAtomicInt connectionCounter;

// Builds a file URL of the absolute path with a mode query, e.g. mode=rw, which SQLite reads when
// QSQLITE_OPEN_URI is set. With rw, opening a missing file fails; rwc creates it. Full encoding
// keeps spaces and other characters in the path from being read as URI syntax.
QString sqliteUri(const QString &path, const char *mode)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=") + QLatin1String(mode));
    return url.toString(QUrl::FullyEncoded);
}

// Prefers SQLite's own message and falls back to Qt's combined text. The driver's text goes in
// front only when the message does not already hold it, so the same words never appear twice.
QString describe(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (!error.driverText().isEmpty() && !text.contains(error.driverText()))
        text = error.driverText() + QStringLiteral(": ") + text;
    return text.trimmed();
}

} // namespace

// Only the name is fixed here; the connection itself is registered in open() and dropped in
// close().
Database::Database()
    : m_connectionName(QStringLiteral("karmilon-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    close();
}

QSqlDatabase Database::connection() const
{
    // Looks the connection up by name without opening it; after close() has removed the name, the
    // handle is invalid.
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isDamaged() const
{
    // Compares against the two native codes that the header describes as a damaged file or no
    // database; the code is text because nativeErrorCode() gives text.
    return m_lastErrorCode == QLatin1String("11") || m_lastErrorCode == QLatin1String("26");
}

bool Database::isOpen() const
{
    // contains() is checked first, so no handle is looked up for a name that close() has already
    // removed.
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

void Database::setError(const QString &what, const QString &detail, const QString &code)
{
    // The code is stored even when empty, so a later error without a code clears a damage verdict
    // left by an earlier statement.
    m_lastErrorCode = code;
    // SQLite's "database disk image is malformed" tells a cook nothing: say in her
    // words that the file is damaged, left alone, and where the copies are.
    if (isDamaged()) {
        m_lastError = Backup::damagedText(m_path);
        return;
    }
    // With both parts the message reads "what: detail"; with an empty detail it is what alone, and
    // with an empty what it is detail alone.
    if (what.isEmpty())
        m_lastError = detail;
    else
        m_lastError = detail.isEmpty() ? what : what + QStringLiteral(": ") + detail;
}

bool Database::open(const QString &path, Mode mode)
{
    // Any earlier connection goes first, so reopening with another path or mode never reuses the
    // old one.
    close();
    m_lastError.clear();
    m_path = path;
    m_mode = mode;

    // An empty file passes, as SQLite takes a zero-length file for a new database; anything else
    // without the SQLite header is refused before SQLite touches it.
    const DatabaseFile::Kind kind = DatabaseFile::inspect(path);
    if (kind == DatabaseFile::Kind::Missing) {
        setError(QStringLiteral("Brak pliku bazy danych"), path);
        return false;
    }
    if (kind != DatabaseFile::Kind::Sqlite && kind != DatabaseFile::Kind::Empty) {
        setError(DatabaseFile::describe(kind), path);
        return false;
    }
    // SQLite would open a write-protected file read-only without a word; every
    // change would then fail one by one.
    if (!QFileInfo(path).isWritable() || !QFileInfo(QFileInfo(path).absolutePath()).isWritable()) {
        setError(QStringLiteral("Plik bazy danych lub jego folder jest tylko do odczytu"), path);
        return false;
    }

    {
        // The handle lives in its own block so it is destroyed before close() calls
        // removeDatabase(), which Qt expects of every handle to a connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(sqliteUri(path, "rw"));
        // A second program reading the file waits a moment instead of failing at once.
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                .arg(m_busyTimeout.value_or(mode == Mode::Exclusive ? 1000 : 5000)));
        // On failure, close() removes the registered name, so the next open() can add it again.
        if (!db.open()) {
            setError(QStringLiteral("Nie można otworzyć bazy danych"), describe(db.lastError()));
            close();
            return false;
        }
    }

    // The chain stops at the first failing statement; run() has already recorded the error and its
    // native code, which isDamaged() later reads.
    QSqlQuery query(connection());
    // The first read of the schema is where SQLite notices a damaged file.
    bool ok = run(query, QStringLiteral("PRAGMA synchronous=FULL")) &&
              run(query, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // BEGIN EXCLUSIVE followed by COMMIT takes the lock now, so a file held by another program
    // makes open() fail here rather than at the first change.
    if (ok && mode == Mode::Exclusive) {
        // In exclusive locking mode the lock taken by the first write transaction
        // is kept until the connection closes.
        ok = run(query, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) &&
             run(query, QStringLiteral("BEGIN EXCLUSIVE")) && run(query, QStringLiteral("COMMIT"));
    }
    if (!ok) {
        // The reason from the failing statement is carried across close(), so the caller reads why
        // open() failed.
        const QString reason = m_lastError;
        close();
        m_lastError = reason;
        return false;
    }
    return true;
}

bool Database::setBusyTimeout(int milliseconds)
{
    // The value is stored first so a later open() uses it; with no open connection there is
    // nothing to change, and the call reports success.
    m_busyTimeout = milliseconds;
    return !isOpen() ||
           exec(QStringLiteral("PRAGMA busy_timeout=") + QString::number(milliseconds));
}

void Database::close()
{
    // Does nothing for a name that is not registered, so calling it twice or before open() only
    // resets the depth.
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = connection();
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    // Any open transaction ends with the connection, so the depth starts again at 0 for the next
    // guard.
    m_transactionDepth = 0;
}

// Uses its own short-lived connection, so it works whether or not a Database is open. Failure is
// reported through the optional error text.
bool Database::createEmptyFile(const QString &path, QString *error)
{
    // An existing path is refused before SQLite sees it; with rwc, SQLite would otherwise open
    // that file instead of creating one.
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("Plik już istnieje: ") + path;
        return false;
    }
    const QString name =
        QStringLiteral("karmilon-create-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(sqliteUri(path, "rwc"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (db.open()) {
            // Writing the application id gives the new file its SQLite header at once.
            QSqlQuery query(db);
            ok = query.exec(QStringLiteral("PRAGMA application_id=1263684940"));
            if (!ok && error)
                *error = describe(query.lastError());
            // The query is finished and the database closed inside the block, so no handle is left
            // when removeDatabase() runs.
            query.finish();
            db.close();
        } else if (error) {
            *error = describe(db.lastError());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// open() runs its setup statements through this on one reused query; failures keep SQLite's native
// code so isDamaged() can judge them.
bool Database::run(QSqlQuery &query, const QString &sql)
{
    if (query.exec(sql))
        return true;
    setError(QString(), describe(query.lastError()), query.lastError().nativeErrorCode());
    return false;
}

bool Database::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = prepare(sql);
    // A statement that did not prepare keeps its own error, not the echo of running it.
    return query.lastError().type() == QSqlError::NoError && execPrepared(query, params);
}

QSqlQuery Database::prepare(const QString &sql)
{
    // Forward-only means rows are not cached for scrolling back. A prepare failure is recorded,
    // but the query is still returned, so callers check its lastError() before running it.
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        setError(QString(), describe(query.lastError()), query.lastError().nativeErrorCode());
    return query;
}

bool Database::execPrepared(QSqlQuery &query, const QVariantList &params)
{
    // Values bind by position: params[0] fills the first ?, params[1] the second.
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
    // The count rises only while a hook is set, and before the statement runs, so a hook that acts
    // on 3 acts just before the third statement executes.
    if (m_statementHook)
        m_statementHook(++m_statementCount);
    if (query.exec())
        return true;
    setError(QString(), describe(query.lastError()), query.lastError().nativeErrorCode());
    return false;
}

bool Database::readFailed(const QSqlQuery &query)
{
    if (query.lastError().type() != QSqlError::NoError) {
        setError(QString(), describe(query.lastError()), query.lastError().nativeErrorCode());
        return true;
    }
    // A query that ran without an error but is no longer active was cut off; it gets a fixed
    // message and no code.
    if (!query.isActive()) {
        setError(QString(), QStringLiteral("odczyt został przerwany"));
        return true;
    }
    return false;
}

std::optional<QSqlQuery> Database::select(const QString &sql, const QVariantList &params)
{
    // A prepare failure returns at once, so execPrepared() neither runs nor counts the statement
    // for the hook.
    QSqlQuery query = prepare(sql);
    if (query.lastError().type() != QSqlError::NoError || !execPrepared(query, params))
        return std::nullopt;
    return query;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    std::optional<QSqlQuery> query = select(sql, params);
    // A failed query and a query with no rows both give an invalid QVariant.
    if (!query || !query->next())
        return QVariant();
    return query->value(0);
}

QStringList Database::tables()
{
    QStringList names;
    // Underscore is a LIKE wildcard, so it is escaped, and only names that really begin with
    // sqlite_ are skipped; tables come in the catalogue's rowid order.
    std::optional<QSqlQuery> query = select(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY rowid"));
    // A failed query gives an empty list, the same as a database with no tables.
    while (query && query->next())
        names << query->value(0).toString();
    return names;
}

QList<Database::Column> Database::columns(const QString &table)
{
    QList<Column> result;
    // table_info as a table-valued function takes the name as a bound value.
    std::optional<QSqlQuery> query = select(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
        {table});
    // A table that does not exist yields no rows and so an empty list. notnull is quoted because
    // it is an SQL keyword; a NULL dflt_value becomes empty text.
    while (query && query->next()) {
        Column column;
        column.name = query->value(0).toString();
        column.declaredType = query->value(1).toString();
        column.notNull = query->value(2).toInt() != 0;
        column.defaultValue = query->value(3).toString();
        column.primaryKey = query->value(4).toInt() != 0;
        result << column;
    }
    return result;
}

Database::Transaction::Transaction(Database &database) : m_database(database)
{
    // At depth 0 a real transaction begins; IMMEDIATE takes the write lock at once, so a conflict
    // shows at the start and not at the first change.
    if (m_database.m_transactionDepth == 0) {
        m_active = m_database.exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        // The savepoint is named after the current depth, e.g. a guard opened inside one outer
        // transaction, at depth 1, uses karmilon_step_1, so nested names stay distinct.
        m_savepoint = QStringLiteral("karmilon_step_%1").arg(m_database.m_transactionDepth);
        m_active = m_database.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
    // The depth rises only when BEGIN or SAVEPOINT succeeded, so a guard that failed to start
    // leaves the counter untouched.
    if (m_active)
        ++m_database.m_transactionDepth;
}

Database::Transaction::~Transaction()
{
    // A guard that leaves scope uncommitted undoes its work.
    if (m_active)
        rollback();
}

bool Database::Transaction::commit()
{
    // Calling commit on a guard that never started, or has already ended, reports false and does
    // nothing.
    if (!m_active)
        return false;
    const bool ok =
        m_database.exec(m_savepoint.isEmpty() ? QStringLiteral("COMMIT")
                                              : QStringLiteral("RELEASE ") + m_savepoint);
    // A failed COMMIT or RELEASE is rolled back at once, so the guard ends inactive and the depth
    // stays matched.
    if (!ok) {
        rollback();
        return false;
    }
    m_active = false;
    --m_database.m_transactionDepth;
    return true;
}

void Database::Transaction::rollback()
{
    if (!m_active)
        return;
    const QString error = m_database.lastError();
    // A savepoint is rolled back to and then released, because ROLLBACK TO leaves the savepoint on
    // SQLite's stack; the outer transaction carries on.
    if (m_savepoint.isEmpty()) {
        m_database.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_database.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        m_database.exec(QStringLiteral("RELEASE ") + m_savepoint);
    }
    // Keep the reason of the failure, not the echo of the rollback.
    m_database.m_lastError = error;
    m_active = false;
    --m_database.m_transactionDepth;
}
