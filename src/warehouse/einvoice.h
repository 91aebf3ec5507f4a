#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

class QIODevice;

// A structured e-invoice of the national e-invoice system (`Faktura` of the FA(3) schema, or of
// FA(2), which differs from it only in its namespace where this program reads it), as far as a
// delivery needs it: the seller, the number, the dates, the total and the lines.
namespace EInvoice {

inline const QString fa3Namespace = QStringLiteral("http://crd.gov.pl/wzor/2025/06/25/13775/");
inline const QString fa2Namespace = QStringLiteral("http://crd.gov.pl/wzor/2023/06/29/12648/");

// A decimal figure exactly as the file writes it, in hundred-millionths: the schema gives
// quantities 6 decimals and unit prices 8, and no float may blur a grosz on the way.
using Fixed = long long;
// Twice a fixed-point figure's width, so that a product of two never overflows.
__extension__ typedef __int128 Wide;
inline constexpr Fixed fixedOne = 100000000;
// An XML decimal ("12", "-0.5", "1234.56789"): a sign, digits, a point, at most 8 decimals and
// no locale; nothing for any other text or a figure too large to be an invoice's.
std::optional<Fixed> parseDecimal(const QString &text);

struct Line
{
    int number = 0;                  // 1, 2, ... in the order of the file
    QString name;                    // `P_7`
    QString unit;                    // `P_8A`
    std::optional<Fixed> quantity;   // `P_8B`
    std::optional<Fixed> netPrice;   // `P_9A`
    std::optional<Fixed> grossPrice; // `P_9B`
    std::optional<Fixed> netValue;   // `P_11`
    std::optional<Fixed> grossValue; // `P_11A`
    QString rate;                    // `P_12` as written: "23", "8", "zw", "np I", ...
};

struct Invoice
{
    QString sellerNip;  // `Podmiot1/DaneIdentyfikacyjne/NIP`, digits only
    QString sellerName; // `Podmiot1/DaneIdentyfikacyjne/Nazwa`
    QString number;     // `P_2`
    QDate issued;       // `P_1`
    QDate delivered;    // `P_6`; invalid when the invoice gives none
    Fixed total = 0;    // `P_15`, the gross total
    QList<Line> lines;  // `FaWiersz`

    // The day the goods came in: the delivery date, else the issue date.
    QDate deliveryDate() const { return delivered.isValid() ? delivered : issued; }
};

// The largest file taken for an invoice; the system itself takes none above a few megabytes.
inline constexpr qint64 maxFileSize = 10 * 1024 * 1024;

// The invoice, or the message saying why the text is not one this program takes (not XML, a
// document type declaration, another schema, a missing element named, a currency other than
// PLN, a correction). Entities declared in the file are never expanded: a declaration refuses it.
std::variant<QString, Invoice> read(QIODevice &device);
std::variant<QString, Invoice> readFile(const QString &path);

// The VAT rate of `P_12` in percent ("zw", "np", "oo" and the 0 % forms count 0); nothing for a
// text that is no rate of the schema.
std::optional<int> ratePercent(const QString &rate);

} // namespace EInvoice
