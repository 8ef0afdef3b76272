#pragma once
// Makes the embedded store the provider for server names "embedded:<folder>". Main programs
// and test fixtures call registerEmbeddedProvider() once at start.
#include "DbProvider.h"

namespace kves {

// Opens a session of the store named by the options (server "embedded:<folder>", database,
// user and password). Raises as Session::open does.
std::unique_ptr<kvp::db::ProviderSession> openEmbeddedSession(const kvp::db::ConnectOptions& options);

void registerEmbeddedProvider();

}  // namespace kves
