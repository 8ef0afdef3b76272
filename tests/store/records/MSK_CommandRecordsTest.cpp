// Records of assign and lock commands, command details and resource connectors: checks with
// their codes, the states that do not write, NULL pairs, a new GUID per Reset, the home
// organization check, and round trips through the store.
#include "RecordFamilyTestSupport.h"

using namespace kvtest;
using namespace kvp::db;

namespace {

template <class R>
void FillCommand(R& C)
{
    C.BB = 3;
    C.ID = 100;
    C.IRSBB = 3;
    C.IRSID = 40;
}

void FillDetail(TdbAssignCommandDetail& D)
{
    D.ACBB = 3;
    D.ACID = 100;
    D.IRSBB = 3;
    D.IRSID = 40;
    D.IRSIID = 2;
    D.GVBB = 3;
    D.GVID = 60;
    D.XT = 0;
    D.XAO = 1;
    D.TBB = 3;
    D.TID = 5000000002LL;
    D.IDTBB = 3;
    D.IDTID = 907;
    D.FE = 1;
}

void FillConnector(TdbResourceConnector& R)
{
    R.OTBB = 3;
    R.OTID = 12;
    R.OTPBB = 3;
    R.OTPID = 88;
    R.LOTPBB = 3;
    R.LOTPID = 89;
    R.HOBB = WideHomeOrganization.Birthbase;
    R.HOID = WideHomeOrganization.Identifier;
}

class CommandRecordsTest : public RecordFamilyTest {
protected:
    TskMeshvaultConnection& WideSession()
    {
        TskMeshvaultConnection& c = Session();
        c.HomeOrganizationKey = WideHomeOrganization;
        return c;
    }
};

// ---------------------------------------------------------------------------------------
// Checks and states

TEST_F(CommandRecordsTest, WriteRulesOfTheCommands)
{
    TskMeshvaultConnection& c = Session();
    using AC = TdbAssignCommand;
    auto assign = RulesOf<AC>("AC", FillCommand<AC>, "W5");
    assign.Validations = {{"W1", "Assign command key not found", [](AC& R) { R.ID = -1; }, 32001},
                          {"W2", "Information reference set key not found", [](AC& R) { R.IRSBB = -1; }, 32002}};
    CheckWriteRules(c, assign);

    using LC = TdbLockCommand;
    auto lock = RulesOf<LC>("LC", FillCommand<LC>, "W5");
    lock.Validations = {{"W1", "Lock command key not found", [](LC& R) { R.BB = -1; }, 34001},
                        {"W2", "Information reference set key not found", [](LC& R) { R.IRSID = -1; }, 34002}};
    CheckWriteRules(c, lock);

    // The ask-option check shares its site with the exception.
    using D = TdbAssignCommandDetail;
    auto detail = RulesOf<D>("ACD", FillDetail, "W5");
    detail.Validations = {{"W1", "Assign command key not found", [](D& R) { R.ACID = -1; }, 32001},
                          {"W2", "Information reference set item not found", [](D& R) { R.IRSIID = -1; }, 32006},
                          {"W4", "Expression type is undefined", [](D& R) { R.XT = -1; }, 32004},
                          {"W5", "Expression ask option is undefined", [](D& R) { R.XAO = -1; }, 32008}};
    detail.NullPairs = {NullPairOf<D>("GVBB", "GVID", &D::GVBB, &D::GVID), NullPairOf<D>("TBB", "TID", &D::TBB, &D::TID),
                        NullPairOf<D>("IDTBB", "IDTID", &D::IDTBB, &D::IDTID)};
    CheckWriteRules(c, detail);
}

TEST_F(CommandRecordsTest, WriteRulesOfTheResourceConnector)
{
    TskMeshvaultConnection& c = WideSession();
    using R = TdbResourceConnector;
    auto connector = RulesOf<R>("RC", FillConnector, "W6", 52012);
    connector.Validations = {{"W2", "ObjectType key missing", [](R& r) { r.OTBB = -1; }},
                             {"W3", "ObjectTypeProperty key missing", [](R& r) { r.OTPID = -1; }},
                             {"W4", "Resource link OTP key missing", [](R& r) { r.LOTPBB = -1; }},
                             {"W4", "Resource link OTP key missing", [](R& r) { r.LOTPID = -1; }},
                             {"W7", "Home Organization mismatch", [](R& r) { r.HOID = 5; }}};
    CheckWriteRules(c, connector);
}

TEST_F(CommandRecordsTest, NonWritingRecordStatesAnswer1ForCommandsAnd52012ForConnectors)
{
    TskMeshvaultConnection& c = Session();
    ExpectNonWritingStates<TdbAssignCommand>(c, 1);
    ExpectNonWritingStates<TdbLockCommand>(c, 1);
    ExpectNonWritingStates<TdbAssignCommandDetail>(c, 1);
    ExpectNonWritingStates<TdbResourceConnector>(c, 52012);
}

// ---------------------------------------------------------------------------------------
// Parameters

TEST_F(CommandRecordsTest, DetailParameters)
{
    TskMeshvaultConnection& c = Session();
    TdbAssignCommandDetail detail(&c);
    FillDetail(detail);
    detail.XT = 1;
    detail.XAO = -1;
    detail.GVID = -1;
    detail.TBB = -1;
    detail.IDTID = -1;
    detail.FE = -1;
    EXPECT_EQ(CallText(detail),
              QStringLiteral("   EXEC dbo.ACD_W               @ACBB=3, @ACID=100, @IRSBB=3, @IRSID=40, @IRSIID=2, "
                             "@GVBB=NULL, @GVID=NULL, @XT=1, @XAO=NULL, @TBB=NULL, @TID=NULL, @IDTBB=NULL, "
                             "@IDTID=NULL, @FE=False"));
    detail.IRSBB = -1;  // the set key is not checked
    EXPECT_NE(CallText(detail), QStringLiteral("<no call>"));
}

TEST_F(CommandRecordsTest, ConnectorDrawsANewGuidAtEveryResetAndSendsItInBraces)
{
    TskMeshvaultConnection& c = WideSession();
    TdbResourceConnector connector(&c);
    EXPECT_EQ(connector.HOBB, -1) << "not the connection's key";
    const kvp::Guid first = connector.UID;
    EXPECT_FALSE(first.isNull());
    connector.SetRecordSync();
    connector.Reset();
    EXPECT_NE(connector.UID, first);
    EXPECT_EQ(connector.RecordState(), drsSync) << "Reset leaves the state";
    FillConnector(connector);
    const QString line = CallText(connector);
    EXPECT_EQ(line, QStringLiteral("   EXEC dbo.SK_WRC              @UID='") + connector.UID.toString() +
                        QStringLiteral("', @OTBB=3, @OTID=12, @OTPBB=3, @OTPID=88, @LOTPBB=3, @LOTPID=89, @HOBB=7, "
                                       "@HOID=5000000001"));
    EXPECT_TRUE(connector.UID.toString().startsWith(u'{'));
}

// ---------------------------------------------------------------------------------------
// Round trips

TEST_F(CommandRecordsTest, RoundTripsThroughTheStore)
{
    TskMeshvaultConnection& c = WideSession();
    auto bbId = [](int32_t ABB, int32_t AID) {
        return TdbParameterList().Integer(QStringLiteral("BB"), ABB).Integer(QStringLiteral("ID"), AID);
    };
    for (bool viaScript : {false, true}) {
        SCOPED_TRACE(viaScript ? "script" : "at once");
        const int32_t shift = viaScript ? 1000 : 0;
        TdbAssignCommand assign(&c);
        FillCommand(assign);
        assign.ID += shift;
        ExpectRoundTrip<TdbAssignCommand>(c, assign, ReadThrough<TdbAssignCommand>("dbo.AC_R", bbId(3, assign.ID)),
                                          viaScript);
        TdbLockCommand lock(&c);
        FillCommand(lock);
        lock.ID += shift;
        ExpectRoundTrip<TdbLockCommand>(c, lock, ReadThrough<TdbLockCommand>("dbo.LC_R", bbId(3, lock.ID)), viaScript);
        TdbAssignCommandDetail detail(&c);
        FillDetail(detail);
        detail.ACID += shift;
        ExpectRoundTrip<TdbAssignCommandDetail>(
            c, detail,
            ReadThrough<TdbAssignCommandDetail>("dbo.ACD_R", TdbParameterList()
                                                                 .Integer(QStringLiteral("ACBB"), 3)
                                                                 .Integer(QStringLiteral("ACID"), detail.ACID)
                                                                 .Integer(QStringLiteral("IRSBB"), 3)
                                                                 .Integer(QStringLiteral("IRSID"), 40)
                                                                 .Integer(QStringLiteral("IRSIID"), 2)),
            viaScript);
        TdbResourceConnector connector(&c);
        FillConnector(connector);
        ExpectRoundTrip<TdbResourceConnector>(
            c, connector,
            ReadThrough<TdbResourceConnector>(
                "dbo.RC_R", TdbParameterList().String(QStringLiteral("UID"), connector.UID.toString(), 50)),
            viaScript);
    }
}

TEST_F(CommandRecordsTest, DetailReReadTakesNullAsNotSetAndKeepsWideTemplates)
{
    TskMeshvaultConnection& c = Session();
    TdbAssignCommandDetail sparse(&c);
    FillDetail(sparse);
    sparse.XT = 2;
    sparse.XAO = -1;
    sparse.GVBB = -1;
    sparse.FE = -1;
    ASSERT_EQ(sparse.Write(nullptr), 1);
    TdbAssignCommandDetail back(&c);
    FillDetail(back);  // values a NULL must not leave behind
    const auto read = ReadThrough<TdbAssignCommandDetail>("dbo.ACD_R", TdbParameterList()
                                                                           .Integer(QStringLiteral("ACBB"), 3)
                                                                           .Integer(QStringLiteral("ACID"), 100)
                                                                           .Integer(QStringLiteral("IRSBB"), 3)
                                                                           .Integer(QStringLiteral("IRSID"), 40)
                                                                           .Integer(QStringLiteral("IRSIID"), 2));
    ASSERT_EQ(read(back), 1);
    EXPECT_EQ(back.XAO, -1);
    EXPECT_EQ(back.GVBB, -1);
    EXPECT_EQ(back.GVID, -1);
    EXPECT_EQ(back.FE, 0) << "false was sent for a flag that was not set";
    EXPECT_EQ(back.TID, 5000000002LL);
}

}  // namespace
