// One clearing pass over an object: invisible properties lose their values and override marks
// and are reported; counters, locked values and visible properties stay; the controllers hear of
// every pass, also one that cleared nothing.
#include "MeshvaultObjectTestSupport.h"

#include "MLK_InvisiblePropertyClearer.h"
#include "MLK_ObjectTypeSSControllers.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectStates.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"

#include <set>

namespace kvtest {
namespace {

constexpr int32_t ClearType = 71;
constexpr int32_t KindCounter = 12;
const TskObjectTypePropertyKey Plain{0, 7101};
const TskObjectTypePropertyKey Locked{0, 7102};
const TskObjectTypePropertyKey Counter{0, 7103};
const TskObjectTypePropertyKey OverriddenEmpty{0, 7104};
const TskObjectTypePropertyKey Visible{0, 7105};
const TskObjectTypePropertyKey LockedCounterBased{0, 7106};

class ControllersDouble : public IlkObjectTypeSSControllers {
public:
    void GetPropertyKeysThatUseCounters(TskObjectType*, const TskObjectTypeObjectTypePropertyKey&,
                                        TskObjectTypePropertyKeys& AKeys) override
    {
        AKeys.append(LockedCounterBased);
    }
    void PropertyMadeInvisible(TskObjectType*, const TskObjectTypeObjectTypePropertyKey&, const kvp::Guid&,
                               const TskObjectTypePropertyKeys& AKeys) override
    {
        Reported.append(AKeys);
    }
    QList<TskObjectTypePropertyKeys> Reported;
};

QList<int32_t> Identifiers(const TskObjectTypePropertyKeys& AKeys)
{
    QList<int32_t> ids;
    for (const TskObjectTypePropertyKey& key : AKeys)
        ids << key.Identifier;
    return ids;
}

class InvisiblePropertyClearerTest : public MeshvaultObjectTest {
protected:
    void SetUp() override
    {
        MeshvaultObjectTest::SetUp();
        StoreType(ClearType, {{7101, KindNumber}, {7102, KindNumber}, {7103, KindCounter}, {7104, KindNumber},
                              {7105, KindNumber}, {7106, KindNumber}});
        RegisterObjectTypeSSControllers([this](TlkMeshvault*) { return &controllers; });
        RegisterPropertyVisibility([](TlkMeshvault*, const TskObjectTypePropertyKey& AKey, TlkMeshvaultObject&, bool& AVisible) {
            AVisible = AKey.Identifier == 7105 || AKey.Identifier == 5201 || AKey.Identifier == 5202;
            return 1;
        });
    }
    void TearDown() override
    {
        RegisterObjectTypeSSControllers(nullptr);
        RegisterPropertyVisibility(nullptr);
        MeshvaultObjectTest::TearDown();
    }

    bool HasValue(TlkMeshvaultObject& AObject, const TskObjectTypePropertyKey& AKey)
    {
        return AObject.PropertyByTypeKey(AKey)->HasValue();
    }

    ControllersDouble controllers;
};

TEST_F(InvisiblePropertyClearerTest, OnePassClearsWhatIsInvisibleAndEligible)
{
    TlkMeshvaultObject object(&Session(), {0, 0, ClearType});
    for (const TskObjectTypePropertyKey& key : {Plain, Locked, Visible, LockedCounterBased})
        ASSERT_EQ(object.SetValueNumberFloat(key, 1.0), 1);
    ASSERT_EQ(object.SetValueCounter(Counter, 5), 1);
    for (const TskObjectTypePropertyKey& key : {Locked, LockedCounterBased}) {
        object.PropertyByTypeKey(key)->SetStateByCommand(ObjectPropertyStateLock, 1);
        ASSERT_TRUE(object.PropertyByTypeKey(key)->GetIsLocked());
    }
    object.PropertyByTypeKey(OverriddenEmpty)->SetIsOverriden(true);
    // The counter-based property's values are generated.
    Session().ObjectTypeList()->ItemsByKey({0, 0, ClearType})->Properties()->ItemsByKey(LockedCounterBased)->PropertyType()->VTYP = 1;

    TlkInvisiblePropertyClearer clearer(&Session());
    EXPECT_EQ(clearer.Execute(object), 1);
    EXPECT_FALSE(HasValue(object, Plain));
    EXPECT_TRUE(HasValue(object, Locked)) << "an invisible locked property keeps its value";
    EXPECT_TRUE(HasValue(object, Counter)) << "a counter is never cleared";
    EXPECT_TRUE(HasValue(object, Visible)) << "a visible property is untouched";
    EXPECT_FALSE(HasValue(object, LockedCounterBased)) << "a locked counter-based generated property is cleared";
    EXPECT_FALSE(object.PropertyByTypeKey(OverriddenEmpty)->IO) << "the override mark goes";
    ASSERT_EQ(controllers.Reported.size(), 1);
    EXPECT_EQ(Identifiers(controllers.Reported[0]), (QList<int32_t>{7101, 7104, 7106}));
}

TEST_F(InvisiblePropertyClearerTest, TheControllersAreToldEvenWhenNothingWasCleared)
{
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    TlkInvisiblePropertyClearer clearer(&Session());
    EXPECT_EQ(clearer.Execute(object), 1);
    EXPECT_EQ(clearer.Execute(object), 1);
    ASSERT_EQ(controllers.Reported.size(), 2);
    EXPECT_TRUE(controllers.Reported[0].isEmpty());
    EXPECT_TRUE(controllers.Reported[1].isEmpty()) << "nothing carries over from one pass to the next";
}

TEST_F(InvisiblePropertyClearerTest, AFailingVisibilityTestEndsThePass)
{
    RegisterPropertyVisibility([](TlkMeshvault*, const TskObjectTypePropertyKey&, TlkMeshvaultObject&, bool&) { return 4711; });
    TlkMeshvaultObject object(&Session(), {0, 0, ClearType});
    ASSERT_EQ(object.SetValueNumberFloat(Plain, 1.0), 1);
    TlkInvisiblePropertyClearer clearer(&Session());
    EXPECT_EQ(clearer.Execute(object), 4711);
    EXPECT_TRUE(HasValue(object, Plain));
    EXPECT_TRUE(controllers.Reported.isEmpty());
}

}  // namespace
}  // namespace kvtest
