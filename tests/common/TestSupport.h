#pragma once
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kvtest {

// A fresh folder for one test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Path of the running test binary (for tests that start a second process of themselves).
QString testBinaryPath();

}  // namespace kvtest
