// The maker's signing tool for a release of the program: makes the key pair and
// writes the detached signatures the program checks before it updates itself.
//   karmilon-sign keygen DIR             DIR/karmilon-release.secret (kept private) and .public
//   karmilon-sign sign SECRET FILE...    FILE.sig beside each FILE
//   karmilon-sign verify PUBLICHEX FILE  checks FILE against FILE.sig
#include "core/releasesignature.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// One stderr stream is shared by every error message; being static, it is built on first use and
// each message is flushed by Qt::endl.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Reads the whole file into *data, leaving *data unchanged on failure and printing the reason, so
// callers can simply stop with exit code 1.
bool readFile(const QString &path, QByteArray *data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "Cannot read " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    *data = file.readAll();
    return true;
}

// NewOnly makes the open fail when the path already exists, so an existing file is never
// overwritten. The permissions are applied before any bytes are written. A short write also counts
// as failure.
bool writeFile(const QString &path, const QByteArray &data, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(permissions) || file.write(data) != data.size()) {
        err() << "Cannot write " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    return true;
}

int keygen(const QString &folder)
{
    const ReleaseSignature::KeyPair pair = ReleaseSignature::generateKeyPair();
    // An empty secret key is how a failed key generation shows here, and nothing gets written in
    // that case.
    if (pair.secretKey.isEmpty()) {
        err() << "No source of randomness." << Qt::endl;
        return 1;
    }
    // The result of mkpath is not checked; if the folder cannot be made, the writeFile below fails
    // to open and reports it.
    QDir().mkpath(folder);
    const QDir dir(folder);
    // The secret is stored as base64 and the public key as hex, each with a trailing newline. If
    // the secret write fails, the public file is not tried.
    if (!writeFile(dir.filePath(QStringLiteral("karmilon-release.secret")),
                   pair.secretKey.toBase64() + '\n', QFile::ReadOwner | QFile::WriteOwner) ||
        !writeFile(dir.filePath(QStringLiteral("karmilon-release.public")),
                   pair.publicKey.toHex() + '\n',
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        return 1;
    QTextStream(stdout) << pair.publicKey.toHex() << Qt::endl;
    return 0;
}

int sign(const QString &secretFile, const QStringList &files)
{
    QByteArray secret;
    if (!readFile(secretFile, &secret))
        return 1;
    // trimmed() strips the newline that keygen appended, before the base64 is decoded.
    secret = QByteArray::fromBase64(secret.trimmed());
    for (const QString &path : files) {
        QByteArray data;
        if (!readFile(path, &data))
            return 1;
        // An empty signature is taken to mean the decoded secret is unusable. Signing stops at the
        // first failure, and files earlier in the list keep their new .sig.
        const QByteArray signature = ReleaseSignature::sign(data, secret);
        if (signature.isEmpty()) {
            err() << secretFile << " holds no secret key." << Qt::endl;
            return 1;
        }
        // The old .sig is removed first because writeFile refuses existing paths; without this,
        // re-signing a file would fail.
        QFile::remove(path + QStringLiteral(".sig"));
        if (!writeFile(path + QStringLiteral(".sig"), signature,
                       QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
            return 1;
    }
    return 0;
}

int verify(const QString &publicHex, const QString &path)
{
    QByteArray data;
    QByteArray signature;
    if (!readFile(path, &data) || !readFile(path + QStringLiteral(".sig"), &signature))
        return 1;
    const bool good =
        ReleaseSignature::verify(data, signature, QByteArray::fromHex(publicHex.toLatin1()));
    QTextStream(stdout) << (good ? "good signature: " : "BAD signature: ") << path << Qt::endl;
    // Exit code 1 covers both a bad signature and an unreadable file or .sig.
    return good ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name. Usage errors return 2, keeping them apart from the 1 used for
    // failures.
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("keygen"))
        return keygen(args[1]);
    if (args.size() >= 3 && args[0] == QLatin1String("sign"))
        return sign(args[1], args.mid(2));
    if (args.size() == 3 && args[0] == QLatin1String("verify"))
        return verify(args[1], args[2]);
    err() << "usage: karmilon-sign keygen DIR | sign SECRET FILE... | verify PUBLICHEX FILE"
          << Qt::endl;
    return 2;
}
