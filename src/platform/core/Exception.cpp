#include "Exception.h"

namespace kvp {

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}

Exception::~Exception() = default;

}  // namespace kvp
