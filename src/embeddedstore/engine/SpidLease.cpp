#include "SpidLease.h"

#include "OwnerOnlyFiles.h"
#include "SqlErrors.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace kves {

namespace {

QByteArray lockFilePath(const QString& storeFilePath) { return QFile::encodeName(storeFilePath + QStringLiteral("-spids")); }

int openLockFile(const QString& storeFilePath) {
    const int fd = ::open(lockFilePath(storeFilePath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, kvp::kOwnerOnlyFileMode);
    if (fd < 0) {
        sqlerr::connectionLost(QStringLiteral("The session lock file of '%1' cannot be opened: %2.")
                                   .arg(storeFilePath, QString::fromLocal8Bit(strerror(errno))));
    }
    return fd;
}

struct flock byteLock(int32_t spid) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = spid;
    lock.l_len = 1;
    lock.l_pid = 0;  // required for open-file-description locks
    return lock;
}

}  // namespace

SpidLease SpidLease::acquire(const QString& storeFilePath) {
    const int fd = openLockFile(storeFilePath);
    for (int32_t spid = kFirstSpid; spid <= kLastSpid; ++spid) {
        struct flock lock = byteLock(spid);
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return SpidLease(fd, spid);
        if (errno != EAGAIN && errno != EACCES) break;
    }
    const int error = errno;
    ::close(fd);
    sqlerr::connectionLost(QStringLiteral("No session id of '%1' is free: %2.")
                               .arg(storeFilePath, QString::fromLocal8Bit(strerror(error))));
}

bool SpidLease::isInUse(const QString& storeFilePath, int32_t spid) {
    const int fd = openLockFile(storeFilePath);
    struct flock lock = byteLock(spid);
    const bool asked = fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    return asked && lock.l_type != F_UNLCK;
}

SpidLease::SpidLease(SpidLease&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), spid_(std::exchange(other.spid_, 0)) {}

SpidLease& SpidLease::operator=(SpidLease&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        spid_ = std::exchange(other.spid_, 0);
    }
    return *this;
}

SpidLease::~SpidLease() { release(); }

void SpidLease::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the description drops its lock
    fd_ = -1;
}

}  // namespace kves
