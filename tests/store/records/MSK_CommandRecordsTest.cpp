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

QString Msg(const char* AClass, const char* ASite, const char* AText)
{
    return QStringLiteral(" [%1.%2] \t%3").arg(QLatin1String(AClass), QLatin1String(ASite), QString::fromUtf8(AText));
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

TEST_F(CommandRecordsTest, ChecksOfTheCommandsWithTheirOwnCodes)
{
    TskMeshvaultConnection& c = Session();
    ExpectFailedChecks<TdbAssignCommand>(
        c, FillCommand<TdbAssignCommand>,
        {{"key", [](auto& R) { R.ID = -1; }, 32001, Msg("AC", "W1", "Assign command key not found")},
         {"set", [](auto& R) { R.IRSBB = -1; }, 32002, Msg("AC", "W2", "Information reference set key not found")}});
    ExpectFailedChecks<TdbLockCommand>(
        c, FillCommand<TdbLockCommand>,
        {{"key", [](auto& R) { R.BB = -1; }, 34001, Msg("LC", "W1", "Lock command key not found")},
         {"set", [](auto& R) { R.IRSID = -1; }, 34002, Msg("LC", "W2", "Information reference set key not found")}});
    ExpectFailedChecks<TdbAssignCommandDetail>(
        c, FillDetail,
        {{"command", [](auto& R) { R.ACID = -1; }, 32001, Msg("ACD", "W1", "Assign command key not found")},
         {"item", [](auto& R) { R.IRSIID = -1; }, 32006, Msg("ACD", "W2", "Information reference set item not found")},
         {"expression type", [](auto& R) { R.XT = -1; }, 32004, Msg("ACD", "W4", "Expression type is undefined")},
         {"ask option of type 0", [](auto& R) { R.XAO = -1; }, 32008, Msg("ACD", "W5", "Expression ask option is undefined")}});
}

TEST_F(CommandRecordsTest, ChecksOfTheResourceConnector)
{
    TskMeshvaultConnection& c = WideSession();
    const int32_t F = ResourceConnectorWriteFailed;
    ExpectFailedChecks<TdbResourceConnector>(
        c, FillConnector,
        {{"object type", [](auto& R) { R.OTBB = -1; }, F, Msg("RC", "W2", "ObjectType key missing")},
         {"property", [](auto& R) { R.OTPID = -1; }, F, Msg("RC", "W3", "ObjectTypeProperty key missing")},
         {"link birthbase", [](auto& R) { R.LOTPBB = -1; }, F, Msg("RC", "W4", "Resource link OTP key missing")},
         {"link id", [](auto& R) { R.LOTPID = -1; }, F, Msg("RC", "W4", "Resource link OTP key missing")},
         {"other organization", [](auto& R) { R.HOID = 5; }, F, Msg("RC", "W7", "Home Organization mismatch")}});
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
