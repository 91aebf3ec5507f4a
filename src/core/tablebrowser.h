#pragma once

#include "core/database.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <optional>

// `AdmPanel`'s work on the raw tables: which tables it shows, reading a table's rows sorted and
// filtered, and overwriting one cell. Table and column names come only from the database's own
// catalogue and are quoted as identifiers; a filter value and a typed cell are bound values, and
// a typed value must fit its column's declared type.
namespace TableBrowser {

// Every table whose name holds "K_" or "R_" (letter case ignored), in catalogue order.
// std::nullopt when the catalogue could not be read.
std::optional<QStringList> tables(Database &database);

enum class Kind
{
    Text,    // varchar, text
    Boolean, // bit
    Integer, // int, smallint, autonumber
    Real,    // real and every other numeric type
};
Kind kindOf(const QString &declaredType);

// The value a typed text stands for in a column of that kind, as it is stored: text as typed;
// a bit: 0 for "0", "FALSE", "F", "FAŁSZ" (any letter case), -1 otherwise; numbers read with the
// program's reader ("2,5" and "2.5"). std::nullopt when the text is no such number.
std::optional<QVariant> storedValue(Kind kind, const QString &text);

// Why a stored value does not fit its column, in the user's words; nothing when it fits. A
// varchar(n) holds at most n characters; a smallint, int or byte only the numbers its type can
// hold. SQLite itself would take any of them, and the program would then read back a name it
// cannot show whole or a count it cannot hold.
std::optional<QString> outOfColumn(const Database::Column &column, const QVariant &value);

// What the browser reads: one table, optionally sorted by a column and filtered by
// column = value.
struct View
{
    QString table;
    QString sortColumn;   // empty: catalogue order of the rows (by ID)
    QString filterColumn; // empty: no filter
    QString filterValue;
};

// A grid model over one view that reads its rows page by page as the grid scrolls, so that a
// table of any size can be browsed whole. Column 0 is "Lp", then the table's columns.
class Model : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit Model(Database &database, QObject *parent = nullptr);

    // Starts reading the view; false (and an empty grid) when the table or a column is unknown
    // or the count failed.
    bool setView(const View &view);
    const View &view() const { return m_view; }
    // Rows the view holds in all.
    int totalRows() const { return m_total; }
    // The largest value of the table's first column (its ID) as the grid shows it, so that the
    // column can be as wide as its last page needs before that page is read.
    QString largestId() const { return m_largestId; }
    QString lastError() const { return m_error; }
    // The table column behind a grid column (grid column 1 is the first table column).
    const Database::Column &column(int gridColumn) const { return m_columns.at(gridColumn - 1); }
    QStringList columnNames() const;
    int idAt(int row) const;
    // Overwrites one cell (grid row and column) with a typed text; std::nullopt on success,
    // otherwise why nothing was written. Column 0 and the first table column (ID) are not
    // edited.
    std::optional<QString> setCell(int row, int gridColumn, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    static constexpr int pageSize = 256;

signals:
    // A page of rows could not be read while the grid scrolled; the grid keeps what it holds.
    void readFailed(const QString &error);

private:
    QString selectSql(bool count) const;
    QVariantList filterParams() const;

    Database &m_database;
    View m_view;
    QList<Database::Column> m_columns;
    QList<QVariantList> m_rows;
    int m_total = 0;
    QString m_largestId;
    QString m_error;
};

} // namespace TableBrowser
