#include "settings/nutritiontable.h"

#include "core/database.h"
#include "core/databasefile.h"
#include "core/numbers.h"
#include "core/polishorder.h"
#include "core/prompter.h"
#include "core/twips.h"
#include "settings/foodallergens.h"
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

const QString selectFoods = QStringLiteral("SELECT ID, Nazwa, E, B, T, W FROM K_WartoscEnerg");

// "0.0"; a Null figure shows nothing.
QString oneDecimal(const std::optional<float> &value)
{
    return value ? Numbers::format(*value, Numbers::Format::Plain1) : QString();
}

Food foodAt(const QSqlQuery &query)
{
    return Food{query.value(0).toInt(),
                query.value(1).toString(),
                Numbers::fromStoredOrNull(query.value(2)),
                Numbers::fromStoredOrNull(query.value(3)),
                Numbers::fromStoredOrNull(query.value(4)),
                Numbers::fromStoredOrNull(query.value(5))};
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
                Numbers::toStored(static_cast<float>(insert.values.at(i).toDouble()));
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

ListLayout<Food> layout()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    ListLayout<Food> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, right, {}},
        {QStringLiteral("Nazwa produkt"), 3500, Qt::AlignLeft | Qt::AlignVCenter,
         [](const Food &food) { return food.name; }},
        {QStringLiteral("Energia [kcal]"), 1000, right,
         [](const Food &food) { return oneDecimal(food.energy); }},
        {QStringLiteral("Białko    [g]"), 1000, right,
         [](const Food &food) { return oneDecimal(food.protein); }},
        {QStringLiteral("Tłuszcz [g]"), 1000, right,
         [](const Food &food) { return oneDecimal(food.fat); }},
        {QStringLiteral("Węglowodany [g]"), 1400, right,
         [](const Food &food) { return oneDecimal(food.carbohydrates); }},
    };
    layout.key = [](const Food &food) { return food.id; };
    return layout;
}

std::optional<QList<Food>> list(Database &database)
{
    std::optional<QSqlQuery> query = database.select(selectFoods);
    if (!query)
        return std::nullopt;
    QList<Food> result;
    while (query->next())
        result.append(foodAt(*query));
    if (database.readFailed(*query))
        return std::nullopt;
    std::stable_sort(result.begin(), result.end(), [](const Food &a, const Food &b) {
        return PolishOrder::less(a.name, b.name);
    });
    return result;
}

Entry entryOf(const Food &food)
{
    return Entry{food.name, oneDecimal(food.energy), oneDecimal(food.protein), oneDecimal(food.fat),
                 oneDecimal(food.carbohydrates)};
}

std::optional<Entry> entryOf(Database &database, int id)
{
    std::optional<QSqlQuery> query =
        database.select(selectFoods + QStringLiteral(" WHERE ID=?"), {id});
    if (!query || !query->next())
        return std::nullopt;
    return entryOf(foodAt(*query));
}

std::optional<Refusal> save(Database &database, const Entry &entry, std::optional<int> editedId)
{
    if (entry.name.isEmpty())
        return Refusal{QStringLiteral("Nie wprowadzono NAZWY PRODUKTU - Popraw !"), nameField};
    // Figures per 100 g or 100 ml: none is negative, no component weighs more than the 100 g
    // it is part of, and no food gives more energy than pure fat (about 900 kcal).
    const struct
    {
        const QString &text;
        const char *message;
        const char *what;
        float largest;
        const char *unit;
        const QString &field;
    } numbers[] = {
        {entry.energy, "Nie wprowadzono WATROŚCI ENERGII - Popraw !", "WARTOŚĆ ENERGII", 1000,
         "1 000 kcal", energyField},
        {entry.protein, "Nie wprowadzono ZAWARTOŚCI BIAŁKA - Popraw !", "ZAWARTOŚĆ BIAŁKA", 100,
         "100 g", proteinField},
        {entry.fat, "Nie wprowadzono ZAWARTOŚCI TŁUSZCZU - Popraw !", "ZAWARTOŚĆ TŁUSZCZU", 100,
         "100 g", fatField},
        {entry.carbohydrates, "Nie wprowadzono ZAWARTOŚCI WĘGLOWODANÓW - Popraw !",
         "ZAWARTOŚĆ WĘGLOWODANÓW", 100, "100 g", carbohydratesField},
    };
    QVariantList values{entry.name.left(nameLength)};
    for (const auto &number : numbers) {
        const std::optional<float> value = Numbers::parse(number.text);
        if (!value)
            return Refusal{QString::fromUtf8(number.message), number.field};
        if (*value < 0)
            return Refusal{QString::fromUtf8(number.what) +
                               QStringLiteral(" nie może być ujemna - Popraw !"),
                           number.field};
        if (*value > number.largest)
            return Refusal{
                QString::fromUtf8(number.what) + QStringLiteral(" nie może przekraczać ") +
                    QString::fromUtf8(number.unit) + QStringLiteral(" na 100 g - Popraw !"),
                number.field};
        values << Numbers::toStored(*value);
    }
    const std::optional<bool> taken =
        NamedTable::nameTaken(database, table, values.first().toString(), editedId);
    if (!taken)
        return failure(QStringLiteral("sprawdzić nazwy produktu"), database);
    if (*taken)
        return Refusal{duplicateRefusal, nameField};
    if (!NamedTable::store(database, table, valueColumns, values, editedId))
        return failure(QStringLiteral("zapisać produktu"), database);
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
        QString reason;
        if (!insert) {
            reason = QStringLiteral("Wiersz nie jest poleceniem INSERT INTO K_WartoscEnerg z "
                                    "wartościami (nazwa, energia, białko, tłuszcz, węglowodany).");
        } else {
            Database::Transaction step(database);
            if (!step.isActive() ||
                !NamedTable::store(database, table, insert->columns, insert->values,
                                   std::nullopt) ||
                !step.commit())
                reason = database.lastError();
        }
        if (reason.isEmpty()) {
            ++result.imported;
        } else {
            ++result.failed;
            prompter.notify(importFailure(reason, lineNumber), MessageKind::Default,
                            Alignment::Center);
        }
    }
    if (!transaction.commit())
        return ImportResult{0, result.imported + result.failed};
    return result;
}

std::optional<ImportResult> importIfEmpty(Database &database, const QStringList &folders,
                                          Prompter &prompter)
{
    // The allergen suggestions go by food name and come with the program: an older file gains
    // them beside a table it filled long ago.
    if (!FoodAllergens::fillIfEmpty(database))
        return std::nullopt;
    const QVariant count = database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_WartoscEnerg"));
    if (!count.isValid())
        return std::nullopt;
    if (count.toInt() > 0)
        return ImportResult{};
    for (const QString &folder : folders) {
        const QString path = findFileIgnoringCase(folder, fileName);
        if (!path.isEmpty())
            return importFile(database, path, prompter);
    }
    return ImportResult{};
}

} // namespace NutritionTable
