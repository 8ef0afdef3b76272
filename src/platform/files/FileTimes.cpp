#include "FileTimes.h"

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace kvp {

namespace {

// FILETIME units from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnitsTo1970 = 116444736000000000LL;
constexpr int64_t kUnitsPerMSec = 10000;
constexpr int64_t kNanosPerUnit = 100;

int64_t fileTimeFromTimespec(int64_t seconds, int64_t nanos) {
    return kUnitsTo1970 + seconds * 10000000LL + nanos / kNanosPerUnit;
}

bool creationTimeAttribute(const QByteArray& path, int64_t& fileTime) {
    char value[32] = {};
    const ssize_t length = getxattr(path.constData(), kCreationTimeAttribute, value, sizeof(value) - 1);
    if (length <= 0) return false;
    bool ok = false;
    const int64_t parsed = QByteArray(value, int(length)).toLongLong(&ok);
    if (!ok || parsed < 0) return false;
    fileTime = parsed;
    return true;
}

}  // namespace

int64_t fileTimeFromUnixMSecs(int64_t msecs) { return kUnitsTo1970 + msecs * kUnitsPerMSec; }

int64_t unixMSecsFromFileTime(int64_t fileTime) { return (fileTime - kUnitsTo1970) / kUnitsPerMSec; }

int64_t currentFileTime() { return fileTimeFromUnixMSecs(QDateTime::currentMSecsSinceEpoch()); }

bool readFileTimes(const QString& path, FileTimes& times) {
    const QByteArray native = QFile::encodeName(path);
    struct statx info = {};
    if (statx(AT_FDCWD, native.constData(), 0, STATX_MTIME | STATX_BTIME, &info) != 0) return false;
    times.LastWrite = fileTimeFromTimespec(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    if (creationTimeAttribute(native, times.Creation)) return true;
    times.Creation = (info.stx_mask & STATX_BTIME) ? fileTimeFromTimespec(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                                                   : times.LastWrite;
    return true;
}

bool setFileCreationTime(const QString& path, int64_t fileTime) {
    const QByteArray value = QByteArray::number(qlonglong(fileTime));
    return setxattr(QFile::encodeName(path).constData(), kCreationTimeAttribute, value.constData(), size_t(value.size()), 0) == 0;
}

bool setFileLastWriteTime(const QString& path, int64_t fileTime) {
    const int64_t units = fileTime - kUnitsTo1970;
    struct timespec stamps[2];
    stamps[0].tv_sec = 0;
    stamps[0].tv_nsec = UTIME_OMIT;
    stamps[1].tv_sec = time_t(units / 10000000LL);
    stamps[1].tv_nsec = long((units % 10000000LL) * kNanosPerUnit);
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), stamps, 0) == 0;
}

}  // namespace kvp
