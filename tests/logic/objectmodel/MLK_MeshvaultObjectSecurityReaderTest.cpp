// The object's rights reader over app-mode doubles: which service it asks for an existing and a
// new object, how often, and what reaches the cache.
#include "ObjectRightsTestSupport.h"

#include "MLK_AppSecurity.h"
#include "MLK_MeshvaultObjectBirthPlace.h"
#include "MLK_MeshvaultObjectSecurityReader.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

const TskObjectTypeKey ReaderType{0, 0, RightsType};
const TskObjectKey App = TskObjectKey::Create(1, 501);
const TlkRolePositionSecurityRight AtFirst{{1, 101}, {1, 901}, {prrEdit}};
const TlkRolePositionSecurityRight AtSecond{{1, 102}, {1, 902}, {prrView}};

TlkObjectTypePropertyRight Entry(const TskObjectTypePropertyKey& AProperty, TlkPropertyRightRights ARights,
                                 TlkRolePositionSecurityRights APositions = {})
{
    return TlkObjectTypePropertyRight{ReaderType, AProperty, ARights, APositions};
}

class InstancesDouble : public TlkInstanceSecurity {
public:
    using TlkInstanceSecurity::TlkInstanceSecurity;
    using TlkInstanceSecurity::GetPropertyRights;
    int32_t GetPropertyRights(const TskObjectKey&, const TskObjectTypeKey&, TlkObjectTypePropertyRights& ARights) override
    {
        ++Reads;
        ARights = Granted;
        return Answer;
    }
    TlkObjectTypePropertyRights Granted;
    int32_t Answer = 1;
    int Reads = 0;
};

class DefinitionsDouble : public TlkDefinitionSecurity {
public:
    using TlkDefinitionSecurity::TlkDefinitionSecurity;
    int32_t GetMainInformationCreationRights(const TskObjectTypeKey&, const TlkRoleDomainPositionKey& AKey,
                                             TlkObjectTypePropertyRights& ARights) override
    {
        MainAsked.append(AKey.PositionKey.Identifier);
        ARights = {Entry(RightsNumber, {prrInitialize}, {{AKey.DomainRoleKey.RoleKey, AKey.PositionKey, {prrInitialize}}})};
        return 1;
    }
    int32_t GetRelatedInformationCreationRights(const TlkRoleDomainPositionKeys&, const TskObjectTypePropertyKey& AParent,
                                                const TskObjectTypeKey& ALinked, TlkObjectTypePropertyRights& ARights) override
    {
        RelatedAsked.append({AParent.Identifier, ALinked.Identifier});
        ARights = {Entry(RightsLink, AParent.Identifier == 6002 ? TlkPropertyRightRights{prrInitialize}
                                                                : TlkPropertyRightRights{prrAllowSelect})};
        return AParent.Identifier == FailingParent ? 1000 : 1;
    }
    QList<int32_t> MainAsked;
    QList<QPair<int32_t, int32_t>> RelatedAsked;
    int32_t FailingParent = 0;
};

class ModeDouble : public TlkAppModeSecurity {
public:
    explicit ModeDouble(TlkMeshvault* AMeshvault) : TlkAppModeSecurity(AMeshvault, App) { CreateSecurities(); }
    InstancesDouble& InstanceDouble() { return static_cast<InstancesDouble&>(Instances()); }
    DefinitionsDouble& DefinitionDouble() { return static_cast<DefinitionsDouble&>(Definitions()); }

protected:
    std::unique_ptr<TlkDefinitionSecurity> CreateDefinitionSecurity() override
    {
        return std::make_unique<DefinitionsDouble>(FMeshvault, FAppKey);
    }
    std::unique_ptr<TlkInstanceSecurity> CreateInstanceSecurity() override
    {
        return std::make_unique<InstancesDouble>(FMeshvault, FAppKey);
    }
};

// The real reader, asking the mode double instead of the object's app security.
class ReaderOverMode : public TlkMeshvaultObjectSecurityReader {
public:
    ModeDouble* Mode = nullptr;

protected:
    TlkAppModeSecurity* ActiveModeOf(TlkMeshvaultObject&) override { return Mode; }
};

class ObjectSecurityReaderTest : public ObjectRightsTest {
protected:
    void SetUp() override
    {
        ObjectRightsTest::SetUp();
        RegisterObjectSecurityReader(&real);
        Entered();
        mode = std::make_unique<ModeDouble>(&Session());
        real.Mode = mode.get();
    }
    void TearDown() override
    {
        mode.reset();
        ObjectRightsTest::TearDown();
    }

    ReaderOverMode real;
    std::unique_ptr<ModeDouble> mode;
};

TEST_F(ObjectSecurityReaderTest, AnExistingObjectReadsOnceUntilItsCacheIsCleared)
{
    mode->InstanceDouble().Granted = {Entry(RightsLink, {prrEdit, prrLink}, {AtFirst})};
    TlkMeshvaultObject object(&Session(), ReaderType);
    object.SetKey(RightsObject);
    object.AddTemporaryRight(RightsNumber, ReaderType, prrView);  // merged at the read
    struct Case {
        TskObjectTypePropertyKey Property;
        TlkPropertyRightRights Required;
        int32_t Expected;
    };
    const Case cases[] = {
        {RightsLink, RightsEditLinkBySelection, 1017},
        {RightsLink, TlkPropertyRightRights{prrEdit}, 1},
        {RightsLink, TlkPropertyRightRights{prrEdit, prrLink}, 1},
        {RightsCaption, TlkPropertyRightRights{prrView}, 1014},  // no entry
        {RightsNumber, TlkPropertyRightRights{prrView}, 1},
        {RightsNumber, TlkPropertyRightRights{prrEdit}, 1015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 asked %2").arg(c.Property.Identifier).arg(c.Required.Bits()).toStdString());
        EXPECT_EQ(object.CheckSecurityRights(c.Property, c.Required), c.Expected);
    }
    EXPECT_EQ(mode->InstanceDouble().Reads, 1);
    mode->InstanceDouble().Granted = {};
    object.ClearPropertyRightsCache();
    EXPECT_EQ(object.CheckSecurityRights(RightsLink, TlkPropertyRightRights{prrEdit}), 1015);
    EXPECT_EQ(object.CheckSecurityRights(RightsNumber, TlkPropertyRightRights{prrView}), 1014);  // the temporary right went too
    EXPECT_EQ(mode->InstanceDouble().Reads, 2);
}

TEST_F(ObjectSecurityReaderTest, AFailedReadAnswersItsCodeAndIsTriedAgain)
{
    mode->InstanceDouble().Answer = 53005;
    TlkMeshvaultObject object(&Session(), ReaderType);
    object.SetKey(RightsObject);
    EXPECT_EQ(object.CheckSecurityRights(RightsLink, TlkPropertyRightRights{prrEdit}), 53005);
    EXPECT_TRUE(object.GetPropertyRights().isEmpty());
    mode->InstanceDouble().Answer = 1;
    mode->InstanceDouble().Granted = {Entry(RightsLink, {prrEdit})};
    EXPECT_EQ(object.CheckSecurityRights(RightsLink, TlkPropertyRightRights{prrEdit}), 1);
    EXPECT_EQ(mode->InstanceDouble().Reads, 3);
}

TEST_F(ObjectSecurityReaderTest, ANewObjectReadsByItsCreationDomainKeysOrAsAnExistingOne)
{
    TlkMeshvaultObject object(&Session(), ReaderType);
    ASSERT_TRUE(object.IsNew());
    mode->InstanceDouble().Granted = {Entry(RightsNumber, {prrView})};
    EXPECT_EQ(object.CheckSecurityRights(RightsNumber, TlkPropertyRightRights{prrView}), 1);  // no keys: instance rights
    EXPECT_EQ(mode->InstanceDouble().Reads, 1);

    TlkMeshvaultObject created(&Session(), ReaderType);
    created.SetCreationDomainKeys({{{{1, 101}, {1, 201}, App}, {1, 901}}, {{{1, 102}, {1, 201}, App}, {1, 902}}});
    TlkObjectTypePropertyRight right;
    ASSERT_EQ(created.GetPropertyRight(RightsNumber, right), 1);
    EXPECT_EQ(right.CombinedSecurityRights, TlkPropertyRightRights{prrInitialize});
    EXPECT_EQ(right.RolePositionSecurityRights.size(), 2);  // one per key, merged into one entry
    EXPECT_EQ(mode->DefinitionDouble().MainAsked, (QList<int32_t>{901, 902}));
    EXPECT_EQ(mode->InstanceDouble().Reads, 1);
    created.ClearPropertyRightsCache();  // the creation domain keys stay
    EXPECT_EQ(created.CheckSecurityRights(RightsNumber, TlkPropertyRightRights{prrInitialize}), 1);
    EXPECT_EQ(mode->DefinitionDouble().MainAsked.size(), 4);
}

TEST_F(ObjectSecurityReaderTest, ANewObjectBelowAParentAsksPerParentPropertyAndStopsAtAFailure)
{
    struct Case {
        const char* Name;
        int32_t FailingParent;
        int32_t Expected;
        QList<QPair<int32_t, int32_t>> Asked;  // parent property, linked type
        TlkPropertyRightRights Merged;
    };
    const Case cases[] = {
        {"both parents", 0, 1, {{6002, PlainType}, {6005, OrganizationLinkTarget}}, {prrInitialize, prrAllowSelect}},
        {"the first fails", 6002, 1000, {{6002, PlainType}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        mode->DefinitionDouble().RelatedAsked.clear();
        mode->DefinitionDouble().FailingParent = c.FailingParent;
        TlkMeshvaultObject object(&Session(), ReaderType);
        object.SetBirthPlace({RightsObject}, ReaderType, {RightsLink, RightsOrganizationLink}, {}, nullptr);
        EXPECT_EQ(object.ReadPropertiesRights(), c.Expected);
        EXPECT_EQ(mode->DefinitionDouble().RelatedAsked, c.Asked);
        if (c.Expected == 1) {
            EXPECT_EQ(object.GetPropertyRight(RightsLink), c.Merged);
        }
    }
    EXPECT_EQ(mode->InstanceDouble().Reads, 0);
}

}  // namespace
