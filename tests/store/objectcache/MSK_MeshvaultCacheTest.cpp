// The definition data sets: which procedures each level reads in which order with which
// parameters, what a failing step leaves behind, and what the store's procedures give.
#include "MSK_MeshvaultCache.h"

#include "TypeModelTestSupport.h"

#include "SqlErrors.h"

namespace kvtest {
namespace {

using DS = TdbObjectTypeDataSets;

struct StepCase {
    const char* HomeProcedure;
    const char* StoreProcedure;  // nullptr: not read at store level
    TskMeshvaultADOStoredProc DS::*DataSet;
    const char* HomeParams;  // parameter names in order
    const char* StoreParams;
};

// The order and the parameters the client passes, as the store expects them.
const StepCase Steps[] = {
    {"dbo.SKOTDS_RT_HO", "dbo.SKOTDS_RT_WO", &DS::Texts, "AMID AID HOBB HOID LANG FBLANG", "AMID AID LANG FBLANG"},
    {"dbo.SKOTDS_ROT_HO", "dbo.SKOTDS_ROT_WO", &DS::ObjectTypes, "AMID AID HOBB HOID", "AMID AID"},
    {"dbo.SKOTDS_RVOT_HO", "dbo.SKOTDS_RVOT_WO", &DS::VirtualObjectTypes, "AMID AID HOBB HOID", "AMID AID"},
    {"dbo.SKOTDS_RTI_HO", "dbo.SKOTDS_RTI_WO", &DS::TextIcons, "AMID AID HOBB HOID MAXSIZE", "AMID AID MAXSIZE"},
    {"dbo.SKOTDS_ROTP_HO", "dbo.SKOTDS_ROTP_WO", &DS::ObjectTypeProperties, "AMID AID HOBB HOID", "AMID AID"},
    {"dbo.SKOTDS_RRC_HO", nullptr, &DS::ResourceConnectors, "HOBB HOID", ""},
    {"dbo.SKOTDS_RVOTPV_HO", "dbo.SKOTDS_RVOTPV_WO", &DS::VirtualObjectTypePropertyValues, "AMID AID HOBB HOID", "AMID AID"},
    {"dbo.SKOTDS_ROTPO_HO", "dbo.SKOTDS_ROTPO_WO", &DS::ObjectTypePropertyOptions, "AMID AID HOBB HOID", "AMID AID"},
    {"dbo.SKOTDS_ROTPP_HO", "dbo.SKOTDS_ROTPP_WO", &DS::ObjectTypePropertyPositions, "AMID AID HOBB HOID", "AMID AID"},
    {"dbo.SKOTDS_ROTPRG", "dbo.SKOTDS_ROTPRG", &DS::ObjectTypePropertyRuleGroups, "OTBB OTID OTPBB OTPID AMID AID HOBB HOID", "OTBB OTID OTPBB OTPID AMID AID HOBB HOID"},
    {"dbo.SKOTDS_ROTPRGR", "dbo.SKOTDS_ROTPRGR", &DS::ObjectTypePropertyRuleGroupRules, "OTBB OTID OTPBB OTPID AMID AID HOBB HOID", "OTBB OTID OTPBB OTPID AMID AID HOBB HOID"},
    {"dbo.SKOTDS_RFQOTPS", "dbo.SKOTDS_RFQOTPS", &DS::FullQualifiedObjectTypePropertySet, "AMID AID HOBB HOID", "AMID AID HOBB HOID"},
    {"dbo.SKOTDS_ROMR", "dbo.SKOTDS_ROMR", &DS::ObjectMatchingRules, "AMID AID HOBB HOID", "AMID AID HOBB HOID"},
    {"dbo.SKOTDS_RIRS", "dbo.SKOTDS_RIRS", &DS::InformationReferenceSets, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_RIRSI", "dbo.SKOTDS_RIRSI", &DS::InformationReferenceSetItems, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_RGV", "dbo.SKOTDS_RGV", &DS::GeneratedValues, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_RGVS", "dbo.SKOTDS_RGVS", &DS::GeneratedValueSets, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_RGTA", "dbo.SKOTDS_RGTA", &DS::GeneratorTargetAction, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_RGVFLT", "dbo.SKOTDS_RGVFLT", &DS::GeneratedValueFilters, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_RFLT", "dbo.SKOTDS_RFLT", &DS::Filters, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_RRG", "dbo.SKOTDS_RRG", &DS::RuleGroups, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_RRGR", "dbo.SKOTDS_RRGR", &DS::RuleGroupRules, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_RFLTPARAM", "dbo.SKOTDS_RFLTPARAM", &DS::FilterParameters, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_RCND", "dbo.SKOTDS_RCND", &DS::Conditions, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTDS_ROTPTC", "dbo.SKOTDS_ROTPTC", &DS::ObjectTypePropertyTypeChoices, "OTBB OTID OTPBB OTPID AMID AID HOBB HOID", "OTBB OTID OTPBB OTPID AMID AID HOBB HOID"},
    {"dbo.SKOTDS_ROTEM", "dbo.SKOTDS_ROTEM", &DS::ObjectTypeExportModels, "", ""},
};

QStringList AllProcedures()
{
    QStringList names;
    for (const StepCase& step : Steps) {
        names << QString::fromLatin1(step.HomeProcedure);
        if (step.StoreProcedure && qstrcmp(step.StoreProcedure, step.HomeProcedure) != 0)
            names << QString::fromLatin1(step.StoreProcedure);
    }
    return names;
}

class DefinitionDataSetsTest : public TypeModelTest {};

TEST_F(DefinitionDataSetsTest, EachLevelReadsItsProceduresInOrderWithTheirParameters)
{
    for (const bool home : {false, true}) {
        SCOPED_TRACE(home ? "home organization" : "store level");
        TskMeshvaultConnection& c = LoggedInModel(home ? TestHomeOrganization : SharedOwner);
        ProcedureSpy spy(AllProcedures());
        DS dataSets(&c);
        ASSERT_EQ(dataSets.Open(AllObjectTypeDataSetKinds), 1) << dataSets.Messages().toStdString();
        EXPECT_EQ(dataSets.FHODataRead, home);
        size_t call = 0;
        for (const StepCase& step : Steps) {
            const char* procedure = home ? step.HomeProcedure : step.StoreProcedure;
            EXPECT_EQ((dataSets.*step.DataSet).Active(), procedure != nullptr) << step.HomeProcedure;
            if (!procedure)
                continue;
            ASSERT_LT(call, spy.Calls().size());
            const auto& seen = spy.Calls()[call++];
            EXPECT_EQ(seen.Procedure, QString::fromLatin1(procedure));
            const QStringList params =
                QString::fromLatin1(home ? step.HomeParams : step.StoreParams).split(u' ', Qt::SkipEmptyParts);
            EXPECT_EQ(QStringList(seen.Args.keys()), [&] { QStringList s = params; s.sort(); return s; }()) << procedure;
            if (params.contains(QStringLiteral("HOBB"))) {
                EXPECT_EQ(seen.Arg("HOBB").toInt(), c.HomeOrganizationKey.Birthbase);
                EXPECT_EQ(seen.Arg("HOID").toLongLong(), c.HomeOrganizationKey.Identifier);
            }
            if (params.contains(QStringLiteral("LANG"))) {
                EXPECT_EQ(seen.Arg("LANG").toInt(), German);
                EXPECT_EQ(seen.Arg("FBLANG").toInt(), English);
            }
            if (params.contains(QStringLiteral("MAXSIZE"))) {
                EXPECT_EQ(seen.Arg("MAXSIZE").toInt(), 32);
            }
            if (params.contains(QStringLiteral("OTPID"))) {
                EXPECT_EQ(seen.Arg("OTPID").toInt(), -1);
            }
        }
        EXPECT_EQ(call, spy.Calls().size());
        EXPECT_EQ(call, home ? 26u : 25u);
    }
}

TEST_F(DefinitionDataSetsTest, OnlyTheSelectedKindsAreRead)
{
    TskMeshvaultConnection& c = LoggedInModel();
    DS dataSets(&c);
    ASSERT_EQ(dataSets.Open(ObjectTypeDataSetTexts), 1);
    for (const StepCase& step : Steps)
        EXPECT_EQ((dataSets.*step.DataSet).Active(), step.DataSet == &DS::Texts) << step.HomeProcedure;
    ASSERT_EQ(dataSets.Open(0x10), 1);  // one kind, two data sets
    EXPECT_FALSE(dataSets.Texts.Active());
    EXPECT_TRUE(dataSets.ObjectTypeProperties.Active());
    EXPECT_TRUE(dataSets.ResourceConnectors.Active());
    EXPECT_EQ(dataSets.Write(nullptr), 50014);
}

TEST_F(DefinitionDataSetsTest, AFailingStepStopsTheReadAndKeepsWhatWasRead)
{
    TskMeshvaultConnection& c = LoggedInModel(SharedOwner);
    DS dataSets(&c);
    ASSERT_EQ(dataSets.Open(AllObjectTypeDataSetKinds), 1);
    EXPECT_FALSE(dataSets.FHODataRead);
    c.HomeOrganizationKey = TestHomeOrganization;
    ProcedureOverride failing(QStringLiteral("dbo.SKOTDS_RFQOTPS"), [](kves::ProcedureCall&) {
        kves::sqlerr::raise(50000, QStringLiteral("Meshvault Return Code: 52007#no sets"));
    });
    ProcedureSpy spy(AllProcedures());
    EXPECT_EQ(dataSets.Open(AllObjectTypeDataSetKinds), 52007);
    EXPECT_FALSE(dataSets.FHODataRead);  // keeps the value of the last successful read
    EXPECT_TRUE(dataSets.Messages().contains(QStringLiteral("[SK_OTDS.RHORFQOTPS]")));
    bool reached = false;
    for (const StepCase& step : Steps) {
        reached = reached || step.DataSet == &DS::FullQualifiedObjectTypePropertySet;
        EXPECT_EQ((dataSets.*step.DataSet).Active(), !reached) << step.HomeProcedure;
    }
    EXPECT_EQ(spy.Calls().size(), 12u);  // eleven steps and the failing one
}

TEST_F(DefinitionDataSetsTest, TheStoreGivesSharedRowsAndTheHomeOrganizationsOwn)
{
    TskMeshvaultConnection& c = LoggedInModel();
    StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID,"
                             " OT_HIST, OT_CAT) VALUES (?, ?, 1, ?, ?, 0, 1, 1, 1, 0, 0)"),
              {{1, 10, 0, 0}, {1000000, 11, 7, 1}, {1000000, 12, 9, 9}});
    StoreRows(QStringLiteral("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (1, ?)"), {{1}, {2}});
    StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                             " VALUES (1, ?, ?, ?, ?, 1, ?)"),
              {{2, 0, 0, German, "de"}, {1, 7, 1, German, "own"}, {1, 0, 0, French, "fr"}, {1, 0, 0, 0, "any"},
               {1, 0, 0, German, "shared"}});
    DS dataSets(&c);
    ASSERT_EQ(dataSets.Open(ObjectTypeDataSetTexts | 0x2), 1) << dataSets.Messages().toStdString();

    kvp::db::Dataset& types = dataSets.ObjectTypes.Dataset();
    QStringList keys;
    for (types.first(); !types.eof(); types.next())
        keys << TdbRowReader(types).Dataset().fieldByName(QStringLiteral("OT_BB")).value().toString() + u'/' +
                    types.fieldByName(QStringLiteral("OT_ID")).value().toString();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("1/10"), QStringLiteral("1000000/11")}));

    kvp::db::Dataset& texts = dataSets.Texts.Dataset();
    QStringList rows;
    for (texts.first(); !texts.eof(); texts.next())
        rows << texts.fieldByName(QStringLiteral("T_ID")).value().toString() + u':' +
                    texts.fieldByName(QStringLiteral("TT_TXT")).value().toString();
    // One text's rows together; languages of the session only; the own row after the shared one.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1:any"), QStringLiteral("1:shared"), QStringLiteral("1:own"),
                                 QStringLiteral("2:de")}));

    LoggedInModel(SharedOwner);
    DS shared(connection.get());
    ASSERT_EQ(shared.Open(0x2), 1);
    EXPECT_EQ(shared.ObjectTypes.Dataset().recordCount(), 1);
}

TEST_F(DefinitionDataSetsTest, UnsetParentKeysComeAsMinusOne)
{
    TskMeshvaultConnection& c = LoggedInModel();
    StoreRows(QStringLiteral("INSERT INTO GTA (GTA_GVSBB, GTA_GVSID, GTA_OTPOOTBB, GTA_OTPOOTID, GTA_OTPOOTPBB,"
                             " GTA_OTPOOTPID, GTA_OTPOHOBB, GTA_OTPOHOID, GTA_TA) VALUES (1, 1, 1, 1, 1, 1, 0, 0, 1)"),
              {{}});
    DS dataSets(&c);
    ASSERT_EQ(dataSets.Open(0x40000), 1) << dataSets.Messages().toStdString();
    kvp::db::Dataset& actions = dataSets.GeneratorTargetAction.Dataset();
    ASSERT_EQ(actions.recordCount(), 1);
    actions.first();
    EXPECT_EQ(actions.fieldByName(QStringLiteral("GTA_POTPBB")).value().toInt(), -1);
    actions.setFilter(QStringLiteral("GTA_POTPBB = -1"));
    actions.setFiltered(true);
    EXPECT_EQ(actions.recordCount(), 1);
}

TEST(MeshvaultCache, DefinitionsComeOnDemandOnlyInTheDesktopClient)
{
    const TempFolder logs;
    for (const int32_t application : {1, 2, 3}) {
        TskMeshvaultConnectionProperties properties;
        properties.ApplicationFolders.DebugFilesFolder = logs.path();
        properties.ApplicationID = application;
        TskMeshvaultConnection connection(properties);
        const TskMeshvaultCache cache(&connection);
        EXPECT_EQ(cache.InstantiateDefinitionsOnDemand(), application == 1);
        EXPECT_EQ(cache.IsObjectCacheApplicable(), application == 1);
    }
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

using PTDS = TdbObjectTypePropertyTypeDataSets;

struct PropertyTypeStepCase {
    const char* HomeProcedure;
    const char* StoreProcedure;
    TskMeshvaultADOStoredProc PTDS::*DataSet;
    const char* HomeParams;
    const char* StoreParams;
};

// Default kinds: every data set but GeneratedValueSets.
const PropertyTypeStepCase PropertyTypeSteps[] = {
    {"dbo.SKOTPTDS_RT_HO", "dbo.SKOTPTDS_RT_HO", &PTDS::Texts, "HOBB HOID LANG FBLANG", "HOBB HOID LANG FBLANG"},
    {"dbo.SKOTPTDS_RTI_HO", "dbo.SKOTPTDS_RTI_HO", &PTDS::TextIcons, "HOBB HOID MAXSIZE", "HOBB HOID MAXSIZE"},
    {"dbo.SKOTPTDS_R_HO", "dbo.SKOTPTDS_R_WO", &PTDS::ObjectTypePropertyTypes, "HOBB HOID", ""},
    {"dbo.SKOTPTDS_RC_HO", "dbo.SKOTPTDS_RC_HO", &PTDS::ObjectTypePropertyTypeChoices, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTPTDS_RIRS", "dbo.SKOTPTDS_RIRS", &PTDS::InformationReferenceSets, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTPTDS_RIRSI", "dbo.SKOTPTDS_RIRSI", &PTDS::InformationReferenceSetItems, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTPTDS_RGV", "dbo.SKOTPTDS_RGV", &PTDS::GeneratedValues, "HOBB HOID", "HOBB HOID"},
    {"dbo.SKOTPTDS_RFQOTPS", "dbo.SKOTPTDS_RFQOTPS", &PTDS::FullQualifiedObjectTypePropertySet, "HOBB HOID", "HOBB HOID"},
};

TEST_F(DefinitionDataSetsTest, PropertyTypeDataSetsReadTheirProceduresInOrder)
{
    QStringList all{QStringLiteral("dbo.SKOTPTDS_R_WO"), QStringLiteral("dbo.SKOTPTDS_RGVS")};
    for (const PropertyTypeStepCase& step : PropertyTypeSteps)
        all << QString::fromLatin1(step.HomeProcedure);
    for (const bool home : {false, true}) {
        SCOPED_TRACE(home ? "home organization" : "store level");
        TskMeshvaultConnection& c = LoggedInModel(home ? TestHomeOrganization : SharedOwner);
        ProcedureSpy spy(all);
        PTDS dataSets(&c);
        ASSERT_EQ(dataSets.Open(), 1) << dataSets.Messages().toStdString();
        ASSERT_EQ(spy.Calls().size(), std::size(PropertyTypeSteps));
        for (size_t i = 0; i < std::size(PropertyTypeSteps); ++i) {
            const PropertyTypeStepCase& step = PropertyTypeSteps[i];
            const auto& seen = spy.Calls()[i];
            EXPECT_EQ(seen.Procedure, QString::fromLatin1(home ? step.HomeProcedure : step.StoreProcedure));
            QStringList params = QString::fromLatin1(home ? step.HomeParams : step.StoreParams).split(u' ', Qt::SkipEmptyParts);
            params.sort();
            EXPECT_EQ(QStringList(seen.Args.keys()), params) << step.HomeProcedure;
            EXPECT_TRUE((dataSets.*step.DataSet).Active());
            if (params.contains(QStringLiteral("HOID"))) {
                EXPECT_EQ(seen.Arg("HOID").toLongLong(), c.HomeOrganizationKey.Identifier);
            }
            if (params.contains(QStringLiteral("MAXSIZE"))) {
                EXPECT_EQ(seen.Arg("MAXSIZE").toInt(), 24);
            }
        }
        EXPECT_FALSE(dataSets.GeneratedValueSets.Active());
    }
    TskMeshvaultConnection& c = LoggedInModel();
    PTDS dataSets(&c);
    ProcedureSpy spy(all);
    EXPECT_EQ(dataSets.Open(0x100), 1);
    EXPECT_TRUE(spy.Calls().empty()) << "bit 8 selects no data set";
    EXPECT_EQ(dataSets.Open(0x80), 1);
    EXPECT_TRUE(dataSets.GeneratedValueSets.Active());
    EXPECT_EQ(dataSets.Write(nullptr), 50015);
}

}  // namespace
}  // namespace kvtest
