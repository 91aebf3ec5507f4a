#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

// The one connection of the program to its SQLite file. Every value that comes
// from a user, a file or another row is bound as a parameter; SQL text is built
// only from names the program owns.
class Database
{
public:
    enum class Mode
    {
        Shared,
        Exclusive
    };

    struct Column
    {
        QString name;
        QString declaredType; // "int", "varchar (50)", "bit", ...; SQLite gives "TEXT", "INTEGER"
                              // in capitals
        bool notNull = false;
        QString defaultValue;
        bool primaryKey = false;
    };

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file; never creates one. Exclusive holds a lock that keeps
    // every other connection out until close(). Fails on a file that is not an
    // SQLite database.
    bool open(const QString &path, Mode mode);
    // How long a statement waits for another program's lock before it fails: 5 s when shared,
    // 1 s when exclusive unless set. Applies at once and to every later open().
    bool setBusyTimeout(int milliseconds);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    Mode mode() const { return m_mode; }
    QString lastError() const { return m_lastError; }
    QString lastErrorCode() const { return m_lastErrorCode; }
    // Whether the last error was SQLite finding the file damaged (or no database).
    bool isDamaged() const;
    QSqlDatabase connection() const;

    // Creates an empty SQLite file; refuses when something is already at the path.
    static bool createEmptyFile(const QString &path, QString *error = nullptr);

    bool exec(const QString &sql, const QVariantList &params = {});
    // A forward-only query, executed and positioned before its first row;
    // std::nullopt when it failed (lastError() says why).
    std::optional<QSqlQuery> select(const QString &sql, const QVariantList &params = {});
    // First column of the first row; an invalid QVariant when there is no row or
    // the query failed.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // A prepared statement for repeated use with execPrepared().
    QSqlQuery prepare(const QString &sql);
    bool execPrepared(QSqlQuery &query, const QVariantList &params);
    // Asked after next() answered false: true when that was a row that could not be read, not
    // the end of the rows; lastError() then says why. A loop over rows ends either way, and
    // only this tells a short list from a failed one.
    bool readFailed(const QSqlQuery &query);

    // Catalogue.
    QStringList tables();
    QList<Column> columns(const QString &table);

    int transactionDepth() const { return m_transactionDepth; }

    // Runs before every statement this connection executes (reads, writes, BEGIN and COMMIT
    // alike) with the statement's number from 1. Tests use it to cut the power between two
    // statements of one operation; the program itself never sets it.
    void setStatementHook(std::function<void(int)> hook)
    {
        m_statementHook = std::move(hook);
        m_statementCount = 0;
    }

    // Rolls back unless committed. Nested guards become savepoints, so an
    // operation that is one step of a larger one keeps its own all-or-nothing.
    class Transaction
    {
    public:
        explicit Transaction(Database &database);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        bool isActive() const { return m_active; }
        bool commit();
        void rollback();

    private:
        Database &m_database;
        QString m_savepoint;
        bool m_active = false;
    };

private:
    bool run(QSqlQuery &query, const QString &sql);
    void setError(const QString &what, const QString &detail, const QString &code = QString());

    QString m_connectionName;
    QString m_path;
    Mode m_mode = Mode::Shared;
    QString m_lastError;
    QString m_lastErrorCode;
    int m_transactionDepth = 0;
    std::optional<int> m_busyTimeout;
    std::function<void(int)> m_statementHook;
    int m_statementCount = 0;
};
