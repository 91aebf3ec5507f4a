/*
 * Updates the program in a single call to run(). It checks the server address and fetches the
 * signed version text, then compares it with the running version. If the offered version is newer,
 * it may archive the databases, fetches the signed program, writes it beside the old file,
 * re-verifies it and asks it its version. It then renames the old program to a numbered backup and
 * the new one into its place, and hands over to the new copy. m_step records the numbered stage
 * reached, and fail() reports that number with the reason. The two scope classes tie the
 * observer's start and end calls to each phase, so every early return closes them.
 */
#include "core/softwareupdate.h"

#include "core/database.h"
#include "core/databasefile.h"
#include "core/datafolder.h"
#include "core/durablefile.h"
#include "core/httpfetcher.h"
#include "core/prompter.h"
#include "core/releasesignature.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QUrl>

#include <cerrno>

namespace {

// A program path split into its folder, the name before the last dot and the rest from that dot
// on, so that derived names can put a suffix between base and extension.
struct ProgramName
{
    QString folder;
    QString base;      // "KN", "karmilon"
    QString extension; // ".exe", or empty
};

// Splits at the last dot of the file name. With no dot, or only a leading one, the whole name is
// the base and the extension is empty: "KN.exe" gives "KN" and ".exe", "karmilon" stays whole, and
// ".hidden" stays whole too.
ProgramName splitProgramName(const QString &programFile)
{
    const QFileInfo info(programFile);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {info.absolutePath(), name, QString()};
    return {info.absolutePath(), name.left(dot), name.mid(dot)};
}

QUrl resourceUrl(const QUrl &server, const QString &path)
{
    QUrl url = server;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

// Ends the update's window on every way out of the update.
class UpdateScope
{
public:
    // Calls updateStarting at construction and updateEnded at destruction; a null observer makes
    // both do nothing.
    UpdateScope(SoftwareUpdate::Observer *observer, HttpFetcher &fetcher) : m_observer(observer)
    {
        if (m_observer)
            m_observer->updateStarting(fetcher);
    }
    ~UpdateScope()
    {
        if (m_observer)
            m_observer->updateEnded();
    }
    // Copying is forbidden so that updateEnded runs once for each updateStarting.
    UpdateScope(const UpdateScope &) = delete;
    UpdateScope &operator=(const UpdateScope &) = delete;

private:
    SoftwareUpdate::Observer *m_observer;
};

// Ends the download window on every way out of the download.
class DownloadScope
{
public:
    DownloadScope(SoftwareUpdate::Observer *observer, HttpFetcher &fetcher) : m_observer(observer)
    {
        if (m_observer)
            m_observer->downloadStarting(fetcher);
    }
    ~DownloadScope() { end(); }
    // Clears the observer after reporting. An explicit end() before a return, followed by the
    // destructor, therefore reports downloadEnded only once.
    void end()
    {
        if (m_observer)
            m_observer->downloadEnded();
        m_observer = nullptr;
    }

private:
    SoftwareUpdate::Observer *m_observer;
};

// What `program --version` answers ("Karmilon 4.21.0"): the last word of its output.
std::optional<QVersionNumber> programVersion(const QString &program, int timeoutMs, QString *reason)
{
    QProcess process;
    // The program runs in its own folder with separate output channels, so only standard output is
    // parsed below.
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, {QStringLiteral("--version")});
    if (!process.waitForStarted(timeoutMs)) {
        *reason = QStringLiteral("nie udało się uruchomić pobranego programu");
        return std::nullopt;
    }
    // Closing standard input lets a program that reads input see its end instead of waiting on it.
    process.closeWriteChannel();
    // On a timeout the child is killed and briefly waited for before giving up.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        *reason = QStringLiteral("pobrany program nie podał swojej wersji w wyznaczonym czasie");
        return std::nullopt;
    }
    // Output is collapsed to single spaces and split, so "Karmilon 4.21.0\n" ends in the word
    // "4.21.0". Empty output gives one empty word, which parseVersion refuses.
    const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
    // Only a normal exit with code 0 counts. A crash or a non-zero code gives no version even if a
    // version was printed.
    const std::optional<QVersionNumber> version =
        process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
            ? SoftwareUpdate::parseVersion(words.last())
            : std::nullopt;
    if (!version)
        *reason = QStringLiteral("pobrany program nie podał swojej wersji");
    return version;
}

} // namespace

QString SoftwareUpdate::stepFailureMessage(int step, const QString &reason)
{
    QString text = QStringLiteral("Błąd połaczenia internetowego lub zbyt restrykcyjne ustawienia "
                                  "ochrony komputera - Przerywam!\r\rPrzerwano w kroku numer: ") +
                   QString::number(step);
    // The reason is appended only when there is one; the step number always appears.
    if (!reason.isEmpty())
        text += QStringLiteral("\r\rPowód: ") + reason + QLatin1Char('.');
    return text;
}

QString SoftwareUpdate::updatedMessage(const QString &version)
{
    return QStringLiteral("Program KARMILON został zaktualizowany do wersji: ") + version +
           QStringLiteral("\r Nastąpi teraz RESTART programu.");
}

QString SoftwareUpdate::packageManagedMessage(const QString &version)
{
    return QStringLiteral("Dostępna jest nowsza wersja programu KARMILON: ") + version +
           QStringLiteral(".\r\rProgram zainstalowano z pakietu w folderze bez prawa zapisu - "
                          "zaktualizuj go menedżerem pakietów systemu.");
}

QString SoftwareUpdate::invalidServerMessage(const QString &address)
{
    return QStringLiteral("Adres serwera aktualizacji jest nieprawidłowy:\r") + address +
           QStringLiteral("\r\rOczekiwany adres ma postać https://serwer.pl");
}

SoftwareUpdate::SoftwareUpdate(Database &database, DatabaseFile &databaseFile, Prompter &prompter)
    : m_database(database), m_databaseFile(databaseFile), m_prompter(prompter)
{
}

QString SoftwareUpdate::configuredServer()
{
    // Reads the application's default QSettings; a missing key gives an empty string.
    return QSettings().value(serverSettingKey).toString().trimmed();
}

QString SoftwareUpdate::ownVersionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(Version::major)
        .arg(Version::minor)
        .arg(Version::revision);
}

// Accepts only digits and dots after trimming, then requires QVersionNumber to consume the whole
// text. "4.20.106\n" gives 4.20.106, while "4.20-beta" or "v4" give nothing. An empty text gives a
// null version and is refused too.
std::optional<QVersionNumber> SoftwareUpdate::parseVersion(const QByteArray &text)
{
    const QString trimmed = QString::fromLatin1(text).trimmed();
    for (const QChar c : trimmed) {
        if (!c.isDigit() && c != QLatin1Char('.'))
            return std::nullopt;
    }
    qsizetype parsedUpTo = 0;
    const QVersionNumber version = QVersionNumber::fromString(trimmed, &parsedUpTo);
    if (version.isNull() || parsedUpTo != trimmed.size())
        return std::nullopt;
    return version;
}

QString SoftwareUpdate::backupPath(const QString &programFile, int number)
{
    const ProgramName name = splitProgramName(programFile);
    // The number goes in parentheses between base and extension, in the program's own folder.
    return QDir(name.folder)
        .filePath(name.base + QLatin1Char('(') + QString::number(number) + QLatin1Char(')') +
                  name.extension);
}

// Scans the program's folder, hidden files included, for names that start with the base plus "("
// and end with the extension, ignoring case. It reads the digits right after the parenthesis. With
// KN(1).exe and KN(4).exe present it returns 5. KN(x).exe reads as 0, and with no match the result
// is 1. An empty extension matches any ending.
int SoftwareUpdate::nextBackupNumber(const QString &programFile)
{
    const ProgramName name = splitProgramName(programFile);
    const QString prefix = name.base + QLatin1Char('(');
    int highest = 0;
    const QStringList files = QDir(name.folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files) {
        if (!file.startsWith(prefix, Qt::CaseInsensitive) ||
            !file.endsWith(name.extension, Qt::CaseInsensitive))
            continue;
        // The number runs up to the first character that is not a digit.
        qsizetype end = prefix.size();
        while (end < file.size() && file.at(end).isDigit())
            ++end;
        const int number = file.mid(prefix.size(), end - prefix.size()).toInt();
        highest = std::max(highest, number);
    }
    return highest + 1;
}

QString SoftwareUpdate::downloadPath(const QString &programFile)
{
    const ProgramName name = splitProgramName(programFile);
    // The download lies in the program's own folder, so swapIn renames within that one folder.
    return QDir(name.folder).filePath(name.base + QStringLiteral("_down") + name.extension);
}

bool SoftwareUpdate::canReplaceItself(const QString &programFile)
{
    const QString folder = QFileInfo(programFile).absolutePath();
    // True only when DataFolder says the folder is not an installed copy and is writable.
    return !DataFolder::isInstalledCopy(folder) && DataFolder::isWritableFolder(folder);
}

// Reports the current m_step, so run() sets the step before the work that may fail in it.
SoftwareUpdate::Outcome SoftwareUpdate::fail(const QString &reason)
{
    m_prompter.notify(stepFailureMessage(m_step, reason), MessageKind::Error, Alignment::Center,
                      QStringLiteral("UWAGA !!!"));
    return Outcome::Failed;
}

// Two renames: the old program to the backup name, then the download to the program name. If the
// second rename fails, the first is undone so the program path again holds the old program. The
// folder is synced only after both renames succeed.
bool SoftwareUpdate::swapIn(const QString &download, const QString &programFile,
                            const QString &backup, QString *reason)
{
    const QString folder = QFileInfo(programFile).absolutePath();
    if (!QFile::rename(programFile, backup)) {
        *reason = QStringLiteral("nie udało się zachować starego programu jako ") +
                  QFileInfo(backup).fileName();
        return false;
    }
    if (!QFile::rename(download, programFile)) {
        *reason = QStringLiteral("nie udało się zapisać nowego programu");
        // The old program goes back under its own name, so that it starts next time.
        QFile::rename(backup, programFile);
        return false;
    }
    DurableFile::syncFolder(folder);
    return true;
}

SoftwareUpdate::Outcome SoftwareUpdate::run(const QString &serverAddress,
                                            const Installation &installation,
                                            const Restart &restart, Observer *observer,
                                            const Limits &limits)
{
    // Starting at 0 makes a failure in the version stage report step 0, and lets step() show how
    // far this run got.
    m_step = 0;
    // A blank address is reported as not configured without touching the network.
    if (serverAddress.trimmed().isEmpty()) {
        m_prompter.notify(notConfiguredMessage, MessageKind::Warning, Alignment::Center);
        return Outcome::NotConfigured;
    }
    // Strict parsing plus the checks below refuse an address with no host or with a scheme other
    // than http or https. "serwer.pl" without a scheme, for example, parses as a bare path and is
    // refused.
    const QUrl server(serverAddress.trimmed(), QUrl::StrictMode);
    if (!server.isValid() || server.host().isEmpty() ||
        (server.scheme() != QLatin1String("https") && server.scheme() != QLatin1String("http"))) {
        m_prompter.notify(invalidServerMessage(serverAddress), MessageKind::Warning,
                          Alignment::Center);
        return Outcome::NotConfigured;
    }

    HttpFetcher fetcher;
    // The fetcher lives for the whole run, and the scope reports updateEnded on every return
    // below, fail() included.
    const UpdateScope scope(observer, fetcher);
    // A file and its signature; the signature is checked by the caller.
    struct SignedFile
    {
        HttpFetcher::Status status = HttpFetcher::Status::Failed;
        QByteArray body;
        QByteArray signature;
        QString reason;
    };
    // Fetches path, and only when that file arrived non-empty, path plus ".sig". A missing
    // signature turns the result into Failed, or Cancelled if that fetch was cancelled, with a
    // reason naming the file. The body is kept even then, so callers check the status first.
    const auto fetchSigned = [&](const QString &path, qint64 maxBytes, int timeoutMs) {
        SignedFile result;
        HttpFetcher::Result file = fetcher.fetch(resourceUrl(server, path), maxBytes, timeoutMs);
        result.status = file.status;
        result.reason = file.reason;
        result.body = file.body;
        if (file.status != HttpFetcher::Status::Fetched || file.body.isEmpty())
            return result;
        HttpFetcher::Result signature =
            fetcher.fetch(resourceUrl(server, path + signatureSuffix), limits.signatureBytes,
                          limits.smallFileTimeoutMs);
        if (signature.status != HttpFetcher::Status::Fetched) {
            result.status = signature.status == HttpFetcher::Status::Cancelled
                                ? signature.status
                                : HttpFetcher::Status::Failed;
            result.reason = QStringLiteral("brak podpisu pliku ") + QUrl(path).fileName() +
                            QStringLiteral(" (") + signature.reason + QLatin1Char(')');
            return result;
        }
        result.signature = signature.body;
        return result;
    };

    // Step 0: the version text.
    const SignedFile versionFile =
        fetchSigned(versionPath, limits.versionBytes, limits.smallFileTimeoutMs);
    const HttpFetcher::Status versionStatus = versionFile.status;
    const QByteArray &versionText = versionFile.body;
    // A NoConnection status, or a version file that was fetched but empty, both count as no
    // connection. Any other failure goes to fail() as step 0.
    if (versionStatus == HttpFetcher::Status::NoConnection ||
        (versionStatus == HttpFetcher::Status::Fetched && versionText.isEmpty())) {
        m_prompter.notify(noConnectionMessage, MessageKind::Error, Alignment::Center);
        return Outcome::NoConnection;
    }
    if (versionStatus == HttpFetcher::Status::Cancelled) {
        m_prompter.notify(cancelledMessage, MessageKind::Information, Alignment::Center);
        return Outcome::Cancelled;
    }
    if (versionStatus != HttpFetcher::Status::Fetched)
        return fail(versionFile.reason);
    // The version text is parsed only after its signature matches installation.publicKey.
    if (!ReleaseSignature::verify(versionText, versionFile.signature, installation.publicKey))
        return fail(QStringLiteral("podpis pliku KN.ver nie zgadza się z kluczem programu"));
    const std::optional<QVersionNumber> offered = parseVersion(versionText);
    // The running version goes through the same parser and the comparison is by segment. Offered
    // 4.21.1 against own 4.21.0 installs; offered 4.3.9 is lower than 4.21.0, so it counts as up
    // to date.
    const std::optional<QVersionNumber> own = parseVersion(installation.ownVersion.toLatin1());
    if (!offered || !own)
        return fail(QStringLiteral("nieczytelny numer wersji"));
    const QString offeredText = offered->toString();
    if (QVersionNumber::compare(*offered, *own) <= 0) {
        m_prompter.notify(upToDateMessage, MessageKind::Information, Alignment::Center);
        return Outcome::UpToDate;
    }
    // A newer version for a copy that cannot replace itself is only announced; nothing is
    // downloaded.
    if (!canReplaceItself(installation.programFile)) {
        m_prompter.notify(packageManagedMessage(offeredText), MessageKind::Information,
                          Alignment::Center);
        return Outcome::PackageManaged;
    }

    // Step 1: the safety copy, then the program.
    m_step = 1;
    // The backup question comes before the download, and the update goes on whether the answer is
    // yes or no.
    if (m_prompter.ask(backupQuestion, MessageKind::Question, Alignment::Left))
        m_databaseFile.archiveDatabases(m_database, m_prompter);

    // The download scope is ended explicitly before each return from this stage, so the download
    // window closes before any failure message is shown.
    DownloadScope download(observer, fetcher);
    const SignedFile programFileFetched =
        fetchSigned(programPath, limits.programBytes, limits.programTimeoutMs);
    const HttpFetcher::Status programStatus = programFileFetched.status;
    const QByteArray &program = programFileFetched.body;
    if (programStatus == HttpFetcher::Status::Cancelled) {
        download.end();
        m_prompter.notify(cancelledMessage, MessageKind::Information, Alignment::Center);
        return Outcome::Cancelled;
    }
    if (programStatus != HttpFetcher::Status::Fetched) {
        download.end();
        return fail(programFileFetched.reason);
    }
    // An empty body can arrive here with Fetched status, because fetchSigned does not fetch a
    // signature for an empty file.
    if (program.isEmpty()) {
        download.end();
        return fail(QStringLiteral("pusty plik KN.exe"));
    }
    const QByteArray &programSignature = programFileFetched.signature;

    // Step 2: the number the old program is kept under.
    m_step = 2;
    const QString programFile = installation.programFile;
    // The backup number is chosen from the files present now, before anything is written.
    const int number = nextBackupNumber(programFile);
    const QString backup = backupPath(programFile, number);

    // Step 3: the download on the disk beside the program, checked as it lies there.
    m_step = 3;
    const QString downloaded = downloadPath(programFile);
    // Each refusal after this point removes the download, closes the download scope, then reports.
    // The old program is not touched until step 4.
    const auto refuse = [&](const QString &reason) {
        QFile::remove(downloaded);
        download.end();
        return fail(reason);
    };
    QFile::remove(downloaded);
    {
        QFile out(downloaded);
        // A failed open, short write or failed flush is refused; errno supplies the system's
        // reason text.
        if (!out.open(QIODevice::WriteOnly) || out.write(program) != program.size() || !out.flush())
            return refuse(QStringLiteral("nie udało się zapisać pliku ") +
                          QFileInfo(downloaded).fileName() + QStringLiteral(" (") +
                          DurableFile::reasonText(errno) + QLatin1Char(')'));
    }
    QString syncReason;
    if (!DurableFile::syncFile(downloaded, &syncReason))
        return refuse(syncReason);
    QFile written(downloaded);
    if (!written.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("nie udało się odczytać pliku ") +
                      QFileInfo(downloaded).fileName());
    // The signature is checked on the bytes read back from disk, not on the download buffer, so
    // the file that will be run is the one whose signature was checked.
    const QByteArray onDisk = written.readAll();
    written.close();
    if (!ReleaseSignature::verify(onDisk, programSignature, installation.publicKey))
        return refuse(
            QStringLiteral("podpis pobranego programu nie zgadza się z kluczem programu"));
    // The new file gets the old program's permissions plus owner read, write and execute, so it
    // can be run for the version check and after the swap.
    QFile::setPermissions(downloaded, QFile::permissions(programFile) | QFile::ExeOwner |
                                          QFile::ReadOwner | QFile::WriteOwner);
    // The version text and the program are signed one by one, so a signed older program
    // served beside the newest version text would pass both checks. The program itself
    // says which version it is; only the announced one is installed.
    QString versionReason;
    const std::optional<QVersionNumber> downloadedVersion =
        programVersion(downloaded, limits.versionRunTimeoutMs, &versionReason);
    if (!downloadedVersion)
        return refuse(versionReason);
    // A mismatch, such as 4.20.0 served while 4.21.0 was announced, is refused.
    if (*downloadedVersion != *offered)
        return refuse(QStringLiteral("pobrany program ma wersję ") + downloadedVersion->toString() +
                      QStringLiteral(" zamiast ") + offeredText);

    // Step 4: the swap; the old program keeps its numbered name.
    m_step = 4;
    // The download window closes before the swap, the first step that touches the old program.
    download.end();
    QString swapReason;
    if (!swapIn(downloaded, programFile, backup, &swapReason)) {
        // Only the download still needs removing here, because swapIn has already put the old
        // program back if it had moved it.
        QFile::remove(downloaded);
        return fail(swapReason);
    }

    m_step = 5;
    // Step 5 is the success message, shown before the restart begins.
    m_prompter.notify(updatedMessage(offeredText), MessageKind::Information, Alignment::Center);

    // Step 6: the new copy starts on a closed database with the lock free.
    m_step = 6;
    m_database.close();
    if (restart.releaseSingleCopy)
        restart.releaseSingleCopy();
    // A missing start function counts as a failed start. On failure the lock is retaken and the
    // database reopened, so this copy goes on working while the new program is already in place on
    // disk.
    if (!restart.start || !restart.start(programFile, installation.restartArguments)) {
        if (restart.retakeSingleCopy)
            restart.retakeSingleCopy();
        m_databaseFile.openDatabase(m_database, false, m_prompter);
        return fail(QStringLiteral("nie udało się uruchomić nowej wersji programu - uruchom go "
                                   "ponownie samodzielnie"));
    }

    m_step = 7;
    // quit() is optional; Updated is returned once start() has succeeded.
    if (restart.quit)
        restart.quit();
    return Outcome::Updated;
}
