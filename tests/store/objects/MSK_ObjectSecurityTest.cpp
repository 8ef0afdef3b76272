// The values of an object reach only a reader the store's rights admit, unless the object may
// override security: another home organisation reads the object's row but none of its values.
#include "ObjectTestSupport.h"

#include "RecordTestSupport.h"

namespace kvtest {
namespace {

constexpr int32_t GuardedType = 95;
constexpr int32_t Number = 951;

// An object that may read past the rights, as some logic-layer objects may.
class PrivilegedObject : public TskObject {
public:
    using TskObject::TskObject;
    bool CanOverrideSecurity() const override { return true; }
};

class ObjectSecurityTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(GuardedType, 1);
        StoreProperty(Number, GuardedType, 1, 1000);
    }
};

TEST_F(ObjectSecurityTest, ValuesReachOnlyAReaderTheRightsAdmit)
{
    Model();
    TskMeshvaultConnection& c = *Type(GuardedType)->MeshvaultConnection();
    // Written in a home organisation of its own: what the world one owns, every one sees.
    const TskObjectKey owner = TskObjectKey::Create(7, 43);
    c.HomeOrganizationKey = owner;
    auto object = NewObject(GuardedType);
    ASSERT_EQ(object->SetValueNumberFloat(P(Number), 6.5), 1);
    TestObjectWriter writer(c);
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);
    const TskObjectKey key = object->Key();

    struct Case {
        const char* Name;
        TskObjectKey Home;
        bool Privileged;
        bool SeesValue;
    };
    const Case cases[] = {
        {"the owning home organisation", owner, false, true},
        {"another home organisation", TskObjectKey::Create(7, 44), false, false},
        {"another home organisation overriding security", TskObjectKey::Create(7, 44), true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        c.HomeOrganizationKey = k.Home;
        std::unique_ptr<TskObject> read = k.Privileged ? std::make_unique<PrivilegedObject>(&c, Type(GuardedType))
                                                       : std::make_unique<TskObject>(&c, Type(GuardedType));
        read->SetKey(key);
        ProcedureSpy spy({QStringLiteral("dbo.SKOP_READ")});
        ASSERT_EQ(read->Read(UnsetObjectPropertyValueDateTime), 1) << read->Messages().toStdString();
        ASSERT_EQ(spy.Calls().size(), 1u);
        EXPECT_EQ(spy.Calls().front().Arg("IS").toBool(), k.Privileged);
        double number = 0;
        EXPECT_EQ(read->GetValueNumberFloat(P(Number), number), k.SeesValue ? 1 : 20);
        if (k.SeesValue) {
            EXPECT_EQ(number, 6.5);
        }
    }
    c.HomeOrganizationKey = SharedOwner;
}

}  // namespace
}  // namespace kvtest
