#include "FileLock.h"

#include "Exception.h"
#include "Threads.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kvp {

QString systemErrorText(const QString& what, const QString& path, int error) {
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error)));
}

int openForLocking(const QString& path, int flags, int mode) {
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CREAT | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw IOError(systemErrorText(QStringLiteral("Cannot open file"), path, errno));
    return fd;
}

bool lockFileExclusive(int fd, uint32_t timeoutMs, const QString& path) {
    const uint64_t start = tickCount64();
    uint32_t pause = 1;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) throw IOError(systemErrorText(QStringLiteral("Cannot lock file"), path, errno));
        const uint64_t elapsed = tickCount64() - start;
        if (timeoutMs != kInfinite && elapsed >= timeoutMs) return false;
        // Back off from 1 ms to 20 ms between tries; never sleep past the deadline.
        const uint64_t remaining = timeoutMs == kInfinite ? pause : timeoutMs - elapsed;
        sleepMs(static_cast<uint32_t>(std::min<uint64_t>(pause, remaining)));
        pause = std::min<uint32_t>(pause * 2, 20);
    }
}

void unlockFile(int fd) { ::flock(fd, LOCK_UN); }

}  // namespace kvp
