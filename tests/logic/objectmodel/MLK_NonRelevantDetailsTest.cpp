#include "MeshvaultObjectTestSupport.h"

#include "MLK_Meshvault.h"
#include "MLK_NonRelevantDetails.h"

#include "MSK_DefinitionLinkRows.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueTextTranslationList.h"
#include "MSK_ObjectTypePropertyLinkValue.h"
#include "MSK_PropertyValue.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

class NonRelevantDetailsTest : public MeshvaultObjectTest {
protected:
    void SetUp() override
    {
        MeshvaultObjectTest::SetUp();
        StoreBuiltInType(79, {{527, 0}, {528, 7}});
    }
    static void SetUniqueID(TlkNonRelevantDetail& ADetail, const QString& AID)
    {
        ADetail.TskObject::PropertyByTypeKey(NonRelevantDetailUniqueIDKey)->PropertyValue()->TextTranslations()->SetSourceText(AID);
    }
};

TEST_F(NonRelevantDetailsTest, ADetailIsFoundByItsExactUniqueID)
{
    TlkNonRelevantDetails details(&Session());
    EXPECT_EQ(details.GetMessageClassCode(), QStringLiteral("LK_RDL"));
    TlkNonRelevantDetail* first = details.Add();
    TlkNonRelevantDetail* second = details.Add();
    EXPECT_EQ(first->GetMessageClassCode(), QStringLiteral("LK_RD"));
    SetUniqueID(*first, QStringLiteral("Grid.Column"));
    SetUniqueID(*second, QStringLiteral("Grid.Row"));
    EXPECT_EQ(details._GetItemsByUniqueID(QStringLiteral("Grid.Row")), second);
    EXPECT_EQ(details._GetItemsByUniqueID(QStringLiteral("grid.row")), nullptr);
    details.Remove(first);
    EXPECT_EQ(details.Count(), 1);
    EXPECT_EQ(details._GetItemsByIndex(0), second);
    TlkNonRelevantDetails copy(&Session());
    copy.Assign(details);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy._GetItemsByIndex(0)->GetUniqueID(), QStringLiteral("Grid.Row"));
    EXPECT_NE(copy._GetItemsByIndex(0), second);
}

TEST_F(NonRelevantDetailsTest, PropertyKeysSkipDeletedLinksAndAppend)
{
    TlkNonRelevantDetails details(&Session());
    TlkNonRelevantDetail* detail = details.Add();
    TskObjectPropertyValueObjectTypePropertyLinkList* links = detail->GetOTPKeys();
    ASSERT_NE(links, nullptr);
    for (int32_t id : {5001, 5002, 5201})
        ASSERT_EQ(links->AddLink(PackObjectTypePropertyKey({0, id})), 1);
    links->_GetItemsByIndex(1)->SetRecordDelete();
    TskObjectTypePropertyKeys keys{UnknownProperty};
    EXPECT_EQ(detail->GetOTPKeys(keys), 1);
    ASSERT_EQ(keys.size(), 3);
    EXPECT_TRUE(MatchKeys(keys[0], UnknownProperty));
    EXPECT_TRUE(MatchKeys(keys[1], OwnerNumber));
    EXPECT_TRUE(MatchKeys(keys[2], PlainNumber));
}

}  // namespace
}  // namespace kvtest
