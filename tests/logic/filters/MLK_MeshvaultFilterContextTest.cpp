// Rules and fields on a real session: the result type and its properties come from the
// session's object-type list, the view alias from the current home organisation.
#include "MLK_MeshvaultFilterContext.h"

#include "MLK_FilterRuleGroup.h"
#include "MLK_Meshvault.h"
#include "MSK_PropertySql.h"

#include "../objectmodel/MeshvaultObjectTestSupport.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

using MeshvaultFilterContextTest = MeshvaultObjectTest;

TEST_F(MeshvaultFilterContextTest, RulesResolveTheirPropertyInTheSessionsTypes)
{
    TlkMeshvaultFilterContext context(&Session());
    const TskObjectTypeKey plain{0, 0, PlainType};
    const QString view = GetIndexedViewName(QStringLiteral("OPV"), PlainNumber, Session().CurrentHomeOrganizationKey(), false);
    TlkRulePropertyInfo info;
    ASSERT_TRUE(context.RuleProperty(plain, PlainNumber, info));
    EXPECT_EQ(info.Kind, KindNumber);
    EXPECT_EQ(info.PropertyClass, 0);
    EXPECT_EQ(info.IndexedViewName, view);
    EXPECT_FALSE(context.RuleProperty(plain, UnknownProperty, info));
    EXPECT_FALSE(context.RuleProperty({0, 0, 4711}, PlainNumber, info));

    TlkFilterRule rule(&context, plain);
    rule.SetRuleProperty(PlainNumber);
    rule.SetOperator(8);
    rule.SetValueNumber(4);
    EXPECT_EQ(rule.SQL(1, 0, false), u'(' + view + QStringLiteral(".OPV_VFLT = 4)\r\n"));
    rule.SetRuleProperty({0, 5202});
    EXPECT_EQ(rule.SQL(1, 0, false), u'(' + GetIndexedViewName(QStringLiteral("OPV"), {0, 5202}, Session().CurrentHomeOrganizationKey(), false) +
                                         QStringLiteral(".OPV_VCHC = 4)\r\n"));
    EXPECT_EQ(rule.HasRightToView(TskObjectKey::Create(0, 3)), AccessDenied) << "no app security to ask";
}

TEST_F(MeshvaultFilterContextTest, FieldsAskTheSessionsTypes)
{
    TlkMeshvaultFilterContext context(&Session());
    const TlkFieldTypeInfo type = context.ObjectTypeInfo({0, 0, PlainType});
    EXPECT_TRUE(type.Known);
    EXPECT_EQ(type.State, 1);
    EXPECT_FALSE(context.ObjectTypeInfo({0, 0, 4711}).Known);
    const TlkFieldPropertyInfo property = context.PropertyInfo({0, 0, PlainType}, PlainNumber);
    EXPECT_TRUE(property.Found);
    EXPECT_FALSE(property.Generated);
    EXPECT_FALSE(context.PropertyInfo({0, 0, PlainType}, UnknownProperty).Found);
    TlkField field(&context, TskObjectKey::Create(0, 3));
    field.SetObjectTypeKey({0, 0, PlainType});
    field.SetObjectTypePropertyKey(PlainNumber);
    EXPECT_FALSE(field.IsNotInUse({0, 0, PlainType}));
    EXPECT_FALSE(field.IsGeneratedType({0, 0, PlainType}));
    EXPECT_EQ(field.HasRightToView({0, 0, PlainType}), AccessDenied);
}

}  // namespace
}  // namespace kvtest
