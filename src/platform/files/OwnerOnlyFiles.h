#pragma once
// Files that hold secrets or user data (stores, settings, logs) are for their owner alone:
// such files are 0600 and the folders made for them 0700. The mode is given when a file or
// folder is made, never left to the umask, and a file replaced atomically has its mode before
// it takes the name, so no other user can open it even for a moment.
#include <QByteArray>
#include <QString>

namespace kvp {

inline constexpr int kOwnerOnlyFileMode = 0600;
inline constexpr int kOwnerOnlyFolderMode = 0700;

// Creates `path` and every missing parent, each new one 0700; folders that exist stay as they
// are (they may be the user's own). Raises IOError with the reason.
void forceOwnerOnlyFolders(const QString& path);

// Opens `path` with `flags` added to O_CREAT | O_CLOEXEC; a file it creates is 0600. Raises
// IOError with the system's reason.
int openOwnerOnlyFile(const QString& path, int flags);

// Makes `path` an empty 0600 file; IOError when it exists or cannot be made. A library that
// fills the file later (and the side files it copies the mode to) keeps that mode.
void createOwnerOnlyFile(const QString& path);

// Replaces the file's contents with `bytes`: written to a temporary file first, then moved into
// place as 0600, so readers never see half a file. Raises IOError with the reason.
void replaceOwnerOnlyFile(const QString& path, const QByteArray& bytes);

}  // namespace kvp
