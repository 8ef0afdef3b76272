#include "DbProvider.h"

#include <mutex>

namespace kvp::db {

namespace {

const QString kEmbeddedPrefix = QStringLiteral("embedded:");

// The two factories, registered at start-up and read by every thread that opens a session.
struct ProviderRegistry {
    std::mutex mutex;
    ProviderFactory embedded;
    ProviderFactory odbc;
};

ProviderRegistry& registry() {
    static ProviderRegistry instance;
    return instance;
}

void setFactory(ProviderFactory ProviderRegistry::*slot, ProviderFactory factory) {
    ProviderRegistry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.*slot = std::move(factory);
}

ProviderFactory factoryFor(const QString& server) {
    ProviderRegistry& r = registry();
    const std::lock_guard lock(r.mutex);
    return isEmbeddedServerName(server) ? r.embedded : r.odbc;
}

}  // namespace

ProviderSession::~ProviderSession() = default;

void registerEmbeddedProvider(ProviderFactory factory) { setFactory(&ProviderRegistry::embedded, std::move(factory)); }

void registerOdbcProvider(ProviderFactory factory) { setFactory(&ProviderRegistry::odbc, std::move(factory)); }

bool odbcProviderRegistered() {
    ProviderRegistry& r = registry();
    const std::lock_guard lock(r.mutex);
    return bool(r.odbc);
}

std::unique_ptr<ProviderSession> openProviderSession(const ConnectOptions& options) {
    // The factory is copied out of the registry so that a slow login never holds the lock.
    const ProviderFactory factory = factoryFor(options.server);
    const QString kind = isEmbeddedServerName(options.server) ? QStringLiteral("embedded") : QStringLiteral("ODBC");
    if (!factory)
        throw ComError(QStringLiteral("No %1 data provider is available for server \"%2\"").arg(kind, options.server),
                       kUnspecifiedError);
    std::unique_ptr<ProviderSession> session = factory(options);
    if (!session)
        throw ComError(QStringLiteral("The %1 data provider gave no session for server \"%2\"").arg(kind, options.server),
                       kUnspecifiedError);
    return session;
}

bool isEmbeddedServerName(const QString& server) { return server.startsWith(kEmbeddedPrefix, Qt::CaseInsensitive); }

QString embeddedFolderOf(const QString& server) {
    return isEmbeddedServerName(server) ? server.mid(kEmbeddedPrefix.size()) : QString();
}

}  // namespace kvp::db
