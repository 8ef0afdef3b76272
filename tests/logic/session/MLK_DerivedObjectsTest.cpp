// The derived objects of an object on the embedded store: an object that includes another is
// derived from it.
#include "MLK_DerivedObjects.h"
#include "MeshvaultSessionTestSupport.h"

#include "FaultInjector.h"
#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

// Identifiers above 2^31 must come back whole.
constexpr int64_t Origin = 5000000001;
constexpr int64_t Derived = 5000000002;
constexpr int64_t Plain = 12;

class DerivedObjectsTest : public LogicSessionTest {
protected:
    TlkMeshvault& LoggedIn()
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
        return s;
    }

    // Object Derived (type (1, 10)) includes Origin through its include link (name text (0, 26));
    // Plain links to Origin through another link property.
    void Seed(TlkMeshvault& ASession)
    {
        const QString objects = QStringLiteral(
            "EXEC dbo.OTPT_W @BB=1, @ID=40, @HB=7, @HOBB=0, @HOID=0, @TYP=4, @STYP=NULL, @CLSS=0, @TBB=NULL, "
            "@TID=NULL, @PROP=NULL, @VTYP=NULL, @GVBB=NULL, @GVID=NULL, @OTBB=NULL, @OTID=NULL, @VOTBB=NULL, "
            "@VOTID=NULL, @OTPBB=NULL, @OTPID=NULL\n"
            "EXEC dbo.OTP_W @BB=1, @ID=30, @OTBB=1, @OTID=10, @HB=7, @HOBB=0, @HOID=0, @CLSS=0, @TBB=0, @TID=26, "
            "@STBB=NULL, @STID=NULL, @DTBB=NULL, @DTID=NULL, @OTPTBB=1, @OTPTID=40, @PSID=NULL\n"
            "EXEC dbo.OTP_W @BB=1, @ID=31, @OTBB=1, @OTID=10, @HB=7, @HOBB=0, @HOID=0, @CLSS=0, @TBB=1, @TID=31, "
            "@STBB=NULL, @STID=NULL, @DTBB=NULL, @DTID=NULL, @OTPTBB=1, @OTPTID=40, @PSID=NULL\n");
        QString script = objects;
        for (const int64_t id : {Origin, Derived, Plain})
            script += QStringLiteral("EXEC dbo.O_WN @MID=1, @AID=1, @CHOBB=1, @CHOID=5, @UOBB=0, @UOID=0, @EXBY=0, "
                                     "@OBB=1, @OID=%1, @OTBB=1, @OTID=%2, @HB=1, @HOBB=1, @HOID=5, @APPBB=0, @APPID=0, "
                                     "@STAT=1, @LANG=1033, @SU=0\n")
                          .arg(id)
                          .arg(id == Derived ? 10 : 11);
        const std::pair<int64_t, int> links[] = {{Derived, 30}, {Plain, 31}};
        int64_t property = 100;
        for (const auto& [owner, otp] : links) {
            script += QStringLiteral("EXEC dbo.OP_WN @OPBB=1, @OPID=%1, @OBB=1, @OID=%2, @OTPBB=1, @OTPID=%3, @HB=1, "
                                     "@HOBB=1, @HOID=5, @STAT=1, @IG=0, @IO=0\n"
                                     "EXEC dbo.OPV_WN @OPBB=1, @OPID=%1, @OPVDAT=45000, @OPVTIM=1, @OTPBB=1, @OTPID=%3, "
                                     "@HOBB=1, @HOID=5, @STAT=1, @OBB=1, @OID=%2, @VFLT=NULL, @VDAT=NULL, @VCHC=NULL, "
                                     "@FRC=0\n"
                                     "EXEC dbo.OPVOL_WN @OPBB=1, @OPID=%1, @OPVDAT=45000, @OPVTIM=1, @OBB=1, @OID=%4, "
                                     "@LANG=0, @ORDR=1, @DAT=45000, @TIM=1, @APPEND=1\n")
                          .arg(property++)
                          .arg(owner)
                          .arg(otp)
                          .arg(Origin);
        }
        ASSERT_EQ(ExecuteScript(ASession.Connection(), script, 0), 1);
    }
};

TEST_F(DerivedObjectsTest, TheObjectThatIncludesAnotherIsDerivedFromIt)
{
    TlkMeshvault& s = LoggedIn();
    Seed(s);
    TlkDerivedObjectsHandler handler(s.Connection());
    TskObjectTypeObjectKeys keys;
    ASSERT_EQ(handler.GetDerivedObjects({1, Origin}, keys), 1) << handler.Messages().toStdString();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].ObjectKey.Birthbase, 1);
    EXPECT_EQ(keys[0].ObjectKey.Identifier, Derived) << "identifiers above 2^31 come back whole";
    EXPECT_EQ(keys[0].ObjectTypeKey.Typ, 0);
    EXPECT_EQ(keys[0].ObjectTypeKey.Birthbase, 1);
    EXPECT_EQ(keys[0].ObjectTypeKey.Identifier, 10);

    ASSERT_EQ(handler.GetDerivedObjects({1, Derived}, keys), 1);
    EXPECT_TRUE(keys.isEmpty());

    struct TCase {
        const char* Name;
        TskObjectKeys Keys;
        bool Exists;
    };
    const TCase cases[] = {
        {"none", {}, false},
        {"the origin", {{1, Origin}}, true},
        {"the derived object", {{1, Derived}}, false},
        {"a plain link's target only", {{1, Plain}}, false},
        {"several, one of them the origin", {{1, Plain}, {1, Derived}, {1, Origin}}, true},
        {"several without", {{1, Plain}, {1, Derived}}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool exists = !c.Exists;
        EXPECT_EQ(handler.HasDerivedObjects(c.Keys, exists), 1) << handler.Messages().toStdString();
        EXPECT_EQ(exists, c.Exists);
    }
}

TEST_F(DerivedObjectsTest, TheKeysTravelAsOneText)
{
    EXPECT_EQ(TlkDerivedObjectsHandler::ObjectKeysText({{1, 5}, {1, 7}}), QStringLiteral("1;5;1;7"));
    EXPECT_EQ(TlkDerivedObjectsHandler::ObjectKeysText({{-3, 5000000001}}), QStringLiteral("-3;5000000001"));
}

TEST_F(DerivedObjectsTest, OneKeyAsksTheOneKeyProcedure)
{
    TlkMeshvault& s = LoggedIn();
    TlkDerivedObjectsHandler handler(s.Connection());
    // A fault armed for the several-keys procedure stays armed when one key is asked.
    kves::FaultInjector::armFault(QStringLiteral("LKMV_HDOM"), kves::FaultKind::Deadlock);
    bool exists = true;
    EXPECT_EQ(handler.HasDerivedObjects(TskObjectKeys{{1, 5}}, exists), 1) << handler.Messages().toStdString();
    EXPECT_FALSE(exists);
    EXPECT_EQ(kves::FaultInjector::armedCount(), 1);
    EXPECT_NE(handler.HasDerivedObjects(TskObjectKeys{{1, 5}, {1, 7}}, exists), 1);
    EXPECT_EQ(kves::FaultInjector::armedCount(), 0);
    EXPECT_TRUE(handler.Messages().contains(QStringLiteral(".HDO]"))) << handler.Messages().toStdString();
    kves::FaultInjector::clear();
}

TEST_F(DerivedObjectsTest, EveryAskNeedsALogin)
{
    TlkMeshvault& s = NewSession();
    TlkDerivedObjectsHandler handler(s.Connection());
    TskObjectTypeObjectKeys keys;
    bool exists = true;
    EXPECT_EQ(handler.GetDerivedObjects({1, 5}, keys), 12);
    EXPECT_EQ(handler.HasDerivedObjects(TskObjectKey{1, 5}, exists), 12);
    EXPECT_EQ(handler.HasDerivedObjects(TskObjectKeys{{1, 5}, {1, 7}}, exists), 12);
    EXPECT_EQ(handler.HasDerivedObjects(TskObjectKeys{}, exists), 1);
    EXPECT_FALSE(exists);
}

}  // namespace
}  // namespace kvtest
