// What a domain applies at the nodes of its role: inner limitations following their nodes,
// sub-roles plugged in by default and dropped when no longer offered, domains matched by their
// outer limitations, and the security items read per owner and queued as descriptors.
#include "SecurityRoleTestSupport.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

class InnerLimitationsTest : public SecurityRoleTest {
protected:
    // A written role (see BuildRole) read back with its nodes. The built role goes when this
    // returns, so its grandchild is kept by key.
    std::unique_ptr<TlkSecurityRole> WrittenRole()
    {
        TlkSecurityRole role(&Session());
        BuildRole(role);
        EXPECT_EQ(WriteRole(role), 1) << role.Messages().toStdString();
        grandchildKey = grandchild->Key();
        grandchild = nullptr;
        return ReadRole(role.Key());
    }

    TskObjectKey grandchildKey = UndefinedObjectKey;
};

TEST_F(InnerLimitationsTest, SyncWithNodeAppliesExactlyTheNodesLimitations)
{
    auto role = WrittenRole();
    TlkSecurityRightNode* node = role->SecurityRightNodes()->Root();
    const TskObjectKey a = StoreLimitation(), b = StoreLimitation(), c = StoreLimitation();
    ASSERT_EQ(node->AvailableLimitations()->Add(a), 1);
    ASSERT_EQ(node->AvailableLimitations()->Add(b), 1);
    TlkInnerLimitation inner(&Session());
    ASSERT_EQ(inner.AppliedLimitations()->Add(b), 1);
    ASSERT_EQ(inner.AppliedLimitations()->Add(c), 1);
    ASSERT_EQ(inner.SyncWithNode(node), 1) << inner.Messages().toStdString();
    TskObjectKeys applied;
    ASSERT_EQ(inner.AppliedLimitations()->GetKeys(applied), 1);
    EXPECT_EQ(KeysText(applied), KeysText({b, a}));
    EXPECT_EQ(inner.AppliedSubRoles()->Count(), 0) << "no default role, none offered";
}

TEST_F(InnerLimitationsTest, ADefaultRoleIsPluggedInOnceAndARoleNoLongerOfferedGoes)
{
    auto role = WrittenRole();
    TlkSecurityRightNode* node = role->SecurityRightNodes()->Root();
    const TskObjectKey defaultRole = StoreRole(DataType), other = StoreRole(DataType);
    ASSERT_EQ(node->SetDefaultRole(defaultRole), 1);
    ASSERT_EQ(node->AvailableRoles()->Add(defaultRole), 1);
    ASSERT_EQ(node->ReadAvailableRolesWhenNotLoaded(), 1);
    TlkAppliedSubRoles subRoles(&Session());
    ASSERT_EQ(subRoles.SyncWithNode(node), 1) << subRoles.Messages().toStdString();
    ASSERT_EQ(subRoles.Count(), 1);
    TlkAppliedSubRole* first = subRoles._GetItemsByIndex(0);
    TskObjectKey plugged;
    ASSERT_EQ(first->GetRoleKey(plugged), 1);
    EXPECT_EQ(K(plugged), K(defaultRole));
    ASSERT_EQ(subRoles.SyncWithNode(node), 1);
    ASSERT_EQ(subRoles.Count(), 1) << "a second sync adds none";
    EXPECT_EQ(subRoles._GetItemsByIndex(0), first);

    // A stored sub-role whose role is no longer offered is marked; the default is plugged in anew.
    TlkMeshvaultObject holder(&Session(), {0, 0, InnerLimitationType});
    TlkAppliedSubRoles stored(&Session());
    ASSERT_EQ(stored.Add()->SetRoleKey(other), 1);
    TlkQueuedObjectsWriter queue(&Session());
    ASSERT_EQ(stored.AddToObjectWriteQueue(holder.PropertyByTypeKey({0, 342})->PropertyValue()->ObjectLinks(), queue), 1);
    queue.Add(&holder);
    ASSERT_EQ(WriteQueued(queue), 1) << holder.Messages().toStdString();
    ASSERT_EQ(stored._GetItemsByIndex(0)->RecordState(), drsSync);
    ASSERT_EQ(stored.SyncWithNode(node), 1);
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored._GetItemsByIndex(0)->RecordState(), drsDelete);
    EXPECT_EQ(stored._GetItemsByIndex(1)->RecordState(), drsNew);
    bool found = false;
    ASSERT_EQ(stored.Exists(other, found), 1);
    EXPECT_TRUE(found) << "a marked item still exists";
    EXPECT_EQ(stored.Remove(TskObjectKey::Create(1, 424242)), 140);
}

TEST_F(InnerLimitationsTest, AppliedSubRolesFollowTheRolesLimitationsAndNeverGainAny)
{
    const TskObjectKey a = StoreLimitation(), b = StoreLimitation();
    TlkSecurityRole subRole(&Session());
    ASSERT_EQ(subRole.SetInformationTypeKey(DataType), 1);
    ASSERT_EQ(subRole.AvailableLimitations()->Add(a), 1);
    TlkAppliedSubRole applied(&Session());
    ASSERT_EQ(applied.AppliedLimitations()->Add(b), 1);
    ASSERT_EQ(applied.SyncWithRole(&subRole), 1);
    TskObjectKeys keys{UndefinedObjectKey};
    ASSERT_EQ(applied.GetAppliedLimitationKeys(keys), 1);
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(InnerLimitationsTest, ADomainGetsInnerLimitationsForItsRolesWrittenNodesOnly)
{
    auto role = WrittenRole();
    TlkSecurityRightNodes& nodes = *role->SecurityRightNodes();
    TlkSecurityRightNode* fresh = nodes.Add();
    ASSERT_EQ(fresh->SetParentNode(nodes.Root()), 1);
    ASSERT_EQ(role->ReConstructTree(), 1);
    TlkSecurityDomain domain(&Session());
    ASSERT_EQ(domain.SyncWithRole(role.get()), 1) << domain.Messages().toStdString();
    TlkInnerLimitations& inner = *domain.AppliedInnerLimitations();
    EXPECT_EQ(inner.Count(), 3) << "one per written node";
    for (int32_t i = 0; i < nodes.Count(); ++i)
        EXPECT_EQ(inner.NodeExists(nodes._GetItemsByIndex(i)->Key()), nodes._GetItemsByIndex(i) != fresh);
    TskObjectKeys outer;
    ASSERT_EQ(domain.GetOuterLimitationKeys(outer), 1);
    EXPECT_EQ(KeysText(outer), KeysText({limitationA})) << "limitation type 0: the role's default";

    // A node removed from the role: its record goes at the next sync.
    ASSERT_EQ(nodes.Remove(nodes._GetItemsByKey(grandchildKey)), 1);
    ASSERT_EQ(role->ReConstructTree(), 1);
    ASSERT_EQ(domain.SyncWithRole(role.get()), 1);
    EXPECT_EQ(inner.Count(), 2);
    EXPECT_FALSE(inner.NodeExists(grandchildKey));
    TlkSecurityRole rootless(&Session());
    EXPECT_EQ(domain.SyncWithRole(&rootless), 4001);
}

TEST_F(InnerLimitationsTest, DomainsMatchByOuterLimitationsAndOnlyStoredOnesByKey)
{
    const TskObjectKey a = StoreLimitation(), b = StoreLimitation();
    const TskObjectKey role = TskObjectKey::Create(1, 800);
    TlkSecurityRolesDomains domains(&Session());
    TlkSecurityDomain* made = domains.NewDomain(role);
    ASSERT_EQ(made->AppliedOuterLimitations()->Add(a), 1);
    ASSERT_EQ(made->AppliedOuterLimitations()->Add(b), 1);
    TlkSecurityDomain wanted(&Session());
    ASSERT_EQ(wanted.AppliedOuterLimitations()->Add(b), 1);
    ASSERT_EQ(wanted.AppliedOuterLimitations()->Add(a), 1);
    EXPECT_EQ(domains.GetMatchingDomain(role, &wanted), made);
    EXPECT_TRUE(domains.GetMatchingDomainKey(role, &wanted).IsUndefinedKey()) << "not written";
    EXPECT_EQ(domains.GetDomain(role, TskObjectKey::Create(1, 601)), nullptr) << "not one of the role's domains";

    TlkSecurityDomain fewer(&Session());
    ASSERT_EQ(fewer.AppliedOuterLimitations()->Add(a), 1);
    EXPECT_EQ(domains.GetMatchingDomain(role, &fewer), nullptr);
    TlkSecurityDomain twice(&Session());
    ASSERT_EQ(twice.AppliedOuterLimitations()->Add(a), 1);
    ASSERT_EQ(twice.AppliedOuterLimitations()->Add(a), 1);
    EXPECT_EQ(twice.AppliedOuterLimitations()->ValueCount(), 1) << "a link is kept once";
    EXPECT_FALSE(made->Equals(nullptr));
}

struct ListReadCase {
    const char* Name;
    std::function<std::unique_ptr<TlkSecurityItems>(TlkMeshvault*)> Make;
    int32_t UndefinedOwner;
};

TEST_F(InnerLimitationsTest, ItemsAreReadPerOwnerAndQueuedAsDescriptors)
{
    const ListReadCase lists[] = {
        {"domain", [](TlkMeshvault* s) { return std::make_unique<TlkDomainSecurityItems>(s); }, 53310},
        {"role", [](TlkMeshvault* s) { return std::make_unique<TlkRoleSecurityItems>(s); }, 53312},
        {"group", [](TlkMeshvault* s) { return std::make_unique<TlkGroupSecurityItems>(s); }, 53314},
    };
    for (const ListReadCase& c : lists) {
        SCOPED_TRACE(c.Name);
        auto items = c.Make(&Session());
        items->Add();
        EXPECT_EQ(items->Read(UndefinedObjectKey), c.UndefinedOwner);
        EXPECT_EQ(items->Count(), 1) << "untouched";
    }

    // One assignment written through the role; read back per owner, its app NULL as (0, 0).
    TlkSecurityRole role(&Session());
    BuildRole(role);
    ASSERT_EQ(WriteRole(role), 1);
    const TskObjectKey group = StoreGroup();
    TlkSecurityDomain* domain = role.SecurityItems()->NewDomain(role.Key());
    ASSERT_EQ(domain->AppliedOuterLimitations()->Add(limitationB), 1);
    TlkSecurityItem* added = role.SecurityItems()->Add(UndefinedObjectKey, role.Key(), group, UndefinedObjectKey);
    added->SetDomainReference(domain);
    ASSERT_EQ(WriteRole(role), 1) << role.Messages().toStdString();
    const TskObjectKey owners[] = {domain->Key(), role.Key(), group};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(lists[i].Name);
        auto items = lists[i].Make(&Session());
        ASSERT_EQ(items->Read(owners[i]), 1);
        ASSERT_EQ(items->Count(), 1);
        const TlkSecurityItem& item = *items->_GetItemsByIndex(0);
        EXPECT_EQ(K(item.Key), K(added->Key));
        EXPECT_EQ(K(item.DomainKey), K(domain->Key()));
        EXPECT_EQ(K(item.RoleKey), K(role.Key()));
        EXPECT_EQ(K(item.GroupKey), K(group));
        EXPECT_EQ(K(item.AppKey), K(TskObjectKey::Create(0, 0)));
        EXPECT_EQ(item.State, drsSync);
    }

    // A group whose item's domain the session cannot find is not deleted.
    TlkSecurityGroup stored(&Session());
    stored.SetKey(group);
    ASSERT_EQ(stored.Read(UnsetObjectPropertyValueDateTime, nullptr, {}), 1) << stored.Messages().toStdString();
    ASSERT_EQ(stored.SecurityItems()->Count(), 1);
    stored.SetRecordDelete();
    EXPECT_EQ(WriteAlone(stored), 140);

    // Deleting: a new item goes, a stored one is marked and gone after the write and cleanup.
    auto read = ReadRole(role.Key());
    TlkRoleSecurityItems& items = *read->SecurityItems();
    TlkSecurityItem* fresh = items.Add();
    EXPECT_EQ(items.DeleteItem(fresh), 1);
    EXPECT_EQ(items.Count(), 1);
    TlkSecurityItem stranger(&Session(), &items);
    EXPECT_EQ(items.DeleteItem(&stranger), 53316);
    ASSERT_EQ(items.DeleteItem(items._GetItemsByIndex(0)), 1);
    EXPECT_EQ(items._GetItemsByIndex(0)->State, drsDelete);
    ASSERT_EQ(WriteRole(*read), 1) << read->Messages().toStdString();
    EXPECT_EQ(items._GetItemsByIndex(0)->State, drsDeleted);
    items.Cleanup();
    EXPECT_EQ(items.Count(), 0);
    auto after = std::make_unique<TlkRoleSecurityItems>(&Session());
    ASSERT_EQ(after->Read(role.Key()), 1);
    EXPECT_EQ(after->Count(), 0) << "the descriptor is gone from the store";
    TlkSecurityItem undefined(&Session(), &items);
    TlkQueuedObjectsWriter queue(&Session());
    EXPECT_EQ(undefined.AddToObjectWriteQueue(queue), 53308);
}

}  // namespace
}  // namespace kvtest
