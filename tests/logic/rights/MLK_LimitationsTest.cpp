// Limitations: the filters and result type of one, the lists over an owner's links (links first,
// objects read on demand) and the domains and roles the store names for a limitation.
#include "RightsModelTestSupport.h"

#include "MLK_Limitations.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

class LimitationsTest : public RightsModelTest {
protected:
    // A stored limitation with a result type.
    TskObjectKey StoreLimitation()
    {
        TlkLimitation limitation(&Session());
        EXPECT_EQ(limitation.SetResultInformationTypeKey(DataType), 1);
        TlkQueuedObjectsWriter queue(&Session());
        queue.Add(&limitation);
        EXPECT_EQ(WriteQueued(queue), 1) << limitation.Messages().toStdString();
        return limitation.Key();
    }

    // A stored object of the type linking the keys through the property.
    TskObjectKey StoreOwner(int32_t AType, int32_t AProperty, const TskObjectKeys& AKeys)
    {
        TlkMeshvaultObject owner(&Session(), {0, 0, AType});
        EXPECT_EQ(owner.SetValueLinks({0, AProperty}, AKeys), 1);
        TlkQueuedObjectsWriter queue(&Session());
        queue.Add(&owner);
        EXPECT_EQ(WriteQueued(queue), 1) << owner.Messages().toStdString();
        return owner.Key();
    }

    std::unique_ptr<TlkMeshvaultObject> ReadOwner(int32_t AType, const TskObjectKey& AKey)
    {
        auto owner = std::make_unique<TlkMeshvaultObject>(&Session(), TskObjectTypeKey{0, 0, AType});
        owner->SetKey(AKey);
        EXPECT_EQ(owner->Read(UnsetObjectPropertyValueDateTime, nullptr, {}), 1);
        return owner;
    }
};

TEST_F(LimitationsTest, ALimitationKeepsItsFiltersResultTypeAndClass)
{
    TlkLimitation limitation(&Session());
    TskObjectTypeKey type = DataType;
    EXPECT_EQ(limitation.GetResultInformationTypeKey(type), 300);
    EXPECT_TRUE(type.IsUndefinedKey());
    ASSERT_EQ(limitation.SetResultInformationTypeKey(LinkedDataType), 1);
    ASSERT_EQ(limitation.SetResultInformationTypeKey(DataType), 1);
    ASSERT_EQ(limitation.GetResultInformationTypeKey(type), 1);
    EXPECT_TRUE(MatchKeys(type, DataType));
    const TskObjectKey filterA = TskObjectKey::Create(1, 41), filterB = TskObjectKey::Create(1, 42);
    ASSERT_EQ(limitation.AddFilter(filterA), 1);
    ASSERT_EQ(limitation.AddFilter(filterB), 1);
    ASSERT_EQ(limitation.RemoveFilter(filterA), 1);
    TskObjectKeys filters;
    ASSERT_EQ(limitation.GetFilterKeys(filters), 1);
    EXPECT_EQ(KeysText(filters), QStringLiteral("1;42"));
    ASSERT_EQ(limitation.SetClass(AllObjectsLimitationClass), 1);
    int32_t limitationClass = -1;
    ASSERT_EQ(limitation.GetClass(limitationClass), 1);
    EXPECT_EQ(limitationClass, 1);
}

TEST_F(LimitationsTest, RemovingALinkedButUnloadedLimitationDeletesOnlyTheLink)
{
    const TskObjectKey a = StoreLimitation(), b = StoreLimitation();
    const TskObjectKey role = StoreOwner(RoleType, 323, {a, b});
    auto owner = ReadOwner(RoleType, role);
    TlkLimitations limitations(&Session(), owner.get(), {0, 323});
    EXPECT_EQ(limitations.ValueCount(), 2);
    EXPECT_EQ(limitations.Count(), 0) << "nothing loaded yet";
    ASSERT_EQ(limitations.Remove(a), 1);
    EXPECT_EQ(limitations.ValueCount(), 1);
    TskObjectKeys keys;
    ASSERT_EQ(limitations.GetKeys(keys), 1);
    EXPECT_EQ(KeysText(keys), b.GetStringPair());
    TlkLimitation stillThere(&Session());
    stillThere.SetKey(a);
    EXPECT_EQ(stillThere.Read(UnsetObjectPropertyValueDateTime, nullptr, {}), 1) << "the limitation itself stays";

    ASSERT_EQ(limitations.ReadWhenNotLoaded(), 1);
    ASSERT_EQ(limitations.Count(), 1);
    ASSERT_EQ(limitations.Remove(b), 1);
    EXPECT_EQ(limitations.Count(), 0) << "a loaded one goes with its link";
    bool found = true;
    ASSERT_EQ(limitations.Exists(b, found), 1);
    EXPECT_FALSE(found);
}

TEST_F(LimitationsTest, RemoveAllEmptiesLinksAndLoadedItems)
{
    TlkMeshvaultObject fresh(&Session(), {0, 0, RoleType});
    TlkLimitations none(&Session(), &fresh, {0, 323});
    EXPECT_EQ(none.RemoveAll(), 1) << "an owner without links";
    EXPECT_EQ(none.Count(), 0);

    const TskObjectKey role = StoreOwner(RoleType, 323, {StoreLimitation(), StoreLimitation()});
    auto owner = ReadOwner(RoleType, role);
    TlkLimitations limitations(&Session(), owner.get(), {0, 323});
    ASSERT_EQ(limitations.Read(UnsetObjectPropertyValueDateTime), 1);
    ASSERT_EQ(limitations.Count(), 2);
    EXPECT_EQ(limitations.RemoveAll(), 1);
    EXPECT_EQ(limitations.Count(), 0);
    EXPECT_EQ(limitations.ValueCount(), 0);
}

TEST_F(LimitationsTest, NewLimitationsAreLinkedAndWrittenWithTheirOwner)
{
    TlkMeshvaultObject owner(&Session(), {0, 0, RoleType});
    TlkLimitations limitations(&Session(), &owner, {0, 323});
    auto* added = static_cast<TlkLimitation*>(limitations.CreateAndAddObject());
    ASSERT_EQ(added->SetResultInformationTypeKey(DataType), 1);
    TlkQueuedObjectsWriter queue(&Session());
    ASSERT_EQ(limitations.AddToObjectWriteQueue(queue), 1);
    queue.Add(&owner);
    ASSERT_EQ(WriteQueued(queue), 1) << owner.Messages().toStdString();
    auto read = ReadOwner(RoleType, owner.Key());
    TlkLimitations stored(&Session(), read.get(), {0, 323});
    ASSERT_EQ(stored.Read(UnsetObjectPropertyValueDateTime), 1);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(K(stored._GetItemsByIndex(0)->Key()), K(added->Key()));
}

TEST_F(LimitationsTest, TheStoreNamesTheDomainsAndRolesOfALimitation)
{
    const TskObjectKey used = StoreLimitation(), unused = StoreLimitation();
    const TskObjectKey domain = StoreOwner(DomainType, 319, {used});
    const TskObjectKey role = StoreOwner(RoleType, 324, {used});
    struct Case {
        TskObjectKey Limitation;
        QString Domains, Roles;
    } cases[] = {{used, domain.GetStringPair(), role.GetStringPair()}, {unused, QString(), QString()}};
    for (const Case& c : cases) {
        TlkLimitation limitation(&Session());
        limitation.SetKey(c.Limitation);
        TskObjectKeys domains{UndefinedObjectKey}, roles{UndefinedObjectKey};
        ASSERT_EQ(limitation.GetDomainKeys(domains), 1) << limitation.Messages().toStdString();
        ASSERT_EQ(limitation.GetRoleKeys(roles), 1) << limitation.Messages().toStdString();
        EXPECT_EQ(KeysText(domains), c.Domains);
        EXPECT_EQ(KeysText(roles), c.Roles);
    }
    Session().Connection()->Logout();
    TlkLimitation limitation(&Session());
    TskObjectKeys keys;
    EXPECT_EQ(limitation.GetDomainKeys(keys), 12);
    EXPECT_EQ(limitation.GetRoleKeys(keys), 12);
}

}  // namespace
}  // namespace kvtest
