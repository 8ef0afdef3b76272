#pragma once
// Files and folders the way the system uses them: forced folder creation with a readable
// error, last-write times as TDateTime, appends to shared log files under a lock, and the
// executable's own location.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kvp {

// Creates `path` and every missing parent. False, with the reason in errorText (when given),
// if a part exists but is not a folder or the system refuses to create one. New folders get
// `mode` (less the umask).
bool forceFolders(const QString& path, QString* errorText = nullptr, int mode = 0777);

// Last-write time as a TDateTime in UTC (days since 1899-12-30); -1.0 when `path` is not an
// existing file (or folder).
double fileLastWriteTime(const QString& path);
double folderLastWriteTime(const QString& path);

// Appends to the file, creating it owner-only (0600) when missing, under an exclusive advisory lock so that
// writers in several threads or processes never interleave within one call. Waits at most
// lockTimeoutMs for the lock; raises IOError when the file cannot be opened, locked or written.
constexpr uint32_t kDefaultAppendLockTimeoutMs = 10000;
void appendToFile(const QString& path, const QByteArray& bytes, uint32_t lockTimeoutMs = kDefaultAppendLockTimeoutMs);
// The text as UTF-8.
void appendToFile(const QString& path, const QString& text, uint32_t lockTimeoutMs = kDefaultAppendLockTimeoutMs);

// "/" added when missing (an empty path stays empty), or removed (except from "/" itself).
QString includeTrailingPathDelimiter(const QString& path);
QString excludeTrailingPathDelimiter(const QString& path);

// The folder of the running executable, with a trailing "/", and its file name without the
// folder and without an extension ("kovalin").
QString executableFolder();
QString executableBaseName();

}  // namespace kvp
