#pragma once
// Advisory whole-file locks (flock) with a bounded wait. The kernel drops such a lock when its
// file is closed or its process dies, so a crashed holder never leaves it taken.
#include <QString>

#include <cstdint>

namespace kvp {

// Takes an exclusive lock on the open file `fd`, waiting at most timeoutMs (0: one try).
// False when another holder kept it that long; IOError (naming `path`) on any other failure.
bool lockFileExclusive(int fd, uint32_t timeoutMs, const QString& path);
void unlockFile(int fd);

// Opens (creating when missing, mode 0600 unless given) a file for locking or appending;
// `flags` are added to O_CLOEXEC | O_CREAT. Throws IOError with the system's reason.
int openForLocking(const QString& path, int flags, int mode = 0600);

// "<what> \"<path>\": <the system's text for errno>".
QString systemErrorText(const QString& what, const QString& path, int error);

}  // namespace kvp
