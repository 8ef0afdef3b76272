#include "NamedMutex.h"

#include "Exception.h"
#include "FileLock.h"

#include <QCryptographicHash>
#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvp {

namespace {

constexpr qsizetype kReadablePartLength = 64;

QString runtimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime;
    return QDir::tempPath() + QStringLiteral("/kovalin-%1").arg(::getuid());
}

QString lockFolder() { return runtimeFolder() + QStringLiteral("/kovalin-locks"); }

// Creates one folder level readable by its owner only. An existing one must be a real folder
// of this user: a shared temporary folder may hold a planted link or someone else's folder.
void makePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0) return;
    if (errno != EEXIST) throw IOError(systemErrorText(QStringLiteral("Cannot create the lock folder"), path, errno));
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        throw IOError(systemErrorText(QStringLiteral("Cannot read the lock folder"), path, errno));
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        throw IOError(QStringLiteral("The lock folder \"%1\" is not a folder of this user.").arg(path));
}

QString safeFileName(const QString& name) {
    QString readable;
    for (const QChar c : name.left(kReadablePartLength)) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                          c == u'-' || c == u'_' || c == u'.';
        readable += keep ? c : QChar(u'_');
    }
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return readable + u'-' + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

}  // namespace

QString NamedMutex::lockFilePath(const QString& name) { return lockFolder() + u'/' + safeFileName(name); }

NamedMutex::NamedMutex(QString name) : name_(std::move(name)), path_(lockFilePath(name_)) {}

NamedMutex::~NamedMutex() { unlock(); }

bool NamedMutex::tryLock() { return lock(0); }

bool NamedMutex::lock(uint32_t timeoutMs) {
    if (isLocked()) return true;
    makePrivateFolder(runtimeFolder());
    makePrivateFolder(lockFolder());
    // The wait runs on a descriptor of its own, outside mutex_, so isLocked() never waits.
    const int fd = openForLocking(path_, O_RDWR);
    bool locked = false;
    try {
        locked = lockFileExclusive(fd, timeoutMs, path_);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (!locked) {
        ::close(fd);
        return false;
    }
    std::lock_guard guard(mutex_);
    fd_ = fd;
    return true;
}

void NamedMutex::unlock() {
    std::lock_guard guard(mutex_);
    if (fd_ < 0) return;
    unlockFile(fd_);
    ::close(fd_);
    fd_ = -1;
}

bool NamedMutex::isLocked() const {
    std::lock_guard guard(mutex_);
    return fd_ >= 0;
}

}  // namespace kvp
