#include "TestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>

#include <stdexcept>

#include <sys/stat.h>

namespace kvtest {

TempFolder::TempFolder() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

std::string fileMode(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return "missing";
    return QStringLiteral("0%1").arg(info.st_mode & 07777, 3, 8, QLatin1Char('0')).toStdString();
}

std::string notOwnerOnly(const QString& folder) {
    std::string open;
    const auto check = [&](const QString& path, bool isFolder) {
        const std::string mode = fileMode(path);
        if (mode != (isFolder ? "0700" : "0600")) open += path.toStdString() + ' ' + mode + "; ";
    };
    check(folder, true);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        check(it.filePath(), it.fileInfo().isDir());
    }
    return open;
}

ScopedUmask::ScopedUmask(unsigned mask) : previous_(::umask(static_cast<mode_t>(mask))) {}

ScopedUmask::~ScopedUmask() { ::umask(static_cast<mode_t>(previous_)); }

QString utf16(std::initializer_list<char16_t> codeUnits) {
    QString text;
    for (char16_t unit : codeUnits) text += QChar(unit);
    return text;
}

QString testBinaryPath() { return QCoreApplication::applicationFilePath(); }

}  // namespace kvtest
