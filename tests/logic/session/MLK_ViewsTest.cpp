// Views on the session: the in-use check's order and codes, the deletion in one transaction and
// the bulk read of a view's values.
#include "MLK_Views.h"
#include "MeshvaultSessionTestSupport.h"

#include "FaultInjector.h"
#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

class TSearchesDouble : public IlkViewSearches {
public:
    int32_t ReadPublishOptionText(const TskObjectKey&, QString& AText, bool& AFound) override
    {
        Calls << QStringLiteral("publish option");
        AText = Text;
        AFound = Found;
        return PublishResult;
    }
    QString PublishChoiceText(int32_t AChoice) override { return AChoice == 0 ? QStringLiteral("Published") : QStringLiteral("Private"); }
    int32_t PersonalDefaultViewLinksTo(const TskObjectKey&, bool& AExists) override
    {
        Calls << QStringLiteral("personal default views");
        AExists = Linked;
        return 1;
    }

    QStringList Calls;
    QString Text;
    bool Found = true;
    bool Linked = false;
    int32_t PublishResult = 1;
};

const TskObjectKey View{1, 5000000001};

class ViewsTest : public LogicSessionTest {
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
    void AddView()
    {
        StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                                 " VALUES (1, 5000000001, 0, 22, 1, 1, 5, 1, 0)"));
    }
    int64_t ViewRows()
    {
        auto admin = OpenStoreSession();
        return admin->query(QStringLiteral("SELECT O_ID FROM O WHERE O_BB = 1 AND O_ID = 5000000001"))->rows.size();
    }
    TSearchesDouble searches;
};

TEST_F(ViewsTest, ThePublishOptionAndTheInUseCodes)
{
    TlkMeshvault& s = NewSession();
    TlkViews views(s, searches);
    struct TCase {
        const char* Name;
        QString Text;
        bool Found;
        bool Linked;
        uint8_t Option;
        int32_t InUse;
        qsizetype Searches;
    };
    const TCase cases[] = {
        {"published: no second search", QStringLiteral("Published"), true, true, 0, ViewIsPublished, 1},
        {"private and linked", QStringLiteral("Private"), true, true, 1, ViewUsedInPersonalDefaultView, 2},
        {"private, not linked", QStringLiteral("Private"), true, false, 1, ViewNotInUse, 2},
        {"a text of neither choice", QStringLiteral("published "), true, false, ViewPublishOptionUndetermined, ViewNotInUse, 2},
        {"no value", QString(), true, true, ViewPublishOptionUndetermined, ViewUsedInPersonalDefaultView, 2},
        {"not exactly one row", QStringLiteral("Published"), false, false, ViewPublishOptionUndetermined, ViewNotInUse, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        searches.Text = c.Text;
        searches.Found = c.Found;
        searches.Linked = c.Linked;
        uint8_t option = 7;
        EXPECT_EQ(views.GetViewPublishOption(View, option), 1);
        EXPECT_EQ(option, c.Option);
        searches.Calls.clear();
        EXPECT_EQ(views.ViewIsInUse(View), c.InUse);
        EXPECT_EQ(searches.Calls.count(), c.Searches);
    }
    searches.Calls.clear();
    uint8_t option = 7;
    EXPECT_EQ(views.GetViewPublishOption(UndefinedObjectKey, option), 1);
    EXPECT_EQ(option, ViewPublishOptionUndetermined);
    EXPECT_EQ(views.IsUsedInPersonalDefaultView(UndefinedObjectKey), ViewNotInUse);
    EXPECT_TRUE(searches.Calls.isEmpty()) << "an undefined key searches nothing";

    searches.PublishResult = 53000;
    EXPECT_EQ(views.ViewIsInUse(View), 53000);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("Getting ViewPublishOption failed"))) << s.Messages().toStdString();
}

TEST_F(ViewsTest, AViewInUseIsNotDeletedAndAnUnusedOneIsInOneTransaction)
{
    AddView();
    TlkMeshvault& s = LoggedIn();
    TlkViews views(s, searches);
    searches.Text = QStringLiteral("Published");
    EXPECT_EQ(views.DeleteView(View), ViewIsPublished);
    searches.Text = QStringLiteral("Private");
    searches.Linked = true;
    EXPECT_EQ(views.DeleteView(View), ViewUsedInPersonalDefaultView);
    EXPECT_EQ(ViewRows(), 1);

    searches.Linked = false;
    kves::FaultInjector::armFault(QStringLiteral("SKO_D_SO_FQOTPS"), kves::FaultKind::Deadlock);
    EXPECT_NE(views.DeleteView(View), 1);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("SKO_D_SO_FQOTPS"))) << s.Messages().toStdString();
    EXPECT_FALSE(s.Connection()->GetADOConnection()->inTransaction());
    EXPECT_EQ(ViewRows(), 1);
    kves::FaultInjector::clear();

    ASSERT_EQ(views.DeleteView(View), 1) << s.Messages().toStdString();
    EXPECT_FALSE(s.Connection()->GetADOConnection()->inTransaction());
    EXPECT_EQ(ViewRows(), 0);
}

TEST_F(ViewsTest, DeletingNeedsAConnection)
{
    TlkMeshvault& s = NewSession();
    TlkViews views(s, searches);
    EXPECT_EQ(views.DeleteView(View), MeshvaultNotConnected);
    EXPECT_TRUE(searches.Calls.isEmpty());
}

TEST_F(ViewsTest, TheBulkReadOpensTheValuesAtTheStoresTime)
{
    AddView();
    StoreRows(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID,"
                             " OP_STAT) VALUES (1, 300, 1, 5000000001, 0, 278, 1, 1, 5, 1)"));
    StoreRows(QStringLiteral("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB,"
                             " OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID, OPV_VCHC) VALUES (1, 300, 45000, 0, 0, 278, 1, 5, 1, 1,"
                             " 5000000001, 1)"));
    TlkMeshvault& s = LoggedIn();
    TlkViews views(s, searches);
    EXPECT_EQ(views.ViewsFiltersBulkRead(View, {}, UnsetObjectPropertyValueDateTime, nullptr, false), 1);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("No DataSet supplied"))) << s.Messages().toStdString();
    TskMeshvaultADODataset dataset;
    ASSERT_EQ(views.ViewsFiltersBulkRead(View, {}, UnsetObjectPropertyValueDateTime, &dataset, false), 1)
        << s.Messages().toStdString();
    ASSERT_EQ(dataset.Dataset().recordCount(), 1) << "now is after the value's time";
    EXPECT_EQ(dataset.Dataset().fieldByName(QStringLiteral("VCHC")).asInteger(), 1);
    ASSERT_EQ(views.ViewsFiltersBulkRead(View, {}, {44000, 0}, &dataset, true), 1);
    EXPECT_EQ(dataset.Dataset().recordCount(), 0);
}

}  // namespace
}  // namespace kvtest
