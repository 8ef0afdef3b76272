#include "TestSupport.h"

#include <QCoreApplication>
#include <stdexcept>

namespace kvtest {

TempFolder::TempFolder() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QString testBinaryPath() { return QCoreApplication::applicationFilePath(); }

}  // namespace kvtest
