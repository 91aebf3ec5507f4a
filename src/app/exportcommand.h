#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

// `karmilon export daily|weekly|monthly --date yyyy-mm-dd --pdf FILE [--data-dir DIR]`, `export
// stock [--skip-zero]`, `export card --product NAME`, `export deliveries --from yyyy-mm-dd --to
// yyyy-mm-dd [--supplier NAME] [--document TEXT]`, `export order [--supplier NAME]
// [--mark-ordered]`, `export rate --month yyyy-mm` and `export evaluation --from yyyy-mm-dd --to
// yyyy-mm-dd`: draws a report into a PDF without any
// window, the same pages the preview shows. The database is only read (but for the order marks
// `--mark-ordered` asks for): it is opened shared, never created or upgraded, so that a running
// program is not disturbed.
namespace ExportCommand {

enum ExitCode
{
    Written = 0,
    Refused = 1, // no such menu, an empty month, a database that cannot be read, an unwritable file
    BadArguments = 2
};

enum class Kind
{
    Daily,
    Weekly,
    Monthly,
    Stock,       // the stock status, dated today
    Card,        // the stock card of one product
    Deliveries,  // the delivery register's lines of a period
    Order,       // the order list, whole or of one supplier
    Stocktaking, // the counting sheet of a stocktaking, dated today
    Rate,        // the month's settlement of the food rate
    Evaluation   // the menus of a period against the nutrition norm and the menu rules
};

struct Request
{
    Kind kind = Kind::Daily;
    QDate date;             // the menu reports'; the rate's month, as its first day
    bool skipZero = false;  // stock: "Pomiń stany zerowe"
    bool withStock = false; // stocktaking: only the products holding stock
    bool showBook = false;  // stocktaking: the book stock printed beside each product
    QString product;        // card: the product's exact name
    QDate from, to;         // deliveries, evaluation: the period
    QString supplier;       // deliveries: the supplier's exact name; empty: every supplier
    QString document;       // deliveries: the purchase document; empty: every document

    // order: a supplier's exact name, or "Brak zdefiniowanego dostawcy"; none: the whole list.
    std::optional<QString> orderSupplier;
    // order: the printed rows are marked ordered once the file is written.
    bool markOrdered = false;

    QString pdfPath;  // empty only for a weekly menu written as a web page alone
    QString htmlPath; // weekly: the week also (or only) as a web page
    QString dataDir;  // empty: the program's usual data folder
};

// The arguments after the program name; nothing and `error` when they do not make a request.
std::optional<Request> parse(const QStringList &arguments, QString &error);

int run(const Request &request, const QString &folder, const QDate &today, QTextStream &err);

// Whether the command line asks for an export.
bool wanted(int argc, char *argv[]);
// The forms of the command, for `karmilon --help` and for a wrong one.
QString usage();
// The whole command: its own headless application, the data folder, the export.
int main(int argc, char *argv[]);

} // namespace ExportCommand
