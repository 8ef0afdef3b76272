#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObjectSecurityReader.h"

#include "MLK_ObjectDeletion.h"
#include "MLK_ObjectWriteQueue.h"

#include "MLK_Globals.h"
#include "MLK_IndexDefragmentation.h"
#include "MLK_IndexViews.h"
#include "MLK_LanguageDataObjects.h"
#include "MLK_MeshvaultFilterSession.h"
#include "MLK_MeshvaultStatistics.h"
#include "MLK_NumberUnits.h"
#include "MLK_ObjectPropertyValues.h"
#include "MLK_Profiler.h"
#include "MLK_TwoFactorAuthentication.h"

#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultDatasets.h"

#include "Settings.h"

#include <array>

std::atomic<int32_t> OutdatedLevel{1};
std::atomic<bool> JoinHintsOn{true};
std::atomic<IlkSecurityDefinitionController*> SecurityDefinitionController{nullptr};

namespace {

TlkSecurityFactory& SecurityFactory()
{
    static TlkSecurityFactory factory;
    return factory;
}

TlkSecurityDefinitionControllerFactory& ControllerFactory()
{
    static TlkSecurityDefinitionControllerFactory factory;
    return factory;
}

// The session's switches from the user's settings: "GVLevel" (1 when missing) and
// "JoinHints" (true when missing, otherwise true only for 1).
void ReadSessionSettings()
{
    int32_t level = 1;
    bool joinHints = true;
    kvp::Registry registry(kvp::SettingsRoot::CurrentUser);
    if (registry.openKeyReadOnly(QString::fromUtf16(SessionSettingsKey))) {
        const auto dword = [&registry](const char* AName, int32_t& AValue) {
            const QString name = QString::fromLatin1(AName);
            if (registry.valueType(name) == kvp::SettingsValueType::Dword)
                AValue = registry.readInteger(name);
        };
        dword("GVLevel", level);
        int32_t hints = 1;
        dword("JoinHints", hints);
        joinHints = hints == 1;
    }
    OutdatedLevel = level;
    JoinHintsOn = joinHints;
}

// The identifier ranges of the system texts, in the order they are read.
constexpr std::array<std::pair<int32_t, int32_t>, 20> SystemTextRanges{{
    {250, 250}, {206, 212}, {321, 323}, {608, 609}, {330, 332}, {428, 428}, {378, 379}, {429, 431},
    {382, 382}, {432, 434}, {380, 381}, {435, 438}, {383, 409}, {439, 459}, {420, 427}, {460, 480},
    {410, 419}, {481, 500}, {634, 635}, {936, 936},
}};

}  // namespace

void RegisterSecurityFactories(TlkSecurityFactory ASecurity, TlkSecurityDefinitionControllerFactory AController)
{
    SecurityFactory() = std::move(ASecurity);
    ControllerFactory() = std::move(AController);
}

int64_t PackTextKey(const TskTextKey& AKey)
{
    return int64_t(uint64_t(uint32_t(AKey.Birthbase)) | (uint64_t(uint32_t(AKey.Identifier)) << 32));
}

TskTextKey UnpackTextKey(int64_t AValue)
{
    return TskTextKey{int32_t(uint32_t(uint64_t(AValue))), int32_t(uint32_t(uint64_t(AValue) >> 32))};
}

// ---------------------------------------------------------------------------------------
// TlkMeshvaultConnectionOwner

TlkMeshvaultConnectionOwner::TlkMeshvaultConnectionOwner(const TskMeshvaultConnectionProperties& AProperties)
    : FProperties(AProperties)
    , FConnection(std::make_unique<TskMeshvaultConnection>(FProperties))
{
    FConnection->RegisterThread(QStringLiteral("MAIN"));
}

// ---------------------------------------------------------------------------------------
// TlkMeshvault

TlkMeshvault::TlkMeshvault(const TskMeshvaultConnectionProperties& AProperties)
    : TlkMeshvaultConnectionOwner(AProperties)
    , TKernObject(FConnection.get())
{
    TskMeshvaultConnection* connection = FConnection.get();
    // Every value an object of the session holds is made of the logic layer's value classes.
    RegisterLogicPropertyValueClasses();
    // Objects read their rights through the real reader unless a double was put in its place.
    RegisterObjectSecurityServices();
    FProfiler = std::make_unique<TlkProfiler>(true, FProperties.ApplicationFolders.DebugFilesFolder);
    FObjectTypeList = std::make_unique<TlkObjectTypeList>(this, connection);
    FPropertyTypeList = std::make_unique<TlkObjectTypePropertyTypeList>(this, FObjectTypeList.get(), connection);
    FWriteQueues = std::make_unique<TlkObjectWriteQueueList>(this);
    FViewedObjectsQueue = std::make_unique<TlkViewedObjectsQueue>(this, connection);
    FFilters = std::make_unique<TlkSessionList>(connection, QStringLiteral("LK_FC"));
    FViews = std::make_unique<TlkSessionList>(connection, QStringLiteral("LK_VCL"));
    FLanguages = std::make_unique<TlkLanguageCacheList>(this);
    FInterfaceTexts = std::make_unique<TskInterfaceTextTranslationList>(connection);
    FSystemTextList = std::make_unique<TskTextList>(connection, WorldHOKey());
    if (SecurityFactory())
        FSecurity = SecurityFactory()(this);
    FStatistics = std::make_unique<TlkMeshvaultStatistics>(connection);
    FLastChangeComparer = std::make_shared<TlkOOTPKeyComparer>();
    FLastChange = std::make_unique<TlkLastDataChange>(FLastChangeComparer);
    FLastChange->Initialize();
    FErrorLog.Set(std::make_unique<TskMeshvaultErrorLog>(FObjectTypeList.get(), connection));
    SetMergeJoinOn(true);
    ReadSessionSettings();
    FCache = std::make_unique<TskMeshvaultCache>(connection);
    FOwnTwoFactor = std::make_unique<TlkTwoFactorAuthentication>(connection);
    if (ControllerFactory())
        FSecurityDefinitionController.Set(ControllerFactory()(connection));
}

TlkMeshvault::~TlkMeshvault()
{
    // The error log names types through the object-type list: it goes first. The connection
    // is freed last of all, by its owner base, after every member that still uses it.
    FErrorLog.Reset();
    FObjectTypeList.reset();
    FPropertyTypeList.reset();
    FWriteQueues.reset();
    FViewedObjectsQueue.reset();
    FFilterSession.reset();
    FFilters.reset();
    FLanguages.reset();
    FSystemTextList.reset();
    FInterfaceTexts.reset();
    FViews.reset();
    FSecurity.reset();
    FStatistics.reset();
    FLastChange.reset();
    FCache.reset();
    FOwnTwoFactor.reset();
    FSecurityDefinitionController.Reset();
    FProfiler.reset();
}

void TlkMeshvault::ForEachOwnedList(const std::function<void(TKernList&)>& AAction) const
{
    for (TKernList* list : std::initializer_list<TKernList*>{
             FObjectTypeList.get(), FPropertyTypeList.get(), ObjectWriteQueue(), FFilters.get(), FViews.get(),
             FLanguages.get(), FInterfaceTexts.get(), FSystemTextList.get()})
        AAction(*list);
}

void TlkMeshvault::GetMessageList(QStringList& AList) const
{
    TKernObject::GetMessageList(AList);
    ForEachOwnedList([&AList](TKernList& AListOfSession) { AListOfSession.GetMessageList(AList); });
}

void TlkMeshvault::ClearMessages()
{
    TKernObject::ClearMessages();
    ForEachOwnedList([](TKernList& AList) { AList.ClearMessages(); });
}

// ---- keys

void TlkMeshvault::SetKey(TskObjectKey& AField, const TskObjectKey& AValue)
{
    kvp::CriticalSectionLocker lock(FKeyLock);
    AField = AValue;
}

TskObjectKey TlkMeshvault::GetKey(const TskObjectKey& AField) const
{
    kvp::CriticalSectionLocker lock(FKeyLock);
    return AField;
}

IlkTwoFactorAuthentication* TlkMeshvault::TwoFactorAuthentication() const
{
    return FTwoFactor ? FTwoFactor : FOwnTwoFactor.get();
}

TskObjectKey TlkMeshvault::CurrentPersonKey() const { return GetKey(FCurrentPersonKey); }
TskObjectKey TlkMeshvault::CurrentHomeOrganizationKey() const { return GetKey(FCurrentHomeOrganizationKey); }
TskObjectKey TlkMeshvault::CurrentAssociateKey() const { return GetKey(FCurrentAssociateKey); }
TskObjectKey TlkMeshvault::CurrentAssociateEmployerKey() const { return GetKey(FCurrentAssociateEmployerKey); }
TskObjectKey TlkMeshvault::DocumentGenerationJobKey() const { return GetKey(FDocumentGenerationJobKey); }

// ---- login

int32_t TlkMeshvault::Login(const QString& AServerName, const QString& ADatabase, const QString& AUsername,
                            const QString& APassword, const TLoginCallback& ACallback)
{
    Logout();
    const qsizetype earlierMessages = FConnection->MessageList().size();
    int32_t result = FConnection->Login(AServerName, ADatabase, AUsername, APassword);
    if (result != 1) {
        // Only a line this login added is its message; some failures add none.
        if (FConnection->MessageList().size() > earlierMessages)
            CopyLastConnectionMessage();
        // A connection that kept its session (another session holds the lock) is closed too:
        // a failed login leaves the session fully logged out.
        FConnection->Logout();
        return result;
    }
    if (ACallback)
        ACallback();
    SetKey(FCurrentHomeOrganizationKey, WorldHOKey());
    const std::function<int32_t()> steps[] = {
        [this] { return FObjectTypeList->Read(false); },
        [this] { return FPropertyTypeList->Read(); },
        [this, &AUsername] { return ReadCurrentPersonKey(AUsername); },
        [this] { return ReadSystemTexts(); },
    };
    for (const auto& step : steps) {
        result = step();
        if (result != 1)
            break;
    }
    if (result != 1)
        Logout();
    return result;
}

void TlkMeshvault::LeaveHomeOrganization()
{
    FObjectTypeList->ClearHomeOrganizationData();
    FPropertyTypeList->ClearHomeOrganizationTypePropertyTypes();
    FFilters->Clear();
    if (FFilterSession)
        FFilterSession->FilterCache()->Clear();
    FViews->Clear();
    FLanguages->Clear();
    if (FTemplateCache)
        FTemplateCache->Clear();
    SetKey(FCurrentHomeOrganizationKey, WorldHOKey());
    SetKey(FCurrentAssociateKey, UndefinedObjectKey);
    SetKey(FCurrentAssociateEmployerKey, UndefinedObjectKey);
    FConnection->HomeOrganizationKey = WorldHOKey();
    FConnection->CurrentAssociateKey = UndefinedObjectKey;
    FConnection->CurrentAssociateEmployerKey = UndefinedObjectKey;
    FConnection->HomeOrganizationLanguages.clear();
    FConnection->HomeOrganizationFallbackLanguages.clear();
    if (FLocalObjectCache && FCache->IsObjectCacheApplicable())
        FLocalObjectCache->Uninitialize();
}

void TlkMeshvault::Logout()
{
    LeaveHomeOrganization();
    SetKey(FCurrentHomeOrganizationKey, UndefinedObjectKey);
    SetKey(FCurrentPersonKey, UndefinedObjectKey);
    FObjectTypeList->Clear();
    FPropertyTypeList->Clear();
    FInterfaceTexts->Clear();
    FSystemTextList->Clear();
    FConnection->Logout();
}

// ---- home organization entry

int32_t TlkMeshvault::EnterHomeOrganization(const TskObjectKey& AHomeOrganizationKey,
                                            const TskObjectKey& AAssociateKey, bool AAdministration,
                                            bool AGeneration)
{
    LeaveHomeOrganization();
    FConnection->HomeOrganizationKey = AHomeOrganizationKey;
    SetKey(FCurrentHomeOrganizationKey, AHomeOrganizationKey);
    const int32_t result = FConnection->Username().toLower() == AdministrativeLoginName().toLower()
                               ? EnterAsAdministrativeLogin(AGeneration)
                               : EnterAsAssociate(AAssociateKey, AAdministration);
    if (result != 1)
        LeaveHomeOrganization();
    return result;
}

int32_t TlkMeshvault::EnterAsAdministrativeLogin(bool AGeneration)
{
    SetKey(FCurrentAssociateKey, UndefinedObjectKey);
    SetKey(FCurrentAssociateEmployerKey, UndefinedObjectKey);
    FConnection->CurrentAssociateKey = UndefinedObjectKey;
    FConnection->CurrentAssociateEmployerKey = UndefinedObjectKey;
    // The organization's first fallback language for both, 1033 when it names none or its
    // lists cannot be read; this step does not decide the entry.
    const bool listed = SetLanguagesFromCurrentHO() == 1 && !FConnection->HomeOrganizationFallbackLanguages.isEmpty();
    const int32_t language = listed ? FConnection->HomeOrganizationFallbackLanguages.first() : DefaultLanguageCode;
    FConnection->SetLanguage(language, language);
    if (!FUpkeep)
        return 1;
    const TskObjectKey organization = CurrentHomeOrganizationKey();
    bool exist = true;
    int32_t result = FUpkeep->IndexViewsExists(organization, exist);
    if (result == 1 && !exist)
        result = FUpkeep->CreateIndexViews(organization);
    if (result != 1 || !AGeneration)
        return result;
    const std::function<int32_t()> steps[] = {
        [this] { return CreateFilters(); },
        [this] { return FUpkeep->CreateLimitations(); },
        [this] { return FUpkeep->CreateTemplates(); },
    };
    for (const auto& step : steps)
        if ((result = step()) != 1)
            break;
    return result;
}

int32_t TlkMeshvault::EnterAsAssociate(const TskObjectKey& AAssociateKey, bool AAdministration)
{
    const TskObjectKey organization = CurrentHomeOrganizationKey();
    if (AAdministration) {
        const int32_t credentials =
            UserHasMeshvaultAdminCredentials(FConnection->Username(), AAssociateKey, organization);
        if (credentials != 1)
            return credentials;
    }
    SetKey(FCurrentAssociateKey, AAssociateKey);
    FConnection->CurrentAssociateKey = AAssociateKey;
    TskObjectKey employer = UndefinedObjectKey;
    int32_t result = GetAssociateEmployerKey(AAssociateKey, employer);
    SetKey(FCurrentAssociateEmployerKey, employer);
    if (result != 1)
        return result;
    FConnection->CurrentAssociateEmployerKey = employer;
    std::vector<std::function<int32_t()>> steps{
        [this] { return SetLanguagesFromCurrentHO(); },
        [this] { return SetLanguagesFromCurrentAssociate(); },
        [this, AAdministration] { return FObjectTypeList->Read(AAdministration); },
        [this] { return FPropertyTypeList->Read(); },
    };
    if (!AAdministration) {
        steps.push_back([this] { return FSecurity ? FSecurity->Initialize() : 1; });
        steps.push_back([this] { return FUpkeep ? FUpkeep->RemoveUnfinishedObjectsOfCurrentUser() : 1; });
    }
    steps.push_back([this] {
        return FLocalObjectCache && FCache->IsObjectCacheApplicable() ? FLocalObjectCache->Initialize() : 1;
    });
    for (const auto& step : steps)
        if ((result = step()) != 1)
            break;
    return result;
}

// ---- languages

int32_t TlkMeshvault::ReReadTexts()
{
    const int32_t result = FInterfaceTexts->ReRead();
    return result == 1 ? ReadSystemTexts() : result;
}

int32_t TlkMeshvault::SetLanguage(int32_t ALanguage, int32_t AFallbackLanguage)
{
    if (ALanguage == FConnection->GetLanguage() && AFallbackLanguage == FConnection->GetFallbackLanguage())
        return 1;
    FConnection->SetLanguage(ALanguage, AFallbackLanguage);
    if (!FConnection->LoggedIn())
        return 1;
    const std::function<int32_t()> steps[] = {
        [this] { return FInterfaceTexts->ReRead(); },
        [this] { return ReadSystemTexts(); },
        [this] { return FObjectTypeList->UpdateLanguage(); },
        [this] { return FPropertyTypeList->Read(); },
    };
    int32_t result = 1;
    for (const auto& step : steps)
        if ((result = step()) != 1)
            break;
    return result;
}

int32_t TlkMeshvault::SetLanguagesFromCurrentHO()
{
    FConnection->HomeOrganizationLanguages.clear();
    FConnection->HomeOrganizationFallbackLanguages.clear();
    if (!FConnection->LoggedIn())
        return FConnection->IsConnected();
    const TskObjectKey organization = CurrentHomeOrganizationKey();
    if (organization.IsUndefinedKey()) {
        AddMessage(QStringLiteral("Home Organization key is missing"), QStringLiteral("SCFBL1"));
        return MeshvaultHomeOrganizationNotAvailable;
    }
    const auto readList = [this, &organization](const QString& AProcedure, const QString& AColumn,
                                                TskLanguageCodes& AList) {
        TskMeshvaultADOStoredProc proc(FConnection->GetADOConnection());
        proc.SetProcedureName(AProcedure);
        proc.CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, organization.Birthbase);
        proc.CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                             qint64(organization.Identifier));
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        for (rows.first(); !rows.eof(); rows.next())
            AList.append(rows.fieldByName(AColumn).asInteger());
    };
    try {
        readList(QStringLiteral("dbo.LKMV_GHOL"), QStringLiteral("LANG"), FConnection->HomeOrganizationLanguages);
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("SCFBL2"));
    }
    try {
        readList(QStringLiteral("dbo.LKMV_GHOFBL"), QStringLiteral("FBLANG"),
                 FConnection->HomeOrganizationFallbackLanguages);
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("SCFBL3"));
    }
    return 1;
}

int32_t TlkMeshvault::SetLanguagesFromCurrentAssociate()
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    const TskObjectKey associate = CurrentAssociateKey();
    if (associate.IsUndefinedKey()) {
        AddMessage(QStringLiteral("Associate key is missing"), QStringLiteral("SLFCA1"));
        return MeshvaultAssociateNotAvailable;
    }
    try {
        TskMeshvaultADOStoredProc proc(FConnection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GAL"));
        proc.CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, associate.Birthbase);
        proc.CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                             qint64(associate.Identifier));
        proc.CreateParameter(QStringLiteral("LANG"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, DefaultLanguageCode);
        proc.CreateParameter(QStringLiteral("FBLANG"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0,
                             DefaultLanguageCode);
        proc.ExecProc();
        const auto code = [&proc](const char* AName) {
            const kvp::db::Parameter& answer = proc.ParamByName(QString::fromLatin1(AName));
            return answer.isNull() ? DefaultLanguageCode : answer.value.toInt();
        };
        const int32_t language = code("LANG");
        const int32_t fallback = code("FBLANG");
        if (language == FConnection->GetLanguage() && fallback == FConnection->GetFallbackLanguage())
            return 1;
        FConnection->SetLanguage(language, fallback);
        return ReReadTexts();
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("SLFCA2"));
    }
}

int32_t TlkMeshvault::SetCurrentFallbackLanguagesFromHO(
    const TskObjectKey* AOrganizationKey, const std::function<int32_t(TskLanguageCodes&)>& AFallbackLanguages)
{
    if (!AOrganizationKey) {
        AddMessage(QStringLiteral("Home Organization is missing"), QStringLiteral("SCFBLFHO"));
        return MeshvaultHomeOrganizationNotAvailable;
    }
    if (!MatchKeys(*AOrganizationKey, CurrentHomeOrganizationKey()))
        return 1;
    TskLanguageCodes codes;
    const int32_t result = AFallbackLanguages(codes);
    if (result == 1)
        FConnection->HomeOrganizationFallbackLanguages = codes;
    return result;
}

int32_t TlkMeshvault::GetAssociateEmployerKey(const TskObjectKey& AAssociateKey, TskObjectKey& AEmployerKey)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc proc(FConnection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GEK"));
        proc.CreateParameter(QStringLiteral("UBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, AAssociateKey.Birthbase);
        proc.CreateParameter(QStringLiteral("UID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                             qint64(AAssociateKey.Identifier));
        proc.CreateParameter(QStringLiteral("EBB"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, 0);
        proc.CreateParameter(QStringLiteral("EID"), kvp::db::ftLargeint, kvp::db::pdInputOutput, 0, qint64(0));
        proc.ExecProc();
        const kvp::db::Parameter& birthbase = proc.ParamByName(QStringLiteral("EBB"));
        const kvp::db::Parameter& identifier = proc.ParamByName(QStringLiteral("EID"));
        if (birthbase.isNull() || identifier.isNull()) {
            AEmployerKey = UndefinedObjectKey;
            return MeshvaultAssociateEmployerNotAvailable;
        }
        AEmployerKey = TskObjectKey::Create(birthbase.value.toInt(), identifier.value.toLongLong());
        return 1;
    } catch (const std::exception& E) {
        FConnection->AddMessage(QString::fromUtf8(E.what()));
        return MeshvaultEmployerReadFailed;
    }
}

TskObjectKey TlkMeshvault::LanguageCodeToKey(int32_t ALanguageCode)
{
    if (!FConnection->LoggedIn())
        return UndefinedObjectKey;
    try {
        TskMeshvaultADOStoredProc proc(FConnection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GLK"));
        proc.CreateParameter(QStringLiteral("LANG"), kvp::db::ftInteger, kvp::db::pdInput, 0, ALanguageCode);
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        if (rows.recordCount() < 1)
            return UndefinedObjectKey;
        rows.first();
        return TskObjectKey::Create(rows.fieldByName(QStringLiteral("O_BB")).asInteger(),
                                    rows.fieldByName(QStringLiteral("O_ID")).asLargeInt());
    } catch (const std::exception& E) {
        HandleException(E, QStringLiteral("GLK"));
        return UndefinedObjectKey;
    }
}

int32_t TlkMeshvault::LanguageKeyToCode(const TskObjectKey& ALanguageKey)
{
    if (!FConnection->LoggedIn())
        return -1;
    try {
        TskMeshvaultADOStoredProc proc(FConnection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GLC"));
        proc.CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, ALanguageKey.Birthbase);
        proc.CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                             qint64(ALanguageKey.Identifier));
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        if (rows.recordCount() < 1)
            return -1;
        rows.first();
        return rows.fieldByName(QStringLiteral("LANG")).asInteger();
    } catch (const std::exception& E) {
        HandleException(E, QStringLiteral("GLC"));
        return -1;
    }
}

int32_t TlkMeshvault::GetLanguageDataSet(TskMeshvaultADODataset* ADataset)
{
    if (!ADataset) {
        AddMessage(QStringLiteral("No DataSet supplied"), QStringLiteral("GLD"));
        return MeshvaultNoDataSet;
    }
    try {
        const TskObjectKey organization = CurrentHomeOrganizationKey();
        PrepareProcedure(*ADataset, QStringLiteral("dbo.LKMV_GL"));
        ADataset->CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                                  organization.Birthbase);
        ADataset->CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  qint64(organization.Identifier));
        ADataset->CreateParameter(QStringLiteral("LANG"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                                  FConnection->GetLanguage());
        ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GLD"));
    }
}

// ---- single questions about objects, files, mail and jobs

namespace {

void AddKey(TskMeshvaultADODataset& AProc, const char* ABirthbase, const char* AIdentifier, const TskObjectKey& AKey)
{
    AProc.CreateParameter(QString::fromLatin1(ABirthbase), kvp::db::ftInteger, kvp::db::pdInput, 0, AKey.Birthbase);
    AProc.CreateParameter(QString::fromLatin1(AIdentifier), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                          qint64(AKey.Identifier));
}

void AddOutput(TskMeshvaultADODataset& AProc, const char* AName, kvp::db::FieldType AType, const QVariant& AValue,
               int32_t ASize = 0)
{
    AProc.CreateParameter(QString::fromLatin1(AName), AType, kvp::db::pdInputOutput, ASize, AValue);
}

const kvp::db::Parameter& Output(TskMeshvaultADOStoredProc& AProc, const char* AName)
{
    return AProc.ParamByName(QString::fromLatin1(AName));
}

void ReadKeyRows(TskMeshvaultADOStoredProc& AProc, TskObjectKeys& AKeys)
{
    AProc.Open();
    kvp::db::Dataset& rows = AProc.Dataset();
    for (rows.first(); !rows.eof(); rows.next())
        AKeys.append(TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                          rows.fieldByName(QStringLiteral("ID")).asLargeInt()));
}

QString TriggerKeysText(const TskObjectKeys& AKeys)
{
    QStringList texts;
    for (const TskObjectKey& key : AKeys)
        texts << QString(OKeyToMeshvaultOKey(key));
    return texts.join(u';');
}

}  // namespace

int32_t TlkMeshvault::CallProcedure(const QString& ASite, const QString& AProcedure,
                                    const std::function<int32_t(TskMeshvaultADOStoredProc&)>& AStep)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc proc(FConnection->GetADOConnection());
        proc.SetProcedureName(AProcedure);
        return AStep(proc);
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}

int32_t TlkMeshvault::CanDeleteObject(const TskObjectKey& AObjectKey)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (AObjectKey.IsUndefinedKey())
        return MeshvaultCanDeleteUndefinedKey;
    return CallProcedure(QStringLiteral("CDO"), QStringLiteral("dbo.LKMV_CDO"), [&](TskMeshvaultADOStoredProc& AProc) {
        AddKey(AProc, "BB", "ID", AObjectKey);
        AddOutput(AProc, "RESULT", kvp::db::ftInteger, 0);
        AProc.ExecProc();
        return Output(AProc, "RESULT").value.toInt();
    });
}

int32_t TlkMeshvault::GetFileEditState(const TskObjectKey& AFileKey, uint8_t& AState)
{
    AState = 255;
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (AFileKey.IsUndefinedKey())
        return MeshvaultFileEditStateUndefinedKey;
    return CallProcedure(QStringLiteral("FES"), QStringLiteral("dbo.LKMV_FES"), [&](TskMeshvaultADOStoredProc& AProc) {
        AddKey(AProc, "BB", "ID", AFileKey);
        AddOutput(AProc, "FES", kvp::db::ftLargeint, qint64(0));
        AProc.ExecProc();
        AState = uint8_t(Output(AProc, "FES").value.toLongLong());
        return 1;
    });
}

int32_t TlkMeshvault::GetFileEditUser(const TskObjectKey& AFileKey, TskObjectKey& AUserKey)
{
    AUserKey = UndefinedObjectKey;
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (AFileKey.IsUndefinedKey())
        return MeshvaultFileEditUserUndefinedKey;
    return CallProcedure(QStringLiteral("FES"), QStringLiteral("dbo.LKMV_FEU"), [&](TskMeshvaultADOStoredProc& AProc) {
        AddKey(AProc, "BB", "ID", AFileKey);
        AddOutput(AProc, "EU_BB", kvp::db::ftInteger, -1);
        AddOutput(AProc, "EU_ID", kvp::db::ftLargeint, qint64(-1));
        AProc.ExecProc();
        const kvp::db::Parameter& birthbase = Output(AProc, "EU_BB");
        const kvp::db::Parameter& identifier = Output(AProc, "EU_ID");
        if (!birthbase.isNull() && !identifier.isNull())
            AUserKey = TskObjectKey::Create(birthbase.value.toInt(), identifier.value.toLongLong());
        return 1;
    });
}

int32_t TlkMeshvault::ForceUndoCheckOut(const TskObjectKey& AFileKey)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (AFileKey.IsUndefinedKey())
        return MeshvaultUndoCheckOutUndefinedKey;
    TskObjectPropertyValueDateTime now = UnsetObjectPropertyValueDateTime;
    const int32_t time = FConnection->CurrentDateTimeUTC(now);
    if (time != 1)
        return time;
    TskMeshvaultADOConnection* connection = FConnection->GetADOConnection();
    try {
        connection->beginTrans();
        const int32_t result =
            CallProcedure(QStringLiteral("F_UCF"), QStringLiteral("dbo.LKMV_F_UCF"), [&](TskMeshvaultADOStoredProc& AProc) {
                AddKey(AProc, "BB", "ID", AFileKey);
                AddKey(AProc, "UBB", "UID", CurrentAssociateKey());
                AddKey(AProc, "HOBB", "HOID", CurrentHomeOrganizationKey());
                AProc.CreateParameter(QStringLiteral("DAT"), kvp::db::ftInteger, kvp::db::pdInput, 0, now.Date);
                AProc.CreateParameter(QStringLiteral("TIM"), kvp::db::ftInteger, kvp::db::pdInput, 0, now.Time);
                AddOutput(AProc, "RESULT", kvp::db::ftInteger, 0);
                AProc.ExecProc();
                return Output(AProc, "RESULT").value.toInt();
            });
        result == 1 ? connection->commitTrans() : connection->RollbackTrans();
        return result;
    } catch (const std::exception& E) {
        connection->RollbackTrans();
        return HandleException(E, QStringLiteral("F_UCF"));
    }
}

int32_t TlkMeshvault::CanForceUndoCheckOut(const TskObjectKey& AFileKey, bool& ACan)
{
    ACan = false;
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (AFileKey.IsUndefinedKey())
        return MeshvaultUndoCheckOutUndefinedKey;
    const int32_t result =
        CallProcedure(QStringLiteral("F_CUF"), QStringLiteral("dbo.LKMV_F_CUF"), [&](TskMeshvaultADOStoredProc& AProc) {
            AddKey(AProc, "BB", "ID", AFileKey);
            AddKey(AProc, "UBB", "UID", CurrentAssociateKey());
            AddKey(AProc, "HOBB", "HOID", CurrentHomeOrganizationKey());
            AddOutput(AProc, "RESULT", kvp::db::ftInteger, 0);
            AProc.ExecProc();
            return Output(AProc, "RESULT").value.toInt();
        });
    ACan = result == 1;
    return result;
}

int32_t TlkMeshvault::GetHomeOrganizationMailDomain(QString& ADomain)
{
    return CallProcedure(QStringLiteral("GHOMD"), QStringLiteral("[dbo].[LKMV_GHOMD]"), [&](TskMeshvaultADOStoredProc& AProc) {
        AddKey(AProc, "HOBB", "HOID", CurrentHomeOrganizationKey());
        AddOutput(AProc, "MD", kvp::db::ftWideString, QString(), 450);
        AProc.ExecProc();
        ADomain = Output(AProc, "MD").value.toString();
        return 1;
    });
}

int32_t TlkMeshvault::GetHomeOrganizationMailServerProtocol(uint8_t& AProtocol)
{
    return CallProcedure(QStringLiteral("GHOMSP"), QStringLiteral("[dbo].[LKMV_GHOMSP]"), [&](TskMeshvaultADOStoredProc& AProc) {
        AddKey(AProc, "HOBB", "HOID", CurrentHomeOrganizationKey());
        AddOutput(AProc, "MSP", kvp::db::ftInteger, 0);
        AProc.ExecProc();
        AProtocol = uint8_t(Output(AProc, "MSP").value.toInt());
        return 1;
    });
}

int32_t TlkMeshvault::GetMailAddressKeyswithCreationRight(const TskObjectKey& AAppKey, const QString& ADomainName,
                                                          TskObjectKeys& AKeys)
{
    return CallProcedure(QStringLiteral("LKMV_GMAKCR"), QStringLiteral("[dbo].[LKMV_GMAKCR]"),
                         [&](TskMeshvaultADOStoredProc& AProc) {
                             AProc.CreateParameter(QStringLiteral("DOMNAM"), kvp::db::ftWideString, kvp::db::pdInput,
                                                   int32_t(ADomainName.size()) + 1, ADomainName);
                             AddKey(AProc, "UBB", "UID", CurrentAssociateKey());
                             AddKey(AProc, "ABB", "AID", AAppKey);
                             AKeys.clear();
                             ReadKeyRows(AProc, AKeys);
                             return 1;
                         });
}

int32_t TlkMeshvault::GetMultipleLinkedObjectKeys(const TskObjectKeys& AObjectKeys, int64_t APropertyKey,
                                                  TskObjectKeys& AKeys)
{
    return CallProcedure(QStringLiteral("GMCLO"), QStringLiteral("dbo.LKMV_GMCLO"), [&](TskMeshvaultADOStoredProc& AProc) {
        const QString keys = ObjectKeysToText(AObjectKeys);
        AProc.CreateParameter(QStringLiteral("OKEYS"), kvp::db::ftWideString, kvp::db::pdInput, int32_t(keys.size()) + 1,
                              keys);
        AProc.CreateParameter(QStringLiteral("OTPBB"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                              qint32(uint32_t(uint64_t(APropertyKey))));
        AProc.CreateParameter(QStringLiteral("OTPID"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                              qint32(uint32_t(uint64_t(APropertyKey) >> 32)));
        TskObjectKeys found;
        ReadKeyRows(AProc, found);
        AKeys = found;
        return 1;
    });
}

int32_t TlkMeshvault::IsObjectInUse(const TskObjectKey& AObjectKey)
{
    return CallProcedure(QStringLiteral("IOIU"), QStringLiteral("dbo.SKO_IIU"), [&](TskMeshvaultADOStoredProc& AProc) {
        AddKey(AProc, "OBB", "OID", AObjectKey);
        AddOutput(AProc, "InUse", kvp::db::ftInteger, 0);
        AProc.ExecProc();
        const kvp::db::Parameter& inUse = Output(AProc, "InUse");
        if (inUse.isNull())
            return MeshvaultObjectInUseCheckError;
        return inUse.value.toInt() > 0 ? MeshvaultObjectInUse : MeshvaultObjectNotInUse;
    });
}

int32_t TlkMeshvault::GetObjectsByLinkedObject1(TlkObjectLinkItems& AItems, const TskObjectKey& AObjectKey)
{
    return CallProcedure(QStringLiteral("GOBLO1"), QStringLiteral("dbo.LKMV_GOBLO1"), [&](TskMeshvaultADOStoredProc& AProc) {
        AddKey(AProc, "OBB", "OID", AObjectKey);
        AProc.Open();
        kvp::db::Dataset& rows = AProc.Dataset();
        AItems.clear();
        for (rows.first(); !rows.eof(); rows.next())
            AItems.append({TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                                rows.fieldByName(QStringLiteral("ID")).asLargeInt()),
                           TskObjectTypePropertyKey::Create(rows.fieldByName(QStringLiteral("OTPBB")).asInteger(),
                                                            rows.fieldByName(QStringLiteral("OTPID")).asInteger())});
        return 1;
    });
}

int32_t TlkMeshvault::GetJobResultByTriggerKey(const TskObjectKey& ATriggerKey, uint8_t& AResult)
{
    AResult = 255;
    return CallProcedure(QStringLiteral("GTJR"), QStringLiteral("dbo.LKMV_GTJR"), [&](TskMeshvaultADOStoredProc& AProc) {
        const QString key = OKeyToMeshvaultOKey(ATriggerKey);
        AProc.CreateParameter(QStringLiteral("TRIGGERKEYS"), kvp::db::ftWideString, kvp::db::pdInput,
                              int32_t(key.size()), key);
        AProc.Open();
        kvp::db::Dataset& rows = AProc.Dataset();
        if (rows.recordCount() > 0) {
            rows.first();
            const kvp::db::Field result = rows.fieldByName(QStringLiteral("RESULT"));
            if (!result.isNull())
                AResult = uint8_t(result.asInteger());
        }
        return 1;
    });
}

TskObjectKey TlkMeshvault::GetDocumentGenerationJobKey()
{
    const TskObjectKey cached = GetKey(FDocumentGenerationJobKey);
    if (!FConnection->LoggedIn() || !cached.IsUndefinedKey())
        return cached;
    CallProcedure(QStringLiteral("GDGJK1"), QStringLiteral("dbo.LKMV_GOKT"), [&](TskMeshvaultADOStoredProc& AProc) {
        AddKey(AProc, "BB", "ID", CurrentHomeOrganizationKey());
        AProc.CreateParameter(QStringLiteral("TAG"), kvp::db::ftInteger, kvp::db::pdInput, 0, 2);
        TskObjectKeys keys;
        ReadKeyRows(AProc, keys);
        if (keys.size() == 1)
            SetKey(FDocumentGenerationJobKey, keys.first());
        else if (keys.size() > 1)
            AddMessage(QStringLiteral("Document generation job key is ambiguous"), QStringLiteral("GDGJK2"));
        else
            AddMessage(QStringLiteral("Document generation job key is missing"), QStringLiteral("GDGJK3"));
        return 1;
    });
    return GetKey(FDocumentGenerationJobKey);
}

int32_t TlkMeshvault::OpenQueryDataset(const QString& ASite, const QString& AProcedure, TskMeshvaultADODataset* ADataset,
                                       bool AAsynchronous, const std::function<void(TskMeshvaultADODataset&)>& AParameters)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (!ADataset) {
        AddMessage(QStringLiteral("No DataSet supplied"), ASite);
        return 1;
    }
    try {
        PrepareProcedure(*ADataset, AProcedure);
        AParameters(*ADataset);
        if (AAsynchronous)
            ADataset->Command().openAsync();
        else
            ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}

int32_t TlkMeshvault::GetServantViews(const TskObjectKey& AAppKey, const TskObjectTypeKey& AObjectTypeKey,
                                      TskMeshvaultADODataset* ADataset, bool AAsynchronous)
{
    return OpenQueryDataset(QStringLiteral("GSV"), QStringLiteral("dbo.LKMV_GSV"), ADataset, AAsynchronous,
                            [&](TskMeshvaultADODataset& AProc) {
                                AddKey(AProc, "ABB", "AID", AAppKey);
                                AddKey(AProc, "UBB", "UID", FConnection->CurrentAssociateKey);
                                AddKey(AProc, "HOBB", "HOID", FConnection->HomeOrganizationKey);
                                AProc.CreateParameter(QStringLiteral("LANG"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                                                      FConnection->GetLanguage());
                                AProc.CreateParameter(QStringLiteral("FBLANG"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                                                      FConnection->GetFallbackLanguage());
                                AProc.CreateParameter(QStringLiteral("OTBB"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                                                      AObjectTypeKey.Birthbase);
                                AProc.CreateParameter(QStringLiteral("OTID"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                                                      AObjectTypeKey.Identifier);
                            });
}

int32_t TlkMeshvault::GetJobResultByTriggerKeys(const TskObjectKeys& ATriggerKeys, TskMeshvaultADODataset* ADataset,
                                                bool AAsynchronous)
{
    if (FConnection->LoggedIn() && ADataset && ATriggerKeys.isEmpty())
        return 1;
    return OpenQueryDataset(QStringLiteral("GTJR"), QStringLiteral("dbo.LKMV_GTJR"), ADataset, AAsynchronous,
                            [&](TskMeshvaultADODataset& AProc) {
                                const QString keys = TriggerKeysText(ATriggerKeys);
                                AProc.CreateParameter(QStringLiteral("TRIGGERKEYS"), kvp::db::ftWideString,
                                                      kvp::db::pdInput, int32_t(keys.size()), keys);
                            });
}

int32_t TlkMeshvault::GetActionExecutionByTriggerKeys(const TskObjectKeys& ATriggerKeys,
                                                      TskMeshvaultADODataset* ADataset, bool AAsynchronous)
{
    return OpenQueryDataset(QStringLiteral("GTJAED"), QStringLiteral("dbo.LKMV_GTJAED"), ADataset, AAsynchronous,
                            [&](TskMeshvaultADODataset& AProc) {
                                const QString keys = TriggerKeysText(ATriggerKeys);
                                AProc.CreateParameter(QStringLiteral("TRIGGERKEYS"), kvp::db::ftWideString,
                                                      kvp::db::pdInput, int32_t(keys.size()), keys);
                            });
}

// ---- deleting security groups and roles, security rebuilds

int32_t TlkMeshvault::DeleteSecurityGroupRoleData(const TskObjectKey& AKey)
{
    return CallProcedure(QStringLiteral("DSDGR"), QStringLiteral("dbo.LKMV_D_SGRD"), [&](TskMeshvaultADOStoredProc& AProc) {
        AddKey(AProc, "BB", "ID", AKey);
        AProc.ExecProc();
        return 1;
    });
}

int32_t TlkMeshvault::DeleteSecurityObject(IlkSecurityGroupObject& AObject, const TskObjectKey& AAssociateKey,
                                           const std::function<int32_t(IlkSecurityItemsMap&)>& AAsk,
                                           const std::function<int32_t()>& AController, const QString& ASite)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    IlkSecurityItemsMap* map = FSecurity ? FSecurity->ItemsMap() : nullptr;
    if (!map) {
        AddMessage(QStringLiteral("Security items map not available"), ASite);
        return MeshvaultMissingInput;
    }
    int32_t result = map->Read(UnsetObjectPropertyValueDateTime);
    if (result == 1)
        result = AAsk(*map);
    TskMeshvaultScript script;
    if (result == 1)
        result = AObject.PrepareDelete(AAssociateKey, script);
    if (result != 1)
        return result;
    TskMeshvaultADOConnection* connection = FConnection->GetADOConnection();
    const bool joined = connection->inTransaction();
    try {
        if (!joined)
            connection->beginTrans();
        const std::function<int32_t()> steps[] = {
            [&] { return DeleteSecurityGroupRoleData(AObject.GroupKey()); },
            [&] { return map->Read(UnsetObjectPropertyValueDateTime); },
            [&] { return script.Text().trimmed().isEmpty() ? 1 : ExecuteMeshvaultScript(FConnection.get(), script, 60); },
            AController,
        };
        for (const auto& step : steps)
            if ((result = step()) != 1)
                break;
        if (!joined)
            result == 1 ? connection->commitTrans() : connection->RollbackTrans();
        return result;
    } catch (const std::exception& E) {
        if (!joined)
            connection->RollbackTrans();
        return HandleException(E, ASite);
    }
}

int32_t TlkMeshvault::DeleteSecurityGroup(IlkSecurityGroupObject& AGroup, const TskObjectKey& AAssociateKey)
{
    const TskObjectKey key = AGroup.GroupKey();
    return DeleteSecurityObject(
        AGroup, AAssociateKey,
        [&key](IlkSecurityItemsMap& AMap) {
            TskObjectKeys users;
            return AMap.GetUserKeysForGroup(key, users);
        },
        [this, &key] {
            IlkSecurityDefinitionController* controller = SecurityDefinitionController.load();
            return controller ? controller->DeleteGroup(this, key) : 1;
        },
        QStringLiteral("DSG"));
}

int32_t TlkMeshvault::DeleteSecurityRole(IlkSecurityRoleObject& ARole, const TskObjectKey& AAssociateKey)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    const int32_t subrole = ARole.GroupKey().IsUndefinedKey() ? SecurityRoleNotUsedAsSubrole : ARole.IsUsedAsSubrole();
    if (subrole != SecurityRoleNotUsedAsSubrole)
        return subrole;
    const TskObjectKey key = ARole.GroupKey();
    return DeleteSecurityObject(
        ARole, AAssociateKey,
        [&key](IlkSecurityItemsMap& AMap) {
            TskObjectKeys domains, users;
            TskObjectTypeKeys types;
            int32_t result = AMap.GetDomainKeysForRole(key, domains);
            if (result == 1)
                result = AMap.GetUserKeysForRole(key, users);
            return result == 1 ? AMap.GetOTKeysForRole(key, types) : result;
        },
        [this, &key] {
            IlkSecurityDefinitionController* controller = SecurityDefinitionController.load();
            return controller ? controller->DeleteRole(this, key) : 1;
        },
        QStringLiteral("DSR"));
}

int32_t TlkMeshvault::RebuildSecurityDefinitions()
{
    IlkSecurityDefinitionController* controller = SecurityDefinitionController.load();
    return controller ? controller->Rebuild(this) : 1;
}

int32_t TlkMeshvault::RebuildAppSecurity(const TskObjectKey& AAppKey)
{
    if (!FAppSecurityBuilder)
        return 1;
    TskMeshvaultScript script;
    const int32_t result = FAppSecurityBuilder->ReBuildAppSecurity(AAppKey, script);
    if (result != 1 || script.isEmpty())
        return result;
    try {
        return ExecuteScript(FConnection.get(), script.Text(), 60);
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RAS"));
    }
}

int32_t TlkMeshvault::RegisterThread(const QString& AThreadName)
{
    return FConnection->RegisterThread(AThreadName);
}

void TlkMeshvault::UnRegisterThread()
{
    FConnection->UnRegisterThread();
}

int32_t TlkMeshvault::DeleteObject(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                                   const TskObjectKey& AAssociateKey, TskObjectKeys& AOutdatedKeys, bool ACheckSubObjects)
{
    return TlkObjectDeletion(this).DeleteObject(AObjectKey, AObjectTypeKey, AAssociateKey, AOutdatedKeys, ACheckSubObjects);
}

int32_t TlkMeshvault::MarkObjectAsDeleted(const TskObjectKey& AObjectKey)
{
    return TlkObjectDeletion(this).MarkObjectAsDeleted(AObjectKey);
}

int32_t TlkMeshvault::CurrentUserIsAdmin()
{
    return TlkObjectDeletion(this).CurrentUserIsAdmin();
}

int32_t TlkMeshvault::CurrentUserHasMeshvaultAdminCredentials()
{
    return TlkObjectDeletion(this).CurrentUserHasMeshvaultAdminCredentials();
}

void TlkMeshvault::DataChanged()
{
    if (OnDataChange)
        OnDataChange(this);
}

int32_t TlkMeshvault::ReadCurrentPersonKey(const QString& AUsername)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    SetKey(FCurrentPersonKey, UndefinedObjectKey);
    if (AUsername.toLower() == AdministrativeLoginName().toLower())
        return 1;
    try {
        TskMeshvaultADOStoredProc proc(FConnection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GP"));
        proc.CreateParameter(QStringLiteral("UN"), kvp::db::ftWideString, kvp::db::pdInput, 1024, AUsername);
        proc.CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, -1);
        proc.CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInputOutput, 0, qint64(-1));
        proc.ExecProc();
        SetKey(FCurrentPersonKey,
               TskObjectKey{proc.ParamByName(QStringLiteral("BB")).value.toInt(),
                            proc.ParamByName(QStringLiteral("ID")).value.toLongLong()});
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GCPFN"));
    }
}

// ---- helpers

QString TlkMeshvault::FormatObjectKey(const QString& ATemplate, const TskObjectKey& AKey)
{
    QString text = ATemplate;
    const qsizetype first = text.indexOf(QStringLiteral("%d"));
    if (first < 0)
        return text;
    text.replace(first, 2, QString::number(AKey.Birthbase));
    const qsizetype second = text.indexOf(QStringLiteral("%d"), first + QString::number(AKey.Birthbase).size());
    if (second >= 0)
        text.replace(second, 2, QString::number(AKey.Identifier));
    return text;
}

void TlkMeshvault::GetIndexViewNames(QStringList* AList, const TskObjectKey& AKey)
{
    if (!AList)
        return;
    AList->clear();
    for (const char* name : {"[IX_VIEW_O_%d_%d]", "[IX_VIEW_ST_%d_%d]", "[IX_VIEW_LT_%d_%d]", "[IX_VIEW_NDCME_%d_%d]",
                             "[IX_VIEW_OL_%d_%d]", "[IX_VIEW_OTL_%d_%d]", "[IX_VIEW_PF_%d_%d]"})
        AList->append(u'\'' + FormatObjectKey(QString::fromLatin1(name), AKey).replace(u'\'', QStringLiteral("''")) +
                      u'\'');
}

int32_t TlkMeshvault::IndexViewsExists(const TskObjectKey& AHomeOrganizationKey, bool& AExist)
{
    return TlkIndexViews(*this).IndexViewsExists(AHomeOrganizationKey, AExist);
}

int32_t TlkMeshvault::CreateIndexViews(const TskObjectKey& AHomeOrganizationKey)
{
    return TlkIndexViews(*this).CreateIndexViews(AHomeOrganizationKey);
}

int32_t TlkMeshvault::CreateWorldIndexViews() { return TlkIndexViews(*this).CreateWorldIndexViews(); }

int32_t TlkMeshvault::DefragmentAllIndexes() { return TlkIndexDefragmentation(*this).DefragmentAllIndexes(); }

int32_t TlkMeshvault::DefragmentIndex(const QString& AIndexName, const QString& AObjectName, bool ARebuild)
{
    return TlkIndexDefragmentation(*this).DefragmentIndex(AIndexName, AObjectName, ARebuild);
}

int32_t TlkMeshvault::GetIndexFragmentationDetails(TskMeshvaultADODataset* ADataset)
{
    return TlkIndexDefragmentation(*this).GetIndexFragmentationDetails(ADataset);
}

int32_t TlkMeshvault::NeedsDefragmentation(bool& ANeeds) { return TlkIndexDefragmentation(*this).NeedsDefragmentation(ANeeds); }

TlkMeshvaultFilterSession& TlkMeshvault::FilterSession()
{
    std::lock_guard<std::mutex> lock(FFilterSessionLock);
    if (!FFilterSession)
        FFilterSession = std::make_unique<TlkMeshvaultFilterSession>(this, &LookupAppSecurity);
    return *FFilterSession;
}

int32_t TlkMeshvault::CreateFilters()
{
    if (!FObjectTypeList)
        return MeshvaultNoObjectTypeList;
    return FUpkeep ? FUpkeep->CreateFilters() : 1;
}

// ---- texts

int32_t TlkMeshvault::ReadInterfaceTexts(const QList<int32_t>& ATextIDs)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    return FInterfaceTexts->Read(ATextIDs);
}

QList<TskTextKey> TlkMeshvault::SystemTextKeys()
{
    QList<TskTextKey> keys;
    for (const auto& [first, last] : SystemTextRanges)
        for (int32_t id = first; id <= last; ++id)
            keys.append(TskTextKey{0, id});
    return keys;
}

int32_t TlkMeshvault::ReadSystemTexts()
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    return FSystemTextList->Read(SystemTextKeys());
}

QString TlkMeshvault::InterfaceTexts(int32_t ATextID) const
{
    return FInterfaceTexts->TextOf(ATextID);
}

QString TlkMeshvault::SystemTexts(int64_t ATextKey) const
{
    const TskText* text = FSystemTextList->ItemsByTextKey(UnpackTextKey(ATextKey));
    return text ? text->Text() : QString::fromUtf16(MissingTextMarker);
}

int32_t TlkMeshvault::SystemTextLanguages(int64_t ATextKey) const
{
    const TskText* text = FSystemTextList->ItemsByTextKey(UnpackTextKey(ATextKey));
    return text ? text->Language() : -1;
}

void TlkMeshvault::PrepareProcedure(TskMeshvaultADODataset& ADataset, const QString& AProcedure)
{
    ADataset.Close();
    ADataset.SetConnection(FConnection->GetADOConnection());
    ADataset.Command().setCommandType(kvp::db::cmdStoredProc);
    ADataset.Command().setCommandText(AProcedure);
    ADataset.SetCommandTimeout(SessionReadTimeout);
    ADataset.ClearParameters();
}

int32_t TlkMeshvault::ReadLongText(const TskObjectKey& AObjectKey, int64_t APropertyKey, int64_t ADateTime,
                                   int32_t ALanguage, TskMeshvaultADODataset* ADataset)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (!ADataset) {
        AddMessage(QStringLiteral("No DataSet supplied"), QStringLiteral("RLT"));
        return 1;
    }
    try {
        using namespace kvp::db;
        const auto low = [](int64_t AValue) { return qint32(uint32_t(uint64_t(AValue))); };
        const auto high = [](int64_t AValue) { return qint32(uint32_t(uint64_t(AValue) >> 32)); };
        PrepareProcedure(*ADataset, QStringLiteral("dbo.LKMV_RLT"));
        ADataset->CreateParameter(QStringLiteral("BB"), ftInteger, pdInput, 0, AObjectKey.Birthbase);
        ADataset->CreateParameter(QStringLiteral("ID"), ftLargeint, pdInput, 0, qint64(AObjectKey.Identifier));
        ADataset->CreateParameter(QStringLiteral("OTPBB"), ftInteger, pdInput, 0, low(APropertyKey));
        ADataset->CreateParameter(QStringLiteral("OTPID"), ftLargeint, pdInput, 0, qint64(high(APropertyKey)));
        ADataset->CreateParameter(QStringLiteral("DAT"), ftInteger, pdInput, 0, low(ADateTime));
        ADataset->CreateParameter(QStringLiteral("TIM"), ftLargeint, pdInput, 0, qint64(high(ADateTime)));
        ADataset->CreateParameter(QStringLiteral("LANG"), ftInteger, pdInput, 0, ALanguage);
        ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RLT"));
    }
}

int32_t TlkMeshvault::GetObjectState(const TskObjectKey& AAppKey, const TskObjectKey& AObjectKey, uint8_t& AState)
{
    return FConnection->GetObjectState(AAppKey, AObjectKey, AState);
}

// ---- number units

uint8_t TlkMeshvault::NumberUnitType(int16_t AUnit) const
{
    return NumberUnitTypeOf(AUnit);
}

QString TlkMeshvault::NumberUnitName(int16_t AUnit) const
{
    const int32_t textID = NumberUnitNameTextID(AUnit);
    return textID < 0 ? QString::fromUtf16(MissingTextMarker) : SystemTexts(PackTextKey({0, textID}));
}

QString TlkMeshvault::NumberUnitSymbol(int16_t AUnit) const
{
    const TlkNumberUnit* unit = FindNumberUnit(AUnit);
    return QString::fromUtf16(unit ? unit->Symbol : MissingTextMarker);
}

QString TlkMeshvault::NumberUnitISOCode(int16_t AUnit) const
{
    const TlkNumberUnit* unit = FindNumberUnit(AUnit);
    return QString::fromUtf16(unit && *unit->ISOCode ? unit->ISOCode : MissingTextMarker);
}

QString TlkMeshvault::NumberUnitTypeName(uint8_t AUnitType) const
{
    const TlkNumberUnitTypeInfo* info = NumberUnitTypeInfo(AUnitType);
    return info ? SystemTexts(PackTextKey({0, info->TypeTextID})) : QString::fromUtf16(MissingTextMarker);
}

QString TlkMeshvault::NumberUnitTypeName(int16_t AUnit) const
{
    return NumberUnitTypeName(NumberUnitType(AUnit));
}

QImage TlkMeshvault::NumberUnitTypeGlyph(uint8_t AUnitType) const
{
    try {
        const TlkNumberUnitTypeInfo* info = NumberUnitTypeInfo(AUnitType);
        TskText* text = info ? FSystemTextList->ItemsByTextKey({0, info->TypeTextID}) : nullptr;
        return text ? text->Icon(16) : QImage();
    } catch (const std::exception&) {
        return QImage();
    }
}

QImage TlkMeshvault::NumberUnitTypeGlyph(int16_t AUnit) const
{
    return NumberUnitTypeGlyph(NumberUnitType(AUnit));
}

int32_t TlkMeshvault::NumberUnitConversion(int16_t ASourceUnit, double AValue, int16_t ATargetUnit,
                                           double& AConverted)
{
    const TlkNumberUnitConversionResult result = ConvertNumberUnit(ASourceUnit, AValue, ATargetUnit);
    for (const TlkNumberUnitConversionResult::Message& message : result.Messages)
        AddMessage(message.Text, message.Site);
    AConverted = result.Value;
    return result.Code;
}

// ---- users, associates and administrative checks

namespace {

// Built-in definitions the user questions filter on.
constexpr TskObjectTypeKey PersonTypeKey{0, 0, 1};
constexpr TskObjectTypeKey AssociateTypeKey{0, 0, 6};
constexpr TskObjectTypePropertyKey UserNamePropertyKey{0, 13};
constexpr TskObjectTypePropertyKey LoginEnabledPropertyKey{0, 212};
constexpr int32_t EqualityOperator = 8;

}  // namespace

int32_t TlkMeshvault::RunFilter(const TlkInternalFilter& AFilter,
                                const std::function<int32_t(TskMeshvaultADODataset&, const QList<uint8_t>&)>& AUse)
{
    if (!FFilterExecutor) {
        AddMessage(QStringLiteral("No filter service"), QStringLiteral("FLT"));
        return MeshvaultMissingInput;
    }
    try {
        TskMeshvaultADODataset dataset;
        QList<uint8_t> kinds;
        QStringList messages;
        const int32_t result = FFilterExecutor->Execute(AFilter, dataset, kinds, messages);
        for (const QString& message : messages)
            FInternalMessageList.append(message);
        return result == 1 ? AUse(dataset, kinds) : result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("FLT"));
    }
}

int32_t TlkMeshvault::IsUsernameInUse(const QString& AName, bool& AInUse)
{
    AInUse = false;
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (AName.toLower() == AdministrativeLoginName().toLower()) {
        AInUse = true;
        return 1;
    }
    TlkInternalFilter filter;
    filter.ObjectType = PersonTypeKey;
    filter.Rule = {UserNamePropertyKey, 0, 0, AName, std::nullopt};
    return RunFilter(filter, [&AInUse](TskMeshvaultADODataset& ADataset, const QList<uint8_t>&) {
        AInUse = ADataset.Active() && ADataset.Dataset().recordCount() > 0;
        return 1;
    });
}

int32_t TlkMeshvault::GetUsernameHolders(const QString& AName, TskObjectKeys& AKeys)
{
    TlkInternalFilter filter;
    filter.ObjectType = PersonTypeKey;
    filter.IgnoreSecurity = true;
    filter.IgnoreObjectState = true;
    filter.Rule = {UserNamePropertyKey, 0, 0, AName, std::nullopt};
    return GetFilterKeys(filter, AKeys);
}

int32_t TlkMeshvault::GetFilterKeys(const TlkInternalFilter& AFilter, TskObjectKeys& AKeys)
{
    AKeys.clear();
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    return RunFilter(AFilter, [&AKeys](TskMeshvaultADODataset& ADataset, const QList<uint8_t>& AKinds) {
        kvp::db::Dataset& rows = ADataset.Dataset();
        const qsizetype keyColumn = AKinds.indexOf(FilterColumnKey);
        if (!ADataset.Active() || keyColumn < 0 || keyColumn >= rows.fieldCount())
            return 1;
        for (rows.first(); !rows.eof(); rows.next())
            AKeys.append(MeshvaultOKeyToOKey(rows.value(int(keyColumn)).toString()));
        return 1;
    });
}

int32_t TlkMeshvault::GetLoginEnabledEmployees(TskObjectKeys& AKeys)
{
    const TskObjectKey organization = CurrentHomeOrganizationKey();
    if (organization.IsUndefinedKey() || MatchKeys(organization, WorldHOKey())) {
        AddMessage(QStringLiteral("Home organization not available"), QStringLiteral("GLEE0"));
        return MeshvaultHomeOrganizationNotAvailable;
    }
    TlkInternalFilter filter;
    filter.ObjectType = AssociateTypeKey;
    filter.FilterType = 0;
    filter.ResultsSortOrder = 1;
    filter.Fields = {LoginEnabledPropertyKey};
    filter.Rule = {LoginEnabledPropertyKey, EqualityOperator, 0, std::nullopt, 1.0};
    filter.IgnoreSecurity = true;
    return RunFilter(filter, [this, &AKeys](TskMeshvaultADODataset& ADataset, const QList<uint8_t>&) {
        AKeys.clear();
        if (!ADataset.Active()) {
            AddMessage(QStringLiteral("DataSet is inactive"), QStringLiteral("GLEE1"));
            return MeshvaultDataSetInactive;
        }
        kvp::db::Dataset& rows = ADataset.Dataset();
        const auto keyField = rows.findField(QStringLiteral("KEY"));
        if (!keyField) {
            AddMessage(QStringLiteral("KEY field not found"), QStringLiteral("GLEE2"));
            return MeshvaultKeyFieldNotFound;
        }
        for (rows.first(); !rows.eof(); rows.next())
            AKeys.append(MeshvaultOKeyToOKey(rows.fieldByName(QStringLiteral("KEY")).asString()));
        return 1;
    });
}

TskObjectKey TlkMeshvault::GetKSSAssociateKey()
{
    if (!GetKey(FKSSAssociateKey).IsUndefinedKey())
        return GetKey(FKSSAssociateKey);
    TlkInternalFilter filter;
    filter.ObjectType = AssociateTypeKey;
    filter.IgnoreSecurity = true;
    filter.IgnoreObjectState = true;
    filter.ResultsSortOrder = 1;
    filter.Fields = {UserNamePropertyKey};
    filter.Rule = {UserNamePropertyKey, EqualityOperator, 0, QString::fromUtf16(KSSAssociateUserName), std::nullopt};
    RunFilter(filter, [this](TskMeshvaultADODataset& ADataset, const QList<uint8_t>& AKinds) {
        kvp::db::Dataset& rows = ADataset.Dataset();
        if (!ADataset.Active() || rows.recordCount() < 1 || rows.fieldCount() < 1)
            return 1;
        rows.first();
        const qsizetype keyColumn = AKinds.indexOf(FilterColumnKey);
        if (keyColumn < 0 || keyColumn >= rows.fieldCount())
            return 1;
        const QVariant value = rows.value(int(keyColumn));
        if (!value.isNull() && !value.toString().isEmpty())
            SetKey(FKSSAssociateKey, MeshvaultOKeyToOKey(value.toString()));
        return 1;
    });
    // Any failure counts as not found: the next call searches again.
    return GetKey(FKSSAssociateKey);
}

bool TlkMeshvault::IsSystemUser(const TskObjectKey& AKey)
{
    if (MatchKeys(AKey, SystemUserKey))
        return true;
    // Without a system-service associate no key is one, the undefined key neither.
    const TskObjectKey serviceAssociate = GetKSSAssociateKey();
    return !serviceAssociate.IsUndefinedKey() && MatchKeys(AKey, serviceAssociate);
}

bool TlkMeshvault::IsThirdPartyLogin() const
{
    return !MatchKeys(CurrentHomeOrganizationKey(), CurrentAssociateEmployerKey());
}

bool TlkMeshvault::IsAdminApp() const
{
    const int32_t id = FConnection->GetApplicationID();
    return id == 2 || id == 3;
}

bool TlkMeshvault::IsServiceApp() const
{
    const int32_t id = FConnection->GetApplicationID();
    return id >= 4 && id <= 7;
}

int32_t TlkMeshvault::SQLUserIsServerRoleMember(const QString& AName, const QString& ARoleName)
{
    return FConnection->SQLUserIsServerRoleMember(AName, ARoleName);
}

int32_t TlkMeshvault::AssociateIsAdmin(const TskObjectKey& AAssociateKey, const TskObjectKey& AHomeOrganizationKey)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc proc(FConnection->GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_AIA"));
        proc.CreateParameter(QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, AAssociateKey.Birthbase);
        proc.CreateParameter(QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                             qint64(AAssociateKey.Identifier));
        proc.CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                             AHomeOrganizationKey.Birthbase);
        proc.CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                             qint64(AHomeOrganizationKey.Identifier));
        proc.Open();
        kvp::db::Dataset& rows = proc.Dataset();
        if (rows.recordCount() < 1)
            return MeshvaultUserIsNotAdmin;
        rows.first();
        return rows.fieldByName(QStringLiteral("ISADMIN")).asInteger() == 1 ? 1 : MeshvaultUserIsNotAdmin;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("AIA"));
    }
}

int32_t TlkMeshvault::UserHasMeshvaultAdminCredentials(const QString& AName, const TskObjectKey& AAssociateKey,
                                                       const TskObjectKey& AHomeOrganizationKey)
{
    const std::function<int32_t()> checks[] = {
        [&] { return AssociateIsAdmin(AAssociateKey, AHomeOrganizationKey); },
        [&] { return FConnection->SQLUserIsMeshvaultRoleMember(AName, QStringLiteral("MeshvaultAdmin")); },
        [&] { return FConnection->SQLUserIsMeshvaultRoleMember(AName, QStringLiteral("MeshvaultUser")); },
        [&] { return FConnection->SQLUserIsServerRoleMember(AName, QStringLiteral("securityadmin")); },
    };
    for (const auto& check : checks) {
        const int32_t result = check();
        if (result != 1)
            return result;
    }
    return 1;
}

int32_t TlkMeshvault::OpenUserList(const QString& ASiteCode, const QString& AProcedure, const QString& AName,
                                   TskMeshvaultADODataset* ADataset, bool AAsynchronous)
{
    if (!FConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (!ADataset) {
        AddMessage(QStringLiteral("No DataSet supplied"), ASiteCode);
        return 1;
    }
    try {
        PrepareProcedure(*ADataset, AProcedure);
        if (!AName.isNull())
            ADataset->CreateParameter(QStringLiteral("USR"), kvp::db::ftWideString, kvp::db::pdInput, 255, AName);
        if (AAsynchronous)
            ADataset->Command().openAsync();
        else
            ADataset->Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, ASiteCode);
    }
}

int32_t TlkMeshvault::GetKovalinUsersLoginStatus(TskMeshvaultADODataset* ADataset, bool AAsynchronous)
{
    return OpenUserList(QStringLiteral("GKLAU"), QStringLiteral("dbo.LKMV_GKLAU"), QString(), ADataset,
                        AAsynchronous);
}

int32_t TlkMeshvault::GetAssociatesByUserID(const QString& AName, TskMeshvaultADODataset* ADataset,
                                            bool AAsynchronous)
{
    return OpenUserList(QStringLiteral("GAU"), QStringLiteral("dbo.LKMV_GAUN"), AName.isNull() ? QStringLiteral("") : AName,
                        ADataset, AAsynchronous);
}
