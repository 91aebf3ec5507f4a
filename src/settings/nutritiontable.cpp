#include "settings/nutritiontable.h"

#include "core/database.h"
#include "core/databasefile.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/prompter.h"
#include "core/twips.h"
#include "settings/namedtable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace NutritionTable {
namespace {

const QString table = QStringLiteral("K_WartoscEnerg");
const QStringList valueColumns{QStringLiteral("Nazwa"), QStringLiteral("E"), QStringLiteral("B"),
                               QStringLiteral("T"), QStringLiteral("W")};

QString oneDecimal(const QVariant &value)
{
    return Numbers::format(static_cast<float>(value.toDouble()), Numbers::Format::Plain1);
}

// One INSERT into the food table, parsed so that its values can be bound.
struct InsertLine
{
    QStringList columns;
    QVariantList values;
};

// Reads the literal list of a VALUES clause: 'texts' (with '' for a quote),
// numbers and NULL, separated by commas.
std::optional<QVariantList> parseValues(const QString &text)
{
    QVariantList values;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
    };
    static const QRegularExpression number(QStringLiteral("\\G[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    static const QRegularExpression null(QStringLiteral("\\GNULL\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    while (true) {
        skipBlanks();
        if (i < text.size() && text.at(i) == QLatin1Char('\'')) {
            QString literal;
            ++i;
            while (true) {
                if (i >= text.size())
                    return std::nullopt;
                if (text.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += text.at(i++);
            }
            values << literal;
        } else if (const QRegularExpressionMatch match = number.match(text, i); match.hasMatch()) {
            values << match.captured(0).toDouble();
            i = match.capturedEnd();
        } else if (const QRegularExpressionMatch match = null.match(text, i); match.hasMatch()) {
            values << QVariant();
            i = match.capturedEnd();
        } else {
            return std::nullopt;
        }
        skipBlanks();
        if (i >= text.size())
            return values;
        if (text.at(i) != QLatin1Char(','))
            return std::nullopt;
        ++i;
    }
}

std::optional<InsertLine> parseInsert(const QString &line)
{
    static const QRegularExpression statement(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+\\[?K_WartoscEnerg\\]?\\s*(?:\\(([^)]*)\\))?\\s*"
                       "VALUES\\s*\\((.*)\\)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = statement.match(line);
    if (!match.hasMatch())
        return std::nullopt;

    InsertLine insert;
    if (match.capturedLength(1) > 0) {
        for (QString column : match.captured(1).split(QLatin1Char(','))) {
            column = column.trimmed().remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            const auto known =
                std::find_if(valueColumns.cbegin(), valueColumns.cend(), [&](const QString &c) {
                    return c.compare(column, Qt::CaseInsensitive) == 0;
                });
            if (known == valueColumns.cend() || insert.columns.contains(*known))
                return std::nullopt;
            insert.columns << *known;
        }
    } else {
        insert.columns = valueColumns;
    }
    const std::optional<QVariantList> values = parseValues(match.captured(2));
    if (!values || values->size() != insert.columns.size())
        return std::nullopt;
    insert.values = *values;
    for (int i = 0; i < insert.columns.size(); ++i) {
        if (insert.columns.at(i) == QLatin1String("Nazwa"))
            insert.values[i] = insert.values.at(i).toString().left(nameLength);
        else if (!insert.values.at(i).isNull())
            insert.values[i] =
                static_cast<double>(static_cast<float>(insert.values.at(i).toDouble()));
    }
    return insert;
}

QString importFailure(const QString &reason, int lineNumber)
{
    return QStringLiteral("Błąd podczas wykonywania kwarendy!\r\r") + reason +
           QStringLiteral("\r\rKwarenda numer ") + QString::number(lineNumber) +
           QStringLiteral(" mogła nie zostać wykonana.");
}

} // namespace

QList<TextTableModel::Column> columns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("Lp"), 500, right},
            {QStringLiteral("Nazwa produkt"), 3500},
            {QStringLiteral("Energia [kcal]"), 1000, right},
            {QStringLiteral("Białko    [g]"), 1000, right},
            {QStringLiteral("Tłuszcz [g]"), 1000, right},
            {QStringLiteral("Węglowodany [g]"), 1400, right}};
}

QList<TextTableModel::Row> rows(Database &database)
{
    QList<TextTableModel::Row> result;
    std::optional<QSqlQuery> query =
        database.select(QStringLiteral("SELECT ID, Nazwa, E, B, T, W FROM K_WartoscEnerg"));
    while (query && query->next()) {
        result.append({query->value(0).toInt(),
                       {QString(), query->value(1).toString(), oneDecimal(query->value(2)),
                        oneDecimal(query->value(3)), oneDecimal(query->value(4)),
                        oneDecimal(query->value(5))},
                       QColor()});
    }
    PolishOrder::orderByName(result);
    return result;
}

std::optional<Entry> entryOf(Database &database, int id)
{
    std::optional<QSqlQuery> query = database.select(
        QStringLiteral("SELECT Nazwa, E, B, T, W FROM K_WartoscEnerg WHERE ID=?"), {id});
    if (!query || !query->next())
        return std::nullopt;
    return Entry{query->value(0).toString(), oneDecimal(query->value(1)),
                 oneDecimal(query->value(2)), oneDecimal(query->value(3)),
                 oneDecimal(query->value(4))};
}

std::optional<Refusal> save(Database &database, const Entry &entry, std::optional<int> editedId)
{
    if (entry.name.isEmpty())
        return Refusal{QStringLiteral("Nie wprowadzono NAZWY PRODUKTU - Popraw !"), nameField};
    const struct
    {
        const QString &text;
        const char *message;
        const QString &field;
    } numbers[] = {
        {entry.energy, "Nie wprowadzono WATROŚCI ENERGII - Popraw !", energyField},
        {entry.protein, "Nie wprowadzono ZAWARTOŚCI BIAŁKA - Popraw !", proteinField},
        {entry.fat, "Nie wprowadzono ZAWARTOŚCI TŁUSZCZU - Popraw !", fatField},
        {entry.carbohydrates, "Nie wprowadzono ZAWARTOŚCI WĘGLOWODANÓW - Popraw !",
         carbohydratesField},
    };
    QVariantList values{entry.name.left(nameLength)};
    for (const auto &number : numbers) {
        const std::optional<float> value = Numbers::parse(number.text);
        if (!value)
            return Refusal{QString::fromUtf8(number.message), number.field};
        values << static_cast<double>(*value);
    }
    if (NamedTable::nameTaken(database, table, values.first().toString(), editedId))
        return Refusal{duplicateRefusal, nameField};
    if (!NamedTable::store(database, table, valueColumns, values, editedId))
        return Refusal{QStringLiteral("Nie udało się zapisać produktu - Przerywam !\r") +
                           database.lastError(),
                       QString()};
    return std::nullopt;
}

bool remove(Database &database, int id)
{
    return NamedTable::remove(database, table, id);
}

ImportResult importFile(Database &database, const QString &path, Prompter &prompter)
{
    ImportResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);

    // Each line is its own step; the whole file commits with one sync.
    Database::Transaction transaction(database);
    if (!transaction.isActive()) {
        prompter.notify(importFailure(database.lastError(), 1), MessageKind::Default,
                        Alignment::Center);
        return result;
    }
    int lineNumber = 0;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<InsertLine> insert = parseInsert(line);
        QString failure;
        if (!insert) {
            failure = QStringLiteral("Wiersz nie jest poleceniem INSERT INTO K_WartoscEnerg z "
                                     "wartościami (nazwa, energia, białko, tłuszcz, węglowodany).");
        } else {
            Database::Transaction step(database);
            if (!step.isActive() ||
                !NamedTable::store(database, table, insert->columns, insert->values,
                                   std::nullopt) ||
                !step.commit())
                failure = database.lastError();
        }
        if (failure.isEmpty()) {
            ++result.imported;
        } else {
            ++result.failed;
            prompter.notify(importFailure(failure, lineNumber), MessageKind::Default,
                            Alignment::Center);
        }
    }
    if (!transaction.commit())
        return ImportResult{0, result.imported + result.failed};
    return result;
}

ImportResult importIfEmpty(Database &database, const QStringList &folders, Prompter &prompter)
{
    if (database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscEnerg")).toInt() > 0)
        return {};
    for (const QString &folder : folders) {
        const QString path = findFileIgnoringCase(folder, fileName);
        if (!path.isEmpty())
            return importFile(database, path, prompter);
    }
    return {};
}

} // namespace NutritionTable
