#include "app/democommand.h"

#include "app/demokitchen.h"
#include "app/startup.h"
#include "core/database.h"
#include "core/databasefile.h"
#include "core/datafolder.h"
#include "core/prompter.h"
#include "core/programsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DemoCommand {
namespace {

const QString usageText =
    QStringLiteral("Użycie: karmilon demo [--data-dir FOLDER]\n"
                   "Tworzy przykładową kuchnię do nauki w folderze, w którym nie ma jeszcze bazy.");

// A new file gets no question worth asking: the start-up's notices go to the error stream.
class StreamPrompter : public Prompter
{
public:
    explicit StreamPrompter(QTextStream &err) : m_err(err) {}
    void notify(const QString &text, int, Alignment, const QString &) override
    {
        m_err << QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')) << '\n';
    }
    bool ask(const QString &, int, Alignment, const QString &) override { return false; }

private:
    QTextStream &m_err;
};

} // namespace

int run(const QString &folder, const QDate &today, const QStringList &programFolders,
        QTextStream &out, QTextStream &err)
{
    const QString native = QDir::toNativeSeparators(folder);
    DatabaseFile file(folder);
    if (QFileInfo::exists(file.databasePath())) {
        err << "W folderze " << native
            << " jest już baza danych; przykładowa kuchnia powstaje tylko w folderze bez bazy.\n";
        return Refused;
    }
    if (!QDir().mkpath(folder)) {
        err << "Nie można utworzyć folderu " << native << '\n';
        return Refused;
    }
    StreamPrompter prompter(err);
    Database database;
    DemoKitchen::Summary summary;
    QString error;
    if (!Startup(database, file, prompter, today).run()) {
        err << "Nie można utworzyć bazy w folderze " << native << '\n';
        return Refused;
    }
    if (!DemoKitchen::build(database, today, programFolders, summary, error)) {
        err << "Nie udało się zbudować przykładowej kuchni: " << error << '\n';
        database.close();
        // A kitchen half built is no kitchen to learn on: its file goes, the folder stays.
        QFile::remove(file.databasePath());
        return Refused;
    }
    out << "Przykładowa kuchnia w folderze " << native << ": " << summary.products
        << " produktów, " << summary.deliveries << " dostaw, " << summary.issuedMenus
        << " wydanych karmilonów, " << summary.plannedMenus << " zaplanowane, "
        << summary.templates << " wzorców posiłków, " << summary.orderRows
        << " pozycji zamówienia.\n";
    return Built;
}

bool wanted(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "demo") == 0)
            return true;
    }
    return false;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ProgramSettings::nameProgram();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = app.arguments().mid(1);
    arguments.removeOne(QStringLiteral("demo"));
    QString dataDir;
    if (arguments.size() == 1 && arguments.first().startsWith(QLatin1String("--data-dir=")))
        dataDir = arguments.first().mid(11);
    else if (arguments.size() == 2 && arguments.first() == QLatin1String("--data-dir"))
        dataDir = arguments.last();
    if (!arguments.isEmpty() && dataDir.isEmpty()) {
        err << usageText << '\n';
        return BadArguments;
    }
    const QString folder = DataFolder::forThisProgram(dataDir);
    return run(folder, QDate::currentDate(),
               DataFolder::programFileFolders(QCoreApplication::applicationDirPath()), out, err);
}

} // namespace DemoCommand
