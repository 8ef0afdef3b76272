// Records of information-reference sets and items, generated-value sets, generated values,
// their filters and generator target actions: checks with their own codes, the states that
// do not write, NULL rules, the home-organization stamp, and round trips through the store.
#include "RecordFamilyTestSupport.h"

using namespace kvtest;
using namespace kvp::db;

namespace {

void FillSet(TdbInformationReferenceSet& R)
{
    R.BB = 3;
    R.ID = 40;
}

void FillItem(TdbInformationReferenceSetItem& R)
{
    R.IRSBB = 3;
    R.IRSID = 40;
    R.ID = 2;
    R.ORDR = 5;
    R.SP = 1;
    R.FQOTPSBB = 3;
    R.FQOTPSID = 77;
    R.SPOTBB = 3;
    R.SPOTID = 12;
    R.SPIDTBB = 3;
    R.SPIDTID = 901;
    R.INCNV = irinvYes;
    R.OLC = irolcNo;
}

void FillValueSet(TdbGeneratedValueSet& R)
{
    R.BB = 3;
    R.ID = 50;
    R.TBB = 3;
    R.TID = 902;
    R.OTBB = 3;
    R.OTID = 12;
    R.TA = 0;
}

void FillValue(TdbGeneratedValue& R)
{
    R.BB = 3;
    R.ID = 60;
    R.IRSBB = 3;
    R.IRSID = 40;
    R.OIRSBB = 3;
    R.OIRSID = 41;
    R.FRMLTBB = 3;
    R.FRMLTID = 903;
    R.TYP = 1;
    R.DEF = 2;
    R.TBB = 3;
    R.TID = 904;
    R.DTYP = 0;
    R.OLOTPBB = 3;
    R.OLOTPID = 88;
    R.OLOTBB = 3;
    R.OLOTID = 13;
    R.GVSBB = 3;
    R.GVSID = 50;
}

void FillFilter(TdbGeneratedValueFilter& R)
{
    R.ID = 4;
    R.GVBB = 3;
    R.GVID = 60;
    R.FLTBB = 3;
    R.FLTID = 70;
    R.INCNV = fltinvYes;
}

void FillAction(TdbGeneratorTargetAction& R)
{
    R.GVSBB = 3;
    R.GVSID = 50;
    R.OTPOOTBB = 3;
    R.OTPOOTID = 12;
    R.OTPOOTPBB = 3;
    R.OTPOOTPID = 88;
    R.OTPOHOBB = 9;  // another organization: the write stamps the connection's
    R.OTPOHOID = 99;
    R.TA = 2;
    R.POTPBB = -1;
    R.POTPID = -1;
    R.PRSST = 1;
    R.OVRD = 1;
}

class ReferenceRecordsTest : public RecordFamilyTest {};

// ---------------------------------------------------------------------------------------
// What each write states

TEST_F(ReferenceRecordsTest, WriteRulesOfTheSetsAndItems)
{
    TskMeshvaultConnection& c = Session();
    using S = TdbInformationReferenceSet;
    auto set = RulesOf<S>("IRS", FillSet, "W2");
    set.Validations = {{"W1", "Information reference set key not found", [](S& R) { R.ID = -1; }, 20001}};
    CheckWriteRules(c, set);

    using I = TdbInformationReferenceSetItem;
    auto item = RulesOf<I>("IRSI", FillItem, "W5");
    item.Validations = {{"W1", "Information reference set key not found", [](I& R) { R.IRSBB = -1; }, 18001},
                        {"W2", "Information reference set ID not found", [](I& R) { R.ID = -1; }, 18002},
                        {"W3", "Information reference set starting point not found", [](I& R) { R.SP = -1; }, 18003},
                        {"W4", "Information reference set order not found", [](I& R) { R.ORDR = -1; }, 18004}};
    item.NullPairs = {NullPairOf<I>("FQOTPSBB", "FQOTPSID", &I::FQOTPSBB, &I::FQOTPSID),
                      NullPairOf<I>("SPOTBB", "SPOTID", &I::SPOTBB, &I::SPOTID),
                      NullPairOf<I>("SPIDTBB", "SPIDTID", &I::SPIDTBB, &I::SPIDTID)};
    CheckWriteRules(c, item);
}

TEST_F(ReferenceRecordsTest, WriteRulesOfTheGeneratedValues)
{
    TskMeshvaultConnection& c = Session();
    using S = TdbGeneratedValueSet;
    auto set = RulesOf<S>("GVS", FillValueSet, "W4");
    set.Validations = {{"W1", "Generated value set key not found", [](S& R) { R.BB = -1; }, 19020},
                       {"W2", "Generated value set object type key not found", [](S& R) { R.OTID = -1; }, 19021},
                       {"W3", "Generated value set target action is undefined", [](S& R) { R.TA = -1; }, 19025}};
    set.NullPairs = {NullPairOf<S>("TBB", "TID", &S::TBB, &S::TID)};
    CheckWriteRules(c, set);

    using V = TdbGeneratedValue;
    auto value = RulesOf<V>("GV", FillValue, "W4");
    value.Validations = {{"W1", "Generated value key not found", [](V& R) { R.ID = -1; }, 19001},
                         {"W2", "Generated value formula not found", [](V& R) { R.FRMLTBB = -1; }, 19003},
                         {"W3", "Generated value type is undefined", [](V& R) { R.TYP = -1; }, 19004}};
    value.NullPairs = {NullPairOf<V>("IRSBB", "IRSID", &V::IRSBB, &V::IRSID),
                       NullPairOf<V>("OIRSBB", "OIRSID", &V::OIRSBB, &V::OIRSID),
                       NullPairOf<V>("TBB", "TID", &V::TBB, &V::TID),
                       NullGroupOf<V>(std::pair{"OLOTPBB", &V::OLOTPBB}, std::pair{"OLOTPID", &V::OLOTPID},
                                      std::pair{"OLOTBB", &V::OLOTBB}, std::pair{"OLOTID", &V::OLOTID}),
                       NullPairOf<V>("GVSBB", "GVSID", &V::GVSBB, &V::GVSID)};
    CheckWriteRules(c, value);

    using F = TdbGeneratedValueFilter;
    auto filter = RulesOf<F>("GVFLT", FillFilter, "W2");
    filter.Validations = {{"W1", "Generated value filter key not found", [](F& R) { R.GVID = -1; }, 41001},
                          {"W1", "Generated value filter key not found", [](F& R) { R.FLTBB = -1; }, 41001}};
    CheckWriteRules(c, filter);

    // All three checks of the target action speak with the same site.
    using A = TdbGeneratorTargetAction;
    auto action = RulesOf<A>("GTA", FillAction, "W4");
    action.Validations = {{"W1", "Generated value key not found", [](A& R) { R.GVSBB = -1; }, 19020},
                          {"W1", "OTPO key not found", [](A& R) { R.OTPOHOBB = -1; }, 53062},
                          {"W1", "OTPO key not found", [](A& R) { R.OTPOOTPID = -1; }, 53062},
                          {"W1", "Target action is undefined", [](A& R) { R.TA = -1; }, 53361}};
    CheckWriteRules(c, action);
}

TEST_F(ReferenceRecordsTest, NonWritingRecordStatesAnswer1)
{
    TskMeshvaultConnection& c = Session();
    ExpectNonWritingStates<TdbInformationReferenceSet>(c, 1);
    ExpectNonWritingStates<TdbInformationReferenceSetItem>(c, 1);
    ExpectNonWritingStates<TdbGeneratedValueSet>(c, 1);
    ExpectNonWritingStates<TdbGeneratedValue>(c, 1);
    ExpectNonWritingStates<TdbGeneratedValueFilter>(c, 1);
    ExpectNonWritingStates<TdbGeneratorTargetAction>(c, 1);
}

TEST_F(ReferenceRecordsTest, NotLoggedInAnswers12AndTheBaseWriteOfTheSetIsTheDummy)
{
    TskMeshvaultConnection& c = Connect();
    TdbGeneratedValue value(&c);
    FillValue(value);
    EXPECT_EQ(value.Write(nullptr), 12);
    TdbInformationReferenceSet set(&LoggedIn());
    FillSet(set);
    TskMeshvaultScript script;
    EXPECT_EQ(set.Write(&script), 62) << "the one-argument write is the base's";
    EXPECT_TRUE(set.GetMessages().contains(QStringLiteral("Dummy method")));
    EXPECT_EQ(set.Write(2, &script), 1) << "every write mode writes the same";
    EXPECT_EQ(script.size(), 1);
}

// ---------------------------------------------------------------------------------------
// Parameters

TEST_F(ReferenceRecordsTest, NullPairsAndParameterKinds)
{
    TskMeshvaultConnection& c = Session();
    TdbInformationReferenceSetItem item(&c);
    FillItem(item);
    item.FQOTPSID = -1;
    item.SPIDGuid = kvp::Guid::create();
    EXPECT_EQ(CallText(item), QStringLiteral("   EXEC dbo.IRSI_W              @IRSBB=3, @IRSID=40, @ID=2, @ORDR=5, @SP=1, "
                                             "@FQOTPSBB=NULL, @FQOTPSID=NULL, @SPOTBB=3, @SPOTID=12, @SPIDTBB=3, "
                                             "@SPIDTID=901, @INCNV=True, @OLC=False"))
        << "the identifier-text GUID is never sent";

    TdbGeneratedValue value(&c);
    FillValue(value);
    value.DEF = -1;
    value.OLOTID = -1;
    EXPECT_EQ(CallText(value),
              QStringLiteral("   EXEC dbo.GV_W                @BB=3, @ID=60, @IRSBB=3, @IRSID=40, @OIRSBB=3, @OIRSID=41, "
                             "@FRMLTBB=3, @FRMLTID=903, @TYP=1, @DEF=NULL, @TBB=3, @TID=904, @DTYP=0, @OLOTPBB=NULL, "
                             "@OLOTPID=NULL, @OLOTBB=NULL, @OLOTID=NULL, @GVSBB=3, @GVSID=50"));

    TdbGeneratedValueFilter filter(&c);
    FillFilter(filter);
    filter.ID = -1;
    EXPECT_EQ(CallText(filter), QStringLiteral("   EXEC dbo.GVFLT_W             @ID=-1, @GVBB=3, @GVID=60, @FLTBB=3, "
                                               "@FLTID=70, @INCNV=True"));
}

TEST_F(ReferenceRecordsTest, TargetActionStampsTheConnectionsHomeOrganizationAfterItsChecks)
{
    TskMeshvaultConnection& c = Session();
    c.HomeOrganizationKey = WideHomeOrganization;
    TdbGeneratorTargetAction action(&c);
    FillAction(action);
    action.TA = -1;
    EXPECT_EQ(action.Write(nullptr), 53361);
    EXPECT_EQ(action.OTPOHOBB, 9) << "a failed check leaves the record unchanged";
    action.TA = 2;
    TskMeshvaultScript script;
    ASSERT_EQ(action.Write(&script), 1);
    EXPECT_EQ(action.OTPOHOBB, WideHomeOrganization.Birthbase);
    EXPECT_EQ(action.OTPOHOID, WideHomeOrganization.Identifier);
    EXPECT_TRUE(script[0].contains(QStringLiteral("@OTPOHOBB=7, @OTPOHOID=5000000001, @TA=2, @POTPBB=-1, @POTPID=-1")))
        << script[0].toStdString();
}

// ---------------------------------------------------------------------------------------
// Row readers

TEST_F(ReferenceRecordsTest, ReReadRowTakesNullAsNotSet)
{
    TskMeshvaultConnection& c = Session();
    TdbInformationReferenceSetItem written(&c);
    FillItem(written);
    written.SPOTBB = -1;
    written.SPOTID = -1;
    written.INCNV = irinvNo;
    ASSERT_EQ(written.Write(nullptr), 1);
    TdbInformationReferenceSetItem back(&c);
    FillItem(back);
    back.SPOTBB = 5;
    ASSERT_EQ(ReadThrough<TdbInformationReferenceSetItem>(
                  "dbo.IRSI_R", TdbParameterList().Integer(QStringLiteral("IRSBB"), 3).Integer(QStringLiteral("IRSID"), 40).Integer(QStringLiteral("ID"), 2))(back),
              1);
    EXPECT_EQ(back.SPOTBB, -1) << "a NULL column is not set, not the value the record held";
    EXPECT_EQ(back.SPOTID, -1);
    EXPECT_EQ(back.INCNV, irinvNo);
    EXPECT_EQ(back.FQOTPSID, 77);
}

// ---------------------------------------------------------------------------------------
// Round trips

TEST_F(ReferenceRecordsTest, RoundTripsThroughTheStore)
{
    TskMeshvaultConnection& c = Session();
    c.HomeOrganizationKey = WideHomeOrganization;
    auto bbId = [](int32_t ABB, int32_t AID) {
        return TdbParameterList().Integer(QStringLiteral("BB"), ABB).Integer(QStringLiteral("ID"), AID);
    };
    for (bool viaScript : {false, true}) {
        SCOPED_TRACE(viaScript ? "script" : "at once");
        const int32_t shift = viaScript ? 1000 : 0;
        TdbInformationReferenceSet set(&c);
        FillSet(set);
        set.ID += shift;
        ExpectRoundTrip<TdbInformationReferenceSet>(c, set, ReadThrough<TdbInformationReferenceSet>("dbo.IRS_R", bbId(3, set.ID)),
                                                    viaScript);
        TdbInformationReferenceSetItem item(&c);
        FillItem(item);
        item.IRSID += shift;
        ExpectRoundTrip<TdbInformationReferenceSetItem>(
            c, item,
            ReadThrough<TdbInformationReferenceSetItem>("dbo.IRSI_R", TdbParameterList()
                                                                          .Integer(QStringLiteral("IRSBB"), 3)
                                                                          .Integer(QStringLiteral("IRSID"), item.IRSID)
                                                                          .Integer(QStringLiteral("ID"), 2)),
            viaScript);
        TdbGeneratedValueSet valueSet(&c);
        FillValueSet(valueSet);
        valueSet.ID += shift;
        ExpectRoundTrip<TdbGeneratedValueSet>(c, valueSet, ReadThrough<TdbGeneratedValueSet>("dbo.GVS_R", bbId(3, valueSet.ID)),
                                              viaScript);
        TdbGeneratedValue value(&c);
        FillValue(value);
        value.ID += shift;
        ExpectRoundTrip<TdbGeneratedValue>(c, value, ReadThrough<TdbGeneratedValue>("dbo.GV_R", bbId(3, value.ID)), viaScript);
        TdbGeneratedValueFilter filter(&c);
        FillFilter(filter);
        filter.GVID += shift;
        ExpectRoundTrip<TdbGeneratedValueFilter>(c, filter,
                                                 ReadThrough<TdbGeneratedValueFilter>("dbo.GVFLT_R", TdbParameterList()
                                                                                                         .Integer(QStringLiteral("GVBB"), 3)
                                                                                                         .Integer(QStringLiteral("GVID"), filter.GVID)
                                                                                                         .Integer(QStringLiteral("FLTBB"), 3)
                                                                                                         .Integer(QStringLiteral("FLTID"), 70)),
                                                 viaScript);
        TdbGeneratorTargetAction action(&c);
        FillAction(action);
        action.GVSID += shift;
        ExpectRoundTrip<TdbGeneratorTargetAction>(
            c, action,
            ReadThrough<TdbGeneratorTargetAction>("dbo.GTA_R", TdbParameterList()
                                                                   .Integer(QStringLiteral("GVSBB"), 3)
                                                                   .Integer(QStringLiteral("GVSID"), action.GVSID)
                                                                   .Integer(QStringLiteral("OTPOOTBB"), 3)
                                                                   .Integer(QStringLiteral("OTPOOTID"), 12)
                                                                   .Integer(QStringLiteral("OTPOOTPBB"), 3)
                                                                   .Integer(QStringLiteral("OTPOOTPID"), 88)
                                                                   .Integer(QStringLiteral("OTPOHOBB"), 7)
                                                                   .Largeint(QStringLiteral("OTPOHOID"), 5000000001LL)),
            viaScript);
    }
}

}  // namespace
