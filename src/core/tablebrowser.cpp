/*
 * Lets the user browse and edit the database tables whose names contain K_ or R_. The free
 * functions classify a column's declared type into a Kind, turn typed text into the value stored
 * for that kind, and check it against the width or integer range the type names. Model is a table
 * model over one View, which holds a table, an optional sort column and an optional equality
 * filter. setView validates the names and counts the matching rows, and rows then arrive in pages
 * through fetchMore. Grid column 0 is a row counter, grid column n shows database column n-1, and
 * the first database column serves as the row's id.
 */
#include "core/tablebrowser.h"

#include "core/numbers.h"
#include "core/sharedroutines.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace TableBrowser {

namespace {

// Doubles any embedded quote and wraps the name in double quotes, so a"b becomes "a""b" and any
// name forms one SQL identifier.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Exact, case-sensitive match. The pointer points into columns and stays valid while that list is
// unchanged.
const Database::Column *findColumn(const QList<Database::Column> &columns, const QString &name)
{
    for (const Database::Column &column : columns) {
        if (column.name == name)
            return &column;
    }
    return nullptr;
}

} // namespace

std::optional<QStringList> tables(Database &database)
{
    // A closed database gives nothing, which tells it apart from an open one with no matching
    // table.
    if (!database.isOpen())
        return std::nullopt;
    QStringList shown;
    for (const QString &table : database.tables()) {
        // A substring match anywhere, ignoring case, so "mark_1" also qualifies through "k_".
        if (table.contains(QLatin1String("K_"), Qt::CaseInsensitive) ||
            table.contains(QLatin1String("R_"), Qt::CaseInsensitive))
            shown << table;
    }
    return shown;
}

// Tested in this order: any type containing "char" is Text, a "bit" or "bool" prefix is Boolean,
// anything containing "int" is Integer, and every other type, an empty one included, is Real. So
// "NVARCHAR(20)" is Text and "BIGINT" is Integer.
Kind kindOf(const QString &declaredType)
{
    const QString type = declaredType.trimmed().toLower();
    if (type.startsWith(QLatin1String("varchar")) || type.startsWith(QLatin1String("text")) ||
        type.contains(QLatin1String("char")))
        return Kind::Text;
    if (type.startsWith(QLatin1String("bit")) || type.startsWith(QLatin1String("bool")))
        return Kind::Boolean;
    if (type.contains(QLatin1String("int")))
        return Kind::Integer;
    return Kind::Real;
}

std::optional<QVariant> storedValue(Kind kind, const QString &text)
{
    switch (kind) {
    case Kind::Text:
        return QVariant(text);
    case Kind::Boolean: {
        // Only 0, FALSE, F and FAŁSZ, in any case, store 0; every other text, empty included,
        // stores -1. So "tak" becomes -1.
        const QString word = text.trimmed().toUpper();
        const bool no = word == QLatin1String("0") || word == QLatin1String("FALSE") ||
                        word == QLatin1String("F") || word == QStringLiteral("FAŁSZ");
        return QVariant(no ? 0 : -1);
    }
    case Kind::Integer: {
        // The text must pass both Numbers::parse and toLongLong: "12" stores 12, while "12.5" is
        // refused by toLongLong.
        const std::optional<float> number = Numbers::parse(text);
        bool whole = false;
        const qlonglong value = text.trimmed().toLongLong(&whole);
        if (!whole || !number)
            return std::nullopt;
        return QVariant(value);
    }
    case Kind::Real: {
        const std::optional<float> number = Numbers::parse(text);
        if (!number)
            return std::nullopt;
        return Numbers::toStored(*number);
    }
    }
    // Reached only for a Kind value outside the enumerators.
    return std::nullopt;
}

std::optional<QString> outOfColumn(const Database::Column &column, const QVariant &value)
{
    const QString type = column.declaredType.trimmed().toLower();
    switch (kindOf(type)) {
    case Kind::Text: {
        // The width is the first number in parentheses in the type. "varchar(10)" allows 10
        // characters and refuses 11, while "text" has no width and takes any length.
        static const QRegularExpression width(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const QRegularExpressionMatch match = width.match(type);
        const qsizetype limit = match.hasMatch() ? match.captured(1).toLongLong() : -1;
        const qsizetype length = value.toString().size();
        if (limit >= 0 && length > limit)
            return QStringLiteral("Kolumna ") + column.name + QStringLiteral(" (") +
                   column.declaredType + QStringLiteral(") mieści najwyżej ") +
                   SharedRoutines::counted(limit, QStringLiteral("znak"), QStringLiteral("znaki"),
                                           QStringLiteral("znaków")) +
                   QStringLiteral(", a wpisany tekst ma ") + QString::number(length) +
                   QStringLiteral(" - Popraw !");
        return std::nullopt;
    }
    case Kind::Integer: {
        // Defaults to the 32-bit range. smallint narrows it to 16-bit, and tinyint or byte to
        // 0..255. "bigint" starts with neither, so it keeps the 32-bit limits.
        qlonglong low = std::numeric_limits<qint32>::min();
        qlonglong high = std::numeric_limits<qint32>::max();
        if (type.startsWith(QLatin1String("smallint"))) {
            low = std::numeric_limits<qint16>::min();
            high = std::numeric_limits<qint16>::max();
        } else if (type.startsWith(QLatin1String("tinyint")) ||
                   type.startsWith(QLatin1String("byte"))) {
            low = 0;
            high = 255;
        }
        const qlonglong number = value.toLongLong();
        if (number < low || number > high)
            return QStringLiteral("Kolumna ") + column.name + QStringLiteral(" (") +
                   column.declaredType + QStringLiteral(") mieści liczby od ") +
                   Numbers::format(double(low), Numbers::Format::Grouped0) +
                   QStringLiteral(" do ") +
                   Numbers::format(double(high), Numbers::Format::Grouped0) +
                   QStringLiteral(" - Popraw !");
        return std::nullopt;
    }
    // Boolean and Real values pass without a range check.
    case Kind::Boolean:
    case Kind::Real:
        return std::nullopt;
    }
    return std::nullopt;
}

Model::Model(Database &database, QObject *parent)
    : QAbstractTableModel(parent), m_database(database)
{
}

// Resets everything first, so a refused view leaves an empty model with m_error set. The table
// must be one that tables() lists, and the sort and filter columns must exist in it, because these
// names are put into the SQL text through quoted() rather than bound as parameters. On success no
// rows are loaded yet; the view pulls them through fetchMore.
bool Model::setView(const View &view)
{
    beginResetModel();
    m_rows.clear();
    m_total = 0;
    m_largestId.clear();
    m_error.clear();
    m_view = View{};
    m_columns.clear();
    const std::optional<QStringList> known = tables(m_database);
    const bool tableKnown = known && known->contains(view.table);
    if (tableKnown)
        m_columns = m_database.columns(view.table);
    const bool sortKnown = view.sortColumn.isEmpty() || findColumn(m_columns, view.sortColumn);
    const bool filterKnown =
        view.filterColumn.isEmpty() || findColumn(m_columns, view.filterColumn);
    if (!tableKnown || m_columns.isEmpty() || !sortKnown || !filterKnown) {
        m_columns.clear();
        m_error = QStringLiteral("Nieznana tabela lub kolumna.");
        endResetModel();
        return false;
    }
    // m_view is set before selectSql and filterParams run, because both read it.
    m_view = view;
    const QVariant count = m_database.scalar(selectSql(true), filterParams());
    if (!count.isValid()) {
        m_error = m_database.lastError();
        endResetModel();
        return false;
    }
    m_total = count.toInt();
    // The largest value of the first column is kept as text.
    m_largestId = m_database
                      .scalar(QStringLiteral("SELECT MAX(") + quoted(m_columns.first().name) +
                              QStringLiteral(") FROM ") + quoted(m_view.table))
                      .toString();
    endResetModel();
    return true;
}

// A filter on a and a sort on b give SELECT * FROM "t" WHERE "a" = ? ORDER BY "b", rowid LIMIT ?
// OFFSET ?. Ending the sort on rowid keeps the row order the same from one page to the next.
QString Model::selectSql(bool count) const
{
    QString sql =
        (count ? QStringLiteral("SELECT COUNT(*) FROM ") : QStringLiteral("SELECT * FROM ")) +
        quoted(m_view.table);
    if (!m_view.filterColumn.isEmpty())
        sql += QStringLiteral(" WHERE ") + quoted(m_view.filterColumn) + QStringLiteral(" = ?");
    if (count)
        return sql;
    sql += QStringLiteral(" ORDER BY ");
    if (!m_view.sortColumn.isEmpty())
        sql += quoted(m_view.sortColumn) + QStringLiteral(", ");
    return sql + QStringLiteral("rowid LIMIT ? OFFSET ?");
}

QVariantList Model::filterParams() const
{
    if (m_view.filterColumn.isEmpty())
        return {};
    // Not null, because setView accepted the filter column only after finding it.
    const Database::Column *column = findColumn(m_columns, m_view.filterColumn);
    // A value that is no number of a number column is compared as typed: it matches nothing.
    const std::optional<QVariant> value =
        storedValue(kindOf(column->declaredType), m_view.filterValue);
    return {value ? *value : QVariant(m_view.filterValue)};
}

QStringList Model::columnNames() const
{
    QStringList names;
    for (const Database::Column &column : m_columns)
        names << column.name;
    return names;
}

int Model::idAt(int row) const
{
    // Gives 0 for a row out of range or an empty one.
    return row >= 0 && row < m_rows.size() && !m_rows.at(row).isEmpty()
               ? m_rows.at(row).first().toInt()
               : 0;
}

bool Model::canFetchMore(const QModelIndex &parent) const
{
    // Only the top level has rows, and more exist while fewer than m_total are loaded.
    return !parent.isValid() && m_rows.size() < m_total;
}

void Model::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    QVariantList params = filterParams();
    // The limit and offset follow the filter value, in the order of the placeholders; the offset
    // is the number of rows already loaded.
    params << pageSize << static_cast<int>(m_rows.size());
    std::optional<QSqlQuery> query = m_database.select(selectSql(false), params);
    if (!query) {
        m_error = m_database.lastError();
        // Cutting m_total to the rows loaded makes canFetchMore false, so the view stops asking
        // again.
        m_total = static_cast<int>(m_rows.size());
        emit readFailed(m_error);
        return;
    }
    QList<QVariantList> page;
    while (query->next()) {
        QVariantList row;
        for (int i = 0; i < m_columns.size(); ++i)
            row << query->value(i);
        page << row;
    }
    if (m_database.readFailed(*query)) {
        // The pages read before stay shown, but no longer as the whole table.
        m_error = m_database.lastError();
        m_total = static_cast<int>(m_rows.size());
        emit readFailed(m_error);
        return;
    }
    if (page.isEmpty()) {
        // The table shrank under us: stop asking for more.
        m_total = static_cast<int>(m_rows.size());
        return;
    }
    // The rows are announced to the view before they are appended, as QAbstractItemModel requires.
    beginInsertRows(QModelIndex(), static_cast<int>(m_rows.size()),
                    static_cast<int>(m_rows.size() + page.size() - 1));
    m_rows << page;
    endInsertRows();
}

std::optional<QString> Model::setCell(int row, int gridColumn, const QString &text)
{
    // Grid column 0 is the counter and 1 the id, so only 2 up to the number of database columns
    // can be edited.
    if (row < 0 || row >= m_rows.size() || gridColumn < 2 || gridColumn > m_columns.size())
        return QStringLiteral("Tej kolumny nie można zmienić.");
    const Database::Column &target = column(gridColumn);
    const std::optional<QVariant> value = storedValue(kindOf(target.declaredType), text);
    if (!value)
        return QStringLiteral("Wartość \"") + text + QStringLiteral("\" nie pasuje do kolumny ") +
               target.name + QStringLiteral(" (") + target.declaredType +
               QStringLiteral(") - Popraw !");
    // The text is converted and then checked against the column's width or range before any SQL
    // runs.
    if (const std::optional<QString> refusal = outOfColumn(target, *value))
        return refusal;
    // The row is found by the value its first column had when it was loaded.
    const QString idColumn = m_columns.first().name;
    if (!m_database.exec(QStringLiteral("UPDATE ") + quoted(m_view.table) +
                             QStringLiteral(" SET ") + quoted(target.name) +
                             QStringLiteral(" = ? WHERE ") + quoted(idColumn) +
                             QStringLiteral(" = ?"),
                         {*value, m_rows.at(row).first()}))
        return QStringLiteral("Nie udało się zapisać zmiany - Przerywam !\r") +
               m_database.lastError();
    // The cached cell changes only after the UPDATE succeeds, and it takes the converted value, so
    // a Boolean typed as "tak" then shows -1.
    m_rows[row][gridColumn - 1] = *value;
    emit dataChanged(index(row, gridColumn), index(row, gridColumn));
    return std::nullopt;
}

int Model::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int Model::columnCount(const QModelIndex &parent) const
{
    // One more than the database columns, for the counter; zero when no view is set.
    return parent.isValid() || m_columns.isEmpty() ? 0 : static_cast<int>(m_columns.size()) + 1;
}

QVariant Model::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_rows.size())
        return QVariant();
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    const QVariant &value = m_rows.at(index.row()).value(index.column() - 1);
    if (value.isNull())
        return QString();
    // Real values are shown through Numbers::fromStored and plainText; other kinds show their
    // stored value as text, and a null shows empty.
    if (kindOf(m_columns.at(index.column() - 1).declaredType) == Kind::Real)
        return Numbers::plainText(Numbers::fromStored(value));
    return value.toString();
}

QVariant Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return QStringLiteral("Lp");
    // A section beyond the columns gets an empty QVariant.
    return section - 1 < m_columns.size() ? QVariant(m_columns.at(section - 1).name) : QVariant();
}

} // namespace TableBrowser
