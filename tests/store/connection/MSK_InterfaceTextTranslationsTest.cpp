// The interface-text list: batch reads of missing ids only, the sorted order, the binary
// search, re-reads and the failure paths, against texts written by the interface-text record.
#include "MSK_InterfaceTextTranslations.h"

#include "RecordTestSupport.h"

#include "FaultInjector.h"

using namespace kvtest;

namespace {

class InterfaceTextListTest : public RecordTest {
protected:
    void WriteText(TskMeshvaultConnection& c, int32_t AID, const QString& AText, int32_t ALanguage = 1033)
    {
        tdbInterfaceTextTranslation text(&c);
        text.AMID = c.GetManufacturerID();
        text.AID = c.GetApplicationID();
        text.ID = AID;
        text.LANG = ALanguage;
        text.TXT = AText;
        ASSERT_EQ(text.Write(nullptr), 1) << text.GetMessages().toStdString();
    }

    static QList<int32_t> Ids(const TskInterfaceTextTranslationList& AList)
    {
        QList<int32_t> ids;
        for (int32_t i = 0; i < AList.Count(); ++i)
            ids.append(AList.ItemsByIndex(i)->ID);
        return ids;
    }

    void TearDown() override
    {
        kves::FaultInjector::clear();
        RecordTest::TearDown();
    }
};

TEST_F(InterfaceTextListTest, ReadsMissingIdsOnceKeepsThemSortedAndFindsThem)
{
    TskMeshvaultConnection& c = Store();
    WriteText(c, 40, QStringLiteral("Forty"));
    WriteText(c, 10, QStringLiteral("Ten"));
    WriteText(c, 30, QStringLiteral("Thirty 'quoted'"));
    TskInterfaceTextTranslationList list(&c);
    ASSERT_EQ(list.Read({40, 10, 40, 20, 30}), 1) << list.GetMessages().toStdString();
    EXPECT_EQ(Ids(list), (QList<int32_t>{10, 30, 40}));
    for (const int32_t id : {10, 30, 40})
        ASSERT_NE(list.ItemsByTextID(id), nullptr) << id;
    EXPECT_EQ(list.ItemsByTextID(30)->TXT, QStringLiteral("Thirty 'quoted'"));
    EXPECT_EQ(list.ItemsByTextID(20), nullptr);
    EXPECT_EQ(list.TextOf(20), QStringLiteral("<!>"));
    EXPECT_EQ(list.TextOf(40), QStringLiteral("Forty"));
    EXPECT_ANY_THROW(list.ItemsByIndex(3));

    // Ids already held cost no store call: an armed failure of the procedure does not fire.
    kves::FaultInjector::armFault(QStringLiteral("SKITT_R"), kves::FaultKind::Deadlock);
    EXPECT_EQ(list.Read({10, 30, 40}), 1);
    EXPECT_EQ(list.Read({}), 1);
    EXPECT_EQ(kves::FaultInjector::armedCount(), 1);
    // A missing id makes a store call (here it fails); the items held stay.
    EXPECT_NE(list.Read({20, 10}), 1);
    EXPECT_EQ(kves::FaultInjector::armedCount(), 0);
    EXPECT_EQ(Ids(list), (QList<int32_t>{10, 30, 40}));
}

TEST_F(InterfaceTextListTest, StoreFailureIsReportedWithR1)
{
    TskMeshvaultConnection& c = Store();
    WriteText(c, 10, QStringLiteral("Ten"));
    TskInterfaceTextTranslationList list(&c);
    kves::FaultInjector::armFault(QStringLiteral("SKITT_R"), kves::FaultKind::Deadlock);
    EXPECT_NE(list.Read({10}), 1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.GetMessages().startsWith(QStringLiteral(" [SK_ITTL.R1] \t"))) << list.GetMessages().toStdString();
    EXPECT_EQ(list.Read({10}), 1) << "asked again by the next read";
    EXPECT_EQ(list.TextOf(10), QStringLiteral("Ten"));
}

TEST_F(InterfaceTextListTest, ReReadFetchesAgainAndNotLoggedInLeavesNothing)
{
    TskMeshvaultConnection& c = Store();
    WriteText(c, 10, QStringLiteral("Ten"));
    WriteText(c, 10, QStringLiteral("Zehn"), 1031);
    TskInterfaceTextTranslationList list(&c);
    EXPECT_EQ(list.ReRead(), 1) << "an empty list re-reads without a store call";
    ASSERT_EQ(list.Read({10}), 1);
    EXPECT_EQ(list.TextOf(10), QStringLiteral("Ten"));
    c.SetLanguage(1031, 1033);
    ASSERT_EQ(list.ReRead(), 1);
    EXPECT_EQ(list.TextOf(10), QStringLiteral("Zehn"));

    ASSERT_EQ(c.CloseSession(), 1);
    EXPECT_EQ(list.Read({11}), 12);
    EXPECT_EQ(list.Count(), 1) << "a read while not logged in changes nothing";
    EXPECT_EQ(list.ReRead(), 12);
    EXPECT_EQ(list.Count(), 0) << "a re-read empties the list first";
}

TEST(InterfaceTextCompareTest, NilSortsBeforeOnEitherSide)
{
    kvtest::TempFolder folder;
    TskMeshvaultConnectionProperties properties;
    properties.ApplicationFolders.DebugFilesFolder = folder.path();
    TskMeshvaultConnection c(properties);
    TskInterfaceTextTranslation a(&c), b(&c);
    a.ID = 5;
    b.ID = 7;
    EXPECT_EQ(CompareTextTranslationIDs(nullptr, &a), -1);
    EXPECT_EQ(CompareTextTranslationIDs(&a, nullptr), -1);
    EXPECT_EQ(CompareTextTranslationIDs(&a, &b), -1);
    EXPECT_EQ(CompareTextTranslationIDs(&b, &a), 1);
    b.ID = 5;
    EXPECT_EQ(CompareTextTranslationIDs(&a, &b), 0);
}

}  // namespace
