#include "app/importcommand.h"

#include "app/headlessopen.h"
#include "core/database.h"
#include "core/datafolder.h"
#include "core/numbers.h"
#include "core/programsettings.h"
#include "core/singleinstance.h"
#include "warehouse/einvoice.h"
#include "warehouse/invoiceimport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

namespace ImportCommand {
namespace {

const QString usageText =
    QStringLiteral("Użycie: karmilon import invoice PLIK.xml [--data-dir DIR]");

QString forTerminal(QString message)
{
    return message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

std::optional<Request> parse(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("data-dir"), QString(), QStringLiteral("DIR")});
    if (!parser.parse(QStringList{QStringLiteral("karmilon")} + arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 3 || positional.at(0) != QLatin1String("import") ||
        positional.at(1) != QLatin1String("invoice") || positional.at(2).isEmpty()) {
        error = QStringLiteral("Podaj plik faktury: import invoice PLIK.xml.");
        return std::nullopt;
    }
    return Request{positional.at(2), parser.value(QStringLiteral("data-dir"))};
}

int run(const QString &file, const QString &folder, const QDate &today, QTextStream &out,
        QTextStream &err)
{
    // The file is judged before the database is touched: a file that is no invoice opens nothing.
    const std::variant<QString, EInvoice::Invoice> read = EInvoice::readFile(file);
    if (const QString *refusal = std::get_if<QString>(&read)) {
        err << forTerminal(*refusal) << '\n';
        return BadArguments;
    }
    const EInvoice::Invoice &invoice = std::get<EInvoice::Invoice>(read);

    SingleInstance instance(folder);
    Database database;
    if (HeadlessOpen::open({folder, today, QStringLiteral("wprowadzeniem faktury"), false},
                           database, instance, err) != HeadlessOpen::Outcome::Opened)
        return Refused;

    const std::variant<Refusal, InvoiceImport::Prepared> prepared =
        InvoiceImport::prepare(database, invoice);
    if (const Refusal *refusal = std::get_if<Refusal>(&prepared)) {
        err << forTerminal(refusal->message) << '\n';
        return Refused;
    }
    const InvoiceImport::Prepared &lines = std::get<InvoiceImport::Prepared>(prepared);
    const QStringList unmatched = lines.unmatched();
    if (!unmatched.isEmpty()) {
        err << "Nie wprowadzono faktury " << invoice.number << ": bez dopasowania ("
            << unmatched.size() << "):\n";
        for (const QString &text : unmatched)
            err << "  " << text << '\n';
        err << "Wskaż je w programie (Dostawa, \"Z faktury...\"); wybory zostaną zapamiętane.\n";
        return Refused;
    }
    if (lines.takenBefore) {
        err << "Nie wprowadzono faktury " << invoice.number << " dostawcy " << lines.supplierName
            << ": " << forTerminal(InvoiceImport::takenBeforeQuestion).section('\n', 0, 0) << '\n';
        return Refused;
    }
    const std::variant<Refusal, InvoiceImport::Taken> taken =
        InvoiceImport::takeIn(database, lines, false);
    if (const Refusal *refusal = std::get_if<Refusal>(&taken)) {
        err << "Nie wprowadzono faktury " << invoice.number << ": " << forTerminal(refusal->message)
            << '\n';
        return Refused;
    }
    out << "Wprowadzono fakturę " << invoice.number << " dostawcy " << lines.supplierName << ": "
        << lines.lines.size() << " poz., wartość "
        << Numbers::format(Numbers::fromGroszy(lines.totalGroszy()), Numbers::Format::Grouped2)
        << " zł.\n";
    return TakenIn;
}

QString usage()
{
    return usageText;
}

bool wanted(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--data-dir") == 0) {
            ++i;
            continue;
        }
        return qstrcmp(argv[i], "import") == 0;
    }
    return false;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ProgramSettings::nameProgram();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const std::optional<Request> request = parse(app.arguments().mid(1), error);
    if (!request) {
        err << error << '\n' << usageText << '\n';
        return BadArguments;
    }
    const QString folder =
        DataFolder::forThisProgram(request->dataDir);
    if (!QDir().mkpath(folder)) {
        err << "Nie można utworzyć folderu danych " << QDir::toNativeSeparators(folder) << '\n';
        return Refused;
    }
    return run(request->file, folder, QDate::currentDate(), out, err);
}

} // namespace ImportCommand
