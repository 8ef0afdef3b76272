#pragma once
// A session double for the embedded store's tests: an in-memory SQLite database with the
// registry's tables, SQL Server transaction nesting over plain BEGIN/COMMIT/ROLLBACK, and a
// record of every security call.
#include "SessionContext.h"

#include <QSet>
#include <QStringList>

namespace kvestest {

// Registers the sample tables of the tests (once): KVTEST, a table of every field type with a
// two-column key, and KVMAP, whose parameters are named apart from its columns.
void registerSampleTables();

class TestSession : public kves::SessionContext {
public:
    TestSession();
    ~TestSession() override;

    sqlite3* db() override { return db_; }
    int32_t spid() const override { return 57; }
    QString loginName() const override { return QStringLiteral("tester"); }
    QString userName() const override { return QStringLiteral("tester"); }
    QString databaseName() const override { return QStringLiteral("KVDB"); }
    bool isMember(const QString& role) const override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    int transactionCount() const override { return tranCount_; }

    void createLogin(const QString& login, const QString& password, const QString& defaultDatabase) override;
    void alterLoginPassword(const QString& login, const QString& password, const QString& oldPassword) override;
    void alterLoginName(const QString& login, const QString& newName) override;
    void alterLoginEnabled(const QString& login, bool enabled) override;
    void createUser(const QString& user, const QString& login, const QString& defaultSchema) override;
    void dropUser(const QString& user) override;
    void alterUserName(const QString& user, const QString& newName) override;
    void dropLogin(const QString& login) override;
    void addRoleMember(const QString& role, const QString& member) override;
    void dropRoleMember(const QString& role, const QString& member) override;
    void addServerRoleMember(const QString& login, const QString& role) override;
    void dropServerRoleMember(const QString& login, const QString& role) override;
    int hasPermsByName(const QString& securable, const QString& securableClass, const QString& permission) override;
    void checkCancelled() override;

    QStringList calls;                                       // "method\targ\targ..." in call order
    QSet<QString> roles{QStringLiteral("public")};           // lower case
    QSet<QString> permissions{QStringLiteral("ALTER ANY USER")};  // granted on the database
    bool cancelled = false;

private:
    void record(const QString& method, const QStringList& args);

    sqlite3* db_ = nullptr;
    int tranCount_ = 0;
};

// Every row of a table, ordered by its key, as the case files render them.
QString tableText(kves::SessionContext& session, const QString& table);
// Result sets as the case files render them: per set a header line "NAME type<TAB>..." and
// one line per row, values tab-separated (NULL, True/False, 0x.., {GUID}, numbers, texts).
QString recordSetsText(const std::vector<kvp::db::RecordSetPtr>& sets);
QString valueText(const QVariant& value);

}  // namespace kvestest
