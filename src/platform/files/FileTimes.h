#pragma once
// File times as the store keeps them: FILETIME values, 100-nanosecond intervals since
// 1601-01-01 UTC, each split into an unsigned low and high 32-bit half. The last-write time is
// the file's modification time; the creation time is kept in the extended attribute
// "user.kovalin.creationtime" (decimal FILETIME), since most file systems keep none a program
// can set. Without the attribute the file system's birth time is used when it reports one,
// else the modification time.
#include <QString>

#include <cstdint>

namespace kvp {

struct FileTimes {
    int64_t Creation = 0;
    int64_t LastWrite = 0;
};

inline constexpr char kCreationTimeAttribute[] = "user.kovalin.creationtime";

// Milliseconds since 1970-01-01 UTC as a FILETIME, and back.
int64_t fileTimeFromUnixMSecs(int64_t msecs);
int64_t unixMSecsFromFileTime(int64_t fileTime);
// The current system time as a FILETIME.
int64_t currentFileTime();

inline uint32_t fileTimeLow(int64_t fileTime) { return uint32_t(uint64_t(fileTime) & 0xFFFFFFFFu); }
inline uint32_t fileTimeHigh(int64_t fileTime) { return uint32_t(uint64_t(fileTime) >> 32); }
inline int64_t fileTimeFromHalves(uint32_t low, uint32_t high) { return int64_t((uint64_t(high) << 32) | low); }

// False when the file cannot be examined (missing, no permission).
bool readFileTimes(const QString& path, FileTimes& times);
// Keeps `fileTime` as the file's creation time; false when the file system refuses the
// attribute.
bool setFileCreationTime(const QString& path, int64_t fileTime);
// Sets the modification time; false on failure.
bool setFileLastWriteTime(const QString& path, int64_t fileTime);

}  // namespace kvp
