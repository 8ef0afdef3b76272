#include "EmbeddedProvider.h"

#include "Session.h"

namespace kves {

std::unique_ptr<kvp::db::ProviderSession> openEmbeddedSession(const kvp::db::ConnectOptions& options) {
    return Session::open(options);
}

void registerEmbeddedProvider() { kvp::db::registerEmbeddedProvider(&openEmbeddedSession); }

}  // namespace kves
