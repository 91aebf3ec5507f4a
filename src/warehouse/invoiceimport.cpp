#include "warehouse/invoiceimport.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "settings/suppliernips.h"
#include "settings/suppliers.h"
#include "warehouse/delivery.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/productcatalogue.h"

#include <QHash>

namespace InvoiceImport {
namespace {

using EInvoice::Fixed;
using EInvoice::Wide;
using EInvoice::fixedOne;

const QString writeWhat = QStringLiteral("wprowadzić faktury do magazynu");
const QString readWhat = QStringLiteral("odczytać danych do faktury");

Fixed times(Fixed a, Fixed b)
{
    const Wide product = Wide(a) * b;
    const Wide half = fixedOne / 2;
    return static_cast<Fixed>(product >= 0 ? (product + half) / fixedOne
                                           : -((-product + half) / fixedOne));
}

// A factor as the database keeps it (a float), as the decimal it stands for.
Fixed factorOf(float stored)
{
    return EInvoice::parseDecimal(
               Numbers::plainText(stored).replace(QLatin1Char(','), QLatin1Char('.')))
        .value_or(fixedOne);
}

float storedFactor(Fixed factor)
{
    return Numbers::parse(InvoiceValues::fixedText(factor)).value_or(1.0f);
}

// Units written alike: "szt." and "SZT" are the same unit, "kg" and "g" are not.
bool sameUnit(const QString &a, const QString &b)
{
    const auto plain = [](QString unit) {
        unit = unit.trimmed();
        while (unit.endsWith(QLatin1Char('.')))
            unit.chop(1);
        return unit.toLower();
    };
    return plain(a) == plain(b);
}

std::optional<bool> takenBefore(Database &database, int supplierId, const QString &number)
{
    const QVariant count = database.scalar(
        QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie WHERE IDD=? AND Dokument=? AND Indeks=?"),
        {supplierId, number.left(20), QStringLiteral("P")});
    if (!count.isValid())
        return std::nullopt;
    return count.toInt() > 0;
}

QString lineLabel(const EInvoice::Line &line)
{
    return QStringLiteral("Pozycja ") + QString::number(line.number) + QStringLiteral(" (") +
           line.name.left(50) + QLatin1Char(')');
}

} // namespace

QString Line::quantityText() const
{
    return InvoiceValues::fixedText(times(invoiceLine.quantity.value_or(0), target.factor));
}

float Line::quantity() const
{
    return Delivery::keptByValue(Numbers::parse(quantityText()).value_or(0), 0).quantity;
}

float Line::price() const
{
    return Delivery::keptByValue(
               Numbers::parse(quantityText()).value_or(0),
               Numbers::parse(InvoiceValues::groszyText(value.groszy)).value_or(0))
        .price;
}

float Line::keptValue() const
{
    return Delivery::keptByValue(
               1, Numbers::parse(InvoiceValues::groszyText(value.groszy)).value_or(0))
        .value;
}

QStringList Prepared::unmatched() const
{
    QStringList texts;
    if (!supplierId)
        texts << QStringLiteral("Dostawca: ") + invoice.sellerName + QStringLiteral(" (NIP ") +
                     invoice.sellerNip + QLatin1Char(')');
    for (const Line &line : lines) {
        if (!line.target.isSet())
            texts << lineLabel(line.invoiceLine) + QStringLiteral(": ") +
                         InvoiceValues::fixedText(line.invoiceLine.quantity.value_or(0)) +
                         QLatin1Char(' ') + line.invoiceLine.unit;
    }
    return texts;
}

ListLayout<Line> lineLayout()
{
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto matched = [](const Line &line, QString text) {
        return line.target.isSet() ? text : QString();
    };
    ListLayout<Line> layout;
    layout.columns = {
        {QStringLiteral("Lp"), 500, right, {}},
        {QStringLiteral("Pozycja faktury"), 3200, left,
         [](const Line &l) { return l.invoiceLine.name; }},
        {QStringLiteral("Ilość"), 900, right,
         [](const Line &l) {
             return InvoiceValues::fixedText(l.invoiceLine.quantity.value_or(0));
         }},
        {QStringLiteral("J.m."), 700, left, [](const Line &l) { return l.invoiceLine.unit; }},
        {QStringLiteral("Produkt w magazynie"), 2800, left,
         [](const Line &l) {
             if (!l.target.isSet())
                 return QStringLiteral("? (wskaż produkt)");
             return l.target.productId ? l.target.name : l.target.name + QStringLiteral(" (nowy)");
         }},
        {QStringLiteral("Przelicznik"), 1000, right,
         [matched](const Line &l) {
             return matched(l, InvoiceValues::fixedText(l.target.factor));
         }},
        {QStringLiteral("Ilość w mag."), 1100, right,
         [matched](const Line &l) {
             return matched(l, Numbers::format(l.quantity(), Numbers::Format::Grouped2) +
                                   QLatin1Char(' ') + l.target.unit);
         }},
        {QStringLiteral("Cena brutto"), 1100, right,
         [matched](const Line &l) {
             return matched(l, Numbers::format(l.price(), Numbers::Format::Grouped2));
         }},
        {QStringLiteral("Wartość brutto"), 1200, right,
         [](const Line &l) {
             return Numbers::format(Numbers::fromGroszy(l.value.groszy), Numbers::Format::Grouped2);
         }},
        {QStringLiteral("Uwagi"), 3000, left, [](const Line &l) { return l.value.remark; }},
    };
    layout.key = [](const Line &l) { return l.invoiceLine.number; };
    layout.background = [](const Line &l) {
        return l.target.isSet() ? QColor() : QColor(255, 200, 200);
    };
    return layout;
}

long long Prepared::totalGroszy() const
{
    long long sum = 0;
    for (const Line &line : lines)
        sum += line.value.groszy;
    return sum;
}

std::variant<Refusal, Prepared> prepare(Database &database, const EInvoice::Invoice &invoice)
{
    const std::variant<QString, QList<InvoiceValues::Value>> values =
        InvoiceValues::lineValues(invoice);
    if (const QString *refusal = std::get_if<QString>(&values))
        return Refusal{*refusal, QString()};

    Prepared prepared;
    prepared.invoice = invoice;
    bool read = false;
    prepared.supplierId = SupplierNips::supplierOf(database, invoice.sellerNip, &read);
    if (!read)
        return failure(readWhat, database);
    const std::optional<QList<Suppliers::Supplier>> suppliers = Suppliers::list(database);
    if (!suppliers)
        return failure(Suppliers::readWhat, database);
    for (const Suppliers::Supplier &supplier : *suppliers) {
        const bool byNip = prepared.supplierId && *prepared.supplierId == supplier.id;
        const bool byName =
            !prepared.supplierId && supplier.name == invoice.sellerName.left(Suppliers::nameLength);
        if (byNip || byName) {
            prepared.supplierId = supplier.id;
            prepared.supplierName = supplier.name;
            break;
        }
    }
    if (prepared.supplierId) {
        const std::optional<bool> taken =
            takenBefore(database, *prepared.supplierId, invoice.number);
        if (!taken)
            return failure(readWhat, database);
        prepared.takenBefore = *taken;
    }

    // Every pair remembered for this seller and every product, each with one query.
    struct Known
    {
        int id = 0;
        QString name, unit;
        Fixed factor = fixedOne;
    };
    QHash<QString, Known> remembered;
    std::optional<QSqlQuery> pairs = database.select(
        QStringLiteral("SELECT t.Nazwa, t.IDP, t.Przelicznik, m.Nazwa, m.Jednostka FROM "
                       "K_DostawcyTowary t JOIN K_Magazyn m ON m.ID = t.IDP WHERE t.NIP=? "
                       "ORDER BY t.ID"),
        {invoice.sellerNip});
    if (!pairs)
        return failure(readWhat, database);
    while (pairs->next())
        remembered.insert(pairs->value(0).toString(),
                          Known{pairs->value(1).toInt(), pairs->value(3).toString(),
                                pairs->value(4).toString(),
                                factorOf(Numbers::fromStored(pairs->value(2)))});
    if (database.readFailed(*pairs))
        return failure(readWhat, database);
    QHash<QString, Known> products;
    std::optional<QSqlQuery> named = database.select(
        QStringLiteral("SELECT ID, Nazwa, Jednostka FROM K_Magazyn ORDER BY ID DESC"));
    if (!named)
        return failure(readWhat, database);
    // The lowest key of a name comes last and stays, as a delivery finds it.
    while (named->next())
        products.insert(named->value(1).toString(),
                        Known{named->value(0).toInt(), named->value(1).toString(),
                              named->value(2).toString(), fixedOne});
    if (database.readFailed(*named))
        return failure(readWhat, database);

    const QList<InvoiceValues::Value> &lineValues = std::get<QList<InvoiceValues::Value>>(values);
    for (int i = 0; i < invoice.lines.size(); ++i) {
        Line line;
        line.invoiceLine = invoice.lines.at(i);
        line.value = lineValues.at(i);
        const auto pair = remembered.constFind(line.invoiceLine.name);
        if (pair != remembered.constEnd()) {
            line.target = Target{pair->id, pair->name, pair->unit, pair->factor};
            line.remembered = true;
        } else {
            const auto product =
                products.constFind(FieldBounds::keptText(line.invoiceLine.name, 50));
            // A product of the same name counts only in the line's unit: nothing converts
            // a "szt." of the invoice into the product's kilograms unasked.
            if (product != products.constEnd() && sameUnit(product->unit, line.invoiceLine.unit))
                line.target = Target{product->id, product->name, product->unit, fixedOne};
        }
        prepared.lines << line;
    }
    return prepared;
}

std::optional<Refusal> chooseSupplier(Database &database, Prepared &prepared, int supplierId)
{
    const std::optional<Suppliers::Entry> entry = Suppliers::entryOf(database, supplierId);
    if (!entry)
        return failure(Suppliers::readWhat, database);
    const std::optional<bool> taken = takenBefore(database, supplierId, prepared.invoice.number);
    if (!taken)
        return failure(readWhat, database);
    prepared.supplierId = supplierId;
    prepared.supplierName = entry->name;
    prepared.takenBefore = *taken;
    return std::nullopt;
}

std::optional<Refusal> chooseProduct(Prepared &prepared, int line, const Target &target,
                                     const QString &factor)
{
    QString written = factor.trimmed();
    written.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<Fixed> parsed = EInvoice::parseDecimal(written);
    if (!parsed || *parsed <= 0 || !FieldBounds::fits(factor, FieldBounds::factor))
        return Refusal{QStringLiteral("PRZELICZNIK jednostki musi być liczbą większą od zera "
                                      "i mniejszą od 1 000 - Popraw !"),
                       QStringLiteral("unitFactorField")};
    Line &chosen = prepared.lines[line];
    chosen.target = target;
    chosen.target.factor = *parsed;
    chosen.remembered = false;
    return std::nullopt;
}

std::variant<Refusal, Taken> takeIn(Database &database, const Prepared &prepared, bool again)
{
    if (!prepared.supplierId)
        return Refusal{QStringLiteral("Nie wskazano dostawcy faktury - Przerywam !"), QString()};
    for (const Line &line : prepared.lines) {
        if (!line.target.isSet())
            return Refusal{lineLabel(line.invoiceLine) +
                               QStringLiteral(" nie ma wskazanego produktu - Przerywam !"),
                           QString()};
    }
    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return failure(writeWhat, database);
    const std::optional<bool> taken =
        takenBefore(database, *prepared.supplierId, prepared.invoice.number);
    if (!taken)
        return failure(writeWhat, database);
    if (*taken && !again)
        return Refusal{takenBeforeQuestion, QString()};
    bool read = false;
    const std::optional<int> known =
        SupplierNips::supplierOf(database, prepared.invoice.sellerNip, &read);
    if (!read ||
        (known != prepared.supplierId &&
         !SupplierNips::remember(database, prepared.invoice.sellerNip, *prepared.supplierId)))
        return failure(writeWhat, database);

    Taken result;
    const QString date = Dates::toText(prepared.invoice.deliveryDate());
    for (const Line &line : prepared.lines) {
        Delivery::Input input;
        input.supplierId = prepared.supplierId;
        input.document = prepared.invoice.number;
        input.date = date;
        input.name = line.target.name;
        input.unit = line.target.unit;
        input.quantity = line.quantityText();
        input.value = InvoiceValues::groszyText(line.value.groszy);
        input.discount = QStringLiteral("0");
        input.remark = line.value.remark;
        if (line.target.productId) {
            const std::optional<ProductCatalogue::Product> product =
                ProductCatalogue::product(database, *line.target.productId);
            if (!product)
                return Refusal{
                    lineLabel(line.invoiceLine) +
                        QStringLiteral(": produktu nie ma już w magazynie - Przerywam !"),
                    QString()};
            // The product keeps its nutrition pattern, as when the dialog picks it.
            input.name = product->name;
            input.unit = product->unit;
            input.patternId = product->patternId;
            if (product->patternId)
                input.factor = Numbers::plainText(product->factor.value_or(0));
        }
        const std::variant<Refusal, Delivery::Recorded> recorded =
            Delivery::record(database, input);
        if (const Refusal *refusal = std::get_if<Refusal>(&recorded))
            return Refusal{lineLabel(line.invoiceLine) + QStringLiteral(": ") + refusal->message,
                           QString()};
        const int productId = std::get<Delivery::Recorded>(recorded).productId;
        result.productIds << productId;
        if (line.remembered)
            continue;
        if (!database.exec(QStringLiteral("DELETE FROM K_DostawcyTowary WHERE NIP=? AND Nazwa=?"),
                           {prepared.invoice.sellerNip, line.invoiceLine.name}) ||
            !database.exec(QStringLiteral("INSERT INTO K_DostawcyTowary (NIP, Nazwa, IDP, "
                                          "Przelicznik) VALUES (?, ?, ?, ?)"),
                           {prepared.invoice.sellerNip, line.invoiceLine.name, productId,
                            Numbers::toStored(storedFactor(line.target.factor))}))
            return failure(writeWhat, database);
    }
    if (!transaction.commit())
        return failure(writeWhat, database);
    return result;
}

} // namespace InvoiceImport
