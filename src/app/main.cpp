#include "app/afterstart.h"
#include "app/checkcommand.h"
#include "app/democommand.h"
#include "app/exportcommand.h"
#include "app/gui/mainwindow.h"
#include "app/importcommand.h"
#include "app/startup.h"
#include "core/backup.h"
#include "core/database.h"
#include "core/databasefile.h"
#include "core/datafolder.h"
#include "core/gui/flatlook.h"
#include "core/gui/messageprompter.h"
#include "core/gui/messagewindow.h"
#include "core/programsettings.h"
#include "core/singleinstance.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Options
{
    bool check = false;
    QString dataDir;
};

Options parseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Karmilon - jadłospisy i magazyn kuchni przedszkola."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption({QStringLiteral("data-dir"),
                      QStringLiteral("Folder danych z plikiem Karmilon.mdb."),
                      QStringLiteral("DIR")});
    parser.addPositionalArgument(
        QStringLiteral("check"),
        QStringLiteral("Sprawdza bazę danych bez otwierania okna i kończy."),
        QStringLiteral("[check]"));
    parser.addPositionalArgument(
        QStringLiteral("import"),
        QStringLiteral("Wprowadza do magazynu dostawę z faktury ustrukturyzowanej (FA(3)) bez "
                       "otwierania okna, gdy dostawca i wszystkie pozycje są już znane."),
        QStringLiteral("[import invoice PLIK]"));
    parser.addPositionalArgument(
        QStringLiteral("export"),
        QStringLiteral("Zapisuje raport do pliku PDF bez otwierania okna: daily, weekly, "
                       "monthly, stock, card, deliveries, order (postaci polecenia niżej)."),
        QStringLiteral("[export ...]"));
    parser.addPositionalArgument(
        QStringLiteral("demo"),
        QStringLiteral("Tworzy przykładową kuchnię do nauki w folderze danych bez bazy."),
        QStringLiteral("[demo]"));
    // The export command has options of its own, which this parser does not know: its
    // forms follow the usual help.
    if (!parser.parse(arguments)) {
        QTextStream(stderr) << parser.errorText() << '\n';
        parser.showHelp(2);
    }
    if (parser.isSet(version))
        parser.showVersion();
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        QTextStream(stdout) << parser.helpText() << '\n'
                            << ExportCommand::usage() << '\n'
                            << ImportCommand::usage() << '\n';
        std::exit(0);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1 ||
        (positional.size() == 1 && positional.first() != QLatin1String("check")))
        parser.showHelp(2);
    return {positional.size() == 1, parser.value(QStringLiteral("data-dir"))};
}

QString dataFolderFor(const Options &options)
{
    return DataFolder::forThisProgram(options.dataDir);
}

int runCheck(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ProgramSettings::nameProgram();
    const Options options = parseOptions(app.arguments());
    const QString folder = dataFolderFor(options);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!QDir().mkpath(folder)) {
        err << "Nie można utworzyć folderu danych " << QDir::toNativeSeparators(folder) << '\n';
        return CheckCommand::CannotOpen;
    }
    return CheckCommand::run(folder, QDate::currentDate(), out, err);
}

// `check`, `--help` and `--version` run without a window, so they work with no display.
bool wantsConsole(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *word : {"check", "--help", "-h", "--help-all", "--version", "-v"}) {
            if (qstrcmp(argv[i], word) == 0)
                return true;
        }
    }
    return false;
}

void installPolishTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
}

int runProgram(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSettings::nameProgram();
    installPolishTranslations(app);
    const Options options = parseOptions(app.arguments());
    const QString folder = dataFolderFor(options);

    MessagePrompter prompter;
    if (!QDir().mkpath(folder)) {
        showNotice(QStringLiteral("Nie można utworzyć folderu danych:\r") +
                   QDir::toNativeSeparators(folder) +
                   QStringLiteral("\rProgram kończy działanie."));
        return 1;
    }

    SingleInstance instance(folder);
    if (!instance.tryLock()) {
        if (!instance.heldByAnotherCopy()) {
            showNotice(instance.lockProblem() + QStringLiteral("\rProgram kończy działanie."));
            return 1;
        }
        // Another copy works on this folder: bring it forward and leave it alone.
        if (!instance.activateRunningCopy())
            showNotice(QStringLiteral("Program Karmilon jest już uruchomiony."), Alignment::Center,
                       MessageKind::Information);
        return 0;
    }
    // Listening before anything else is built: a copy started a moment later raises
    // this one (once its window exists) instead of reporting it running.
    instance.listen();

    Database database;
    DatabaseFile file(folder);
    if (!Startup(database, file, prompter, QDate::currentDate()).run())
        return 1;

    // Liberation Sans has the metrics of the fonts the screens were laid out for.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9.75);
    app.setFont(font);
    FlatLook::apply(app);
    MainWindow window(database, prompter,
                      {folder,
                       DataFolder::programFileFolders(QCoreApplication::applicationDirPath()),
                       Startup::wheelWanted(folder), &instance});
    // Without a window manager "maximised" means nothing: fill the screen anyway.
    window.resize(window.screen()->availableGeometry().size());
    window.showMaximized();
    instance.setRaiseHandler([&window] { window.bringToFront(); });

    ProgramSettings::moveFormerSettings();
    Backup::setEnabled(QSettings().value(AfterStart::backupsKey, true).toBool());
    AfterStart afterStart(database, prompter, QDateTime::currentDateTime());
    // The month's opening value waits for the file's check: a damaged file is not written to,
    // and two questions never stand over each other.
    QObject::connect(&afterStart, &AfterStart::finished, &window, [&window, &afterStart] {
        if (!afterStart.damaged()) {
            window.checkMonthStart();
            window.offerDemoKitchen();
        }
    });
    QTimer::singleShot(0, &afterStart, &AfterStart::start);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (ImportCommand::wanted(argc, argv))
        return ImportCommand::main(argc, argv);
    if (ExportCommand::wanted(argc, argv))
        return ExportCommand::main(argc, argv);
    if (DemoCommand::wanted(argc, argv))
        return DemoCommand::main(argc, argv);
    return wantsConsole(argc, argv) ? runCheck(argc, argv) : runProgram(argc, argv);
}
