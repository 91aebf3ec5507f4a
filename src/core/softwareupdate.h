#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVersionNumber>

#include <functional>
#include <optional>

class Database;
class DatabaseFile;
class HttpFetcher;
class Prompter;

// How long and how large each file from the update server may be.
struct SoftwareUpdateLimits
{
    qint64 versionBytes = 1024;
    qint64 signatureBytes = 1024;
    qint64 programBytes = qint64(256) * 1024 * 1024;
    int smallFileTimeoutMs = 30'000;
    int programTimeoutMs = 15 * 60'000;
    // How long the downloaded program may take to say its version.
    int versionRunTimeoutMs = 30'000;
};

// `Aktualizacja oprogramowania`: replaces the program file by the newer one published on
// the update server and restarts it. The server publishes the version text and the
// program, each with an Ed25519 signature checked against the key built into the
// program, so nothing unsigned is ever run. The signed program is then asked its own
// version (`--version`), which must be the announced one: the two signatures alone would
// let an older signed program pass as the newest. The new program is written beside the
// old one under a temporary name, checked, and only then swapped in; the old one stays under
// the next numbered name (`KN(1).exe`, `karmilon(1)`), and a step that fails says which
// and leaves the old program in place.
class SoftwareUpdate
{
public:
    enum class Outcome
    {
        NotConfigured,
        NoConnection,
        UpToDate,
        PackageManaged,
        Failed,
        Cancelled,
        Updated
    };

    using Limits = SoftwareUpdateLimits;

    // The running program as the update sees it.
    struct Installation
    {
        QString programFile; // absolute path
        QString ownVersion;  // major.minor.revision
        QStringList restartArguments;
        QByteArray publicKey;
    };

    // What ends this copy and starts the new one; the window supplies the real ones,
    // tests record them.
    struct Restart
    {
        // The single-copy lock is given up before the new copy starts, or the new copy
        // would find it held and step aside for the copy that is about to end.
        std::function<void()> releaseSingleCopy;
        std::function<void()> retakeSingleCopy;
        std::function<bool(const QString &program, const QStringList &arguments)> start;
        std::function<void()> quit;
    };

    // Told when the update begins and ends, and when its long download does: the window
    // shows the progress from the first step to the last and takes every input meanwhile,
    // so that nothing is edited and no second update starts while this one waits.
    class Observer
    {
    public:
        virtual ~Observer() = default;
        virtual void updateStarting(HttpFetcher &fetcher) = 0;
        virtual void updateEnded() = 0;
        virtual void downloadStarting(HttpFetcher &fetcher) = 0;
        virtual void downloadEnded() = 0;
    };

    static inline const QString serverSettingKey = QStringLiteral("update/server");
    static inline const QString versionPath = QStringLiteral("/media/KN.ver");
    static inline const QString programPath = QStringLiteral("/media/KN.exe");
    static inline const QString signatureSuffix = QStringLiteral(".sig");

    static inline const QString notConfiguredMessage =
        QStringLiteral("Nie ustawiono adresu serwera aktualizacji - aktualizacja niemożliwa.");
    static inline const QString noConnectionMessage =
        QStringLiteral("Brak połączenia z internetem - aktualizacja niemożliwa.");
    static inline const QString upToDateMessage = QStringLiteral(
        "Aktualizacja nie jest wymagana.\r\rPracujesz na najnowszej wersji programu.");
    static inline const QString backupQuestion =
        QStringLiteral("Czy przed aktualizacją programu wykonać kopię bezpieczeństwa danych ?");
    static inline const QString cancelledMessage =
        QStringLiteral("Pobieranie przerwane - program nie został zmieniony.");
    static QString stepFailureMessage(int step, const QString &reason);
    static QString updatedMessage(const QString &version);
    static QString packageManagedMessage(const QString &version);
    static QString invalidServerMessage(const QString &address);

    SoftwareUpdate(Database &database, DatabaseFile &databaseFile, Prompter &prompter);

    Outcome run(const QString &serverAddress, const Installation &installation,
                const Restart &restart, Observer *observer = nullptr, const Limits &limits = {});
    // How far the last run got (0..7).
    int step() const { return m_step; }

    // The address from the installation's settings; empty when none is set.
    static QString configuredServer();
    static QString ownVersionText();
    // A version text "4.20.106" (surrounding blanks and a line end allowed); nothing
    // for anything else.
    static std::optional<QVersionNumber> parseVersion(const QByteArray &text);
    // Where the old program goes: "KN(3).exe" beside "KN.exe", "karmilon(3)" beside "karmilon".
    static QString backupPath(const QString &programFile, int number);
    // One past the highest number among the program's numbered copies.
    static int nextBackupNumber(const QString &programFile);
    // The downloaded program before it is checked: "KN_down.exe", "karmilon_down".
    static QString downloadPath(const QString &programFile);
    // A program installed by a package or in a folder it may not write is left to the package.
    static bool canReplaceItself(const QString &programFile);

private:
    Outcome fail(const QString &reason);
    bool swapIn(const QString &download, const QString &programFile, const QString &backup,
                QString *reason);

    Database &m_database;
    DatabaseFile &m_databaseFile;
    Prompter &m_prompter;
    int m_step = 0;
};
