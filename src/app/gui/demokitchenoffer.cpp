#include "app/gui/demokitchenoffer.h"

#include "app/democommand.h"
#include "app/demokitchen.h"
#include "core/databasefile.h"
#include "core/prompter.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QThread>

#include <memory>

namespace DemoKitchenOffer {
namespace {

struct Built
{
    int code = DemoCommand::Refused;
    QString errors;
};

// The kitchen is built on a connection of its own in a thread of its own; the window waits
// behind a busy bar that keeps painting.
Built buildWhileBusy(const QString &folder, const QStringList &programFolders, QWidget *parent)
{
    auto built = std::make_shared<Built>();
    QThread *thread = QThread::create([folder, programFolders, built] {
        QString outText;
        QTextStream out(&outText);
        QTextStream err(&built->errors);
        built->code = DemoCommand::run(folder, QDate::currentDate(), programFolders, out, err);
        err.flush();
    });
    QProgressDialog busy(QStringLiteral("Tworzę przykładową kuchnię..."), QString(), 0, 0, parent);
    busy.setWindowTitle(QStringLiteral("Kuchnia przykładowa"));
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(0);
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    busy.show();
    loop.exec();
    thread->wait();
    delete thread;
    return *built;
}

void openInSecondCopy(const QString &folder)
{
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--data-dir"), folder});
}

} // namespace

QString offer(Database &database, Prompter &prompter, const QString &dataFolder,
              const QStringList &programFolders, QWidget *parent, bool openInNewWindow)
{
    if (!DemoKitchen::offerWanted(database))
        return QString();
    DemoKitchen::markOffered(database);
    if (!prompter.ask(DemoKitchen::offerQuestion, MessageKind::Question, Alignment::Center,
                      QStringLiteral("Pytanie ?")))
        return QString();
    const QString folder = QDir(dataFolder).filePath(DemoKitchen::folderName);
    const QString native = QDir::toNativeSeparators(folder);
    if (QFileInfo::exists(DatabaseFile(folder).databasePath())) {
        if (prompter.ask(existingQuestion.arg(native), MessageKind::Question, Alignment::Left,
                         QStringLiteral("Pytanie ?")) &&
            openInNewWindow)
            openInSecondCopy(folder);
        return QString();
    }
    const Built built = buildWhileBusy(folder, programFolders, parent);
    if (built.code != DemoCommand::Built) {
        prompter.notify(QStringLiteral("Nie udało się utworzyć przykładowej kuchni:\r") +
                            built.errors.trimmed(),
                        MessageKind::Error, Alignment::Left);
        return QString();
    }
    if (prompter.ask(openQuestion.arg(native), MessageKind::Question, Alignment::Left,
                     QStringLiteral("Pytanie ?")) &&
        openInNewWindow)
        openInSecondCopy(folder);
    return folder;
}

} // namespace DemoKitchenOffer
