#include "SessionContext.h"

namespace kves {

SessionContext::~SessionContext() = default;

}  // namespace kves
