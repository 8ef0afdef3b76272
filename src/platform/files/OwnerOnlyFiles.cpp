#include "OwnerOnlyFiles.h"

#include "Exception.h"
#include "FileLock.h"
#include "Folders.h"

#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace kvp {

void forceOwnerOnlyFolders(const QString& path) {
    QString errorText;
    if (!forceFolders(path, &errorText, kOwnerOnlyFolderMode)) throw IOError(errorText);
}

int openOwnerOnlyFile(const QString& path, int flags) { return openForLocking(path, flags, kOwnerOnlyFileMode); }

void createOwnerOnlyFile(const QString& path) { ::close(openOwnerOnlyFile(path, O_WRONLY | O_EXCL)); }

void replaceOwnerOnlyFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The temporary file takes the name as it is: its mode is set before the move.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(bytes) == bytes.size() && file.commit();
    if (!written) throw IOError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()));
}

}  // namespace kvp
