// karmilon-bench: times the steps a cook waits for on the database of a kitchen
// that has worked for ten years (and, without --quick, of a central kitchen ten
// times larger). One tab-separated line per measurement:
//   operation <TAB> scale <TAB> median_ms <TAB> ratio
// where ratio is the median against a plain query reading the same rows, timed
// in the same run ("-" where no such query applies). Windows are timed in-process
// on the offscreen platform (unless QT_QPA_PLATFORM names another), from the
// user's action to the window drawn with every panel filled. --keep DIR leaves
// the databases in DIR/10y and DIR/100y.

#include "app/afterstart.h"
#include "app/gui/mainwindow.h"
#include "app/startup.h"
#include "benchdatabase.h"
#include "core/backup.h"
#include "core/database.h"
#include "core/databasefile.h"
#include "core/dates.h"
#include "core/gui/gridview.h"
#include "core/prompter.h"
#include "core/recordtablemodel.h"
#include "core/schema.h"
#include "core/tabletext.h"
#include "menus/gui/mealtemplateswindow.h"
#include "menus/gui/menucomposerwindow.h"
#include "menus/gui/menustab.h"
#include "menus/menucomposer.h"
#include "menus/menuevaluation.h"
#include "menus/menuissue.h"
#include "menus/menuregister.h"
#include "menus/nutritioncost.h"
#include "ordering/orderlist.h"
#include "reports/dailymenureport.h"
#include "reports/deliverydocumentsreport.h"
#include "reports/monthlysummaryreport.h"
#include "reports/pdfexport.h"
#include "reports/ratesettlementreport.h"
#include "reports/stockcardreport.h"
#include "reports/stockstatusreport.h"
#include "reports/weeklymenureport.h"
#include "settings/nutritiontable.h"
#include "settings/settingsrecord.h"
#include "warehouse/delivery.h"
#include "warehouse/deliveryregister.h"
#include "warehouse/einvoice.h"
#include "warehouse/gui/deliverydialog.h"
#include "warehouse/invoiceimport.h"
#include "warehouse/ledgerconsistency.h"
#include "warehouse/productcatalogue.h"
#include "warehouse/stockcorrection.h"
#include "warehouse/stockledger.h"
#include "warehouse/warehousevalue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

class SilentPrompter : public Prompter
{
public:
    void notify(const QString &, int, Alignment, const QString &) override {}
    bool ask(const QString &, int, Alignment, const QString &) override { return false; }
};

double medianMs(int runs, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A window from the user's action to its being drawn with every panel filled; closing it is
// not timed.
double medianMs(int runs, const std::function<void()> &action, const std::function<void()> &after)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        action();
        QCoreApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        after();
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Reads every row and column of a query: the yardstick of a list fill.
void readAll(Database &database, const QString &sql, const QVariantList &params = {})
{
    std::optional<QSqlQuery> rows = database.select(sql, params);
    const int columns = rows ? rows->record().count() : 0;
    volatile qsizetype sink = 0;
    while (rows && rows->next()) {
        for (int i = 0; i < columns; ++i)
            sink = sink + rows->value(i).toString().size();
    }
}

void report(QTextStream &out, const QString &operation, const QString &scale, double median,
            double yardstick)
{
    out << operation << '\t' << scale << '\t' << QString::number(median, 'f', 4) << '\t'
        << (yardstick > 0 ? QString::number(median / yardstick, 'f', 2) : QStringLiteral("-"))
        << '\n';
    out.flush();
}

bool measure(const QString &scale, const BenchDatabase::Size &size, int runs, const QString &keepIn,
             QTextStream &out, QTextStream &err)
{
    // With --keep the database stays for a look (karmilon check --data-dir ...).
    QTemporaryDir temporary;
    const QString kept = keepIn.isEmpty() ? QString() : QDir(keepIn).filePath(scale);
    if (!kept.isEmpty() && (!QDir().mkpath(kept) || !QDir(kept).isEmpty())) {
        err << "Folder " << kept << " musi być pusty\n";
        return false;
    }
    const QString folder = kept.isEmpty() ? temporary.path() : kept;
    SilentPrompter prompter;
    const QDate today(2026, 12, 11);
    {
        Database database;
        DatabaseFile file(folder);
        QString error;
        QElapsedTimer building;
        building.start();
        const std::clock_t processor = std::clock();
        if (!Startup(database, file, prompter, today).run() ||
            !BenchDatabase::build(
                database, size, 20261211u,
                QDir(QCoreApplication::applicationDirPath()).filePath(NutritionTable::fileName),
                prompter, error)) {
            err << "Nie udało się zbudować bazy " << scale << ": " << error << ' '
                << database.lastError() << '\n';
            return false;
        }
        err << scale << ": baza zbudowana w " << building.elapsed() / 1000.0 << " s ("
            << double(std::clock() - processor) / CLOCKS_PER_SEC << " s procesora)\n";
        bool read = false;
        if (!LedgerConsistency::findMismatches(database, &read).isEmpty() || !read) {
            err << "Baza " << scale << " jest niespójna\n";
            return false;
        }
        const int rows = database.scalar(QStringLiteral("SELECT COUNT(*) FROM K_Przyjmie")).toInt();
        err << scale << ": " << rows << " wierszy kartotek, " << size.products << " produktów, "
            << size.days << " dni\n";
        err.flush();
    }

    // Start-up to a ready main window: upgrade, settings, repairs, migration, every list.
    const double startup = medianMs(runs, [&] {
        Database database;
        DatabaseFile file(folder);
        Startup(database, file, prompter, today).run();
        MainWindow window(database, prompter, {folder, {folder}, true});
    });
    report(out, QStringLiteral("startup"), scale, startup, 0);

    Database database;
    DatabaseFile file(folder);
    Startup(database, file, prompter, today).run();

    const double listYardstick = medianMs(runs, [&] {
        readAll(database,
                QStringLiteral(
                    "SELECT ID, Nazwa, Jednostka, Stan, Wartosc FROM K_Magazyn ORDER BY Nazwa"));
    });
    const double list = medianMs(runs, [&] {
        RecordTableModel<ProductCatalogue::StockItem> model(ProductCatalogue::stockLayout());
        model.setRecords(
            ProductCatalogue::stockList(database).value_or(ProductCatalogue::StockList()).items);
    });
    report(out, QStringLiteral("stock list"), scale, list, listYardstick);

    const int busiest =
        database
            .scalar(QStringLiteral("SELECT IDP FROM K_Przyjmie GROUP BY IDP ORDER BY COUNT(*) DESC "
                                   "LIMIT 1"))
            .toInt();
    const double cardYardstick = medianMs(runs, [&] {
        readAll(database,
                QStringLiteral(
                    "SELECT ID, Indeks, Ilosc, Cena, Data, Dokument FROM K_Przyjmie WHERE IDP=? "
                    "ORDER BY Data DESC, ID DESC"),
                {busiest});
    });
    const double card = medianMs(runs, [&] {
        RecordTableModel<StockLedger::CardLine> model(StockLedger::cardLayout());
        model.setRecords(
            StockLedger::stockCard(database, busiest).value_or(QList<StockLedger::CardLine>()));
    });
    report(out, QStringLiteral("stock card"), scale, card, cardYardstick);

    int line = 0;
    const double delivery = medianMs(runs, [&] {
        Delivery::Input input;
        input.supplierId = 1;
        input.document = QStringLiteral("FV/BENCH/%1").arg(++line);
        input.date = QStringLiteral("2026-12-11");
        input.name =
            database.scalar(QStringLiteral("SELECT Nazwa FROM K_Magazyn WHERE ID=?"), {busiest})
                .toString();
        input.unit =
            database.scalar(QStringLiteral("SELECT Jednostka FROM K_Magazyn WHERE ID=?"), {busiest})
                .toString();
        input.quantity = QStringLiteral("12,5");
        input.price = QStringLiteral("3,45");
        Delivery::record(database, input);
    });
    report(out, QStringLiteral("delivery line"), scale, delivery, 0);

    const double correction = medianMs(runs, [&] {
        StockCorrection::save(database, busiest, QStringLiteral("-0,25"), QStringLiteral("-0,80"),
                              QStringLiteral("Ubytek"), today);
    });
    report(out, QStringLiteral("stock correction"), scale, correction, 0);

    // An e-invoice of 200 lines, every one a product of the store by its exact name and unit,
    // from the first supplier: read from its file, matched and taken in as one delivery. The
    // first run finds the seller by name and remembers it and the lines; the median is of the
    // remembered kind, as a kitchen's weekly invoice is.
    QString invoiceLines;
    long long invoiceGroszy = 0;
    {
        std::optional<QSqlQuery> products = database.select(
            QStringLiteral("SELECT Nazwa, Jednostka FROM K_Magazyn ORDER BY ID LIMIT 200"));
        int number = 0;
        while (products && products->next()) {
            ++number;
            const long long groszy = 500 + 37 * number;
            invoiceGroszy += groszy;
            invoiceLines += QStringLiteral("<FaWiersz><NrWierszaFa>%1</NrWierszaFa><P_7>%2</P_7>"
                                           "<P_8A>%3</P_8A><P_8B>2.5</P_8B><P_11A>%4.%5</P_11A>"
                                           "<P_12>5</P_12></FaWiersz>\n")
                                .arg(number)
                                .arg(products->value(0).toString().toHtmlEscaped(),
                                     products->value(1).toString().toHtmlEscaped())
                                .arg(groszy / 100)
                                .arg(groszy % 100, 2, 10, QLatin1Char('0'));
        }
    }
    const QString seller =
        database.scalar(QStringLiteral("SELECT Nazwa FROM K_Dostawcy WHERE ID=1")).toString();
    int invoiceNumber = 0;
    const QString invoicePath = QDir(folder).filePath(QStringLiteral("faktura-bench.xml"));
    // Written before each run, untimed: another number every time.
    const auto writeInvoice = [&] {
        QFile file(invoicePath);
        file.open(QIODevice::WriteOnly);
        file.write(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Faktura xmlns=\"%1\">"
                           "<Naglowek><KodFormularza>FA</KodFormularza></Naglowek><Podmiot1>"
                           "<DaneIdentyfikacyjne><NIP>5260001246</NIP><Nazwa>%2</Nazwa>"
                           "</DaneIdentyfikacyjne></Podmiot1><Fa><KodWaluty>PLN</KodWaluty>"
                           "<P_1>2026-12-11</P_1><P_2>FA/BENCH/%3</P_2><P_15>%4.%5</P_15>"
                           "<RodzajFaktury>VAT</RodzajFaktury>\n%6</Fa></Faktura>\n")
                .arg(EInvoice::fa3Namespace, seller.toHtmlEscaped())
                .arg(++invoiceNumber)
                .arg(invoiceGroszy / 100)
                .arg(invoiceGroszy % 100, 2, 10, QLatin1Char('0'))
                .arg(invoiceLines)
                .toUtf8());
    };
    writeInvoice();
    int notTaken = 0;
    const double importInvoice = medianMs(
        runs,
        [&] {
            const std::variant<QString, EInvoice::Invoice> read = EInvoice::readFile(invoicePath);
            const auto *invoice = std::get_if<EInvoice::Invoice>(&read);
            std::variant<Refusal, InvoiceImport::Prepared> prepared =
                invoice ? InvoiceImport::prepare(database, *invoice)
                        : std::variant<Refusal, InvoiceImport::Prepared>(Refusal{});
            const auto *lines = std::get_if<InvoiceImport::Prepared>(&prepared);
            if (!lines || !lines->unmatched().isEmpty() ||
                !std::holds_alternative<InvoiceImport::Taken>(
                    InvoiceImport::takeIn(database, *lines, false)))
                ++notTaken;
        },
        writeInvoice);
    if (notTaken)
        err << "Faktura nie została wprowadzona (" << notTaken << " razy)\n";
    report(out, QStringLiteral("import invoice"), scale, importInvoice, 0);

    // "&Wydaj" on the newest planned menu: every line priced, split and issued, the list and its
    // figures read; then cancelled, so that every run issues the same menu.
    const int planned =
        database.scalar(QStringLiteral("SELECT MAX(ID) FROM K_Karmilony WHERE CzyEdit<>0")).toInt();
    const double issue = medianMs(runs, [&] {
        MenuIssue menuIssue(database);
        if (menuIssue.begin(planned) || !std::holds_alternative<MenuIssue::View>(menuIssue.view()))
            err << "Wydanie karmilonu nie powiodło się\n";
        menuIssue.cancel();
    });
    report(out, QStringLiteral("issue menu"), scale, issue, 0);

    // ">>" in the issuing composer: the price list of the busiest product, then the line and its
    // issue movement; the window's transaction rolled back between runs, untimed.
    {
        SettingsRecord settings(database);
        settings.load();
        MenuComposer composer(database,
                              {settings.mealName(1), settings.mealName(2), settings.mealName(3)},
                              MenuComposer::Mode::Issuing, true);
        composer.setDate(QStringLiteral("2026-12-12"));
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            composer.beginIssuing();
            QElapsedTimer timer;
            timer.start();
            const auto prices = composer.stockPrices(busiest);
            const auto *held = std::get_if<QList<MenuComposer::StockPrice>>(&prices);
            const auto level = held ? std::find_if(held->cbegin(), held->cend(),
                                                   [](const MenuComposer::StockPrice &p) {
                                                       return p.available >= 1;
                                                   })
                                    : QList<MenuComposer::StockPrice>::const_iterator();
            if (!held || level == held->cend() ||
                composer.addIssuedLine({busiest, 1.0f, 1, level->price}))
                err << "Pozycja wydania nie powstała\n";
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            composer.rollbackIssuing();
        }
        std::sort(times.begin(), times.end());
        report(out, QStringLiteral("issuing add line"), scale, times[times.size() / 2], 0);
    }

    const QDate month(2024, 3, 15);
    const double sumsYardstick = medianMs(runs, [&] {
        readAll(database,
                QStringLiteral(
                    "SELECT Ilosc, Cena FROM K_Przyjmie WHERE Data>=? AND Data<=? AND Indeks='P'"),
                {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")});
        readAll(
            database,
            QStringLiteral("SELECT Cena FROM K_Przyjmie WHERE Data>=? AND Data<=? AND Indeks='K'"),
            {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")});
    });
    const double sums = medianMs(runs, [&] {
        StockLedger::monthDeliveryValue(database, month);
        StockLedger::monthCorrectionValue(database, month);
    });
    report(out, QStringLiteral("monthly sums"), scale, sums, sumsYardstick);

    const double menuListYardstick = medianMs(runs, [&] {
        readAll(database,
                QStringLiteral(
                    "SELECT ID, Data, Koszt, SKoszt, CzyEdit FROM K_Karmilony ORDER BY Data DESC"));
    });
    const double menuList = medianMs(runs, [&] {
        // The texts are formatted at display now: the bench shows every cell once.
        RecordTableModel<MenuRegister::MenuEntry> model(MenuRegister::listLayout());
        const auto list = MenuRegister::menuList(database, today);
        if (const auto *read = std::get_if<MenuRegister::MenuList>(&list))
            model.setRecords(read->entries);
        tableText(model);
    });
    report(out, QStringLiteral("menu list"), scale, menuList, menuListYardstick);

    const int menuId = database.scalar(QStringLiteral("SELECT MAX(ID) FROM K_Karmilony")).toInt();
    const double selectYardstick = medianMs(runs, [&] {
        readAll(database, QStringLiteral("SELECT * FROM K_Karmilony WHERE ID=?"), {menuId});
        readAll(
            database,
            QStringLiteral(
                "SELECT l.ID, l.Indeks, m.Nazwa, m.Jednostka, l.Cena, l.Ilosc FROM K_Karmilon l "
                "LEFT JOIN K_Magazyn m ON l.IDP=m.ID WHERE l.IDK=?"),
            {menuId});
    });
    const double select = medianMs(runs, [&] {
        MenuRegister::menu(database, menuId);
        RecordTableModel<MenuRegister::Line> model(MenuRegister::lineLayout());
        const auto lines = MenuRegister::lines(database, menuId);
        if (const auto *read = std::get_if<MenuRegister::Lines>(&lines))
            model.setRecords(read->lines);
        tableText(model);
    });
    report(out, QStringLiteral("menu select"), scale, select, selectYardstick);

    // The reports as "Zapisz PDF" writes them: read from the database and drawn into the file.
    const PageSkeleton::Texts texts{QStringLiteral("Przedszkole Samorządowe nr 1"),
                                    QStringLiteral("Wydanie 1"), QStringLiteral("Karmilon bench"),
                                    today};
    const QString pdf = QDir(temporary.path()).filePath(QStringLiteral("raport.pdf"));
    const int longMenu =
        database
            .scalar(QStringLiteral("SELECT IDK FROM K_Karmilon GROUP BY IDK ORDER BY COUNT(*) DESC "
                                   "LIMIT 1"))
            .toInt();
    err << "raport dzienny: "
        << database
               .scalar(QStringLiteral("SELECT COUNT(*) FROM K_Karmilon WHERE IDK=?"), {longMenu})
               .toInt()
        << " pozycji\n";
    const double daily = medianMs(runs, [&] {
        QString error;
        const std::optional<DailyMenuReport> report =
            DailyMenuReport::load(database, longMenu, texts, error);
        if (!report || !PdfExport::write(*report, pdf).isEmpty())
            err << "Raport dzienny nie powstał: " << error << '\n';
    });
    report(out, QStringLiteral("daily report"), scale, daily, 0);

    // The week of the feast, each meal with its allergens.
    const double weekly = medianMs(runs, [&] {
        QString error;
        const std::optional<WeeklyMenuReport> report =
            WeeklyMenuReport::load(database, QDate(2026, 10, 31), texts, error);
        if (!report || report->days().isEmpty() || !PdfExport::write(*report, pdf).isEmpty())
            err << "Raport tygodniowy nie powstał: " << error << '\n';
    });
    report(out, QStringLiteral("weekly report"), scale, weekly, 0);

    const QDate fullMonth(2026, 10, 1);
    const double monthly = medianMs(runs, [&] {
        QString error;
        const std::optional<MonthlySummaryReport> report =
            MonthlySummaryReport::load(database, fullMonth, texts, error);
        if (!report || report->menus().size() != fullMonth.daysInMonth() ||
            !PdfExport::write(*report, pdf).isEmpty())
            err << "Zestawienie miesięczne nie powstało: " << error << '\n';
    });
    report(out, QStringLiteral("monthly report"), scale, monthly, 0);

    // The same month's settlement of the food rate, its balance carried from January.
    const double rate = medianMs(runs, [&] {
        QString error;
        const std::optional<RateSettlementReport> report =
            RateSettlementReport::load(database, fullMonth, texts, error);
        if (!report || report->month().rows.size() != fullMonth.daysInMonth() ||
            !report->month().daysWithoutRate.isEmpty() || !PdfExport::write(*report, pdf).isEmpty())
            err << "Rozliczenie stawki nie powstało: " << error << '\n';
    });
    report(out, QStringLiteral("rate report"), scale, rate, 0);

    // The same month against the nutrition norm and the menu rules: the norm, the rules, every
    // menu of the weeks it touches with its lines' food groups, the averages and the rules.
    const MenuEvaluation::MealNames mealNames{QStringLiteral("Śniadanie"), QStringLiteral("Obiad"),
                                              QStringLiteral("Podwieczorek")};
    const double evaluation = medianMs(runs, [&] {
        const std::optional<MenuEvaluation::PeriodResult> period =
            MenuEvaluation::evaluate(database, fullMonth, QDate(2026, 10, 31), mealNames);
        if (!period || period->days.size() != fullMonth.daysInMonth())
            err << "Ocena jadłospisu nie powstała.\n";
    });
    report(out, QStringLiteral("evaluation"), scale, evaluation, 0);

    // A month of the delivery register as its window lists it: read, ordered by product name,
    // every cell formatted, and the total.
    const DeliveryRegister::Filter registerMonth{fullMonth, QDate(2026, 10, 31), std::nullopt,
                                                 QString()};
    const double registerYardstick = medianMs(runs, [&] {
        readAll(database,
                QStringLiteral(
                    "SELECT K_Przyjmie.ID, K_Magazyn.Nazwa, K_Magazyn.Jednostka, "
                    "K_Przyjmie.Ilosc, K_Przyjmie.Cena, K_Przyjmie.Data FROM K_Przyjmie LEFT JOIN "
                    "K_Magazyn ON K_Przyjmie.IDP=K_Magazyn.ID WHERE K_Przyjmie.Indeks='P' AND "
                    "K_Przyjmie.Data>=? AND K_Przyjmie.Data<=?"),
                {QStringLiteral("2026-10-01"), QStringLiteral("2026-10-31")});
    });
    const double registerList = medianMs(runs, [&] {
        RecordTableModel<DeliveryRegister::Line> model(DeliveryRegister::layout());
        const std::optional<QList<DeliveryRegister::Line>> lines =
            DeliveryRegister::lines(database, registerMonth);
        if (!lines || lines->isEmpty())
            err << "Rejestr dostaw miesiąca jest pusty\n";
        model.setRecords(lines.value_or(QList<DeliveryRegister::Line>()));
        static volatile double sink = 0;
        sink = sink + DeliveryRegister::total(model.records());
        tableText(model);
    });
    report(out, QStringLiteral("register month"), scale, registerList, registerYardstick);

    // The two repairs of the stock figures, each on a copy of the database, so that the lines
    // after them still see the whole ledger. `check` must hold after each.
    {
        const QString source = QDir(folder).filePath(DatabaseFile::databaseName);
        const QString copyPath = QDir(temporary.path()).filePath(QStringLiteral("kopia.mdb"));
        Database copy;
        const auto freshCopy = [&] {
            copy.close();
            QFile::remove(copyPath);
            return QFile::copy(source, copyPath) && copy.open(copyPath, Database::Mode::Shared);
        };
        bool consistent = true;
        const auto checked = [&](const char *after) {
            bool read = false;
            if (!LedgerConsistency::findMismatches(copy, &read).isEmpty() || !read) {
                err << "Kartoteki niespójne po: " << after << '\n';
                consistent = false;
            }
        };
        if (!freshCopy()) {
            err << "Nie udało się skopiować bazy " << scale << '\n';
            return false;
        }
        const double replayYardstick = medianMs(runs, [&] {
            readAll(copy, QStringLiteral("SELECT IDP, Indeks, Ilosc, Cena, Wartosc FROM K_Przyjmie "
                                         "ORDER BY ID"));
        });
        const double recompute = medianMs(runs, [&] {
            const WarehouseValue::RunResult result = WarehouseValue::recompute(copy);
            if (result.outcome != WarehouseValue::Run::Done || result.changedProducts != 0)
                err << "Przeliczenie zmieniło " << result.changedProducts << " produktów\n";
        });
        checked("przeliczeniu");
        report(out, QStringLiteral("recompute"), scale, recompute, replayYardstick);

        // Every run clears a full ledger: the copy is taken again after each, untimed.
        const double clear = medianMs(
            runs,
            [&] {
                if (WarehouseValue::clearCards(copy, today).outcome != WarehouseValue::Run::Done)
                    err << "Oczyszczanie kartotek nie powiodło się\n";
            },
            [&] {
                checked("oczyszczeniu");
                freshCopy();
            });
        report(out, QStringLiteral("clear cards"), scale, clear, 0);
        copy.close();
        QFile::remove(copyPath);
        if (!consistent)
            return false;
    }

    const double stockReport = medianMs(runs, [&] {
        QString error;
        const std::optional<StockStatusReport> report =
            StockStatusReport::load(database, false, texts, error);
        if (!report || !PdfExport::write(*report, pdf).isEmpty())
            err << "Raport stanów nie powstał: " << error << '\n';
    });
    report(out, QStringLiteral("stock report"), scale, stockReport, 0);

    const double cardReport = medianMs(runs, [&] {
        QString error;
        const std::optional<StockCardReport> report =
            StockCardReport::load(database, busiest, texts, error);
        if (!report || !PdfExport::write(*report, pdf).isEmpty())
            err << "Kartoteka nie powstała: " << error << '\n';
    });
    report(out, QStringLiteral("card report"), scale, cardReport, 0);

    // The receipts of the month the summary covers, as the register lists them.
    DeliveryDocumentsReport::Selection receipts;
    receipts.filter = {fullMonth, fullMonth.addMonths(1).addDays(-1), std::nullopt, QString()};
    int receiptLines = 0;
    const double deliveriesReport = medianMs(runs, [&] {
        QString error;
        const std::optional<DeliveryDocumentsReport> report =
            DeliveryDocumentsReport::load(database, receipts, texts, error);
        if (!report || !PdfExport::write(*report, pdf).isEmpty())
            err << "Raport dostaw nie powstał: " << error << '\n';
        receiptLines = report ? int(report->lines().size()) : 0;
    });
    err << "raport dostaw: " << receiptLines << " pozycji\n";
    report(out, QStringLiteral("deliveries report"), scale, deliveriesReport, 0);

    // Every card of the store into one PDF: hundreds of documents, so timed at the kitchen's
    // own scale only.
    if (size.products <= 1000) {
        const QList<ProductCatalogue::StockItem> products =
            ProductCatalogue::stockList(database).value_or(ProductCatalogue::StockList()).items;
        const std::clock_t processor = std::clock();
        const int cardRuns = std::min(runs, 3);
        const double allCards = medianMs(cardRuns, [&] {
            const PdfExport::BatchResult result =
                PdfExport::writeBatch(StockCardBatch(database, products, texts), pdf);
            if (!result.problem.isEmpty() || result.documents == 0)
                err << "Kartoteki nie powstały: " << result.problem << '\n';
        });
        err << "wszystkie kartoteki: " << products.size() << " produktów, "
            << double(std::clock() - processor) / CLOCKS_PER_SEC / cardRuns
            << " s procesora na przebieg\n";
        report(out, QStringLiteral("all cards"), scale, allCards, 0);
    }

    // The windows, in-process on the platform the program runs on, from the click to the window
    // drawn with every panel filled.
    {
        MainWindow window(database, prompter, {folder, {folder}, true});
        window.show();
        QCoreApplication::processEvents();

        std::unique_ptr<QDialog> dialog;
        const auto close = [&] { dialog.reset(); };
        const double delivery = medianMs(
            runs,
            [&] {
                dialog = std::make_unique<DeliveryDialog>(database, prompter, today, window.hints(),
                                                          &window);
                dialog->show();
            },
            close);
        report(out, QStringLiteral("open delivery dialog"), scale, delivery, 0);

        const QString newest =
            database.scalar(QStringLiteral("SELECT MAX(Data) FROM K_Karmilony")).toString();
        const double composer = medianMs(
            runs,
            [&] {
                dialog = std::make_unique<MenuComposerWindow>(database, prompter, window.settings(),
                                                              newest, window.hints(), &window);
                dialog->show();
            },
            close);
        report(out, QStringLiteral("open composer"), scale, composer, 0);

        // "&Wzorce" on the day after the newest menu: every meal's templates read, the first
        // of each proposed with its products priced, the figures and nutrition shown.
        const QString free = Dates::toText(Dates::fromText(newest).addDays(1));
        const double templates = medianMs(
            runs,
            [&] {
                auto opened = std::make_unique<MealTemplatesWindow>(
                    database, prompter, window.settings(), window.hints(), &window);
                if (!opened->load(free))
                    err << "Brak wzorców posiłków\n";
                opened->show();
                dialog = std::move(opened);
            },
            close);
        report(out, QStringLiteral("templates open"), scale, templates, 0);

        window.tabs()->setCurrentIndex(0);
        QCoreApplication::processEvents();
        GridView *menus = window.menusTab()->menuList();
        int row = 0;
        const double selectRow = medianMs(
            runs, [&] { menus->selectRow(10 + (++row % 2)); }, [] {});
        if (window.menusTab()->productsModel()->rowCount() == 0)
            err << "Wybrany karmilon nie pokazał pozycji\n";
        report(out, QStringLiteral("select menu"), scale, selectRow, 0);

        const double warehouseTab = medianMs(
            runs, [&] { window.tabs()->setCurrentIndex(1); },
            [&] { window.tabs()->setCurrentIndex(0); });
        report(out, QStringLiteral("open warehouse tab"), scale, warehouseTab, 0);
    }

    // The daily copy after the start: checked and written on a connection and thread of its
    // own. What is timed is how long the window's thread is held meanwhile: the longest time
    // its event loop does not run, from the start of the copy to the end of its report.
    int copyDay = 0;
    std::vector<double> blocked;
    std::vector<double> whole;
    for (int i = 0; i < runs; ++i) {
        const QDateTime when(today.addDays(++copyDay), QTime(8, 15));
        AfterStart afterStart(database, prompter, when);
        QEventLoop loop;
        QObject::connect(&afterStart, &AfterStart::finished, &loop, &QEventLoop::quit);
        QElapsedTimer total;
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        ticker.start(0);
        total.start();
        sinceTick.start();
        afterStart.start();
        loop.exec();
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        whole.push_back(double(total.nsecsElapsed()) / 1e6);
        blocked.push_back(longest);
        if (Backup::dueToday(folder, when))
            err << "Kopia bazy nie powiodła się\n";
    }
    std::sort(blocked.begin(), blocked.end());
    std::sort(whole.begin(), whole.end());
    err << "kopia dzienna: " << whole[whole.size() / 2] << " ms w tle\n";
    report(out, QStringLiteral("backup"), scale, blocked[blocked.size() / 2], 0);

    // A keystroke in a count field of a composer holding 60 lines.
    QList<NutritionCost::Line> lines;
    for (int i = 0; i < 60; ++i)
        lines.append({1.25f + i, 3.45f, i % 3, i % 8, 10.0f, {250, 8, 3, 40}});
    // Too quick to time once: a batch of 1000, reported per recomputation.
    const double perPortion =
        medianMs(runs,
                 [&] {
                     static volatile float sink = 0;
                     for (int i = 0; i < 1000; ++i) {
                         const NutritionCost::Working working = NutritionCost::evaluate(lines);
                         sink = sink + NutritionCost::perPortion(working, {60, 66, 58 + i % 2}).day;
                     }
                 }) /
        1000.0;
    report(out, QStringLiteral("perPortion"), scale, perPortion, 0);

    // "&Dodaj brakujące produkty z zaplanowanych karmilonów" over every product, with four weeks
    // of planned menus ahead (the lines of the last 20 menus, ten times the quantity, so that
    // most products fall short); the order list and the marks are undone between runs. Last,
    // since the planned menus stay in the database.
    QVariantList plannedAhead;
    for (int day = 1; day <= 20; ++day) {
        const int source =
            database
                .scalar(QStringLiteral("SELECT ID FROM K_Karmilony ORDER BY Data DESC LIMIT 1 "
                                       "OFFSET ?"),
                        {day + size.openMenus})
                .toInt();
        database.exec(QStringLiteral("INSERT INTO K_Karmilony (Data, CzyEdit) VALUES (?, -1)"),
                      {Dates::toText(today.addDays(7 + day))});
        const int menu = database.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
        database.exec(QStringLiteral("INSERT INTO K_Karmilon (IDK, IDP, Ilosc, Cena, Indeks, "
                                     "Wydane, Zamowione) SELECT ?, IDP, Ilosc * 10, Cena, Indeks, "
                                     "0, 0 FROM K_Karmilon WHERE IDK=?"),
                      {menu, source});
        plannedAhead << menu;
    }
    const auto undoOrders = [&] {
        database.exec(QStringLiteral("DELETE FROM K_Zamowienia"));
        database.exec(QStringLiteral("UPDATE K_Karmilon SET Zamowione=0 WHERE IDK>=?"),
                      {plannedAhead.first()});
    };
    const double missingYardstick = medianMs(runs, [&] {
        readAll(database, QStringLiteral("SELECT ID, Nazwa, Jednostka, Stan, IDD, Round FROM "
                                         "K_Magazyn ORDER BY Nazwa"));
        readAll(database, QStringLiteral("SELECT IDP, SUM(Ilosc) FROM K_Karmilon WHERE "
                                         "Zamowione=0 AND Ilosc>0 AND Wartosc IS NULL GROUP BY "
                                         "IDP"));
    });
    OrderList::MissingAdded added;
    const double missing = medianMs(
        runs,
        [&] {
            if (OrderList::addMissing(database, OrderList::Filter::all(), &added))
                err << "Brakujące produkty nie zostały dodane\n";
        },
        undoOrders);
    err << "zamówienie: " << added.rows << " pozycji z " << added.lines << " wierszy karmilonów\n";
    report(out, QStringLiteral("order missing"), scale, missing, missingYardstick);
    return true;
}

const char usageText[] =
    "Użycie: karmilon-bench [--quick] [--keep DIR]\n"
    "Buduje bazę kuchni pracującej dziesięć lat (i kuchni centralnej dziesięć razy większej)\n"
    "i mierzy czasy kroków, na które czeka kucharz. Jeden wiersz na pomiar:\n"
    "  operacja <TAB> skala <TAB> mediana_ms <TAB> stosunek\n"
    "\n"
    "  --quick     tylko skala dziesięciu lat\n"
    "  --keep DIR  zostawia bazy w DIR/10y i DIR/100y (dla karmilon check --data-dir)\n"
    "  -h, --help  ten opis\n";

} // namespace

int main(int argc, char *argv[])
{
    // The benchmark runs for minutes and writes databases: a request for its usage, or an
    // argument it does not know, gets the usage and nothing else.
    for (int i = 1; i < argc; ++i) {
        const bool help = qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0;
        const bool known = qstrcmp(argv[i], "--quick") == 0 ||
                           (qstrcmp(argv[i], "--keep") == 0 && i + 1 < argc && ++i);
        if (help || !known) {
            std::fputs(usageText, help ? stdout : stderr);
            return help ? 0 : 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool quick = arguments.contains(QStringLiteral("--quick"));
    const qsizetype keep = arguments.indexOf(QStringLiteral("--keep"));
    const QString keepIn =
        keep > 0 && keep + 1 < arguments.size() ? arguments.at(keep + 1) : QString();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!measure(QStringLiteral("10y"), {}, 7, keepIn, out, err))
        return 1;
    if (!quick && !measure(QStringLiteral("100y"), {6000, 400, 25000, 40}, 5, keepIn, out, err))
        return 1;
    return 0;
}
