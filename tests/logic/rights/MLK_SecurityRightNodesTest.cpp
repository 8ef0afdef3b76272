// Right nodes: the tree rebuilt from parent links (before and after a round trip through the
// store), paths from the root, removal that stops at a node an assignment uses, and the
// changes that make the store's node property rights stale.
#include "RightsModelTestSupport.h"

#include "MLK_NPRTable.h"
#include "MLK_SecurityRightNodes.h"

#include <gtest/gtest.h>

#include <map>

namespace kvtest {
namespace {

// Answers the in-use question per node key (text form); "not in use" for the others.
class NodesOwnerDouble : public IlkSecurityRightNodesOwner {
public:
    int32_t IsSecurityRightNodeUsedInAssignments(const TskObjectKey& ANodeKey) override
    {
        Asked << ANodeKey.ToString();
        const auto it = Answers.find(ANodeKey.ToString());
        return it == Answers.end() ? SecurityRightNodeNotInUse : it->second;
    }
    TskObjectKey OwnerRoleKey() const override { return TskObjectKey::Create(1, 800); }
    TskObjectKeys RolesOnTheWay() const override { return {OwnerRoleKey()}; }

    std::map<QString, int32_t> Answers;
    QStringList Asked;
};

const TlkNodePathLink ToLinked{DataLink, DataType, 1};
const TlkNodePathLink ToReverse{DataReverseLink, LinkedDataType, 0};

class SecurityRightNodesTest : public RightsModelTest {
protected:
    // Root (DataType) -> Child (through DataLink) -> Grandchild (through the reverse link), and a
    // second child of the root; each with a view right on a property.
    void BuildTree(TlkSecurityRightNodes& ANodes)
    {
        root = ANodes.Add();
        ASSERT_EQ(root->SetInformationType(DataType), 1);
        child = ANodes.Add();
        ASSERT_EQ(child->SetParentNode(root), 1);
        child->Path() = {ToLinked};
        ASSERT_EQ(child->SetInformationType(LinkedDataType), 1);
        grandchild = ANodes.Add();
        ASSERT_EQ(grandchild->SetParentNode(child), 1);
        grandchild->Path() = {ToReverse};
        second = ANodes.Add();
        ASSERT_EQ(second->SetParentNode(root), 1);
        for (TlkSecurityRightNode* node : {root, child, grandchild, second}) {
            TlkPropertyRight* right = node->PropertyRights()->Add();
            ASSERT_EQ(right->SetProperty(DataText, DataType), 1);
            ASSERT_EQ(right->SetRights({prrView}), 1);
        }
        ASSERT_EQ(ANodes.ReConstructTree(), 1);
    }

    // The nodes written with a role object that links them.
    TskObjectKey WriteWithRole(TlkSecurityRightNodes& ANodes)
    {
        TlkMeshvaultObject role(&Session(), {0, 0, RoleType});
        TlkQueuedObjectsWriter queue(&Session());
        EXPECT_EQ(ANodes.AddToObjectWriteQueue(role.PropertyByTypeKey({0, 322})->PropertyValue()->ObjectLinks(), queue), 1);
        queue.Add(&role);
        EXPECT_EQ(WriteQueued(queue), 1) << role.Messages().toStdString();
        return role.Key();
    }

    std::unique_ptr<TlkSecurityRightNodes> ReadNodes(const TskObjectKey& ARole, IlkSecurityRightNodesOwner* AOwner)
    {
        TlkMeshvaultObject role(&Session(), {0, 0, RoleType});
        role.SetKey(ARole);
        EXPECT_EQ(role.Read(UnsetObjectPropertyValueDateTime, nullptr, {}), 1);
        TskObjectKeys links;
        EXPECT_EQ(role.GetValueLinks({0, 322}, links), 1);
        auto nodes = std::make_unique<TlkSecurityRightNodes>(&Session(), AOwner);
        EXPECT_EQ(nodes->Read(UnsetObjectPropertyValueDateTime, links), 1) << nodes->Messages().toStdString();
        return nodes;
    }

    static QString PathText(const TlkNodePath& APath)
    {
        QStringList steps;
        for (const TlkNodePathLink& link : APath)
            steps << QStringLiteral("%1/%2").arg(link.ObjectTypePropertyKey.Identifier).arg(link.Direction);
        return steps.join(u' ');
    }

    TlkSecurityRightNode* root = nullptr;
    TlkSecurityRightNode* child = nullptr;
    TlkSecurityRightNode* grandchild = nullptr;
    TlkSecurityRightNode* second = nullptr;
    NodesOwnerDouble owner;
};

TEST_F(SecurityRightNodesTest, TheTreeComesFromParentLinksBeforeAndAfterARoundTrip)
{
    TlkSecurityRightNodes nodes(&Session(), &owner);
    BuildTree(nodes);
    EXPECT_EQ(Shape(nodes.Root()), QStringLiteral("300(310(-2),-2)")) << "loaded parents before the write";
    EXPECT_TRUE(root->IsRoot());
    EXPECT_FALSE(child->IsRoot());
    EXPECT_EQ(root->Tag().size(), 38);
    EXPECT_NE(root->Tag(), child->Tag());

    const TskObjectKey role = WriteWithRole(nodes);
    EXPECT_FALSE(nodes.IsAnyNodeAdded());
    auto read = ReadNodes(role, &owner);
    ASSERT_EQ(read->Count(), 4);
    EXPECT_EQ(Shape(read->Root()), QStringLiteral("300(310(-2),-2)")) << "stored parent keys after the read";
    TskObjectKey parent;
    ASSERT_EQ(read->_GetItemsByKey(grandchild->Key())->GetParentNodeKey(parent), 1);
    EXPECT_EQ(K(parent), K(child->Key()));
    ASSERT_EQ(read->Root()->PropertyRights()->Count(), 1);
    EXPECT_TRUE(read->Root()->PropertyRights()->Exists(DataText, DataType));
}

TEST_F(SecurityRightNodesTest, PathsFromTheRootRunDownwardsWithFlippedDirections)
{
    TlkSecurityRightNodes nodes(&Session(), &owner);
    BuildTree(nodes);
    const std::pair<TlkSecurityRightNode*, const char*> cases[] = {
        {root, ""}, {child, "302/0"}, {grandchild, "302/0 303/1"}, {second, ""}};
    for (const auto& [node, expected] : cases) {
        SCOPED_TRACE(expected);
        TlkNodePath path;
        ASSERT_EQ(node->GetPathFromRoot(path), 1);
        EXPECT_EQ(PathText(path), QString::fromLatin1(expected));
    }
    TlkSecurityRightNode* unset = nodes.Add();
    ASSERT_EQ(unset->SetParentNode(root), 1);
    unset->Path() = {{DataLink, DataType, 255}};
    TlkNodePath path;
    ASSERT_EQ(unset->GetPathFromRoot(path), 1);
    EXPECT_EQ(PathText(path), QStringLiteral("302/255")) << "an unset direction stays";
}

TEST_F(SecurityRightNodesTest, TheLastParentlessActiveNodeIsTheRootAndDeletedNodesTakeNoPart)
{
    TlkSecurityRightNodes nodes(&Session(), &owner);
    BuildTree(nodes);
    WriteWithRole(nodes);
    TlkSecurityRightNode* loose = nodes.Add();
    ASSERT_EQ(loose->SetInformationType(LinkedDataType), 1);
    ASSERT_EQ(nodes.ReConstructTree(), 1);
    EXPECT_EQ(nodes.Root(), loose);
    ASSERT_EQ(nodes.Remove(second), 1);
    EXPECT_EQ(second->RecordState(), drsDelete);
    ASSERT_EQ(nodes.Remove(loose), 1) << "a new node goes at once";
    EXPECT_EQ(nodes.Count(), 4);
    ASSERT_EQ(nodes.ReConstructTree(), 1);
    EXPECT_EQ(Shape(nodes.Root()), QStringLiteral("300(310(-2))"));
}

struct RemoveCase {
    const char* Name;
    int UsedNode;  // 0 none, 1 child, 2 grandchild, 3 second, 4 root
    int32_t Answer;
    int32_t Result;
    const char* Asked;  // the nodes asked, in order
    const char* Marked;  // the nodes marked to be deleted afterwards
};

TEST_F(SecurityRightNodesTest, RemovalVisitsChildrenLastFirstAndStopsAtANodeInUse)
{
    const RemoveCase cases[] = {
        {"nothing used: all of the subtree", 0, 0, 1, "second grandchild child root", "root child grandchild second"},
        {"a child in use stops at it", 1, SecurityRightNodeInUse, SecurityRightNodeInUse, "second grandchild child",
         "grandchild second"},
        {"the first visited in use", 3, SecurityRightNodeInUse, SecurityRightNodeInUse, "second", ""},
        {"a failed check", 2, SecurityRightNodeInUseCheckError, SecurityRightNodeInUseCheckError, "second grandchild",
         "second"},
        {"logged out", 4, 12, 12, "second grandchild child root", "child grandchild second"},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TlkSecurityRightNodes built(&Session(), &owner);
        BuildTree(built);
        const TskObjectKey role = WriteWithRole(built);
        NodesOwnerDouble asked;
        auto nodes = ReadNodes(role, &asked);
        std::map<QString, QString> names;
        const std::pair<TlkSecurityRightNode*, const char*> named[] = {
            {root, "root"}, {child, "child"}, {grandchild, "grandchild"}, {second, "second"}};
        for (const auto& [node, name] : named)
            names[node->Key().ToString()] = QString::fromLatin1(name);
        TlkSecurityRightNode* used[] = {nullptr, child, grandchild, second, root};
        if (used[c.UsedNode])
            asked.Answers[used[c.UsedNode]->Key().ToString()] = c.Answer;
        EXPECT_EQ(nodes->RemoveNodeAndChildren(nodes->Root()), c.Result);
        QStringList order;
        for (const QString& key : asked.Asked)
            order << names[key];
        EXPECT_EQ(order.join(u' '), QString::fromLatin1(c.Asked));
        QStringList marked;
        for (const auto& [node, name] : named)
            if (nodes->_GetItemsByKey(node->Key())->RecordState() == drsDelete)
                marked << QString::fromLatin1(name);
        EXPECT_EQ(marked.join(u' '), QString::fromLatin1(c.Marked));
    }
    TlkSecurityRightNodes nodes(&Session(), &owner);
    EXPECT_EQ(nodes.RemoveNodeAndChildren(nullptr), 140);
}

struct StaleCase {
    const char* Name;
    std::function<void(TlkSecurityRightNodes&)> Change;
    bool Stale;
};

TEST_F(SecurityRightNodesTest, AddedOrRemovedNodesAndChangedRightsMakeTheNodeRightsStale)
{
    const StaleCase cases[] = {
        {"nothing changed", [](TlkSecurityRightNodes&) {}, false},
        {"a node added", [](TlkSecurityRightNodes& n) { n.Add(); }, true},
        {"a node removed", [](TlkSecurityRightNodes& n) { n.Remove(n._GetItemsByIndex(3)); }, true},
        {"a property right added", [](TlkSecurityRightNodes& n) { n.Root()->PropertyRights()->Add(); }, true},
        {"a property right changed",
         [](TlkSecurityRightNodes& n) { n.Root()->PropertyRights()->_GetItemsByIndex(0)->AddRight(prrEdit); }, true},
        {"a property right removed",
         [](TlkSecurityRightNodes& n) { n.Root()->PropertyRights()->RemoveAll(); }, true},
        {"generic rights set", [](TlkSecurityRightNodes& n) { n.Root()->SetGenericRights(2); }, true},
        {"the use of sub-roles set", [](TlkSecurityRightNodes& n) { n.Root()->SetUseSubroles(1); }, false},
    };
    TlkSecurityRightNodes built(&Session(), &owner);
    BuildTree(built);
    const TskObjectKey role = WriteWithRole(built);
    for (const StaleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto nodes = ReadNodes(role, &owner);
        c.Change(*nodes);
        TlkNPRTable table(&Session());
        EXPECT_EQ(table.CheckRefill(*nodes), 1);
        EXPECT_EQ(table.NeedsRefill(), c.Stale);
    }
}

TEST_F(SecurityRightNodesTest, SettingTheTypeReplacesRightsAndAddsTheFixedRight)
{
    TlkSecurityRightNodes nodes(&Session(), &owner);
    BuildTree(nodes);
    WriteWithRole(nodes);
    TlkPropertyRight* fresh = root->PropertyRights()->Add();
    ASSERT_EQ(fresh->SetProperty(DataLink, DataType), 1);
    ASSERT_EQ(root->SetInformationType(FileObjectTypeKey), 1);
    EXPECT_EQ(root->InformationTypeKey().Identifier, 10);
    TlkPropertyRights& rights = *root->PropertyRights();
    ASSERT_EQ(rights.Count(), 2) << "the stored right marked, the new one gone, the fixed one added";
    EXPECT_EQ(rights._GetItemsByIndex(0)->RecordState(), drsDelete);
    bool fileSource = false;
    ASSERT_EQ(rights._GetItemsByIndex(1)->IsFileSourceProperty(fileSource), 1);
    EXPECT_TRUE(fileSource);
    TlkPropertyRightRights set;
    ASSERT_EQ(rights._GetItemsByIndex(1)->GetRights(set), 1);
    EXPECT_EQ(set.Bits(), TlkPropertyRightRights({prrView}).Bits());
    ASSERT_EQ(root->SetInformationType(OrganizationObjectTypeKey), 1);
    EXPECT_EQ(rights.GetActiveCount(), 0) << "the organization type here has no logo property";
}

// The type's caption: DataText and DataLink on the data type, LinkedText and a link to the file
// type (1:312) on the linked type.
TEST_F(SecurityRightNodesTest, ATypesCaptionGivesViewRightsAndChildNodesTwoLevelsDeep)
{
    StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                             " OTPT_CLSS, OTPT_PROP, OTPT_OTBB, OTPT_OTID) VALUES (0, 42312, 0, 0, 0, 4, 0, 0, '', 0, 10)"));
    StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS,"
                             " OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (1, 312, 1, 310, 0, 0, 0, 0, 0, 41311, 0, 42312)"));
    const std::pair<TskObjectTypeKey, TskObjectTypePropertyKey> caption[] = {
        {DataType, DataText}, {DataType, DataLink}, {LinkedDataType, LinkedText}, {LinkedDataType, {1, 312}}};
    for (const auto& [type, property] : caption)
        StoreRows(QStringLiteral("INSERT INTO OTPO (OTPO_OTBB, OTPO_OTID, OTPO_OTPBB, OTPO_OTPID, OTPO_HOBB, OTPO_HOID, OTPO_HB,"
                                 " OTPO_STAT, OTPO_LST, OTPO_PROP) VALUES (?, ?, ?, ?, 0, 0, 0, 1, 1, '')"),
                  {{type.Birthbase, type.Identifier, property.Birthbase, property.Identifier}});
    TlkSecurityRightNodes nodes(&Session(), &owner);
    TlkSecurityRightNode* top = nodes.Add();
    ASSERT_EQ(top->SetInformationAvailability(5), 1);
    ASSERT_EQ(top->SetInformationType(DataType), 1) << top->Messages().toStdString();
    ASSERT_EQ(nodes.ReConstructTree(), 1);
    EXPECT_EQ(Shape(nodes.Root()), QStringLiteral("300(310(10))"));
    auto rightsOf = [](TlkSecurityRightNode* ANode) {
        QList<TskObjectTypePropertyKey> keys;
        EXPECT_EQ(ANode->PropertyRights()->GetPropertyKeys(keys), 1);
        QStringList texts;
        for (const TskObjectTypePropertyKey& key : keys)
            texts << key.ToString();
        return texts.join(u' ');
    };
    TlkSecurityRightNode* linked = nodes.Root()->Items().first();
    TlkSecurityRightNode* file = linked->Items().first();
    EXPECT_EQ(rightsOf(nodes.Root()), QStringLiteral("1;301 1;302"));
    EXPECT_EQ(rightsOf(linked), QStringLiteral("1;311 1;312"));
    EXPECT_EQ(rightsOf(file), QStringLiteral("0;221")) << "the grandchild: only the file type's fixed right";
    EXPECT_EQ(PathText(linked->Path()), QStringLiteral("302/1"));
    int32_t availability = -1;
    ASSERT_EQ(file->GetInformationAvailability(availability), 1);
    EXPECT_EQ(availability, 5) << "children take the node's availability";
    TlkPropertyRightRights view;
    ASSERT_EQ(nodes.Root()->PropertyRights()->_GetItemsByIndex(0)->GetRights(view), 1);
    EXPECT_EQ(view.Bits(), TlkPropertyRightRights({prrView}).Bits());
    int32_t group = -1;
    ASSERT_EQ(nodes.Root()->PropertyRights()->_GetItemsByIndex(0)->GetGroup(group), 1);
    EXPECT_EQ(group, 2);

    // The caption step again adds nothing the node has; a new type starts over.
    ASSERT_EQ(nodes.Root()->AddCaptionProperties(), 1);
    EXPECT_EQ(nodes.Root()->PropertyRights()->Count(), 2);
}

TEST_F(SecurityRightNodesTest, ChoicesOfANode)
{
    TlkSecurityRightNodes nodes(&Session(), &owner);
    BuildTree(nodes);
    TlkGenericRights generic = 0xFF;
    EXPECT_EQ(root->GetGenericRights(generic), 20) << "never set";
    ASSERT_EQ(root->SetGenericRights(0xFF), 1);
    ASSERT_EQ(root->GetGenericRights(generic), 1);
    EXPECT_EQ(generic, 3) << "two flags only";
    EXPECT_TRUE(root->IsGenericRightsChanged());
    EXPECT_TRUE(child->IsGenericRightsChanged()) << "every value of a new node is new";

    ASSERT_EQ(child->SetInformationAvailability(4), 1);
    int32_t value = -1;
    ASSERT_EQ(grandchild->GetInformationAvailability(value), 1);
    EXPECT_EQ(value, 4) << "the subtree follows";
    ASSERT_EQ(grandchild->GetParentInformationAvailability(value), 1);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(root->GetParentInformationAvailability(value), 140);

    TskObjectKey key;
    ASSERT_EQ(root->GetDefaultRoleKey(key), 1);
    EXPECT_TRUE(key.IsUndefinedKey());
    EXPECT_FALSE(root->HasSubRoles());
    ASSERT_EQ(root->SetDefaultRole(TskObjectKey::Create(1, 900)), 1);
    ASSERT_EQ(root->GetDefaultRoleKey(key), 1);
    EXPECT_EQ(K(key), K(TskObjectKey::Create(1, 900)));
    EXPECT_EQ(root->ClearDefaultRole(), 1);
    ASSERT_EQ(root->GetDefaultRoleKey(key), 1);
    EXPECT_TRUE(key.IsUndefinedKey());
}

}  // namespace
}  // namespace kvtest
