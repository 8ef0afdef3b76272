#pragma once
// Tests of the logic-layer property: a type of every kind a rule looks at, whose properties
// are custom ones so that their per-type states can be set, and new objects of it whose values
// are set in memory.
#include "MeshvaultObjectTestSupport.h"

#include "MLK_Meshvault.h"
#include "MLK_ObjectTypeProperty.h"
#include "MLK_PropertyRuleEvaluator.h"
#include "MLK_SessionLists.h"

#include "MSK_ObjectProperty.h"

namespace kvtest {

inline constexpr int32_t RuleType = 54;
inline constexpr int32_t KindText = 0;
inline constexpr int32_t KindDateTime = 2;
inline constexpr int32_t KindMultiChoice = 9;

inline const TskObjectTypePropertyKey RuleNumber{0, 5401};
inline const TskObjectTypePropertyKey RuleDateTime{0, 5402};
inline const TskObjectTypePropertyKey RuleChoice{0, 5403};
inline const TskObjectTypePropertyKey RuleMultiChoice{0, 5404};
inline const TskObjectTypePropertyKey RuleTarget{0, 5405};   // the property whose rules are evaluated
inline const TskObjectTypePropertyKey RuleLinks{0, 5406};
inline const TskObjectTypePropertyKey RuleHidden{0, 5407};   // a number no object shows
inline const TskObjectTypePropertyKey OrganizationLogo{0, 38};

class ObjectTypePropertyTest : public MeshvaultObjectTest {
protected:
    void SetUp() override
    {
        MeshvaultObjectTest::SetUp();
        StoreType(RuleType, {{5401, KindNumber}, {5402, KindDateTime}, {5403, KindChoice}, {5404, KindMultiChoice},
                             {5405, KindText}, {5406, KindLink, 0, PlainType}, {5407, KindNumber}});
        // The organization's logo, a file property of the organization type.
        StoreText(10038, QStringLiteral("Logo"));
        StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                                 " OTPT_CLSS, OTPT_PROP, OTPT_OTBB, OTPT_OTID) VALUES (0, 29038, 0, 0, 0, 5, 0, 0, '', -1, -1)"),
                  {{}});
        StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS,"
                                 " OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (0, 38, 0, 3, 0, 0, 0, 0, 0, 10038, 0,"
                                 " 29038)"),
                  {{}});
    }

    TlkObjectType* Type(int32_t AType) { return Session().ObjectTypeList()->ItemsByKey({0, 0, AType}); }

    // The property of the type made a custom one, so that its states per type can change.
    TlkObjectTypeProperty* Custom(int32_t AType, const TskObjectTypePropertyKey& AKey)
    {
        auto* property = dynamic_cast<TlkObjectTypeProperty*>(Type(AType)->Properties()->ItemsByKey(AKey));
        EXPECT_NE(property, nullptr) << "the session's types make logic-layer properties";
        if (property)
            property->CLSS = 5;
        return property;
    }

    std::unique_ptr<TlkMeshvaultObject> NewObject(int32_t AType)
    {
        return std::make_unique<TlkMeshvaultObject>(&Session(), TskObjectTypeKey{0, 0, AType});
    }
};

}  // namespace kvtest
