// Widgets need a QApplication; the shared test main makes one through this factory.
#include "TestSupport.h"

#include <QApplication>

namespace {
const bool registered = [] {
    kvtest::setApplicationFactory([](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
        return std::make_unique<QApplication>(argc, argv);
    });
    return true;
}();
}  // namespace
