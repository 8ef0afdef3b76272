#include "DbProvider.h"

namespace kvp::db {

ProviderSession::~ProviderSession() = default;

}  // namespace kvp::db
