#pragma once
// Roles built, written and read for the rights-model tests: a role on the data type with a root,
// a child through the link property and a grandchild, rights at the root and two limitations.
#include "RightsModelTestSupport.h"

#include "MLK_SecurityGroup.h"
#include "MLK_SecurityItems.h"
#include "MLK_SecurityRole.h"
#include "MLK_SecurityRoles.h"

namespace kvtest {

class SecurityRoleTest : public RightsModelTest {
protected:
    // A role on DataType: root -> child (through DataLink) -> grandchild; the root with rights on
    // DataText and DataLink; limitations offered and a default.
    void BuildRole(TlkSecurityRole& ARole)
    {
        ASSERT_EQ(ARole.SetInformationTypeKey(DataType), 1);
        ASSERT_EQ(ARole.SetLimitationType(0), 1);
        limitationA = StoreLimitation();
        limitationB = StoreLimitation();
        ASSERT_EQ(ARole.AvailableLimitations()->Add(limitationA), 1);
        ASSERT_EQ(ARole.AvailableLimitations()->Add(limitationB), 1);
        ASSERT_EQ(ARole.SetDefaultLimitation(limitationA), 1);
        TlkSecurityRightNodes& nodes = *ARole.SecurityRightNodes();
        root = nodes.Add();
        ASSERT_EQ(root->SetInformationType(DataType), 1);
        TlkPropertyRight* text = root->PropertyRights()->Add();
        ASSERT_EQ(text->SetProperty(DataText, DataType), 1);
        ASSERT_EQ(text->SetRights({prrView, prrEdit}), 1);
        TlkPropertyRight* link = root->PropertyRights()->Add();
        ASSERT_EQ(link->SetProperty(DataLink, DataType), 1);
        ASSERT_EQ(link->AddRight(prrViewHistory), 1);
        child = nodes.Add();
        ASSERT_EQ(child->SetParentNode(root), 1);
        child->Path() = {{DataLink, DataType, 1}};
        ASSERT_EQ(child->SetInformationType(LinkedDataType), 1);
        grandchild = nodes.Add();
        ASSERT_EQ(grandchild->SetParentNode(child), 1);
        ASSERT_EQ(grandchild->SetInformationType(DataType), 1);
    }

    int32_t WriteRole(TlkSecurityRole& ARole)
    {
        TlkQueuedObjectsWriter queue(&Session());
        const int32_t result = ARole.AddToObjectWriteQueue(queue);
        return result == 1 ? WriteQueued(queue) : result;
    }

    std::unique_ptr<TlkSecurityRole> ReadRole(const TskObjectKey& AKey)
    {
        auto role = std::make_unique<TlkSecurityRole>(&Session());
        role->SetKey(AKey);
        EXPECT_EQ(role->Read(UnsetObjectPropertyValueDateTime, nullptr, {}), 1) << role->Messages().toStdString();
        return role;
    }

    TskObjectKey StoreRole(const TskObjectTypeKey& AType)
    {
        TlkSecurityRole role(&Session());
        EXPECT_EQ(role.SetInformationTypeKey(AType), 1);
        EXPECT_EQ(WriteRole(role), 1) << role.Messages().toStdString();
        return role.Key();
    }

    TskObjectKey StoreGroup()
    {
        TlkSecurityGroup group(&Session());
        EXPECT_EQ(group.SetGroupType(1), 1);
        EXPECT_EQ(WriteAlone(group), 1) << group.Messages().toStdString();
        return group.Key();
    }

    TskObjectKey limitationA, limitationB;
    TlkSecurityRightNode* root = nullptr;
    TlkSecurityRightNode* child = nullptr;
    TlkSecurityRightNode* grandchild = nullptr;
};

}  // namespace kvtest
