#include "warehouse/deliverycorrection.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/stockledger.h"

namespace DeliveryCorrection {
namespace {

Refusal refuse(const char *message, const QString &field)
{
    return Refusal{QString::fromUtf8(message), field};
}

QString plain2(float figure)
{
    return Numbers::format(figure, Numbers::Format::Plain2);
}

} // namespace

std::variant<std::monostate, Refusal, DeliveryLine> newestDelivery(Database &database,
                                                                   int productId)
{
    std::optional<QSqlQuery> row = database.select(
        QStringLiteral("SELECT ID, Indeks, IDD, Dokument, Data, Ilosc, Cena, Wartosc FROM "
                       "K_Przyjmie WHERE IDP=? ORDER BY ID DESC LIMIT 1"),
        {productId});
    if (!row)
        return failure(QStringLiteral("odczytać kartoteki produktu"), database);
    if (!row->next())
        return std::monostate();
    if (row->value(1).toString() != StockLedger::delivery)
        return refuse("Nie można poprawić ilości lub ceny po pobraniu z magazynu - Przerywam!",
                      QString());
    DeliveryLine line;
    line.id = row->value(0).toInt();
    line.productId = productId;
    if (!row->value(2).isNull() && row->value(2).toInt() != 0)
        line.supplierId = row->value(2).toInt();
    line.document = row->value(3).toString();
    line.date = row->value(4).toString();
    line.quantity = Numbers::fromStored(row->value(5));
    line.price = Numbers::fromStored(row->value(6));
    line.value =
        StockLedger::movementValue(StockLedger::delivery, line.quantity, line.price, row->value(7));
    return line;
}

Presets presets(const DeliveryLine &line)
{
    // Every digit kept and no grouping blanks, so that an untouched figure saves as it was.
    return {Numbers::plainText(line.quantity), Numbers::plainText(line.price),
            Numbers::plainText(Numbers::roundTo(line.value, 3))};
}

std::optional<Consistency> consistency(const QString &quantityText, const QString &priceText,
                                       const QString &valueText)
{
    const std::optional<float> quantity = Numbers::parse(quantityText);
    const std::optional<float> price = Numbers::parse(priceText);
    const std::optional<float> value = Numbers::parse(valueText);
    if (!quantity || !price || !value)
        return std::nullopt;
    Consistency shown;
    shown.price = *quantity == 0 ? QString() : plain2(Numbers::roundTo(*value / *quantity, 2));
    shown.value = plain2(Numbers::roundTo(*quantity * *price, 2));
    // Compared as figures at 2 decimals: "2,5" and "2,50" are the same price. Figures that
    // agree as the program keeps them (the value to 3 decimals of quantity x price, or the price
    // to 5 of value / quantity) are no conflict, however small the quantity.
    const bool kept =
        Numbers::roundTo(*quantity * *price, 3) == Numbers::roundTo(*value, 3) ||
        (*quantity != 0 && Numbers::roundTo(*value / *quantity, 5) == Numbers::roundTo(*price, 5));
    shown.conflict = !kept && (shown.price != plain2(*price) || shown.value != plain2(*value));
    return shown;
}

std::optional<Refusal> save(Database &database, const DeliveryLine &line, const Input &input)
{
    const QString document = input.document.left(20);
    if (document.trimmed().isEmpty())
        return refuse("Nie wprowadzono DOKUMENTU ZAKUPU - Popraw !", documentField);
    const QDate date = Dates::parseTyped(input.date);
    if (!date.isValid())
        return refuse(
            "Niepoprawnie wprowadzaona DATA, obowiązujący format to: RRRR-MM-DD - Popraw !",
            dateField);
    const std::optional<float> quantity = Numbers::parse(input.quantity);
    if (!quantity)
        return refuse("Nie wprowadzono ILOŚCI - Popraw !", quantityField);
    // The price is the value divided by the quantity, and a delivery receives something.
    if (Numbers::roundTo(*quantity, 3) <= 0)
        return refuse("ILOŚĆ musi być większa od zera - Popraw !", quantityField);
    if (!FieldBounds::fits(input.quantity, FieldBounds::deliveryQuantity))
        return FieldBounds::tooLarge("ILOŚĆ", FieldBounds::deliveryQuantity, quantityField);

    const bool priceGiven = !input.price.trimmed().isEmpty();
    const bool valueGiven = !input.value.trimmed().isEmpty();
    if (priceGiven && valueGiven)
        return refuse("Program wymaga podania albo CENY jednostkowej, albo WARTOŚCI!\r"
                      "Wprowadź tylko jedną z informacji!",
                      priceField);
    if (!priceGiven && !valueGiven)
        return refuse("Przynajmniej jedno z pól (CENA JEDNOSTKOWA lub WARTOŚĆ) musi być wypełnione "
                      "- Popraw !",
                      priceField);
    const float q = Numbers::roundTo(*quantity, 3);
    float price = 0;
    float value = 0;
    if (priceGiven) {
        const std::optional<float> typed = Numbers::parse(input.price);
        if (!typed)
            return refuse("Nie wprowadzono CENY JEDNOSTKOWEJ - Popraw !", priceField);
        if (*typed < 0)
            return refuse("CENA JEDNOSTKOWA nie może być ujemna - Popraw !", priceField);
        if (!FieldBounds::withinBound(*typed, FieldBounds::deliveryPrice))
            return FieldBounds::tooLarge("CENA JEDNOSTKOWA", FieldBounds::deliveryPrice,
                                         priceField);
        if (!FieldBounds::fits(input.price, FieldBounds::deliveryPrice))
            return refuse(
                "CENA JEDNOSTKOWA tej wielkości nie może mieć tylu cyfr po przecinku - Popraw !",
                priceField);
        price = Numbers::roundTo(*typed, 5);
        value = Numbers::roundTo(q * *typed, 3);
    } else {
        const std::optional<float> typed = Numbers::parse(input.value);
        if (!typed)
            return refuse("Nie wprowadzono WARTOŚCI - Popraw !", valueField);
        if (*typed < 0)
            return refuse("WARTOŚĆ nie może być ujemna - Popraw !", valueField);
        if (!FieldBounds::fits(input.value, FieldBounds::deliveryValue))
            return FieldBounds::tooLarge("WARTOŚĆ", FieldBounds::deliveryValue, valueField);
        price = Numbers::roundTo(*typed / q, 5);
        value = Numbers::roundTo(*typed, 3);
    }
    // The figure worked out from the other must be kept as exactly as a typed one.
    if (!FieldBounds::withinBound(value, FieldBounds::deliveryValue))
        return FieldBounds::tooLarge("WARTOŚĆ pozycji (ILOŚĆ x CENA JEDNOSTKOWA)",
                                     FieldBounds::deliveryValue, priceField);
    if (!FieldBounds::withinBound(price, FieldBounds::deliveryPrice))
        return FieldBounds::tooLarge("CENA JEDNOSTKOWA (WARTOŚĆ / ILOŚĆ)",
                                     FieldBounds::deliveryPrice, valueField);

    StockLedger::Movement rewritten;
    rewritten.productId = line.productId;
    rewritten.supplierId = input.supplierId ? QVariant(*input.supplierId) : QVariant();
    rewritten.document = document;
    rewritten.date = Dates::toText(date);
    rewritten.quantity = q;
    rewritten.price = price;
    rewritten.kind = StockLedger::delivery;
    rewritten.value = Numbers::toStored(value);
    if (!StockLedger::rewriteDelivery(database, line.id, rewritten))
        return failure(QStringLiteral("poprawić elementu dostawy"), database);
    return std::nullopt;
}

std::optional<Refusal> renameRefusal(const QString &document)
{
    if (!document.startsWith(QStringLiteral("WZ")))
        return refuse("By zmienić WZ na VAT, zaznacz dostawę przyjętą przez dokument WZ.",
                      QString());
    return std::nullopt;
}

std::optional<Refusal> renameNote(Database &database, const QString &note, const QString &invoice)
{
    if (std::optional<Refusal> refusal = renameRefusal(note))
        return refusal;
    // The number is kept at the column's width, as a delivery keeps it.
    const QString number = invoice.left(20);
    if (number.trimmed().isEmpty())
        return refuse("Nie wprowadzono oznaczenia dokumentu - Popraw !", newDocumentField);
    if (!database.exec(
            QStringLiteral("UPDATE K_Przyjmie SET Dokument=? WHERE Dokument=? AND Indeks=?"),
            {number, note, StockLedger::delivery}))
        return failure(QStringLiteral("zmienić WZ na VAT"), database);
    return std::nullopt;
}

} // namespace DeliveryCorrection
