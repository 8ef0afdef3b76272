// The security-rights function of a type for a user: its name and the three texts the list
// joins into scripts, and which types need one.
#include "MLK_ObjectType.h"

#include "../../store/MeshvaultSessionTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A type needs a connection to exist; none of these texts asks the store.
class ObjectTypeTest {
public:
    ObjectTypeTest() : connection(kvtest::SessionProperties(debug.path())), type(nullptr, &connection, nullptr) {}
    QTemporaryDir debug;
    TskMeshvaultConnection connection;
    TlkObjectType type;
};

struct TypeText {
    const char* name;
    TskObjectTypeKey type;
    TskObjectKey user;
    const char* functionName;
    const char* availabilityView;
};

const TypeText TypeTexts[] = {
    {"type 5/7 and user 2/9", {0, 5, 7}, {2, 9}, "dbo.[FR_5_7_2_9]", "[K_5_7]"},
    {"built-in person type", {0, 0, 1}, {7, 500}, "dbo.[FR_0_1_7_500]", "[K_0_1]"},
    {"a 64-bit user identifier", {0, 1, 1047}, {3, 5000000000LL}, "dbo.[FR_1_1047_3_5000000000]", "[K_1_1047]"},
    {"a negative user birthbase", {0, 2, 3}, {-4, 8}, "dbo.[FR_2_3_-4_8]", "[K_2_3]"},
    {"the undefined type", {-1, -1, -1}, {2, 9}, "", "[K_-1_-1]"},
    {"the all-types key", {0, -2, -2}, {2, 9}, "", "[K_-2_-2]"},
};

class SecurityRightsTexts : public ::testing::TestWithParam<TypeText> {};

TlkObjectType& WithKey(TlkObjectType& AType, const TskObjectTypeKey& AKey)
{
    AType.SetKey(AKey);
    return AType;
}

TEST_P(SecurityRightsTexts, NameAndScripts)
{
    const TypeText& c = GetParam();
    ObjectTypeTest fixture;
    TlkObjectType& type = WithKey(fixture.type, c.type);
    const QString name = QString::fromUtf8(c.functionName);
    const TskObjectKey organization = TskObjectKey::Create(7, 100);
    EXPECT_EQ(type.SecurityRightsFunctionName(c.user), name);
    EXPECT_EQ(type.AvailabilityViewName(c.user), QString::fromUtf8(c.availabilityView));
    if (name.isEmpty()) {
        EXPECT_EQ(type.CreateSecurityRightsViewSQL(c.user, organization), QString());
        EXPECT_EQ(type.DropSecurityRightsFunctionSQL(c.user, organization), QString());
        EXPECT_EQ(type.GetSecurityRightsViewExistsSQL(c.user, organization), QString());
        return;
    }
    EXPECT_EQ(type.GetSecurityRightsViewExistsSQL(c.user, organization), " ( OBJECT_ID('" + name + "') IS NULL ) ");
    EXPECT_EQ(type.DropSecurityRightsFunctionSQL(c.user, organization),
              "  IF OBJECT_ID('" + name + "') IS NOT NULL\r\n    DROP FUNCTION " + name + "\r\nGO\r\n");
    const QString create = type.CreateSecurityRightsViewSQL(c.user, organization);
    EXPECT_TRUE(create.startsWith("IF OBJECT_ID('" + name + "') IS NULL\r\nBEGIN\r\n")) << create.toStdString();
    EXPECT_TRUE(create.contains("EXEC('CREATE FUNCTION " + name + " (@EBB INT, @EID BIGINT) RETURNS TABLE AS RETURN ("
                                "  SELECT NULL AS [O_BB], NULL AS [O_ID], NULL AS [O_STAT], NULL AS [N_BB], NULL AS [N_ID],"
                                " NULL AS [AVAIL], NULL AS [OT_BB], NULL AS [OT_ID], NULL AS [R_BB], NULL AS [R_ID],"
                                " NULL AS [A_BB], NULL AS [A_ID] WHERE 1 = 2  )')"))
        << create.toStdString();
    EXPECT_TRUE(create.endsWith("END\r\nGO\r\n")) << create.toStdString();
    // The home organization is accepted and changes nothing.
    EXPECT_EQ(type.CreateSecurityRightsViewSQL(c.user, TskObjectKey::Create(0, 0)), create);
}

INSTANTIATE_TEST_SUITE_P(Types, SecurityRightsTexts, ::testing::ValuesIn(TypeTexts),
                         [](const auto& AInfo) {
                             std::string name = AInfo.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

struct ClassCase {
    int8_t typeClass;
    TskObjectTypeKey key;
    bool needsFunction;
};

TEST(ObjectTypeClasses, OnlyDefinedTypesOfInstanceClassesNeedAFunction)
{
    const ClassCase cases[] = {
        {0, {0, 1, 20}, false}, {1, {0, 1, 20}, true},  {2, {0, 1, 20}, false},   {3, {0, 1, 20}, true},
        {4, {0, 1, 20}, true},  {5, {0, 1, 20}, true},  {6, {0, 1, 20}, false},   {5, {-1, -1, -1}, false},
    };
    for (const ClassCase& c : cases) {
        ObjectTypeTest fixture;
        TlkObjectType& type = fixture.type;
        WithKey(type, c.key).CLSS = c.typeClass;
        EXPECT_EQ(type.NeedsSecurityRightsFunction(), c.needsFunction)
            << "class " << int(c.typeClass) << " key " << c.key.Birthbase << "/" << c.key.Identifier;
    }
}

}  // namespace
