#include "DbProvider.h"
#include "FakeProvider.h"

#include <gtest/gtest.h>

using namespace kvp::db;

namespace {

class MarkedSession : public ProviderSession {
public:
    explicit MarkedSession(QString mark) : mark(std::move(mark)) {}
    CommandResult execute(const CommandRequest&, QList<Parameter>&) override { return {}; }
    void beginTransaction() override {}
    void commitTransaction() override {}
    void rollbackTransaction() override {}
    int transactionCount() const override { return 0; }
    void cancel() override {}
    void close() override {}
    QString mark;
};

ProviderFactory marking(const QString& mark) {
    return [mark](const ConnectOptions& o) { return std::make_unique<MarkedSession>(mark + u':' + o.server); };
}

QString markOf(const ConnectOptions& options) {
    const auto session = openProviderSession(options);
    return dynamic_cast<MarkedSession&>(*session).mark;
}

TEST(DbProvider, ChoosesTheFactoryByServerName) {
    registerEmbeddedProvider(marking(QStringLiteral("embedded")));
    registerOdbcProvider(marking(QStringLiteral("odbc")));
    ConnectOptions options;
    options.server = QStringLiteral("embedded:/tmp/store");
    EXPECT_EQ(markOf(options), QStringLiteral("embedded:embedded:/tmp/store"));
    options.server = QStringLiteral("SQLHOST\\INST");
    EXPECT_EQ(markOf(options), QStringLiteral("odbc:SQLHOST\\INST"));

    registerOdbcProvider({});
    try {
        openProviderSession(options);
        ADD_FAILURE() << "opened without an ODBC provider";
    } catch (const ComError& e) {
        EXPECT_EQ(e.code(), kUnspecifiedError);
        EXPECT_TRUE(e.message().contains(QStringLiteral("SQLHOST")));
    }
    kvtest::FakeProvider::install();  // leave the shared registry as the other tests expect it
}

TEST(DbProvider, EmbeddedServerNames) {
    struct Case {
        const char* server;
        bool embedded;
        const char* folder;
    };
    for (const Case& c : {Case{"embedded:/data/store", true, "/data/store"}, Case{"EMBEDDED:rel/dir", true, "rel/dir"},
                          Case{"embedded:", true, ""}, Case{"server", false, ""}, Case{"myembedded:x", false, ""}}) {
        const QString server = QString::fromUtf8(c.server);
        EXPECT_EQ(isEmbeddedServerName(server), c.embedded) << c.server;
        EXPECT_EQ(embeddedFolderOf(server), QString::fromUtf8(c.folder)) << c.server;
    }
}

}  // namespace
