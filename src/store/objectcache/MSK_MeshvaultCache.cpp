#include "MSK_MeshvaultCache.h"

#include "MSK_MeshvaultConnection.h"

namespace {

// The parameters a step passes, in the order it passes them.
enum TStepParams : uint8_t {
    spDefinitionKeys = 1,  // OTBB, OTID, OTPBB, OTPID: -1 each (no restriction)
    spApp = 2,             // AMID, AID
    spHome = 4,            // HOBB, HOID
    spLanguages = 8,       // LANG, FBLANG
    spMaxSize = 16,        // MAXSIZE: the largest icon edge
};

constexpr int32_t ObjectTypeIconMaxSize = 32;
constexpr int32_t PropertyTypeIconMaxSize = 24;

}  // namespace

struct TdbObjectTypeDataSets::TStep {
    uint32_t Kind;
    TskMeshvaultADOStoredProc TdbObjectTypeDataSets::*DataSet;
    const char16_t* HomeProcedure;
    const char16_t* StoreProcedure;  // null: not read at store level
    uint8_t HomeParams;
    uint8_t StoreParams;
    const char16_t* HomeSite;
    const char16_t* StoreSite;
};

namespace {

using DS = TdbObjectTypeDataSets;
constexpr uint8_t kAppHome = spApp | spHome;

}  // namespace

// The steps in the order they are read (outside the anonymous namespace: TStep is a member).
static const DS::TStep kSteps[] = {
    {0x1, &DS::Texts, u"dbo.SKOTDS_RT_HO", u"dbo.SKOTDS_RT_WO", kAppHome | spLanguages, spApp | spLanguages, u"RHORT", u"RWORT"},
    {0x2, &DS::ObjectTypes, u"dbo.SKOTDS_ROT_HO", u"dbo.SKOTDS_ROT_WO", kAppHome, spApp, u"RHOROT", u"RWOROT"},
    {0x4, &DS::VirtualObjectTypes, u"dbo.SKOTDS_RVOT_HO", u"dbo.SKOTDS_RVOT_WO", kAppHome, spApp, u"RHORVOT", u"RWORVOT"},
    {0x8, &DS::TextIcons, u"dbo.SKOTDS_RTI_HO", u"dbo.SKOTDS_RTI_WO", kAppHome | spMaxSize, spApp | spMaxSize, u"RHORTI", u"RWORTI"},
    {0x10, &DS::ObjectTypeProperties, u"dbo.SKOTDS_ROTP_HO", u"dbo.SKOTDS_ROTP_WO", kAppHome, spApp, u"RHOROTP", u"RWOROTP"},
    {0x10, &DS::ResourceConnectors, u"dbo.SKOTDS_RRC_HO", nullptr, spHome, 0, u"RHOROTP", nullptr},
    {0x20, &DS::VirtualObjectTypePropertyValues, u"dbo.SKOTDS_RVOTPV_HO", u"dbo.SKOTDS_RVOTPV_WO", kAppHome, spApp, u"RHOVOTPV", u"RWORVOTPV"},
    {0x40, &DS::ObjectTypePropertyOptions, u"dbo.SKOTDS_ROTPO_HO", u"dbo.SKOTDS_ROTPO_WO", kAppHome, spApp, u"RHOROTPO", u"RWOROTPO"},
    {0x80, &DS::ObjectTypePropertyPositions, u"dbo.SKOTDS_ROTPP_HO", u"dbo.SKOTDS_ROTPP_WO", kAppHome, spApp, u"RHOROTPP", u"RWOROTPP"},
    {0x100, &DS::ObjectTypePropertyRuleGroups, u"dbo.SKOTDS_ROTPRG", u"dbo.SKOTDS_ROTPRG", spDefinitionKeys | kAppHome, spDefinitionKeys | kAppHome, u"RHOROTPRG", u"RHOROTPRG"},
    {0x200, &DS::ObjectTypePropertyRuleGroupRules, u"dbo.SKOTDS_ROTPRGR", u"dbo.SKOTDS_ROTPRGR", spDefinitionKeys | kAppHome, spDefinitionKeys | kAppHome, u"RHOROTPRG", u"RHOROTPRG"},
    {0x800, &DS::FullQualifiedObjectTypePropertySet, u"dbo.SKOTDS_RFQOTPS", u"dbo.SKOTDS_RFQOTPS", kAppHome, kAppHome, u"RHORFQOTPS", u"RHORFQOTPS"},
    {0x1000, &DS::ObjectMatchingRules, u"dbo.SKOTDS_ROMR", u"dbo.SKOTDS_ROMR", kAppHome, kAppHome, u"RHOROMR", u"RHOROMR"},
    {0x4000, &DS::InformationReferenceSets, u"dbo.SKOTDS_RIRS", u"dbo.SKOTDS_RIRS", spHome, spHome, u"RHORIRS", u"RHORIRS"},
    {0x8000, &DS::InformationReferenceSetItems, u"dbo.SKOTDS_RIRSI", u"dbo.SKOTDS_RIRSI", spHome, spHome, u"RHORIRSI", u"RHORIRSI"},
    {0x10000, &DS::GeneratedValues, u"dbo.SKOTDS_RGV", u"dbo.SKOTDS_RGV", spHome, spHome, u"RHORGV", u"RHORGV"},
    {0x20000, &DS::GeneratedValueSets, u"dbo.SKOTDS_RGVS", u"dbo.SKOTDS_RGVS", spHome, spHome, u"RHORGVS", u"RHORGVS"},
    {0x40000, &DS::GeneratorTargetAction, u"dbo.SKOTDS_RGTA", u"dbo.SKOTDS_RGTA", spHome, spHome, u"RHORGTA", u"RHORGTA"},
    {0x80000, &DS::GeneratedValueFilters, u"dbo.SKOTDS_RGVFLT", u"dbo.SKOTDS_RGVFLT", spHome, spHome, u"RHORGVFLT", u"RHORGVFLT"},
    {0x100000, &DS::Filters, u"dbo.SKOTDS_RFLT", u"dbo.SKOTDS_RFLT", spHome, spHome, u"RHORFLT", u"RHORFLT"},
    {0x200000, &DS::RuleGroups, u"dbo.SKOTDS_RRG", u"dbo.SKOTDS_RRG", spHome, spHome, u"RHORRG", u"RHORRG"},
    {0x400000, &DS::RuleGroupRules, u"dbo.SKOTDS_RRGR", u"dbo.SKOTDS_RRGR", spHome, spHome, u"RHORRGR", u"RHORRGR"},
    {0x800000, &DS::FilterParameters, u"dbo.SKOTDS_RFLTPARAM", u"dbo.SKOTDS_RFLTPARAM", spHome, spHome, u"RHORFLTPARAM", u"RHORFLTPARAM"},
    {0x1000000, &DS::Conditions, u"dbo.SKOTDS_RCND", u"dbo.SKOTDS_RCND", spHome, spHome, u"RHORCND", u"RHORCND"},
    {0x400, &DS::ObjectTypePropertyTypeChoices, u"dbo.SKOTDS_ROTPTC", u"dbo.SKOTDS_ROTPTC", spDefinitionKeys | kAppHome, spDefinitionKeys | kAppHome, u"RHOROTPC", u"RHOROTPC"},
    {0x2000, &DS::ObjectTypeExportModels, u"dbo.SKOTDS_ROTEM", u"dbo.SKOTDS_ROTEM", 0, 0, u"RHOROTEM", u"RHOROTEM"},
};

namespace {

void AddStepParameters(TskMeshvaultADOStoredProc& ADataSet, const TskMeshvaultConnection& AConnection, uint8_t AParams,
                       int32_t AMaxSize)
{
    using namespace kvp::db;
    const auto add = [&](const char* AName, FieldType AType, const QVariant& AValue) {
        ADataSet.CreateParameter(QString::fromLatin1(AName), AType, pdInput, 0, AValue);
    };
    if (AParams & spDefinitionKeys)
        for (const char* name : {"OTBB", "OTID", "OTPBB", "OTPID"})
            add(name, ftInteger, qint32(-1));
    if (AParams & spApp) {
        add("AMID", ftInteger, qint32(AConnection.GetManufacturerID()));
        add("AID", ftSmallint, qint32(AConnection.GetApplicationID()));
    }
    if (AParams & spHome) {
        add("HOBB", ftInteger, qint32(AConnection.HomeOrganizationKey.Birthbase));
        add("HOID", ftLargeint, qint64(AConnection.HomeOrganizationKey.Identifier));
    }
    if (AParams & spLanguages) {
        add("LANG", ftInteger, qint32(AConnection.GetLanguage()));
        add("FBLANG", ftInteger, qint32(AConnection.GetFallbackLanguage()));
    }
    if (AParams & spMaxSize)
        add("MAXSIZE", ftInteger, qint32(AMaxSize));
}

// Reads one data set from its procedure, then detaches it from the connection: 1, or the
// owner's code for the exception (message with ASite).
int32_t RunDataSetStep(TdbBaseObject& AOwner, TskMeshvaultADOStoredProc& ADataSet, const QString& AProcedure,
                       uint8_t AParams, int32_t AMaxSize, const QString& ASite)
{
    try {
        ADataSet.SetConnection(AOwner.MeshvaultConnection()->GetADOConnection());
        ADataSet.SetProcedureName(AProcedure);
        ADataSet.ClearParameters();
        AddStepParameters(ADataSet, *AOwner.MeshvaultConnection(), AParams, AMaxSize);
        ADataSet.Open();
        ADataSet.SetConnection(nullptr);
        return 1;
    } catch (const std::exception& E) {
        ADataSet.SetConnection(nullptr);
        return AOwner.HandleException(E, ASite);
    }
}

void ResetDataSet(TskMeshvaultADOStoredProc& ADataSet)
{
    ADataSet.Close();
    ADataSet.Dataset().setFiltered(false);
    ADataSet.Dataset().setFilter(QString());
}

bool IsStoreLevel(const TskMeshvaultConnection& AConnection)
{
    return AConnection.HomeOrganizationKey.Birthbase == 0 && AConnection.HomeOrganizationKey.Identifier == 0;
}

}  // namespace

TdbObjectTypeDataSets::TdbObjectTypeDataSets(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbDefinitionDataSets(AMeshvaultConnection)
{
}

TdbObjectTypeDataSets::~TdbObjectTypeDataSets() = default;

int32_t TdbObjectTypeDataSets::Write(TskMeshvaultScript*)
{
    return ObjectTypeDataSetsWriteNotSupported;
}

void TdbObjectTypeDataSets::ResetAll()
{
    for (const TStep& step : kSteps)
        ResetDataSet(this->*step.DataSet);
}

int32_t TdbObjectTypeDataSets::RunStep(const TStep& AStep, bool AHomeOrganization)
{
    const char16_t* procedure = AHomeOrganization ? AStep.HomeProcedure : AStep.StoreProcedure;
    if (!procedure)
        return 1;  // not read at this level: the data set stays closed
    return RunDataSetStep(*this, this->*AStep.DataSet, QString::fromUtf16(procedure),
                          AHomeOrganization ? AStep.HomeParams : AStep.StoreParams, ObjectTypeIconMaxSize,
                          QString::fromUtf16(AHomeOrganization ? AStep.HomeSite : AStep.StoreSite));
}

int32_t TdbObjectTypeDataSets::Open(uint32_t AKinds, bool AFromCache, TskMeshvaultCacheUseMode* AUseMode)
{
    FUseMode = AUseMode;
    try {
        ResetAll();
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("O"));
    }
    const bool homeOrganization = !IsStoreLevel(*MeshvaultConnection());
    int32_t result = 1;
    for (const TStep& step : kSteps) {
        if ((AKinds & step.Kind) == 0)
            continue;
        result = RunStep(step, homeOrganization);
        if (result != 1)
            return result;
    }
    FHODataRead = homeOrganization;
    return result;
}

// ---------------------------------------------------------------------------------------
// TdbObjectTypePropertyTypeDataSets

namespace {

struct TPropertyTypeStep {
    uint16_t Kind;
    TskMeshvaultADOStoredProc TdbObjectTypePropertyTypeDataSets::*DataSet;
    const char16_t* HomeProcedure;
    const char16_t* StoreProcedure;  // the same procedure when null
    uint8_t HomeParams;
    uint8_t StoreParams;
    const char16_t* Site;
};

using PTDS = TdbObjectTypePropertyTypeDataSets;
constexpr uint8_t kHomeLanguages = spHome | spLanguages;

// In the order they are read; bit 8 selects no data set.
const TPropertyTypeStep kPropertyTypeSteps[] = {
    {0x1, &PTDS::Texts, u"dbo.SKOTPTDS_RT_HO", nullptr, kHomeLanguages, kHomeLanguages, u"RWORT"},
    {0x2, &PTDS::TextIcons, u"dbo.SKOTPTDS_RTI_HO", nullptr, spHome | spMaxSize, spHome | spMaxSize, u"RWORT"},
    {0x4, &PTDS::ObjectTypePropertyTypes, u"dbo.SKOTPTDS_R_HO", u"dbo.SKOTPTDS_R_WO", spHome, 0, u"RWORT"},
    {0x8, &PTDS::ObjectTypePropertyTypeChoices, u"dbo.SKOTPTDS_RC_HO", nullptr, spHome, spHome, u"RWORT"},
    {0x10, &PTDS::InformationReferenceSets, u"dbo.SKOTPTDS_RIRS", nullptr, spHome, spHome, u"RWORT"},
    {0x20, &PTDS::InformationReferenceSetItems, u"dbo.SKOTPTDS_RIRSI", nullptr, spHome, spHome, u"RWORT"},
    {0x40, &PTDS::GeneratedValues, u"dbo.SKOTPTDS_RGV", nullptr, spHome, spHome, u"RWORT"},
    {0x80, &PTDS::GeneratedValueSets, u"dbo.SKOTPTDS_RGVS", nullptr, spHome, spHome, u"SKOTPTDS_RGVS"},
    {0x200, &PTDS::FullQualifiedObjectTypePropertySet, u"dbo.SKOTPTDS_RFQOTPS", nullptr, spHome, spHome, u"RWORT"},
};

}  // namespace

TdbObjectTypePropertyTypeDataSets::TdbObjectTypePropertyTypeDataSets(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbDefinitionDataSets(AMeshvaultConnection)
{
}

TdbObjectTypePropertyTypeDataSets::~TdbObjectTypePropertyTypeDataSets() = default;

int32_t TdbObjectTypePropertyTypeDataSets::Write(TskMeshvaultScript*)
{
    return PropertyTypeDataSetsWriteNotSupported;
}

int32_t TdbObjectTypePropertyTypeDataSets::Open(uint16_t AKinds, bool, TskMeshvaultCacheUseMode* AUseMode)
{
    FUseMode = AUseMode;
    try {
        for (const TPropertyTypeStep& step : kPropertyTypeSteps)
            ResetDataSet(this->*step.DataSet);
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R"));
    }
    // At store level the shared key stands for the home organization.
    const bool homeOrganization = !IsStoreLevel(*MeshvaultConnection());
    for (const TPropertyTypeStep& step : kPropertyTypeSteps) {
        if ((AKinds & step.Kind) == 0)
            continue;
        const bool own = homeOrganization || !step.StoreProcedure;
        const int32_t result =
            RunDataSetStep(*this, this->*step.DataSet, QString::fromUtf16(own ? step.HomeProcedure : step.StoreProcedure),
                           own ? step.HomeParams : step.StoreParams, PropertyTypeIconMaxSize, QString::fromUtf16(step.Site));
        if (result != 1)
            return result;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------
// TdbSecurityDataSets

TdbSecurityDataSets::TdbSecurityDataSets(TskMeshvaultConnection* AMeshvaultConnection)
    : TdbBaseObject(AMeshvaultConnection)
{
}

int32_t TdbSecurityDataSets::Open()
{
    struct TSecurityStep {
        TskMeshvaultADOStoredProc TdbSecurityDataSets::*DataSet;
        const char16_t* Procedure;
        const char16_t* Site;
    };
    static const TSecurityStep steps[] = {
        {&TdbSecurityDataSets::SecurityItemsDataSet, u"dbo.LKMV_GSI", u"GSI"},
        {&TdbSecurityDataSets::RoleObjectTypeDataSet, u"dbo.LKMV_GROT", u"GROT"},
        {&TdbSecurityDataSets::RootCreationPositionsDataSet, u"dbo.LKMV_GRWCR", u"GRWCR"},
    };
    for (const TSecurityStep& step : steps) {
        ResetDataSet(this->*step.DataSet);
        (this->*step.DataSet).SetCommandTimeout(180);
        const int32_t result = RunDataSetStep(*this, this->*step.DataSet, QString::fromUtf16(step.Procedure), spHome, 0,
                                              QString::fromUtf16(step.Site));
        if (result != 1)
            return result;
    }
    return 1;
}

bool TdbSecurityDataSets::AllOpen() const
{
    return SecurityItemsDataSet.Active() && RoleObjectTypeDataSet.Active() && RootCreationPositionsDataSet.Active();
}

void TdbSecurityDataSets::Close()
{
    SecurityItemsDataSet.Close();
    RoleObjectTypeDataSet.Close();
    RootCreationPositionsDataSet.Close();
}

// ---------------------------------------------------------------------------------------
// TskMeshvaultCache

TskMeshvaultCache::TskMeshvaultCache(TskMeshvaultConnection* AMeshvaultConnection)
    : FMeshvaultConnection(AMeshvaultConnection),
      FInstantiateDefinitionsOnDemand(AMeshvaultConnection->GetApplicationID() == 1)
{
}

bool TskMeshvaultCache::IsObjectCacheApplicable() const
{
    return FMeshvaultConnection->GetApplicationID() == 1;
}

int32_t TskMeshvaultCache::ReadObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets) const
{
    return ADataSets.Open(AllObjectTypeDataSetKinds, false, nullptr);
}

int32_t TskMeshvaultCache::ReadObjectTypePropertyTypeDataSets(TdbObjectTypePropertyTypeDataSets& ADataSets) const
{
    return ADataSets.Open(DefaultPropertyTypeDataSetKinds, false, nullptr);
}

int32_t TskMeshvaultCache::ReadSecurityDataSets(TdbSecurityDataSets& ADataSets) const
{
    return ADataSets.Open();
}
