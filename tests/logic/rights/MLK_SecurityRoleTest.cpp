// Security roles with their tree, limitations and assignments through the store: a role round
// trip, the in-use questions (memory first, then the store), a removal stopped by a node in use,
// and a role plugged in below itself.
#include "SecurityRoleTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace kvtest {
namespace {

TEST_F(SecurityRoleTest, ARoleWithItsTreeRightsAndLimitationsRoundTripsThroughTheStore)
{
    TlkSecurityRole role(&Session());
    int32_t kind = -1;
    ASSERT_EQ(role.GetValueChoice(RoleKindKey, kind), 1);
    EXPECT_EQ(kind, NewRoleKind);
    EXPECT_EQ(role.GetMessageClassCode(), QStringLiteral("LK_SR"));
    BuildRole(role);
    ASSERT_EQ(WriteRole(role), 1) << role.Messages().toStdString();
    EXPECT_EQ(role.RecordState(), drsSync);

    auto read = ReadRole(role.Key());
    TlkSecurityRightNodes& nodes = *read->SecurityRightNodes();
    ASSERT_EQ(nodes.Count(), 3);
    EXPECT_EQ(Shape(nodes.Root()), QStringLiteral("300(310(300))")) << "rebuilt from the stored parent links";
    TlkPropertyRights& rights = *nodes.Root()->PropertyRights();
    ASSERT_EQ(rights.Count(), 2);
    TlkPropertyRightRights set;
    ASSERT_EQ(rights._GetItemsByIndex(0)->GetRights(set), 1);
    EXPECT_EQ(set.Bits(), TlkPropertyRightRights({prrView, prrEdit}).Bits());
    ASSERT_EQ(rights._GetItemsByIndex(1)->GetRights(set), 1);
    EXPECT_EQ(set.Bits(), TlkPropertyRightRights({prrViewHistory}).Bits()) << "added on a value never stored";
    TskObjectKeys available;
    ASSERT_EQ(read->GetAvailableLimitationKeys(available), 1);
    EXPECT_EQ(KeysText(available), KeysText({limitationA, limitationB}));
    EXPECT_EQ(read->AvailableLimitations()->Count(), 2);
    TskObjectKey defaultLimitation;
    ASSERT_EQ(read->GetDefaultLimitation(defaultLimitation), 1);
    EXPECT_EQ(K(defaultLimitation), K(limitationA));
    TskObjectTypeKey type;
    ASSERT_EQ(read->GetInformationTypeKey(type), 1);
    EXPECT_TRUE(MatchKeys(type, DataType));
    EXPECT_EQ(read->RecordState(), drsSync);
}

TEST_F(SecurityRoleTest, EmptyPropertyRightsArePrunedBeforeTheWriteWithTheChildOfALinkRight)
{
    TlkSecurityRole role(&Session());
    BuildRole(role);
    TlkPropertyRight* link = root->PropertyRights()->_GetItemsByIndex(1);
    ASSERT_EQ(link->RemoveRight(prrViewHistory), 1);
    ASSERT_EQ(WriteRole(role), 1) << role.Messages().toStdString();
    auto read = ReadRole(role.Key());
    EXPECT_EQ(read->SecurityRightNodes()->Count(), 1) << "the link's child and its own child went with it";
    EXPECT_EQ(read->SecurityRightNodes()->Root()->PropertyRights()->Count(), 1);
}

TEST_F(SecurityRoleTest, ADeletedRoleTakesItsNodesAndRightsAndTheirNodeRightsGoAtTheNextRefill)
{
    TlkSecurityRole role(&Session());
    BuildRole(role);
    ASSERT_EQ(WriteRole(role), 1) << role.Messages().toStdString();
    TlkNPRTable& table = *role.NPRTable();
    ASSERT_EQ(table.Refill(nullptr, true), 1);
    auto count = [&](const QString& ASql) {
        TskMeshvaultADODataset rows(Session().Connection()->GetADOConnection());
        rows.Command().setCommandType(kvp::db::cmdText);
        rows.Command().setCommandText(ASql);
        rows.Open();
        return rows.Dataset().field(0).asInteger();
    };
    const QString nodeRows = QStringLiteral("SELECT COUNT(*) FROM dbo.NPR WHERE N_BB = %1 AND N_ID = %2")
                                 .arg(root->Key().Birthbase)
                                 .arg(root->Key().Identifier);
    EXPECT_EQ(count(nodeRows), 2);
    role.SetRecordDelete();
    ASSERT_EQ(WriteAlone(role), 1) << role.Messages().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM O WHERE O_OTBB = 0 AND O_OTID IN (41, 47, 48) AND O_STAT <> 2")), 0)
        << "role, nodes and property rights deleted";
    EXPECT_EQ(count(nodeRows), 2) << "until the refill";
    ASSERT_EQ(table.Refill(nullptr, true), 1);
    EXPECT_EQ(count(nodeRows), 0);
}

struct InUseCase {
    const char* Name;
    std::function<int32_t(TlkSecurityRole&)> Ask;
    int32_t Answer;
};

TEST_F(SecurityRoleTest, InUseQuestionsAskMemoryFirstThenTheStore)
{
    // The role is assigned to a group in a domain that applies limitation A outside and, at the
    // child node, plugs in a sub-role.
    TlkSecurityRole role(&Session());
    BuildRole(role);
    ASSERT_EQ(WriteRole(role), 1);
    const TskObjectKey subRole = StoreRole(LinkedDataType);
    const TskObjectKey group = StoreGroup();
    TlkSecurityDomain* domain = role.SecurityItems()->NewDomain(role.Key());
    ASSERT_EQ(domain->AppliedOuterLimitations()->Add(limitationA), 1);
    TlkInnerLimitation* inner = domain->AppliedInnerLimitations()->Add();
    ASSERT_EQ(inner->SetAvailabilityNodeKey(child->Key()), 1);
    ASSERT_EQ(inner->AppliedSubRoles()->Add()->SetRoleKey(subRole), 1);
    TlkSecurityItem* item = role.SecurityItems()->Add(UndefinedObjectKey, role.Key(), group, UndefinedObjectKey);
    item->SetDomainReference(domain);
    ASSERT_EQ(WriteRole(role), 1) << role.Messages().toStdString();
    EXPECT_FALSE(item->Key.IsUndefinedKey()) << "the written descriptor's key came back";
    EXPECT_EQ(K(item->DomainKey), K(domain->Key()));
    EXPECT_EQ(K(item->SecurityDescriptor()->DomainKey()), K(domain->Key()));
    EXPECT_EQ(item->State, drsSync);

    const TskObjectKey otherNode = root->Key();
    const InUseCase cases[] = {
        {"outer limitation applied", [&](TlkSecurityRole& r) { return r.IsOuterLimitationUsedInAssignments(limitationA); }, 4024},
        {"outer limitation not applied", [&](TlkSecurityRole& r) { return r.IsOuterLimitationUsedInAssignments(limitationB); }, 4025},
        {"node of an inner limitation", [&](TlkSecurityRole& r) { return r.IsSecurityRightNodeUsedInAssignments(child->Key()); }, 4027},
        {"a parent whose child is used", [&](TlkSecurityRole& r) { return r.IsSecurityRightNodeUsedInAssignments(otherNode); }, 4027},
        {"a node below the used one", [&](TlkSecurityRole& r) { return r.IsSecurityRightNodeUsedInAssignments(grandchild->Key()); }, 4028},
        {"an undefined node", [&](TlkSecurityRole& r) { return r.IsSecurityRightNodeUsedInAssignments(UndefinedObjectKey); }, 4028},
        {"sub-role plugged in", [&](TlkSecurityRole& r) { return r.IsSubroleUsedInAssignments(child->Key(), subRole); }, 4030},
        {"sub-role elsewhere", [&](TlkSecurityRole& r) { return r.IsSubroleUsedInAssignments(otherNode, subRole); }, 4031},
        {"the role itself as a sub-role", [&](TlkSecurityRole& r) { return r.IsUsedAsSubrole(); }, 4034},
    };
    // In memory: the written role holds its item's domain. From the store: a role read afresh
    // holds no domain, so every question goes to the store. Logged out, memory still answers.
    auto read = ReadRole(role.Key());
    ASSERT_EQ(read->SecurityItems()->Count(), 1);
    EXPECT_EQ(read->SecurityItems()->_GetItemsByIndex(0)->HeldDomain(), nullptr);
    for (const InUseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Ask(role), c.Answer) << "memory, then store";
        EXPECT_EQ(c.Ask(*read), c.Answer) << "store";
    }
    TlkSecurityRole sub(&Session());
    sub.SetKey(subRole);
    EXPECT_EQ(sub.IsUsedAsSubrole(), 4033);

    Session().Connection()->Logout();
    EXPECT_EQ(role.IsOuterLimitationUsedInAssignments(limitationA), 4024) << "memory answers without the store";
    EXPECT_EQ(role.IsOuterLimitationUsedInAssignments(limitationB), 12);
    TlkSecurityRole unwritten(&Session());
    EXPECT_EQ(unwritten.IsUsedAsSubrole(), 4034) << "a role never written asks nobody";
    EXPECT_EQ(unwritten.IsOuterLimitationUsedInAssignments(limitationA), 4025);
    EXPECT_EQ(unwritten.IsSubroleUsedInAssignments(child->Key(), subRole), 4031);
}

TEST_F(SecurityRoleTest, AStoreAnswerOfNullIsTheCheckErrorOfItsQuestion)
{
    const std::pair<int32_t, int32_t> codes[] = {{4025, 4026}, {4028, 4029}, {4031, 4032}, {4034, 4035}};
    for (const auto& [notInUse, nullCode] : codes) {
        EXPECT_EQ(InUseAnswer(QVariant(), nullCode), nullCode);
        EXPECT_EQ(InUseAnswer(QVariant(QMetaType(QMetaType::Int)), nullCode), nullCode);
        EXPECT_EQ(InUseAnswer(QVariant(notInUse), nullCode), notInUse);
    }
}

TEST_F(SecurityRoleTest, RemovingANodeStopsAtAChildUsedInAnAssignment)
{
    TlkSecurityRole role(&Session());
    BuildRole(role);
    ASSERT_EQ(WriteRole(role), 1);
    TlkSecurityDomain* domain = role.SecurityItems()->NewDomain(role.Key());
    ASSERT_EQ(domain->AppliedInnerLimitations()->Add()->SetAvailabilityNodeKey(child->Key()), 1);
    role.SecurityItems()->Add(UndefinedObjectKey, role.Key(), StoreGroup(), UndefinedObjectKey)->SetDomainReference(domain);
    ASSERT_EQ(WriteRole(role), 1) << role.Messages().toStdString();

    auto read = ReadRole(role.Key());
    TlkSecurityRightNodes& nodes = *read->SecurityRightNodes();
    EXPECT_EQ(nodes.RemoveNodeAndChildren(nodes.Root()), 4027);
    EXPECT_EQ(nodes._GetItemsByKey(grandchild->Key())->RecordState(), drsDelete) << "visited before its parent";
    EXPECT_EQ(nodes._GetItemsByKey(child->Key())->RecordState(), drsSync);
    EXPECT_EQ(nodes._GetItemsByKey(root->Key())->RecordState(), drsSync);
}

TEST_F(SecurityRoleTest, ARolePluggedInBelowItselfEndsTheReadWithACode)
{
    // R1 offers itself at its root; R2 offers R3, which offers R2 again.
    const TskObjectKey selfish = StoreRole(DataType);
    const TskObjectKey second = StoreRole(DataType), third = StoreRole(LinkedDataType);
    const std::pair<TskObjectKey, TskObjectKey> offers[] = {{selfish, selfish}, {second, third}, {third, second}};
    for (const auto& [owner, offered] : offers) {
        auto role = ReadRole(owner);
        TlkSecurityRightNode* node = role->SecurityRightNodes()->Add();
        ASSERT_EQ(node->SetInformationType(DataType), 1);
        ASSERT_EQ(node->AvailableRoles()->Add(offered), 1);
        ASSERT_EQ(WriteRole(*role), 1) << role->Messages().toStdString();
    }
    for (const TskObjectKey& key : {selfish, second, third}) {
        TlkSecurityRole role(&Session());
        role.SetKey(key);
        EXPECT_EQ(role.Read(UnsetObjectPropertyValueDateTime, nullptr, {}), SecurityRoleBelowItself);
    }
}

QString BranchesText(const TlkSecurityTreeBranches& ABranches, const std::map<QString, QString>& ANames)
{
    QStringList branches;
    for (const TlkSecurityTreeBranch& branch : ABranches) {
        QStringList steps;
        for (const TlkSecurityTreeNode& step : branch) {
            const auto it = ANames.find(step.Key.ToString());
            steps << (it == ANames.end() ? QStringLiteral("?") : it->second) + (step.IsSubRoleConnectionPoint ? QStringLiteral("*") : QString());
        }
        branches << steps.join(u'/');
    }
    return branches.join(u' ');
}

QString GroupsText(const TlkSecurityTreeBranchGroups& AGroups)
{
    QStringList groups;
    for (const TlkSecurityTreeBranchGroup& group : AGroups) {
        QStringList indexes;
        for (int32_t index : group.BranchIndexes)
            indexes << QString::number(index);
        groups << QStringLiteral("%1:%2").arg(group.InformationTypeKey.Identifier).arg(indexes.join(u','));
    }
    return groups.join(u' ');
}

TEST_F(SecurityRoleTest, BranchesRunFromTheRootAndThroughPluggedInRoles)
{
    TlkSecurityRole sub(&Session());
    ASSERT_EQ(sub.SetInformationTypeKey(LinkedDataType), 1);
    TlkSecurityRightNode* subRoot = sub.SecurityRightNodes()->Add();
    ASSERT_EQ(subRoot->SetInformationType(LinkedDataType), 1);
    ASSERT_EQ(WriteRole(sub), 1) << sub.Messages().toStdString();

    TlkSecurityRole role(&Session());
    BuildRole(role);
    ASSERT_EQ(child->AvailableRoles()->Add(sub.Key()), 1);
    ASSERT_EQ(WriteRole(role), 1) << role.Messages().toStdString();
    const std::map<QString, QString> names = {{root->Key().ToString(), QStringLiteral("root")},
                                              {child->Key().ToString(), QStringLiteral("child")},
                                              {grandchild->Key().ToString(), QStringLiteral("grandchild")},
                                              {subRoot->Key().ToString(), QStringLiteral("subroot")}};
    auto read = ReadRole(role.Key());
    TlkSecurityTreeBranches branches;
    ASSERT_EQ(read->SecurityRightNodes()->GetAllBranches(branches, false), 1);
    EXPECT_EQ(BranchesText(branches, names), QStringLiteral("root root/child root/child/grandchild"));
    TlkSecurityTreeBranchGroups groups;
    ASSERT_EQ(read->SecurityRightNodes()->GetBranchGroups(branches, groups), 1);
    EXPECT_EQ(GroupsText(groups), QStringLiteral("300:0,2 310:1"));
    ASSERT_EQ(read->SecurityRightNodes()->GetAllBranches(branches, true), 1);
    EXPECT_EQ(BranchesText(branches, names), QStringLiteral("root root/child*/subroot")) << "into the plugged-in role";
    EXPECT_EQ(K(branches[1][2].RoleKey), K(sub.Key()));
    ASSERT_EQ(read->SecurityRightNodes()->GetBranchGroups(branches, groups), 1);
    EXPECT_EQ(GroupsText(groups), QStringLiteral("300:0 310:1")) << "the sub-role's node, looked up in the sub-role";
    TlkSecurityTreeBranches broken = {{}};
    EXPECT_EQ(read->SecurityRightNodes()->GetBranchGroups(broken, groups), 4002);
    broken = {{{TskObjectKey::Create(1, 4711), false, role.Key()}}};
    EXPECT_EQ(read->SecurityRightNodes()->GetBranchGroups(broken, groups), 4001);
    broken = branches;
    broken[1][2].RoleKey = TskObjectKey::Create(1, 4711);
    EXPECT_EQ(read->SecurityRightNodes()->GetBranchGroups(broken, groups), 4005);

    // The role plugged in below itself: the walk ends with the code.
    auto again = ReadRole(role.Key());
    TlkSecurityRightNode* node = again->SecurityRightNodes()->_GetItemsByKey(root->Key());
    ASSERT_EQ(node->AvailableRoles()->Add(role.Key()), 1);
    EXPECT_EQ(again->SecurityRightNodes()->GetAllBranches(branches, true), SecurityRoleBelowItself) << "read";
    auto loaded = ReadRole(role.Key());
    TlkSecurityRightNode* loadedRoot = loaded->SecurityRightNodes()->_GetItemsByKey(root->Key());
    ASSERT_EQ(loadedRoot->AvailableRoles()->Add(role.Key()), 1);
    loadedRoot->AvailableRoles()->CreateAndAddObject()->SetKey(role.Key());
    EXPECT_EQ(loaded->SecurityRightNodes()->GetAllBranches(branches, true), SecurityRoleBelowItself) << "walk";
}

TEST_F(SecurityRoleTest, TheRolesForATypeAndTheAssignmentRows)
{
    const TskObjectKey onData = StoreRole(DataType), onLinked = StoreRole(LinkedDataType), alsoData = StoreRole(DataType);
    TlkSecurityRole role(&Session());
    TskObjectKeys keys;
    ASSERT_EQ(role.GetRolesForSubRole(DataType, keys), 1);
    EXPECT_EQ(KeysText(keys), KeysText({onData, alsoData}));
    ASSERT_EQ(role.GetRolesForSubRole(LinkedDataType, keys), 1);
    EXPECT_EQ(KeysText(keys), KeysText({onLinked}));

    const TskObjectKey group = StoreGroup();
    StoreRows(QStringLiteral("INSERT INTO RMA (RMA_ID, RMA_HOBB, RMA_HOID, RMA_ROLEBB, RMA_ROLEID, RMA_DOMBB, RMA_DOMID,"
                             " RMA_GRPBB, RMA_GRPID, RMA_USRBB, RMA_USRID, RMA_APPBB, RMA_APPID)"
                             " VALUES (?, 0, 0, ?, ?, 1, 201, ?, ?, 1, 701, NULL, NULL)"),
              {{1, onData.Birthbase, qint64(onData.Identifier), group.Birthbase, qint64(group.Identifier)},
               {2, onLinked.Birthbase, qint64(onLinked.Identifier), 1, qint64(999)}});
    role.SetKey(onData);
    TskMeshvaultADODataset rows(Session().Connection()->GetADOConnection());
    EXPECT_EQ(role.GetAssignments(nullptr, 0), 53307);
    ASSERT_EQ(role.GetAssignments(&rows, 0), 1) << role.Messages().toStdString();
    ASSERT_EQ(rows.Dataset().recordCount(), 1);
    EXPECT_EQ(rows.Dataset().fieldByName(QStringLiteral("GROUP_ID")).asLargeInt(), group.Identifier);
    TlkSecurityGroup stored(&Session());
    stored.SetKey(group);
    ASSERT_EQ(stored.GetAssignments(&rows, 0), 1) << stored.Messages().toStdString();
    ASSERT_EQ(rows.Dataset().recordCount(), 1);
    EXPECT_EQ(rows.Dataset().fieldByName(QStringLiteral("ROLE_ID")).asLargeInt(), onData.Identifier);
    EXPECT_EQ(stored.GetMessageClassCode(), QStringLiteral("LK_SD"));
    EXPECT_TRUE(stored.GetPersonalUserKey().IsUndefinedKey()) << "type unread";
}

}  // namespace
}  // namespace kvtest
