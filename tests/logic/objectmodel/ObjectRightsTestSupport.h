#pragma once
// Object-rights tests: a type of class 1 whose properties are of a custom class unless a case
// makes them otherwise, a session that has entered a home organization, and a security reader
// double that grants the rights a case gives.
#include "MeshvaultObjectTestSupport.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObjectSecurity.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"

#include <map>

namespace kvtest {

inline constexpr int32_t RightsType = 60;
inline constexpr int32_t OrganizationLinkTarget = 3;  // the organization type
inline constexpr int32_t AssociateLinkTarget = 6;     // the associate type

inline const TskObjectTypePropertyKey RightsNumber{0, 6001};
inline const TskObjectTypePropertyKey RightsLink{0, 6002};
inline const TskObjectTypePropertyKey RightsCaption{0, 6003};
inline const TskObjectTypePropertyKey RightsGenerated{0, 6004};
inline const TskObjectTypePropertyKey RightsOrganizationLink{0, 6005};
inline const TskObjectTypePropertyKey RightsAssociateLink{0, 6006};
inline const TskObjectTypePropertyKey FileSourceProperty{0, 221};
inline const TskObjectTypePropertyKey LogoProperty{0, 38};
inline const TskObjectKey RightsObject = TskObjectKey::Create(7, 7601);

// Grants per property what the case says; counts the reads.
class SecurityReaderDouble : public IlkObjectSecurityReader {
public:
    int32_t ReadSecurity(TlkMeshvaultObject&, TlkMeshvaultObjectSecurity& ASecurity) override
    {
        ++Reads;
        if (Answer != 1)
            return Answer;
        ASecurity.FPropertiesRights.clear();
        for (const auto& [id, rights] : Granted)
            ASecurity.FPropertiesRights.append(TlkObjectTypePropertyRight{
                {0, 0, RightsType}, {0, id}, TlkPropertyRightRights::FromBits(rights), {}});
        return 1;
    }
    std::map<int32_t, uint8_t> Granted;
    int32_t Answer = 1;
    int Reads = 0;
};

class ObjectRightsTest : public MeshvaultObjectTest {
protected:
    void SetUp() override
    {
        MeshvaultObjectTest::SetUp();
        StoreType(RightsType, {{6001, KindNumber}, {6002, KindLink, 0, PlainType}, {6003, KindNumber},
                               {6004, KindNumber}, {6005, KindLink, 0, OrganizationLinkTarget},
                               {6006, KindLink, 0, AssociateLinkTarget}, {221, KindNumber}, {38, KindNumber},
                               {6007, KindChoice, 1346}});
        AddObject(RightsObject, RightsType, Organization);
        AddNumber(RightsObject, 6001, 2.0);
        AddHomeOrganization(Organization, {}, {});
        AddAssociate(Associate, Organization, Organization, 0, 0);
        RegisterObjectSecurityReader(&reader);
    }
    void TearDown() override
    {
        RegisterObjectSecurityReader(nullptr);
        MeshvaultObjectTest::TearDown();
    }

    // A session of the app, in the home organization unless AWorld; the custom class on every
    // property of the rights type but the two built-in ones.
    TlkMeshvault& Entered(int32_t AApplicationID = 1, bool AWorld = false)
    {
        TlkMeshvault& s = NewSession(AApplicationID);
        EXPECT_EQ(SessionLogin(s, StoreAdmin, StoreAdminPassword), 1) << s.Messages().toStdString();
        if (!AWorld) {
            EXPECT_EQ(s.EnterHomeOrganization(Organization, Associate, false, false), 1) << s.Messages().toStdString();
        }
        current = &s;
        for (const TskObjectTypePropertyKey& key : {RightsNumber, RightsLink, RightsCaption, RightsGenerated,
                                                    RightsOrganizationLink, RightsAssociateLink})
            Property(key)->CLSS = 5;
        for (const TskObjectTypePropertyKey& key : {FileSourceProperty, LogoProperty})
            Property(key)->CLSS = 0;
        return s;
    }

    TskObjectType* Type() { return Session().ObjectTypeList()->ItemsByKey({0, 0, RightsType}); }
    TskObjectTypeProperty* Property(const TskObjectTypePropertyKey& AKey)
    {
        return Type()->Properties()->ItemsByKey(AKey);
    }

    SecurityReaderDouble reader;
};

}  // namespace kvtest
