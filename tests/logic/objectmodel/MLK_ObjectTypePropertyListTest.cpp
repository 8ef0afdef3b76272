#include "MeshvaultObjectTestSupport.h"

#include "MLK_Meshvault.h"
#include "MLK_ObjectTypePropertyList.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyOptions.h"
#include "MSK_PropertyPositions.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

constexpr int32_t Owning = 80;
constexpr int32_t IncludingOne = 81;
constexpr int32_t IncludingTwo = 82;
const TskObjectTypePropertyKey Custom{0, 8001};
const TskObjectTypePropertyKey System{0, 8002};
const TskObjectTypePropertyKey Used{0, 8003};

// Type 80 with a custom, a system and a used custom property; types 81 and 82 include it and
// hold its custom property as an included entry with an option and a position of their own.
class PropertyDeletionTest : public MeshvaultObjectTest {
protected:
    void SetUp() override
    {
        MeshvaultObjectTest::SetUp();
        StoreType(Owning, {{8001, KindNumber}, {8002, KindNumber}, {8003, KindNumber}});
        StoreType(IncludingOne, {{8101, KindLink, 26, Owning}});
        StoreType(IncludingTwo, {{8201, KindLink, 26, Owning}});
        AddObject(TskObjectKey::Create(7, 8801), Owning, TskObjectKey::Create(0, 0));
        AddNumber(TskObjectKey::Create(7, 8801), 8003, 1.0);
    }

    TskObjectType* Type(int32_t AType) { return Session().ObjectTypeList()->ItemsByKey({0, 0, AType}); }
    TskObjectTypeProperty* Own(const TskObjectTypePropertyKey& AKey) { return Type(Owning)->Properties()->ItemsByKey(AKey); }

    void Prepare()
    {
        for (const TskObjectTypePropertyKey& key : {Custom, Used})
            Own(key)->CLSS = 5;
        for (int32_t including : {IncludingOne, IncludingTwo}) {
            ASSERT_EQ(Type(including)->IncludedObjectType(), Type(Owning));
            Type(including)->Properties()->Add(Own(Custom));
            ASSERT_NE(Own(Custom)->ProvideHomeOrganizationOption(Type(including)), nullptr);
            ASSERT_NE(Own(Custom)->ProvideHomeOrganizationPosition(Type(including)), nullptr);
        }
    }
};

TEST_F(PropertyDeletionTest, DeletingAnIncludedPropertyRemovesItsEntriesFromBothIncludingTypes)
{
    Prepare();
    TskObjectTypeProperty* property = Own(Custom);
    EXPECT_EQ(TlkObjectTypePropertyList::DeleteProperty(*Type(Owning)->Properties(), Type(Owning), property, false), 1)
        << Type(Owning)->Properties()->Messages().toStdString();
    for (int32_t including : {IncludingOne, IncludingTwo}) {
        SCOPED_TRACE(including);
        TskObjectType* type = Type(including);
        EXPECT_EQ(type->Properties()->IndexOf(property), -1);
        EXPECT_EQ(type->Options()->GetHomeOrganizationOption(property), nullptr);
        EXPECT_EQ(type->Positions()->GetHomeOrganizationPosition(property), nullptr);
    }
}

struct RefusalCase {
    const char* Name;
    int32_t ListType;
    TskObjectTypePropertyKey Property;
    bool System;
    const char* Message;
    const char* Site;
};

TEST_F(PropertyDeletionTest, EachRefusalGives53043WithItsMessage)
{
    const RefusalCase cases[] = {
        {"no property", Owning, UnknownProperty, false, "ObjectTypeProperty not found", "D1"},
        {"a system property as custom", Owning, System, false, "Only Custom ObjectTypeProperties can be deleted", "D2"},
        {"a custom property as system", Owning, Custom, true, "Only System ObjectTypeProperties can be deleted", "D2"},
        {"an included entry", IncludingOne, Custom, false, "ObjectTypeProperty is an included property", "D3"},
        {"a property with values", Owning, Used, false, "ObjectTypeProperty is in use", "D4"},
    };
    Prepare();
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TskObjectTypePropertyList& list = *Type(c.ListType)->Properties();
        list.ClearMessages();
        const int32_t before = list.Count();
        TskObjectTypeProperty* property = Own(c.Property);
        EXPECT_EQ(TlkObjectTypePropertyList::DeleteProperty(list, Type(c.ListType), property, c.System), 53043);
        EXPECT_TRUE(list.Messages().contains(QString::fromUtf8(c.Message))) << list.Messages().toStdString();
        EXPECT_TRUE(list.Messages().contains(QStringLiteral(".%1]").arg(QString::fromUtf8(c.Site))))
            << list.Messages().toStdString();
        EXPECT_EQ(list.Count(), before);
    }
    EXPECT_EQ(TlkObjectTypePropertyList::DeleteProperty(*Type(Owning)->Properties(), Type(Owning), Own(System), true), 1);
}

TEST_F(PropertyDeletionTest, ClearingAnIncludeReferenceLeavesOwnProperties)
{
    Prepare();
    TskObjectTypePropertyList& list = *Type(IncludingOne)->Properties();
    const int32_t before = list.Count();
    TlkObjectTypePropertyList::ClearIncludeOTPReference(list, Own(Custom));
    EXPECT_EQ(list.Count(), before - 1);
    TlkObjectTypePropertyList::ClearIncludeOTPReference(*Type(Owning)->Properties(), Own(Custom));
    EXPECT_NE(Own(Custom), nullptr);
}

}  // namespace
}  // namespace kvtest
