// Property rights: the eight rights as the choices of one multi-choice value, the property they
// are about, the fixed file-source and logo rights, and a right written to the store and read back.
#include "RightsModelTestSupport.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

using Rights = TlkPropertyRightRights;

uint8_t RightsOf(TlkPropertyRight& ARight)
{
    Rights rights = Rights::FromBits(0xAA);
    EXPECT_EQ(ARight.GetRights(rights), 1);
    return rights.Bits();
}

struct RightChange {
    const char* Name;
    std::vector<std::pair<TlkPropertyRightRight, bool>> Steps;  // right, added (else removed)
    uint8_t Bits;
};

TEST_F(RightsModelTest, RightsAreAddedAndRemovedAsTheChoicesOfOneValue)
{
    const RightChange cases[] = {
        {"view history on a value never stored", {{prrViewHistory, true}}, 0x80},
        {"view alone", {{prrView, true}}, 0x01},
        {"two rights", {{prrEdit, true}, {prrAllowSelect, true}}, 0x42},
        {"added twice counts once", {{prrLink, true}, {prrLink, true}}, 0x08},
        {"removing a right not held", {{prrUnlink, false}}, 0x00},
        {"removing the last right", {{prrInitialize, true}, {prrInitialize, false}}, 0x00},
        {"all eight", {{prrView, true}, {prrEdit, true}, {prrInitialize, true}, {prrLink, true}, {prrUnlink, true},
                       {prrAllowCreate, true}, {prrAllowSelect, true}, {prrViewHistory, true}}, 0xFF},
        {"an ordinal beyond the eight changes nothing", {{prrView, true}, {TlkPropertyRightRight(8), true}}, 0x01},
    };
    for (const RightChange& c : cases) {
        SCOPED_TRACE(c.Name);
        TlkPropertyRight right(&Session());
        for (const auto& [r, add] : c.Steps)
            ASSERT_EQ(add ? right.AddRight(r) : right.RemoveRight(r), 1) << right.Messages().toStdString();
        EXPECT_EQ(RightsOf(right), c.Bits);
        bool empty = false;
        ASSERT_EQ(right.IsRightsEmpty(empty), 1);
        EXPECT_EQ(empty, c.Bits == 0);
        TskBitRange stored;
        const int32_t read = right.GetValueMultiChoice(PropertyRightRightsKey, stored);
        EXPECT_EQ(read == 1 ? stored.Bits0 : 0, c.Bits) << "choice n is right n";
    }
}

TEST_F(RightsModelTest, APropertyRightWithoutLinksNamesNoProperty)
{
    TlkPropertyRight right(&Session());
    TskObjectTypePropertyKey property = DataText;
    TskObjectTypeKey type = DataType;
    EXPECT_EQ(right.GetPropertyKey(property, type), 20);
    EXPECT_TRUE(property.IsUndefinedKey());
    EXPECT_TRUE(type.IsUndefinedKey());
    EXPECT_EQ(right.GetProperty(), nullptr);
    bool is = true;
    EXPECT_EQ(right.IsObjectLinkType(is), 131);
    EXPECT_EQ(right.IsCaptionProperty(is), 20);
    EXPECT_EQ(right.IsFileSourceProperty(is), 20);
    EXPECT_FALSE(is);
    EXPECT_TRUE(right.IsSystemClassObject());
}

TEST_F(RightsModelTest, SetPropertyReplacesThePropertyAndTheType)
{
    TlkPropertyRight right(&Session());
    ASSERT_EQ(right.SetProperty(DataText, DataType), 1) << right.Messages().toStdString();
    ASSERT_EQ(right.SetProperty(LinkedText, LinkedDataType), 1) << right.Messages().toStdString();
    TskObjectTypePropertyKey property;
    TskObjectTypeKey type;
    ASSERT_EQ(right.GetPropertyKey(property, type), 1);
    EXPECT_TRUE(MatchKeys(property, LinkedText));
    EXPECT_TRUE(MatchKeys(type, LinkedDataType));
    ASSERT_NE(right.GetProperty(), nullptr);
    EXPECT_TRUE(MatchKeys(right.GetProperty()->Key(), LinkedText));
}

struct KindCase {
    TskObjectTypePropertyKey Property;
    TskObjectTypeKey Type;
    int32_t Result;
    bool IsLink;
};

TEST_F(RightsModelTest, ObjectAndReverseLinksAreLinkTypes)
{
    const KindCase cases[] = {{DataText, DataType, 1, false},
                              {DataLink, DataType, 1, true},
                              {DataReverseLink, DataType, 1, true},
                              {LinkedText, DataType, 131, false},
                              {DataText, {0, 1, 399}, 131, false}};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.Property.ToString().toStdString());
        TlkPropertyRight right(&Session());
        ASSERT_EQ(right.SetProperty(c.Property, c.Type), 1);
        bool isLink = false;
        EXPECT_EQ(right.IsObjectLinkType(isLink), c.Result);
        EXPECT_EQ(isLink, c.IsLink);
    }
}

TEST_F(RightsModelTest, CaptionQuestionsNeedTheTypeAndTheProperty)
{
    const KindCase cases[] = {{DataText, DataType, 1, false}, {LinkedText, DataType, 131, false},
                              {DataText, {0, 1, 399}, 300, false}};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.Result);
        TlkPropertyRight right(&Session());
        ASSERT_EQ(right.SetProperty(c.Property, c.Type), 1);
        bool caption = true;
        EXPECT_EQ(right.IsCaptionProperty(caption), c.Result);
        if (c.Result == 1) {
            EXPECT_FALSE(caption);
        }
    }
}

struct FixedCase {
    TskObjectTypePropertyKey Property;
    TskObjectTypeKey Type;
    bool FileSource;
    bool Logo;
};

TEST_F(RightsModelTest, TheFixedRightsNeedTheirTypeAndProperty)
{
    const FixedCase cases[] = {{FileSourcePropertyKey, FileObjectTypeKey, true, false},
                               {FileSourcePropertyKey, DataType, false, false},
                               {OrganizationLogoPropertyKey, OrganizationObjectTypeKey, false, true},
                               {OrganizationLogoPropertyKey, FileObjectTypeKey, false, false},
                               {DataText, DataType, false, false}};
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.Property.ToString().toStdString());
        TlkPropertyRight right(&Session());
        ASSERT_EQ(right.SetProperty(c.Property, c.Type), 1);
        bool fileSource = !c.FileSource, logo = !c.Logo;
        EXPECT_EQ(right.IsFileSourceProperty(fileSource), 1);
        EXPECT_EQ(right.IsOrganizationLogoProperty(logo), 1);
        EXPECT_EQ(fileSource, c.FileSource);
        EXPECT_EQ(logo, c.Logo);
    }
}

// A node (a plain object of the right-node type) with two property rights, written through the
// queue (the rights first, then the node) and read back through its links.
TEST_F(RightsModelTest, PropertyRightsOfANodeRoundTripThroughTheStore)
{
    TlkMeshvault& s = Session();
    TlkMeshvaultObject node(&s, {0, 0, RightNodeType});
    TlkPropertyRights rights(&s);
    TlkPropertyRight* text = rights.Add();
    ASSERT_EQ(text->SetProperty(DataText, DataType), 1);
    ASSERT_EQ(text->SetRights({prrView, prrEdit}), 1);
    ASSERT_EQ(text->SetGroup(2), 1);
    TlkPropertyRight* link = rights.Add();
    ASSERT_EQ(link->SetProperty(DataLink, DataType), 1);
    ASSERT_EQ(link->AddRight(prrViewHistory), 1);
    EXPECT_TRUE(rights.IsAnyPropertyRightAdded());

    TlkQueuedObjectsWriter queue(&s);
    TskObjectProperty* links = node.PropertyByTypeKey({0, 336});
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(rights.AddToObjectWriteQueue(links->PropertyValue()->ObjectLinks(), queue), 1);
    queue.Add(&node);
    EXPECT_EQ(queue.Count(), 3);
    ASSERT_EQ(WriteQueued(queue), 1) << text->Messages().toStdString() << node.Messages().toStdString();
    EXPECT_FALSE(rights.IsAnyPropertyRightAdded());

    TlkMeshvaultObject stored(&s, {0, 0, RightNodeType});
    stored.SetKey(node.Key());
    ASSERT_EQ(stored.Read(UnsetObjectPropertyValueDateTime, nullptr, {}), 1) << stored.Messages().toStdString();
    TskObjectKeys keys;
    ASSERT_EQ(stored.GetValueLinks({0, 336}, keys), 1);
    ASSERT_EQ(keys.size(), 2);
    TlkPropertyRights read(&s);
    ASSERT_EQ(read.Read(UnsetObjectPropertyValueDateTime, keys), 1) << read.Messages().toStdString();
    ASSERT_EQ(read.Count(), 2);
    QList<TskObjectTypePropertyKey> properties;
    ASSERT_EQ(read.GetPropertyKeys(properties), 1);
    ASSERT_EQ(properties.size(), 2);
    EXPECT_TRUE(MatchKeys(properties[0], DataText));
    EXPECT_TRUE(MatchKeys(properties[1], DataLink));
    EXPECT_EQ(RightsOf(*read._GetItemsByIndex(0)), Rights({prrView, prrEdit}).Bits());
    EXPECT_EQ(RightsOf(*read._GetItemsByIndex(1)), Rights({prrViewHistory}).Bits());
    int32_t group = -1;
    EXPECT_EQ(read._GetItemsByIndex(0)->GetGroup(group), 1);
    EXPECT_EQ(group, 2);
    EXPECT_TRUE(read.Exists(DataLink, DataType));
    EXPECT_FALSE(read.Exists(DataLink, LinkedDataType));

    // A changed right makes its item changed; removing all leaves the stored ones marked.
    ASSERT_EQ(read.RemoveRight(prrEdit), 1);
    EXPECT_TRUE(read.IsAnyPropertyRightChanged());
    read.Add();
    ASSERT_EQ(read.RemoveAll(), 1);
    EXPECT_EQ(read.Count(), 2);
    EXPECT_EQ(read.RecordStateCount(drsDelete), 2);
    EXPECT_TRUE(read.IsAnyPropertyRightRemoved());
    EXPECT_FALSE(read.Exists(DataText, DataType));
}

}  // namespace
}  // namespace kvtest
