#pragma once
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <string>

class QCoreApplication;

namespace kvtest {

// The test main makes a QCoreApplication; a test binary whose tests need widgets registers a
// factory for a QApplication from a static initialiser. argc must outlive the application.
using ApplicationFactory = std::unique_ptr<QCoreApplication> (*)(int& argc, char** argv);
void setApplicationFactory(ApplicationFactory factory);
ApplicationFactory applicationFactory();

// A fresh folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// The permission bits of a file or folder ("0600"), or "missing": a mismatch reads plainly.
std::string fileMode(const QString& path);

// The folder itself and everything below it that other users could read or enter: "<path>
// <mode>; " for each folder not 0700 and each file not 0600. Empty when all is owner-only.
std::string notOwnerOnly(const QString& folder);

// Sets the process's umask for one scope, so that tests show which modes do not depend on it.
class ScopedUmask {
public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    unsigned previous_;
};

// A text of exactly these UTF-16 code units (unpaired surrogates too, which literals cannot hold).
QString utf16(std::initializer_list<char16_t> codeUnits);

// Path of the running test binary (for tests that start a second process of themselves).
QString testBinaryPath();

}  // namespace kvtest
