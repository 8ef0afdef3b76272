#include "Exception.h"

#include <execinfo.h>

namespace kvp {

namespace {
constexpr int kBacktraceDepth = 48;
}

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {
    void* frames[kBacktraceDepth];
    const int depth = ::backtrace(frames, kBacktraceDepth);
    backtrace_.assign(frames + 1, frames + (depth > 1 ? depth : 1));  // without this constructor
}

Exception::~Exception() = default;

}  // namespace kvp
