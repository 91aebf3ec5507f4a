#include "warehouse/delivery.h"

#include "core/database.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "warehouse/fieldbounds.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/stockledger.h"

#include <algorithm>

namespace Delivery {
namespace {

Refusal refuse(const char *message, const QString &field)
{
    return Refusal{QString::fromUtf8(message), field};
}

QVariant nullable(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

std::variant<Refusal, Recorded> record(Database &database, const Input &typed)
{
    // Name and unit are kept at their column widths, and found as they are kept.
    Input input = typed;
    input.name = FieldBounds::keptText(typed.name, 50);
    input.unit = FieldBounds::keptText(typed.unit, 10);
    Recorded line;
    line.document = input.document.trimmed().isEmpty() ? QString() : input.document.left(20);
    if (line.document.isEmpty()) {
        if (!input.supplierId)
            return refuse("Nie wprowadzono DOKUMENTU ZAKUPU.\r"
                          "Automatyczne WZ może być wystawione tylko przy zdefiniowanym dostawcy.\r"
                          "Wprwadź oznaczenie dokumentu lub zdefiniuj dostawcę !",
                          documentField);
        line.document = QStringLiteral("WZ") + QString::number(*input.supplierId);
    }
    const QDate date = Dates::parseTyped(input.date);
    if (!date.isValid())
        return refuse(
            "Niepoprawnie wprowadzaona DATA, obowiązujący format to: RRRR-MM-DD - Popraw !",
            dateField);
    line.date = Dates::toText(date);
    if (input.name.isEmpty())
        return refuse("Nie wprowadzono NAZWY TOWARU - Popraw !", nameField);
    if (input.unit.isEmpty())
        return refuse("Nie wprowadzono JEDNOSTKI - Popraw !", unitField);
    const std::optional<float> quantity = Numbers::parse(input.quantity);
    if (!quantity)
        return refuse("ILOŚCI nie jest liczbą - Popraw !", quantityField);
    // A price comes from dividing the value by the quantity: nothing or less cannot be
    // received, also when the quantity vanishes at the 3 decimals it is kept to.
    if (Numbers::roundTo(*quantity, 3) <= 0)
        return refuse("ILOŚĆ musi być większa od zera - Popraw !", quantityField);
    if (!FieldBounds::fits(input.quantity, FieldBounds::deliveryQuantity))
        return FieldBounds::tooLarge("ILOŚĆ", FieldBounds::deliveryQuantity, quantityField);

    const bool priceGiven = !input.price.trimmed().isEmpty();
    const bool valueGiven = !input.value.trimmed().isEmpty();
    std::optional<float> price;
    std::optional<float> value;
    if (priceGiven && valueGiven)
        return refuse("Program wymaga podania albo CENY jednostkowej, albo WARTOŚCI - Popraw !",
                      priceField);
    if (!priceGiven && !valueGiven)
        return refuse("Przynajmniej jedno z pól (CENA JEDNOSTKOWA lub WARTOŚĆ) musi być wypełnione "
                      "- Popraw !",
                      priceField);
    if (priceGiven) {
        price = Numbers::parse(input.price);
        if (!price)
            return refuse("CENA JEDNOSTKOWA nie jest liczbą - Popraw !", priceField);
        // Nothing paid is a free delivery; less than nothing would be a sale.
        if (*price < 0)
            return refuse("CENA JEDNOSTKOWA nie może być ujemna - Popraw !", priceField);
        if (!FieldBounds::withinBound(*price, FieldBounds::deliveryPrice))
            return FieldBounds::tooLarge("CENA JEDNOSTKOWA", FieldBounds::deliveryPrice,
                                         priceField);
        // Five decimals are kept only below 128, four below 1 024: grosze always are.
        if (!FieldBounds::fits(input.price, FieldBounds::deliveryPrice))
            return refuse(
                "CENA JEDNOSTKOWA tej wielkości nie może mieć tylu cyfr po przecinku - Popraw !",
                priceField);
    } else {
        value = Numbers::parse(input.value);
        if (!value)
            return refuse("WARTOŚĆ nie jest liczbą - Popraw !", valueField);
        if (*value < 0)
            return refuse("WARTOŚĆ nie może być ujemna - Popraw !", valueField);
        if (!FieldBounds::fits(input.value, FieldBounds::deliveryValue))
            return FieldBounds::tooLarge("WARTOŚĆ", FieldBounds::deliveryValue, valueField);
    }
    const std::optional<float> discount = Numbers::parse(input.discount);
    if (!discount)
        return refuse("RABAT nie jest liczbą - Popraw !", discountField);
    if (*discount < 0 || *discount > 100)
        return refuse("RABAT musi wynosić od 0 do 100 % - Popraw !", discountField);

    const std::optional<ProductCatalogue::Product> existing =
        ProductCatalogue::productNamed(database, input.name);
    if (existing && existing->unit != input.unit)
        return refuse(
            "Próbujesz wprowadzić na magazyn towar, który już w nim jest, ale z inna jednostką.\r"
            "Program nie przelicza jednostek, więc taka sytuacja jest niedopuszczalna.\r"
            "Zmień nazwę towaru lub wprowadź poprawną jednostkę - Przerywam!",
            nameField);
    QVariant factor;
    if (input.patternId) {
        const std::optional<float> parsed = Numbers::parse(input.factor);
        if (!parsed)
            return refuse("PRZELICZNIK nie jest liczbą - Popraw !", factorField);
        if (!FieldBounds::fits(input.factor, FieldBounds::factor))
            return Refusal{ProductCatalogue::factorOutOfBound(), factorField};
        factor = Numbers::toStored(*parsed);
    }

    // The discount lowers whichever of price and value was typed; the other follows.
    const float keep = 1.0f - *discount / 100.0f;
    line.quantity = Numbers::roundTo(*quantity, 3);
    if (price) {
        line.price = Numbers::roundTo(Numbers::roundTo(*price, 5) * keep, 5);
        line.value = Numbers::roundTo(line.quantity * line.price, 3);
    } else {
        const Kept kept = keptByValue(line.quantity, Numbers::roundTo(*value, 3) * keep);
        line.value = kept.value;
        line.price = kept.price;
    }
    // The figure worked out from the other must be kept as exactly as a typed one.
    if (!FieldBounds::withinBound(line.value, FieldBounds::deliveryValue))
        return FieldBounds::tooLarge("WARTOŚĆ pozycji (ILOŚĆ x CENA JEDNOSTKOWA)",
                                     FieldBounds::deliveryValue, priceField);
    if (!FieldBounds::withinBound(line.price, FieldBounds::deliveryPrice))
        return FieldBounds::tooLarge("CENA JEDNOSTKOWA (WARTOŚĆ / ILOŚĆ)",
                                     FieldBounds::deliveryPrice, valueField);

    Database::Transaction transaction(database);
    if (!transaction.isActive())
        return failure(QStringLiteral("zapisać dostawy"), database);
    if (existing) {
        line.productId = existing->id;
    } else {
        if (!database.exec(
                QStringLiteral(
                    "INSERT INTO K_Magazyn (Nazwa, Jednostka, Stan, Wartosc, Round, LastCena) "
                    "VALUES (?, ?, 0, 0, 0, 0)"),
                {input.name, input.unit}))
            return failure(QStringLiteral("zapisać dostawy"), database);
        line.productId = database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
        line.newProduct = true;
        if (input.allergens.checked &&
            !ProductAllergens::write(database, line.productId, input.allergens))
            return failure(QStringLiteral("zapisać dostawy"), database);
    }
    // A product keeps the step it is issued in (a new one starts at whole units) unless the
    // line names another.
    const int round = std::clamp(input.round.value_or(existing ? existing->round : 0), 0, maxRound);
    const bool written =
        database.exec(
            QStringLiteral("UPDATE K_Magazyn SET IDE=?, Przelicznik=?, IDD=?, Round=?, LastCena=? "
                           "WHERE ID=?"),
            {nullable(input.patternId), factor, nullable(input.supplierId), round,
             Numbers::toStored(line.price), line.productId}) &&
        StockLedger::record(database,
                            {line.productId, nullable(input.supplierId), QVariant(), line.document,
                             line.date, line.quantity, line.price, StockLedger::delivery,
                             input.remark.isEmpty() ? QVariant() : QVariant(input.remark),
                             Numbers::toStored(line.value)})
            .has_value();
    if (!written || !transaction.commit())
        return failure(QStringLiteral("zapisać dostawy"), database);
    return line;
}

Kept keptByValue(float quantity, float value)
{
    Kept kept;
    kept.quantity = Numbers::roundTo(quantity, 3);
    kept.value = Numbers::roundTo(value, 3);
    kept.price = Numbers::roundTo(kept.value / kept.quantity, 5);
    return kept;
}

} // namespace Delivery
