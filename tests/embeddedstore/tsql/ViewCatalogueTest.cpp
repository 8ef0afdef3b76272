// Views kept in the store file: they outlive the session that made them, and a query that
// another session has translated before follows a view made anew.
#include "StoreTestSupport.h"
#include "TestSession.h"

#include <gtest/gtest.h>

namespace {

using namespace kvp::db;

class ViewCatalogueTest : public kvtest::StoreTest {
protected:
    void SetUp() override {
        kvestest::registerSampleTables();
        StoreTest::SetUp();
    }

    static QStringList run(kves::Session& session, const QString& batch) { return kvtest::batchRows(session, batch); }
};

TEST_F(ViewCatalogueTest, AViewSurvivesReopening) {
    {
        auto session = openAdmin();
        run(*session, QStringLiteral("CREATE VIEW VR WITH SCHEMABINDING AS SELECT K1, S FROM dbo.KVTEST WHERE REQ = 1"));
        run(*session, QStringLiteral("CREATE UNIQUE CLUSTERED INDEX VR ON VR (K1)"));
        run(*session, QStringLiteral("EXEC dbo.KVTEST_W @K1=4, @K2=1, @S=N'four', @REQ=1"));
    }
    auto session = openAdmin();
    EXPECT_EQ(run(*session, QStringLiteral("SELECT name FROM sys.views")), QStringList{QStringLiteral("VR")});
    EXPECT_EQ(run(*session, QStringLiteral("SELECT K1, S FROM VR WITH (NOEXPAND)")), QStringList{QStringLiteral("4,four")});
}

TEST_F(ViewCatalogueTest, AQueryFollowsAViewMadeAnewInAnotherSession) {
    auto first = openAdmin();
    auto second = openAdmin();
    run(*first, QStringLiteral("CREATE VIEW VC AS SELECT 1 AS X"));
    const QString query = QStringLiteral("SELECT X FROM VC");
    EXPECT_EQ(run(*first, query), QStringList{QStringLiteral("1")});
    run(*second, QStringLiteral("DROP VIEW VC"));
    run(*second, QStringLiteral("CREATE VIEW VC AS SELECT 2 AS X"));
    EXPECT_EQ(run(*first, query), QStringList{QStringLiteral("2")});
    run(*second, QStringLiteral("DROP VIEW VC"));
    try {
        run(*first, query);
        ADD_FAILURE() << "a dropped view still answered";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.nativeError(), 208);
    }
}

}  // namespace
