// Fuzz target: any text as one T-SQL batch in a real session of a fresh embedded store,
// logged in as its administrator. The store runs inside the client, so every batch must end
// in results or a SQL error (kvp::db::DatabaseError); any other exception, a crash or a
// sanitizer report is a finding.
//
// The store is made once per process (making one costs a password hash). Each batch runs in a
// transaction that is rolled back afterwards, so one input's writes do not shape the next
// one's run, unless the batch itself commits or rolls back that transaction.
#include "DbError.h"
#include "PasswordHash.h"
#include "Session.h"
#include "Store.h"
#include "TestSession.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

class FuzzStore {
public:
    explicit FuzzStore(const QString& folder) : folder_(folder) {
        kvestest::registerSampleTables();
        // Batches may make logins and change passwords: full-strength hashes would make them
        // the slowest inputs by far.
        kves::PasswordHash::setCurrentIterations(kPasswordIterations);
    }

    // The administrator's session; a fresh store when the last batch lost the session
    // (a batch may also have changed the administrator's password or disabled the login).
    kves::Session& session() {
        if (!session_ || !session_->isOpen()) {
            session_.reset();
            const QString store = QStringLiteral("%1/%2").arg(folder_).arg(++stores_);
            kves::Store::create(store, kDatabase, kAdmin, kPassword, 1);
            session_ = kves::Session::open(store, kDatabase, kAdmin, kPassword);
        }
        return *session_;
    }

private:
    static inline const QString kDatabase = QStringLiteral("FuzzDb");
    static inline const QString kAdmin = QStringLiteral("fuzzadmin");
    static inline const QString kPassword = QStringLiteral("Fuzz-Secret1");
    static constexpr int kPasswordIterations = 1000;

    QString folder_;
    int stores_ = 0;
    std::unique_ptr<kves::Session> session_;
};

void rollBackEverything(kves::Session& session) {
    try {
        while (session.isOpen() && session.transactionCount() > 0) session.rollbackTransaction();
    } catch (const kvp::db::DatabaseError&) {
        // a session that failed here is replaced before the next batch
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_tsql_batch";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir folder;  // removed at exit
    // Never destroyed: at exit the store's own statics (its statement cache) may be gone before
    // a static session could close.
    static FuzzStore* const store = new FuzzStore(folder.path());

    kves::Session& session = store->session();
    const QString batch = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const kvp::db::CommandRequest request{kvp::db::cmdText, batch, 0};
    QList<kvp::db::Parameter> params;
    try {
        session.beginTransaction();
        session.execute(request, params);
    } catch (const kvp::db::DatabaseError&) {
        // the batch's SQL error: the expected answer to most inputs
    }
    rollBackEverything(session);
    return 0;
}
