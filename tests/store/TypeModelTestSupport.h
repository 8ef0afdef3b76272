#pragma once
// The object-type model's tests: a logged-in store connection (store id read, versions
// checked) with a session language and, when given, an entered home organization; rows put
// straight into the store; a procedure replaced for the span of a test.
#include "RecordTestSupport.h"

namespace kvtest {

inline constexpr int32_t German = 1031;
inline constexpr int32_t English = 1033;
inline constexpr int32_t French = 1036;
inline const TskObjectKey SharedOwner = TskObjectKey::Create(0, 0);
inline const TskObjectKey TestHomeOrganization = TskObjectKey::Create(7, 1);

class TypeModelTest : public RecordTest {
protected:
    // Logged in as the store's administrator, session language German with English as the
    // fallback, in AHome (the shared key (0, 0): no home organization entered).
    TskMeshvaultConnection& LoggedInModel(const TskObjectKey& AHome = TestHomeOrganization)
    {
        TskMeshvaultConnection& c = Connect();
        EXPECT_EQ(c.Login(ServerName(), StoreDatabase, StoreAdmin, StoreAdminPassword), 1)
            << c.MessageList().join(u'\n').toStdString();
        c.HomeOrganizationKey = AHome;
        c.SetLanguage(German, English);
        c.ClearMessages();
        return c;
    }

    void StoreRows(const QString& ASql, const QList<QList<QVariant>>& ARows)
    {
        auto session = OpenStoreSession();
        for (const QList<QVariant>& row : ARows)
            session->query(ASql, row);
    }

    int64_t StoredCount(const QString& ASql) { return OpenStoreSession()->query(ASql)->rows.at(0).at(0).toLongLong(); }
};

// Replaces a procedure's handler while alive (the declaration stays), then restores it.
class ProcedureOverride {
public:
    ProcedureOverride(const QString& AProcedure, kves::ProcedureHandler AHandler)
    {
        kves::ProcedureRegistry& registry = kves::ProcedureRegistry::instance();
        const kves::ProcedureDef* def = registry.find(AProcedure);
        if (!def) {
            ADD_FAILURE() << "no procedure " << AProcedure.toStdString();
            return;
        }
        FOriginal = *def;
        kves::ProcedureDef replaced = *def;
        replaced.handler = std::move(AHandler);
        registry.add(replaced);
    }
    ~ProcedureOverride()
    {
        if (FOriginal.handler)
            kves::ProcedureRegistry::instance().add(FOriginal);
    }
    ProcedureOverride(const ProcedureOverride&) = delete;
    ProcedureOverride& operator=(const ProcedureOverride&) = delete;

private:
    kves::ProcedureDef FOriginal;
};

}  // namespace kvtest
