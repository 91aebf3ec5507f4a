#pragma once

#include "warehouse/einvoice.h"

#include <QString>
#include <QStringList>

// Invoice files written for the tests, in the shape of the FA(3) schema: the seller, the buyer
// (a kindergarten, whose NIP and name must never be taken for the seller's), the invoice fields
// and the lines.
namespace InvoiceTexts {

inline const QString sellerNip = QStringLiteral("5260001246");
inline const QString sellerName = QStringLiteral("Hurtownia Spożywcza \"Łąka\" Sp. z o.o.");

// One `FaWiersz` from its elements, given as name and text pairs in the order of the schema.
inline QString line(int number, const QList<QPair<QString, QString>> &fields)
{
    QString text = QStringLiteral("<FaWiersz><NrWierszaFa>%1</NrWierszaFa>").arg(number);
    for (const auto &[name, value] : fields)
        text += QStringLiteral("<%1>%2</%1>").arg(name, value);
    return text + QStringLiteral("</FaWiersz>");
}

// A line with a name, unit, quantity, gross unit price and gross value.
inline QString grossLine(int number, const QString &name, const QString &unit,
                         const QString &quantity, const QString &grossPrice,
                         const QString &grossValue, const QString &rate = QStringLiteral("8"))
{
    return line(number, {{QStringLiteral("P_7"), name},
                         {QStringLiteral("P_8A"), unit},
                         {QStringLiteral("P_8B"), quantity},
                         {QStringLiteral("P_9B"), grossPrice},
                         {QStringLiteral("P_11A"), grossValue},
                         {QStringLiteral("P_12"), rate}});
}

struct Header
{
    QString ns = EInvoice::fa3Namespace;
    QString nip = sellerNip;
    QString name = sellerName;
    QString currency = QStringLiteral("PLN");
    QString issued = QStringLiteral("2026-03-02");
    QString number = QStringLiteral("FV 12/03/2026");
    QString delivered = QStringLiteral("2026-03-01");
    QString kind = QStringLiteral("VAT");
};

inline QString invoice(const QString &lines, const QString &total, const Header &header = {})
{
    const auto element = [](const char *name, const QString &value) {
        return value.isNull() ? QString()
                              : QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value);
    };
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Faktura xmlns=\"") +
           header.ns +
           QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                          "<Naglowek><KodFormularza kodSystemowy=\"FA (3)\" "
                          "wersjaSchemy=\"1-0E\">FA</KodFormularza>"
                          "<WariantFormularza>3</WariantFormularza>"
                          "<DataWytworzeniaFa>2026-03-02T10:00:00Z</DataWytworzeniaFa>"
                          "<SystemInfo>Program sprzedawcy</SystemInfo></Naglowek>\n"
                          "<Podmiot1><DaneIdentyfikacyjne>") +
           element("NIP", header.nip) + element("Nazwa", header.name) +
           QStringLiteral("</DaneIdentyfikacyjne><Adres><KodKraju>PL</KodKraju>"
                          "<AdresL1>ul. Polna 1, 00-001 Warszawa</AdresL1></Adres></Podmiot1>\n"
                          "<Podmiot2><DaneIdentyfikacyjne><NIP>1130000000</NIP>"
                          "<Nazwa>Przedszkole Miejskie nr 5</Nazwa></DaneIdentyfikacyjne>"
                          "<JST>2</JST><GV>2</GV></Podmiot2>\n<Fa>") +
           element("KodWaluty", header.currency) + element("P_1", header.issued) +
           element("P_2", header.number) + element("P_6", header.delivered) +
           QStringLiteral("<P_13_2>0</P_13_2>") + element("P_15", total) +
           QStringLiteral("<Adnotacje><P_16>2</P_16><P_17>2</P_17><P_18>2</P_18>"
                          "<P_18A>2</P_18A></Adnotacje>") +
           element("RodzajFaktury", header.kind) + QLatin1Char('\n') + lines +
           QStringLiteral("\n<Platnosc><Zaplacono>1</Zaplacono></Platnosc></Fa>\n</Faktura>\n");
}

} // namespace InvoiceTexts
