#include "core/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace DurableFile {
namespace {

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

// The system's error number right after a failed QFile call, or the file's own text
// when the system left none.
QString failedFileReason(const QFile &file, int systemError)
{
    return systemError != 0 ? reasonText(systemError) : file.errorString();
}

bool replaceFile(const QString &from, const QString &target, QString *reason)
{
#ifdef Q_OS_UNIX
    // rename(2) replaces the target in one step: the name never stands for nothing.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    setReason(reason, reasonText(errno));
    return false;
#else
    const QString previous = target + QStringLiteral(".old");
    QFile::remove(previous);
    const bool hadTarget = QFileInfo::exists(target);
    if (hadTarget && !QFile::rename(target, previous)) {
        setReason(reason,
                  QStringLiteral("nie można zastąpić pliku ") + QDir::toNativeSeparators(target));
        return false;
    }
    if (!QFile::rename(from, target)) {
        if (hadTarget)
            QFile::rename(previous, target);
        setReason(reason, QStringLiteral("nie można nadać nazwy plikowi ") +
                              QDir::toNativeSeparators(target));
        return false;
    }
    QFile::remove(previous);
    return true;
#endif
}

} // namespace

QString reasonText(int systemError)
{
    switch (systemError) {
    case ENOSPC:
        return QStringLiteral("brak miejsca na dysku");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("wyczerpany przydział miejsca na dysku");
#endif
    case EFBIG:
        return QStringLiteral("plik przekracza dozwoloną wielkość");
    case EROFS:
        return QStringLiteral("dysk jest tylko do odczytu");
    case EACCES:
    case EPERM:
        return QStringLiteral("brak uprawnień do zapisu");
    case ENOENT:
        return QStringLiteral("folder nie istnieje");
    case EIO:
        return QStringLiteral("błąd odczytu lub zapisu dysku");
    default:
        return QStringLiteral("błąd systemu: ") +
               QString::fromLocal8Bit(std::strerror(systemError));
    }
}

bool syncFile(const QString &path, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        setReason(reason, file.errorString());
        return false;
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        setReason(reason, reasonText(errno));
        return false;
    }
#endif
    return true;
}

bool syncFolder(const QString &folder, QString *reason)
{
#ifdef Q_OS_UNIX
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle < 0) {
        setReason(reason, reasonText(errno));
        return false;
    }
    const bool ok = ::fsync(handle) == 0;
    const int error = errno;
    ::close(handle);
    if (!ok)
        setReason(reason, reasonText(error));
    return ok;
#else
    Q_UNUSED(folder);
    Q_UNUSED(reason);
    return true;
#endif
}

bool moveIntoPlace(const QString &from, const QString &target, QString *reason)
{
    return replaceFile(from, target, reason) &&
           syncFolder(QFileInfo(target).absolutePath(), reason);
}

bool copy(const QString &source, const QString &target, QString *reason)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        setReason(reason, QStringLiteral("nie można odczytać pliku ") +
                              QDir::toNativeSeparators(source) + QStringLiteral(": ") +
                              input.errorString());
        return false;
    }
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    QFile output(partial);
    errno = 0;
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setReason(reason, failedFileReason(output, errno));
        return false;
    }
    const auto fail = [&](const QString &why) {
        setReason(reason, why);
        output.close();
        QFile::remove(partial);
        return false;
    };
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(1 << 20);
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
            return fail(QStringLiteral("nie można odczytać pliku ") +
                        QDir::toNativeSeparators(source) + QStringLiteral(": ") +
                        input.errorString());
        errno = 0;
        if (output.write(chunk) != chunk.size() || !output.flush())
            return fail(failedFileReason(output, errno));
    }
#ifdef Q_OS_UNIX
    if (::fsync(output.handle()) != 0)
        return fail(reasonText(errno));
#endif
    output.close();
    if (output.error() != QFileDevice::NoError)
        return fail(output.errorString());
    QString why;
    if (!moveIntoPlace(partial, target, &why)) {
        QFile::remove(partial);
        setReason(reason, why);
        return false;
    }
    return true;
}

bool canWriteIn(const QString &folder, QString *reason)
{
#ifdef Q_OS_UNIX
    // A page of bytes, as a lock file holds: a disk that is merely nearly full passes.
    const QByteArray probe =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".karmilon-probe")));
    const int handle = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (handle < 0) {
        setReason(reason, reasonText(errno));
        return false;
    }
    const QByteArray bytes(4096, '\0');
    const bool written =
        ::write(handle, bytes.constData(), bytes.size()) == bytes.size() && ::fsync(handle) == 0;
    const int error = errno;
    ::close(handle);
    ::unlink(probe.constData());
    if (!written)
        setReason(reason, reasonText(error == 0 ? ENOSPC : error));
    return written;
#else
    QFile file(QDir(folder).filePath(QStringLiteral(".karmilon-probe")));
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, '\0')) == 4096 &&
                    file.flush();
    if (!ok)
        setReason(reason, file.errorString());
    file.close();
    file.remove();
    return ok;
#endif
}

} // namespace DurableFile
