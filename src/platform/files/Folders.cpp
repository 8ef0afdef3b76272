#include "Folders.h"

#include "DateTimeUtils.h"

#include "Exception.h"
#include "FileLock.h"
#include "OwnerOnlyFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvp {

namespace {

double lastWriteTimeIf(const QString& path, bool wantFolder) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir() != wantFolder) return -1.0;
    return QDateTimeToDateTimeUTC(info.lastModified());
}

bool fail(QString* errorText, const QString& text) {
    if (errorText) *errorText = text;
    return false;
}

// Creates one level; an existing folder (perhaps made by a racing thread) is fine.
bool makeOneFolder(const QString& folder, const QString& target, QString* errorText, int mode) {
    const QFileInfo info(folder);
    if (info.isDir()) return true;
    if (info.exists())
        return fail(errorText, QStringLiteral("Cannot create folder \"%1\": \"%2\" is not a folder.").arg(target, folder));
    if (::mkdir(QFile::encodeName(folder).constData(), static_cast<mode_t>(mode)) == 0) return true;
    const int error = errno;
    if (error == EEXIST && QFileInfo(folder).isDir()) return true;
    return fail(errorText, systemErrorText(QStringLiteral("Cannot create folder"), folder, error));
}

void writeAll(int fd, const QByteArray& bytes, const QString& path) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throw IOError(systemErrorText(QStringLiteral("Cannot write to file"), path, errno));
        done += written;
    }
}

QString executablePath() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

}  // namespace

bool forceFolders(const QString& path, QString* errorText, int mode) {
    if (path.trimmed().isEmpty()) return fail(errorText, QStringLiteral("Cannot create a folder with an empty name."));
    const QString target = QDir::cleanPath(path);
    const QStringList parts = target.split(u'/');
    QString folder = target.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        if (part.isEmpty()) continue;
        folder = includeTrailingPathDelimiter(folder) + part;
        if (!makeOneFolder(folder, target, errorText, mode)) return false;
    }
    return true;
}

double fileLastWriteTime(const QString& path) { return lastWriteTimeIf(path, false); }

double folderLastWriteTime(const QString& path) { return lastWriteTimeIf(path, true); }

void appendToFile(const QString& path, const QByteArray& bytes, uint32_t lockTimeoutMs) {
    const int fd = openOwnerOnlyFile(path, O_WRONLY | O_APPEND);
    try {
        if (!lockFileExclusive(fd, lockTimeoutMs, path))
            throw IOError(QStringLiteral("Cannot lock file \"%1\": another writer holds it.").arg(path));
        writeAll(fd, bytes, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);  // closing drops the lock
}

void appendToFile(const QString& path, const QString& text, uint32_t lockTimeoutMs) {
    appendToFile(path, text.toUtf8(), lockTimeoutMs);
}

QString includeTrailingPathDelimiter(const QString& path) {
    if (path.isEmpty() || path.endsWith(u'/')) return path;
    return path + u'/';
}

QString excludeTrailingPathDelimiter(const QString& path) {
    if (path.size() <= 1 || !path.endsWith(u'/')) return path;
    return path.chopped(1);
}

QString executableFolder() { return includeTrailingPathDelimiter(QFileInfo(executablePath()).absolutePath()); }

QString executableBaseName() { return QFileInfo(executablePath()).completeBaseName(); }

}  // namespace kvp
