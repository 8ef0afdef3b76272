// The indexed views: the scripts to the letter against golden texts, and their run on the
// embedded store (creation twice, the existence check, retired names, the world key, a failing
// batch).
#include "MLK_IndexViews.h"
#include "MeshvaultSessionTestSupport.h"

#include "FaultInjector.h"
#include "MSK_MeshvaultDatasets.h"

#include <QFile>

namespace kvtest {
namespace {

// A golden script as the session must write it: its lines end with CR LF.
QString Golden(const QString& AName)
{
    QFile file(QStringLiteral(KOVALIN_GOLDEN_FOLDER "/") + AName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return QString::fromUtf8(file.readAll()).replace(u'\n', QStringLiteral("\r\n"));
}

struct TGoldenCase {
    TskObjectKey Key;
    const char* File;
    bool World;
};

const TGoldenCase GoldenCases[] = {
    {TskObjectKey{1, 5}, "ixviews_1_5.sql", false},
    {TskObjectKey{-3, -7}, "ixviews_-3_-7.sql", false},
    {TskObjectKey{0, 0}, "ixviews_0_0.sql", true},
};

TEST(IndexViewScriptsTest, DropAndCreateScriptsAreTheGoldenTexts)
{
    for (const TGoldenCase& c : GoldenCases) {
        SCOPED_TRACE(c.File);
        const QString script = TlkIndexViews::_DropIXViewsScript(c.Key) + TlkIndexViews::_CreateIXViewsScript(c.Key);
        EXPECT_EQ(script.toStdString(), Golden(QString::fromLatin1(c.File)).toStdString());
        if (c.World) {
            EXPECT_EQ(TlkIndexViews::_WorldIXViewsScript().toStdString(), script.toStdString());
        }
    }
}

TEST(IndexViewScriptsTest, TheCreateScriptIsTheSevenKindsInOrder)
{
    using TBuilder = QString (*)(const TskObjectKey&);
    const TBuilder kinds[] = {&TlkIndexViews::_O_IXViewScript,     &TlkIndexViews::_ST_IXViewScript,
                              &TlkIndexViews::_LT_IXViewScript,    &TlkIndexViews::_NDCME_IXViewScript,
                              &TlkIndexViews::_OL_IXViewScript,    &TlkIndexViews::_PF_IXViewScript,
                              &TlkIndexViews::_OTL_IXViewScript};
    const char* views[] = {"O", "ST", "LT", "NDCME", "OL", "PF", "OTL"};
    for (const TGoldenCase& c : GoldenCases) {
        SCOPED_TRACE(c.File);
        QString joined;
        for (size_t i = 0; i < std::size(kinds); ++i) {
            const QString kind = kinds[i](c.Key);
            const QString view = TlkMeshvault::FormatObjectKey(
                QStringLiteral("[IX_VIEW_%1_%d_%d]").arg(QString::fromLatin1(views[i])), c.Key);
            EXPECT_TRUE(kind.startsWith(QStringLiteral("  IF OBJECT_ID('%1') IS NOT NULL\r\n").arg(view)));
            EXPECT_EQ(kind.count(QStringLiteral("CREATE UNIQUE CLUSTERED INDEX")), 1);
            EXPECT_EQ(kind.contains(QStringLiteral("HOBB")), !c.World);
            joined += kind + QStringLiteral("\r\n");
        }
        EXPECT_EQ(joined, TlkIndexViews::_CreateIXViewsScript(c.Key));
        // The world variant has the clustered indexes alone; an organization all twenty-four others.
        EXPECT_EQ(joined.count(QStringLiteral("CREATE NONCLUSTERED INDEX")), c.World ? 0 : 24);
        const QString ndcme = TlkMeshvault::FormatObjectKey(QStringLiteral("[IX_VIEW_NDCME_%d_%d]"), c.Key);
        EXPECT_TRUE(joined.contains(QStringLiteral("CREATE UNIQUE CLUSTERED INDEX %1 ON [DBO].%1 ").arg(ndcme)));
    }
}

class IndexViewsStoreTest : public LogicSessionTest {
protected:
    void TearDown() override
    {
        kves::FaultInjector::clear();
        LogicSessionTest::TearDown();
    }

    TlkMeshvault& LoggedIn()
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
        return s;
    }

    void Run(TlkMeshvault& ASession, const QString& AScript)
    {
        ASSERT_EQ(ExecuteScript(ASession.Connection(), AScript, 0), 1);
    }

    // The views of the store whose names contain ASuffix, sorted.
    QStringList Views(TlkMeshvault& ASession, const QString& ASuffix)
    {
        TskMeshvaultADOQuery query(ASession.Connection()->GetADOConnection());
        query.SetSQL(QStringLiteral("SELECT name FROM sys.views WHERE name LIKE '%' + '%1' ORDER BY name").arg(ASuffix));
        query.Open();
        QStringList names;
        for (kvp::db::Dataset& d = query.Dataset(); !d.eof(); d.next())
            names << d.fieldByName(QStringLiteral("name")).asString();
        return names;
    }

    bool Exists(TlkMeshvault& ASession, const TskObjectKey& AKey)
    {
        bool exist = true;
        EXPECT_EQ(ASession.IndexViewsExists(AKey, exist), 1) << ASession.Messages().toStdString();
        return exist;
    }
};

const QStringList ViewsOf15 = {"IX_VIEW_LT_1_5", "IX_VIEW_NDCME_1_5", "IX_VIEW_O_1_5", "IX_VIEW_OL_1_5",
                               "IX_VIEW_OTL_1_5", "IX_VIEW_PF_1_5", "IX_VIEW_ST_1_5"};

TEST_F(IndexViewsStoreTest, CreatingTwiceLeavesTheSevenViews)
{
    TlkMeshvault& s = LoggedIn();
    EXPECT_FALSE(Exists(s, {1, 5}));
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(s.CreateIndexViews({1, 5}), 1) << s.Messages().toStdString();
        EXPECT_EQ(Views(s, QStringLiteral("_1_5")), ViewsOf15);
        EXPECT_TRUE(Exists(s, {1, 5}));
    }
    EXPECT_FALSE(Exists(s, {-3, -7}));
}

TEST_F(IndexViewsStoreTest, AllSevenViewsMustBeThere)
{
    TlkMeshvault& s = LoggedIn();
    ASSERT_EQ(s.CreateIndexViews({1, 5}), 1) << s.Messages().toStdString();
    EXPECT_TRUE(Exists(s, {1, 5}));
    Run(s, QStringLiteral("DROP VIEW [IX_VIEW_PF_1_5]"));
    EXPECT_FALSE(Exists(s, {1, 5}));  // six of seven
    Run(s, QStringLiteral("DROP VIEW [IX_VIEW_OTL_1_5]"));
    EXPECT_FALSE(Exists(s, {1, 5}));  // five of seven
}

TEST_F(IndexViewsStoreTest, ARetiredViewOfTheKeyIsDropped)
{
    TlkMeshvault& s = LoggedIn();
    Run(s, QStringLiteral("CREATE VIEW [dbo].[IX_VIEW_OP_1_5] AS SELECT 1 AS A"));
    ASSERT_EQ(Views(s, QStringLiteral("_1_5")), QStringList{QStringLiteral("IX_VIEW_OP_1_5")});
    ASSERT_EQ(s.CreateIndexViews({1, 5}), 1) << s.Messages().toStdString();
    EXPECT_EQ(Views(s, QStringLiteral("_1_5")), ViewsOf15);
}

TEST_F(IndexViewsStoreTest, TheWorldViewsAreCreatedOnlyWhenMissing)
{
    TlkMeshvault& s = LoggedIn();
    ASSERT_EQ(s.CreateWorldIndexViews(), 1) << s.Messages().toStdString();
    EXPECT_EQ(Views(s, QStringLiteral("_0_0")).size(), 7);
    // A script run would drop this retired view; with the views present nothing runs.
    Run(s, QStringLiteral("CREATE VIEW [dbo].[IX_VIEW_OP_0_0] AS SELECT 1 AS A"));
    EXPECT_EQ(s.CreateWorldIndexViews(), 1);
    EXPECT_TRUE(Views(s, QStringLiteral("_0_0")).contains(QStringLiteral("IX_VIEW_OP_0_0")));
}

TEST_F(IndexViewsStoreTest, AFailingBatchGivesACodeAndRollsBack)
{
    TlkMeshvault& s = LoggedIn();
    ASSERT_EQ(s.CreateIndexViews({1, 5}), 1) << s.Messages().toStdString();
    kves::FaultInjector::armFault(QStringLiteral("[IX_C_PF_1_5]"), kves::FaultKind::Deadlock);
    const int32_t result = s.CreateIndexViews({1, 5});
    EXPECT_NE(result, 1);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral(".CreateIndexViews]"))) << s.Messages().toStdString();
    // The drops before the failing batch are undone with the run's transaction.
    EXPECT_FALSE(s.Connection()->GetADOConnection()->inTransaction());
    EXPECT_EQ(Views(s, QStringLiteral("_1_5")), ViewsOf15);
    EXPECT_TRUE(Exists(s, {1, 5}));
}

}  // namespace
}  // namespace kvtest
