#include "app/exportcommand.h"

#include "core/database.h"
#include "core/databasefile.h"
#include "core/datafolder.h"
#include "core/dates.h"
#include "core/programsettings.h"
#include "core/refusal.h"
#include "reports/dailymenureport.h"
#include "reports/deliverydocumentsreport.h"
#include "reports/evaluationreport.h"
#include "reports/monthlysummaryreport.h"
#include "reports/orderreport.h"
#include "reports/pageskeleton.h"
#include "reports/pdfexport.h"
#include "reports/ratesettlementreport.h"
#include "reports/stockcardreport.h"
#include "reports/stockstatusreport.h"
#include "reports/stocktakingreports.h"
#include "reports/weeklymenuhtml.h"
#include "reports/weeklymenureport.h"
#include "settings/suppliers.h"
#include "version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace ExportCommand {
namespace {

const QString usageText = QStringLiteral(
    "Użycie: karmilon export daily|weekly|monthly --date rrrr-mm-dd --pdf PLIK [--data-dir DIR]\n"
    "        karmilon export weekly --date rrrr-mm-dd [--pdf PLIK] --html PLIK [--data-dir DIR]\n"
    "        karmilon export stock [--skip-zero] --pdf PLIK [--data-dir DIR]\n"
    "        karmilon export card --product NAZWA --pdf PLIK [--data-dir DIR]\n"
    "        karmilon export deliveries --from rrrr-mm-dd --to rrrr-mm-dd [--supplier NAZWA]\n"
    "                                   [--document TEKST] --pdf PLIK [--data-dir DIR]\n"
    "        karmilon export order [--supplier NAZWA] [--mark-ordered] --pdf PLIK [--data-dir "
    "DIR]\n"
    "        karmilon export stocktaking [--with-stock] [--show-book] --pdf PLIK [--data-dir DIR]\n"
    "        karmilon export rate --month rrrr-mm --pdf PLIK [--data-dir DIR]\n"
    "        karmilon export evaluation --from rrrr-mm-dd --to rrrr-mm-dd --pdf PLIK [--data-dir "
    "DIR]");

// The pages the preview shows: a menu without products still has its one page of meals and
// totals, which the printer would not be sent.
class PreviewPages : public Report
{
public:
    explicit PreviewPages(const Report &report) : m_report(report) {}
    int pageCount() const override { return std::max(1, m_report.pageCount()); }
    void drawPage(int index, Canvas &canvas) const override { m_report.drawPage(index, canvas); }
    QString fileName() const override { return m_report.fileName(); }

private:
    const Report &m_report;
};

// The week as its web page: the same days, dishes and allergens as its printed page.
QString weekPage(const WeeklyMenuReport &report)
{
    WeeklyMenuHtml::Week week;
    week.monday = report.monday();
    week.institution = report.texts().institution;
    week.mealNames = report.settings().names;
    for (const WeeklyMenuReport::Day &day : report.days())
        week.days << WeeklyMenuHtml::Day{Dates::fromText(day.date), day.dishes, day.allergens};
    return WeeklyMenuHtml::page(week);
}

// Writes the text in UTF-8 in one step: the file is there whole or not at all. The problem, or
// nothing.
QString writeText(const QString &text, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return QString();
}

// Messages are written for a message window, lines broken by CR; a terminal wants LF.
QString forTerminal(QString message)
{
    return message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// The register's conditions from the command line: the supplier found by its exact name, the
// document among those the register would offer for it.
std::unique_ptr<Report> loadDeliveries(Database &database, const Request &request,
                                       const PageSkeleton::Texts &texts, QString &error)
{
    DeliveryDocumentsReport::Selection selection;
    selection.filter.from = request.from;
    selection.filter.to = request.to;
    selection.filter.document = request.document;
    if (!request.supplier.isEmpty()) {
        const std::optional<QList<Suppliers::Supplier>> suppliers = Suppliers::list(database);
        if (!suppliers) {
            error = failureMessage(Suppliers::readWhat, database);
            return nullptr;
        }
        const auto found = std::find_if(
            suppliers->begin(), suppliers->end(),
            [&request](const Suppliers::Supplier &s) { return s.name == request.supplier; });
        if (found == suppliers->end()) {
            error = QStringLiteral("Brak dostawcy o nazwie ") + request.supplier +
                    QStringLiteral(" - Przerywam !");
            return nullptr;
        }
        selection.filter.supplierId = found->id;
        selection.supplierName = found->name;
    }
    if (!request.document.isEmpty()) {
        const std::optional<QStringList> documents =
            DeliveryRegister::documents(database, selection.filter.supplierId);
        if (!documents) {
            error = failureMessage(QStringLiteral("odczytać listy dokumentów"), database);
            return nullptr;
        }
        if (!documents->contains(request.document)) {
            error = QStringLiteral("Brak dokumentu zakupu ") + request.document +
                    (request.supplier.isEmpty() ? QString()
                                                : QStringLiteral(" dostawcy ") + request.supplier) +
                    QStringLiteral(" - Przerywam !");
            return nullptr;
        }
    }
    std::optional<DeliveryDocumentsReport> report =
        DeliveryDocumentsReport::load(database, selection, texts, error);
    return report ? std::make_unique<DeliveryDocumentsReport>(std::move(*report)) : nullptr;
}

// The order's filter entry: the whole list, the rows without a supplier, or the supplier of
// exactly this name.
std::optional<OrderList::FilterEntry> orderEntry(Database &database, const Request &request,
                                                 QString &error)
{
    if (!request.orderSupplier)
        return OrderList::fixedFilterEntries().constFirst();
    const std::optional<QList<OrderList::FilterEntry>> entries = OrderList::filterEntries(database);
    if (!entries) {
        error = failureMessage(QStringLiteral("odczytać listy dostawców"), database);
        return std::nullopt;
    }
    for (const OrderList::FilterEntry &entry : entries->mid(1)) {
        if (entry.text == *request.orderSupplier)
            return entry;
    }
    error = QStringLiteral("Brak dostawcy o nazwie ") + *request.orderSupplier +
            QStringLiteral(" - Przerywam !");
    return std::nullopt;
}

std::unique_ptr<Report> load(Database &database, const Request &request,
                             const PageSkeleton::Texts &texts, QString &error)
{
    switch (request.kind) {
    case Kind::Deliveries:
        return loadDeliveries(database, request, texts, error);
    case Kind::Stock: {
        std::optional<StockStatusReport> report =
            StockStatusReport::load(database, request.skipZero, texts, error);
        if (!report)
            return nullptr;
        if (report->items().isEmpty() && report->skipped() == 0) {
            error = StockStatusReport::emptyMessage;
            return nullptr;
        }
        return std::make_unique<StockStatusReport>(std::move(*report));
    }
    case Kind::Card: {
        // Letter case counts, as when a delivery finds its product by name.
        std::optional<QSqlQuery> product = database.select(
            QStringLiteral("SELECT ID FROM K_Magazyn WHERE Nazwa=? ORDER BY ID LIMIT 1"),
            {request.product});
        if (!product) {
            error = failureMessage(QStringLiteral("odczytać produktu"), database);
            return nullptr;
        }
        if (!product->next()) {
            error = QStringLiteral("Brak produktu o nazwie ") + request.product +
                    QStringLiteral(" - Przerywam !");
            return nullptr;
        }
        std::optional<StockCardReport> report =
            StockCardReport::load(database, product->value(0).toInt(), texts, error);
        if (!report)
            return nullptr;
        if (report->lines().isEmpty()) {
            error = StockCardReport::emptyMessage;
            return nullptr;
        }
        return std::make_unique<StockCardReport>(std::move(*report));
    }
    case Kind::Order: {
        std::optional<OrderList::FilterEntry> entry = orderEntry(database, request, error);
        if (!entry)
            return nullptr;
        std::optional<OrderReport> report = OrderReport::load(database, *entry, texts, error);
        return report ? std::make_unique<OrderReport>(std::move(*report)) : nullptr;
    }
    case Kind::Daily: {
        const std::optional<int> menu = DailyMenuReport::menuOn(database, request.date, error);
        if (!menu)
            return nullptr;
        std::optional<DailyMenuReport> report =
            DailyMenuReport::load(database, *menu, texts, error);
        return report ? std::make_unique<DailyMenuReport>(std::move(*report)) : nullptr;
    }
    case Kind::Weekly: {
        std::optional<WeeklyMenuReport> report =
            WeeklyMenuReport::load(database, request.date, texts, error);
        if (!report)
            return nullptr;
        if (report->days().isEmpty()) {
            error = QStringLiteral("Brak karmilonów dziennych w tygodniu od ") +
                    Dates::toText(report->monday()) + QStringLiteral(" do ") +
                    Dates::toText(report->monday().addDays(6)) + QLatin1Char('.');
            return nullptr;
        }
        return std::make_unique<WeeklyMenuReport>(std::move(*report));
    }
    case Kind::Stocktaking: {
        std::optional<StocktakingSheetReport> report = StocktakingSheetReport::load(
            database, {request.withStock, 0}, request.showBook, texts, error);
        if (!report)
            return nullptr;
        if (report->items().isEmpty()) {
            error = StocktakingSheetReport::emptyMessage;
            return nullptr;
        }
        return std::make_unique<StocktakingSheetReport>(std::move(*report));
    }
    case Kind::Monthly: {
        std::optional<MonthlySummaryReport> report =
            MonthlySummaryReport::load(database, request.date, texts, error);
        return report ? std::make_unique<MonthlySummaryReport>(std::move(*report)) : nullptr;
    }
    case Kind::Rate: {
        std::optional<RateSettlementReport> report =
            RateSettlementReport::load(database, request.date, texts, error);
        return report ? std::make_unique<RateSettlementReport>(std::move(*report)) : nullptr;
    }
    case Kind::Evaluation: {
        std::optional<EvaluationReport> report =
            EvaluationReport::load(database, request.from, request.to, texts, error);
        return report ? std::make_unique<EvaluationReport>(std::move(*report)) : nullptr;
    }
    }
    return nullptr;
}

} // namespace

std::optional<Request> parse(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("date"), QString(), QStringLiteral("DATE")});
    parser.addOption({QStringLiteral("pdf"), QString(), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("html"), QString(), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("data-dir"), QString(), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("skip-zero"), QString()});
    parser.addOption({QStringLiteral("product"), QString(), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("from"), QString(), QStringLiteral("DATE")});
    parser.addOption({QStringLiteral("to"), QString(), QStringLiteral("DATE")});
    parser.addOption({QStringLiteral("supplier"), QString(), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("document"), QString(), QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("mark-ordered"), QString()});
    parser.addOption({QStringLiteral("with-stock"), QString()});
    parser.addOption({QStringLiteral("show-book"), QString()});
    parser.addOption({QStringLiteral("month"), QString(), QStringLiteral("MONTH")});
    if (!parser.parse(QStringList{QStringLiteral("karmilon")} + arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    const QStringList positional = parser.positionalArguments();
    static const QStringList kinds{QStringLiteral("daily"),   QStringLiteral("weekly"),
                                   QStringLiteral("monthly"), QStringLiteral("stock"),
                                   QStringLiteral("card"),    QStringLiteral("deliveries"),
                                   QStringLiteral("order"),   QStringLiteral("stocktaking"),
                                   QStringLiteral("rate"),    QStringLiteral("evaluation")};
    if (positional.size() != 2 || positional.at(0) != QLatin1String("export") ||
        !kinds.contains(positional.at(1))) {
        error = QStringLiteral(
            "Nieznany raport; do wyboru: daily, weekly, monthly, stock, card, deliveries, order, "
            "stocktaking, rate, evaluation.");
        return std::nullopt;
    }
    Request request;
    request.kind = Kind(kinds.indexOf(positional.at(1)));
    const bool menuReport = request.kind == Kind::Daily || request.kind == Kind::Weekly ||
                            request.kind == Kind::Monthly;
    const bool deliveries = request.kind == Kind::Deliveries;
    const bool order = request.kind == Kind::Order;
    const bool period = deliveries || request.kind == Kind::Evaluation;
    // An option another report would use is a mistake in the command, not something to ignore.
    const auto misplaced = [&parser](const char *option, bool belongs) {
        return parser.isSet(QString::fromLatin1(option)) && !belongs;
    };
    if (misplaced("date", menuReport) || misplaced("skip-zero", request.kind == Kind::Stock) ||
        misplaced("product", request.kind == Kind::Card) || misplaced("from", period) ||
        misplaced("to", period) || misplaced("supplier", deliveries || order) ||
        misplaced("document", deliveries) || misplaced("mark-ordered", order) ||
        misplaced("html", request.kind == Kind::Weekly) ||
        misplaced("with-stock", request.kind == Kind::Stocktaking) ||
        misplaced("show-book", request.kind == Kind::Stocktaking) ||
        misplaced("month", request.kind == Kind::Rate)) {
        error =
            QStringLiteral("Ta opcja nie dotyczy raportu ") + positional.at(1) + QLatin1Char('.');
        return std::nullopt;
    }
    if (menuReport) {
        request.date = Dates::fromText(parser.value(QStringLiteral("date")));
        if (!request.date.isValid()) {
            error = QStringLiteral("Podaj datę jako --date rrrr-mm-dd.");
            return std::nullopt;
        }
    }
    if (request.kind == Kind::Rate) {
        const QString month = parser.value(QStringLiteral("month"));
        request.date = month.size() == 7 ? Dates::fromText(month + QStringLiteral("-01")) : QDate();
        if (!request.date.isValid()) {
            error = QStringLiteral("Podaj miesiąc jako --month rrrr-mm.");
            return std::nullopt;
        }
    }
    if (period) {
        request.from = Dates::fromText(parser.value(QStringLiteral("from")));
        request.to = Dates::fromText(parser.value(QStringLiteral("to")));
        if (!request.from.isValid() || !request.to.isValid()) {
            error = QStringLiteral("Podaj okres jako --from rrrr-mm-dd --to rrrr-mm-dd.");
            return std::nullopt;
        }
        if (request.from > request.to) {
            error = QStringLiteral("Początek okresu (--from) jest późniejszy niż jego koniec "
                                   "(--to).");
            return std::nullopt;
        }
    }
    if (deliveries) {
        request.supplier = parser.value(QStringLiteral("supplier"));
        request.document = parser.value(QStringLiteral("document"));
    }
    request.skipZero = parser.isSet(QStringLiteral("skip-zero"));
    request.withStock = parser.isSet(QStringLiteral("with-stock"));
    request.showBook = parser.isSet(QStringLiteral("show-book"));
    request.product = parser.value(QStringLiteral("product"));
    if (request.kind == Kind::Card && request.product.isEmpty()) {
        error = QStringLiteral("Podaj produkt jako --product NAZWA.");
        return std::nullopt;
    }
    if (order && parser.isSet(QStringLiteral("supplier")))
        request.orderSupplier = parser.value(QStringLiteral("supplier"));
    request.markOrdered = parser.isSet(QStringLiteral("mark-ordered"));
    request.pdfPath = parser.value(QStringLiteral("pdf"));
    request.htmlPath = parser.value(QStringLiteral("html"));
    if (parser.isSet(QStringLiteral("html")) && request.htmlPath.isEmpty()) {
        error = QStringLiteral("Podaj stronę wynikową jako --html PLIK.");
        return std::nullopt;
    }
    if (request.pdfPath.isEmpty() && request.htmlPath.isEmpty()) {
        error = QStringLiteral("Podaj plik wynikowy jako --pdf PLIK.");
        return std::nullopt;
    }
    request.dataDir = parser.value(QStringLiteral("data-dir"));
    return request;
}

int run(const Request &request, const QString &folder, const QDate &today, QTextStream &err)
{
    const QString path = findFileIgnoringCase(folder, DatabaseFile::databaseName);
    Database database;
    if (path.isEmpty() || DatabaseFile::inspect(path) != DatabaseFile::Kind::Sqlite ||
        !database.open(path, Database::Mode::Shared)) {
        err << "Nie można otworzyć bazy danych "
            << QDir::toNativeSeparators(path.isEmpty() ? DatabaseFile(folder).databasePath() : path)
            << ".\n";
        if (database.lastError().size())
            err << database.lastError() << '\n';
        return Refused;
    }
    QString error;
    const std::unique_ptr<Report> report =
        load(database, request, PageSkeleton::load(today), error);
    if (!report) {
        err << forTerminal(error) << '\n';
        return Refused;
    }
    if (!request.htmlPath.isEmpty()) {
        const auto *week = static_cast<const WeeklyMenuReport *>(report.get());
        const QString written = writeText(weekPage(*week), request.htmlPath);
        if (!written.isEmpty()) {
            err << "Nie można zapisać pliku " << QDir::toNativeSeparators(request.htmlPath) << ": "
                << written << '\n';
            return Refused;
        }
    }
    if (request.pdfPath.isEmpty())
        return Written;
    const QString written = PdfExport::write(PreviewPages(*report), request.pdfPath);
    if (!written.isEmpty()) {
        err << "Nie można zapisać pliku " << QDir::toNativeSeparators(request.pdfPath) << ": "
            << written << '\n';
        return Refused;
    }
    // Only a written file counts as an order sent.
    if (request.kind == Kind::Order && request.markOrdered) {
        const auto *order = static_cast<const OrderReport *>(report.get());
        if (const std::optional<Refusal> refusal =
                OrderList::markOrdered(database, order->entry().filter)) {
            err << forTerminal(refusal->message) << '\n';
            return Refused;
        }
    }
    return Written;
}

QString usage()
{
    return usageText;
}

bool wanted(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "export") == 0)
            return true;
    }
    return false;
}

int main(int argc, char *argv[])
{
    // Pages are drawn with the report font alone; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ProgramSettings::nameProgram();
    // The report texts are read from the settings.
    ProgramSettings::moveFormerSettings();
    QTextStream err(stderr);
    QString error;
    const std::optional<Request> request = parse(app.arguments().mid(1), error);
    if (!request) {
        err << error << '\n' << usageText << '\n';
        return BadArguments;
    }
    const QString folder =
        DataFolder::forThisProgram(request->dataDir);
    return run(*request, folder, QDate::currentDate(), err);
}

} // namespace ExportCommand
