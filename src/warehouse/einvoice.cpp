#include "warehouse/einvoice.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace EInvoice {
namespace {

// The largest figure taken: far above any invoice of a kitchen, and its products with another
// figure stay inside 128 bits.
constexpr Fixed largest = 1000000000LL * fixedOne; // a milliard

QString refusal(const QString &text)
{
    return text + QStringLiteral(" - Przerywam !");
}

QString missing(const QString &element, const char *meaning)
{
    return refusal(QStringLiteral("W fakturze brak elementu ") + element + QStringLiteral(" (") +
                   QString::fromUtf8(meaning) + QLatin1Char(')'));
}

QString missingInLine(int line, const QString &element, const char *meaning)
{
    return refusal(QStringLiteral("W pozycji ") + QString::number(line) +
                   QStringLiteral(" faktury brak elementu ") + element + QStringLiteral(" (") +
                   QString::fromUtf8(meaning) + QLatin1Char(')'));
}

QString notFigure(const QString &element, const QString &text, int line = 0)
{
    return refusal((line ? QStringLiteral("W pozycji ") + QString::number(line) +
                               QStringLiteral(" faktury element ")
                         : QStringLiteral("Element ")) +
                   element + QStringLiteral(" nie jest liczbą: \"") + text.left(40) +
                   QLatin1Char('"'));
}

std::optional<QDate> parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() != 10)
        return std::nullopt;
    const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// What the reader keeps: the texts at the paths it knows, each line's apart.
struct Texts
{
    QHash<QString, QString> invoice;
    QList<QHash<QString, QString>> lines;
};

const QString linePath = QStringLiteral("Fa/FaWiersz");

// The path of an element below the root, as "Fa/P_2"; elements of another namespace (a
// signature, say) and everything in them count for nothing.
std::variant<QString, Texts> collect(QXmlStreamReader &xml)
{
    Texts texts;
    QStringList path;     // below the root
    int foreignDepth = 0; // inside an element of another namespace
    bool rootSeen = false;
    QString ns;
    QString text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // Declared entities are how a small file grows into gigabytes; an invoice has none.
            return refusal(QStringLiteral("Plik zawiera deklarację typu dokumentu (DOCTYPE) lub "
                                          "encje, których faktura ustrukturyzowana nie ma"));
        case QXmlStreamReader::StartElement:
            if (!rootSeen) {
                rootSeen = true;
                ns = xml.namespaceUri().toString();
                if (xml.name() != QLatin1String("Faktura") ||
                    (ns != fa3Namespace && ns != fa2Namespace))
                    return refusal(QStringLiteral("Plik nie jest fakturą ustrukturyzowaną FA(3): "
                                                  "jego element główny to ") +
                                   xml.name().toString() +
                                   (ns.isEmpty() ? QStringLiteral(" bez przestrzeni nazw")
                                                 : QStringLiteral(" w przestrzeni nazw ") + ns));
                break;
            }
            if (foreignDepth || xml.namespaceUri() != ns) {
                ++foreignDepth;
                break;
            }
            path << xml.name().toString();
            text.clear();
            if (path.join(QLatin1Char('/')) == linePath)
                texts.lines.append(QHash<QString, QString>());
            break;
        case QXmlStreamReader::Characters:
            if (!foreignDepth)
                text += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (foreignDepth) {
                --foreignDepth;
                break;
            }
            if (path.isEmpty())
                break;
            const QString joined = path.join(QLatin1Char('/'));
            if (joined.startsWith(linePath + QLatin1Char('/')) && path.size() == 3)
                texts.lines.last().insert(path.last(), text);
            else if (!texts.invoice.contains(joined))
                texts.invoice.insert(joined, text);
            path.removeLast();
            text.clear();
            break;
        }
        default:
            break;
        }
    }
    if (xml.hasError()) {
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !rootSeen)
            return refusal(QStringLiteral("Plik nie zawiera faktury"));
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return refusal(QStringLiteral("Plik faktury jest niekompletny (urywa się w wierszu ") +
                           QString::number(xml.lineNumber()) + QLatin1Char(')'));
        return refusal(QStringLiteral("Plik nie jest poprawnym dokumentem XML (wiersz ") +
                       QString::number(xml.lineNumber()) + QStringLiteral(": ") +
                       xml.errorString() + QLatin1Char(')'));
    }
    return texts;
}

} // namespace

std::optional<Fixed> parseDecimal(const QString &text)
{
    const QString trimmed = text.trimmed();
    int at = 0;
    bool negative = false;
    if (at < trimmed.size() && (trimmed[at] == QLatin1Char('-') || trimmed[at] == QLatin1Char('+')))
        negative = trimmed[at++] == QLatin1Char('-');
    Fixed whole = 0;
    int wholeDigits = 0;
    while (at < trimmed.size() && trimmed[at] >= QLatin1Char('0') &&
           trimmed[at] <= QLatin1Char('9')) {
        whole = whole * 10 + (trimmed[at++].unicode() - '0');
        ++wholeDigits;
        if (whole * fixedOne > largest)
            return std::nullopt;
    }
    Fixed fraction = 0;
    int fractionDigits = 0;
    if (at < trimmed.size() && trimmed[at] == QLatin1Char('.')) {
        ++at;
        while (at < trimmed.size() && trimmed[at] >= QLatin1Char('0') &&
               trimmed[at] <= QLatin1Char('9')) {
            if (++fractionDigits > 8) {
                // Trailing zeros beyond the eighth decimal change nothing.
                if (trimmed[at] != QLatin1Char('0'))
                    return std::nullopt;
            } else {
                fraction = fraction * 10 + (trimmed[at].unicode() - '0');
            }
            ++at;
        }
    }
    if (at != trimmed.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    for (int d = std::min(fractionDigits, 8); d < 8; ++d)
        fraction *= 10;
    const Fixed value = whole * fixedOne + fraction;
    return negative ? -value : value;
}

std::optional<int> ratePercent(const QString &rate)
{
    static const QHash<QString, int> rates{
        {QStringLiteral("23"), 23},   {QStringLiteral("22"), 22},  {QStringLiteral("8"), 8},
        {QStringLiteral("7"), 7},     {QStringLiteral("5"), 5},    {QStringLiteral("4"), 4},
        {QStringLiteral("3"), 3},     {QStringLiteral("0"), 0},    {QStringLiteral("0 KR"), 0},
        {QStringLiteral("0 WDT"), 0}, {QStringLiteral("0 EX"), 0}, {QStringLiteral("zw"), 0},
        {QStringLiteral("oo"), 0},    {QStringLiteral("np"), 0},   {QStringLiteral("np I"), 0},
        {QStringLiteral("np II"), 0}};
    const auto found = rates.constFind(rate.trimmed());
    if (found == rates.constEnd())
        return std::nullopt;
    return *found;
}

std::variant<QString, Invoice> read(QIODevice &device)
{
    QXmlStreamReader xml(&device);
    std::variant<QString, Texts> collected = collect(xml);
    if (const QString *error = std::get_if<QString>(&collected))
        return *error;
    const Texts &texts = std::get<Texts>(collected);
    const auto value = [&texts](const char *path) {
        return texts.invoice.value(QString::fromLatin1(path)).trimmed();
    };

    Invoice invoice;
    const QString nip = value("Podmiot1/DaneIdentyfikacyjne/NIP");
    for (const QChar c : nip) {
        if (c.isDigit())
            invoice.sellerNip += c;
    }
    if (invoice.sellerNip.isEmpty())
        return missing(QStringLiteral("Podmiot1/DaneIdentyfikacyjne/NIP"), "NIP sprzedawcy");
    invoice.sellerName = value("Podmiot1/DaneIdentyfikacyjne/Nazwa");
    if (invoice.sellerName.isEmpty())
        return missing(QStringLiteral("Podmiot1/DaneIdentyfikacyjne/Nazwa"), "nazwa sprzedawcy");

    const QString currency = value("Fa/KodWaluty");
    if (currency.isEmpty())
        return missing(QStringLiteral("KodWaluty"), "waluta");
    if (currency != QLatin1String("PLN"))
        return refusal(QStringLiteral("Faktura jest wystawiona w walucie ") + currency.left(10) +
                       QStringLiteral("; program przyjmuje tylko faktury w PLN"));
    const QString kind = value("Fa/RodzajFaktury");
    if (kind.isEmpty())
        return missing(QStringLiteral("RodzajFaktury"), "rodzaj faktury");
    if (kind.startsWith(QLatin1String("KOR")))
        return refusal(QStringLiteral("To jest faktura korygująca (") + kind.left(10) +
                       QStringLiteral("). Korektę dostawy wprowadź ręcznie w rejestrze dostaw"));
    if (kind != QLatin1String("VAT"))
        return refusal(QStringLiteral("Faktura rodzaju ") + kind.left(10) +
                       QStringLiteral(" nie jest zwykłą fakturą za dostawę (VAT)"));

    invoice.number = value("Fa/P_2");
    if (invoice.number.isEmpty())
        return missing(QStringLiteral("P_2"), "numer faktury");
    const QString issued = value("Fa/P_1");
    if (issued.isEmpty())
        return missing(QStringLiteral("P_1"), "data wystawienia");
    const std::optional<QDate> issueDate = parseDate(issued);
    if (!issueDate)
        return refusal(QStringLiteral("Element P_1 nie jest datą: \"") + issued.left(40) +
                       QLatin1Char('"'));
    invoice.issued = *issueDate;
    const QString delivered = value("Fa/P_6");
    if (!delivered.isEmpty()) {
        const std::optional<QDate> date = parseDate(delivered);
        if (!date)
            return refusal(QStringLiteral("Element P_6 nie jest datą: \"") + delivered.left(40) +
                           QLatin1Char('"'));
        invoice.delivered = *date;
    }
    const QString total = value("Fa/P_15");
    if (total.isEmpty())
        return missing(QStringLiteral("P_15"), "kwota należności ogółem");
    const std::optional<Fixed> totalFigure = parseDecimal(total);
    if (!totalFigure)
        return notFigure(QStringLiteral("P_15"), total);
    invoice.total = *totalFigure;

    if (texts.lines.isEmpty())
        return missing(QStringLiteral("FaWiersz"), "pozycje faktury");
    for (const QHash<QString, QString> &fields : texts.lines) {
        Line line;
        line.number = int(invoice.lines.size()) + 1;
        line.name = fields.value(QStringLiteral("P_7")).trimmed();
        if (line.name.isEmpty())
            return missingInLine(line.number, QStringLiteral("P_7"), "nazwa towaru");
        line.unit = fields.value(QStringLiteral("P_8A")).trimmed();
        if (line.unit.isEmpty())
            return missingInLine(line.number, QStringLiteral("P_8A"), "miara");
        line.rate = fields.value(QStringLiteral("P_12")).trimmed();
        if (!line.rate.isEmpty() && !ratePercent(line.rate))
            return refusal(QStringLiteral("W pozycji ") + QString::number(line.number) +
                           QStringLiteral(" faktury nieznana stawka VAT (P_12): \"") +
                           line.rate.left(20) + QLatin1Char('"'));
        const struct
        {
            const char *element;
            std::optional<Fixed> Line::*figure;
        } figures[] = {{"P_8B", &Line::quantity},
                       {"P_9A", &Line::netPrice},
                       {"P_9B", &Line::grossPrice},
                       {"P_11", &Line::netValue},
                       {"P_11A", &Line::grossValue}};
        for (const auto &figure : figures) {
            const QString element = QString::fromLatin1(figure.element);
            const QString written = fields.value(element).trimmed();
            if (written.isEmpty())
                continue;
            const std::optional<Fixed> parsed = parseDecimal(written);
            if (!parsed)
                return notFigure(element, written, line.number);
            line.*figure.figure = parsed;
        }
        if (!line.quantity)
            return missingInLine(line.number, QStringLiteral("P_8B"), "ilość");
        if (!line.grossValue && !line.netValue && !line.grossPrice && !line.netPrice)
            return missingInLine(line.number, QStringLiteral("P_11A, P_11, P_9B ani P_9A"),
                                 "wartość lub cena");
        invoice.lines << line;
    }
    return invoice;
}

std::variant<QString, Invoice> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refusal(QStringLiteral("Nie można odczytać pliku ") + path + QStringLiteral(": ") +
                       file.errorString());
    if (file.size() > maxFileSize)
        return refusal(QStringLiteral("Plik ma ") + QString::number(file.size() / (1024 * 1024)) +
                       QStringLiteral(" MB; faktura ustrukturyzowana nie bywa większa niż ") +
                       QString::number(maxFileSize / (1024 * 1024)) + QStringLiteral(" MB"));
    return read(file);
}

} // namespace EInvoice
