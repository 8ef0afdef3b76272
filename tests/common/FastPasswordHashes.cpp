// Linked into every test binary whose tests make stores: new password hashes get few
// iterations there, so the suites stay fast. Hashes still keep their count; the count that
// production uses is tested on its own.
#include "PasswordHash.h"

namespace {

constexpr int kTestPasswordIterations = 1000;

const bool lowered = (kves::PasswordHash::setCurrentIterations(kTestPasswordIterations), true);

}  // namespace
