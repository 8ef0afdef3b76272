#include "MLK_Meshvault.h"

#include "MLK_Globals.h"
#include "MLK_MeshvaultStatistics.h"
#include "MLK_NumberUnits.h"
#include "MLK_Profiler.h"

#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultDatasets.h"

#include "Settings.h"

#include <array>

std::atomic<int32_t> OutdatedLevel{1};
std::atomic<bool> JoinHintsOn{true};

namespace {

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
    FProfiler = std::make_unique<TlkProfiler>(true, FProperties.ApplicationFolders.DebugFilesFolder);
    FObjectTypeList = std::make_unique<TlkObjectTypeList>(this, connection);
    FPropertyTypeList = std::make_unique<TlkObjectTypePropertyTypeList>(this, FObjectTypeList.get(), connection);
    FWriteQueues = std::make_unique<TlkObjectWriteQueueList>(connection);
    FViewedObjectsQueue = std::make_unique<TlkSessionList>(connection, QStringLiteral("SK_BO"));
    FFilters = std::make_unique<TlkSessionList>(connection, QStringLiteral("LK_FC"));
    FViews = std::make_unique<TlkSessionList>(connection, QStringLiteral("LK_VCL"));
    FLanguages = std::make_unique<TlkSessionList>(connection, QStringLiteral("LK_LCL"));
    FInterfaceTexts = std::make_unique<TskInterfaceTextTranslationList>(connection);
    FSystemTextList = std::make_unique<TskTextList>(connection, WorldHOKey());
    FStatistics = std::make_unique<TlkMeshvaultStatistics>(connection);
    MeshvaultErrorLog = new TskMeshvaultErrorLog(FObjectTypeList.get(), connection);
    SetMergeJoinOn(true);
    ReadSessionSettings();
    FCache = std::make_unique<TskMeshvaultCache>(connection);
}

TlkMeshvault::~TlkMeshvault()
{
    // The error log names types through the object-type list: it goes first. The connection
    // is freed last of all, by its owner base, after every member that still uses it.
    delete MeshvaultErrorLog.exchange(nullptr);
    FObjectTypeList.reset();
    FPropertyTypeList.reset();
    FWriteQueues.reset();
    FViewedObjectsQueue.reset();
    FFilters.reset();
    FLanguages.reset();
    FSystemTextList.reset();
    FInterfaceTexts.reset();
    FViews.reset();
    FStatistics.reset();
    FCache.reset();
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
    int32_t result = FConnection->Login(AServerName, ADatabase, AUsername, APassword);
    if (result != 1) {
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
    FViews->Clear();
    FLanguages->Clear();
    SetKey(FCurrentHomeOrganizationKey, WorldHOKey());
    SetKey(FCurrentAssociateKey, UndefinedObjectKey);
    SetKey(FCurrentAssociateEmployerKey, UndefinedObjectKey);
    FConnection->HomeOrganizationKey = WorldHOKey();
    FConnection->CurrentAssociateKey = UndefinedObjectKey;
    FConnection->CurrentAssociateEmployerKey = UndefinedObjectKey;
    FConnection->HomeOrganizationLanguages.clear();
    FConnection->HomeOrganizationFallbackLanguages.clear();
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

int32_t TlkMeshvault::RegisterThread(const QString& AThreadName)
{
    return FConnection->RegisterThread(AThreadName);
}

void TlkMeshvault::UnRegisterThread()
{
    FConnection->UnRegisterThread();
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

int32_t TlkMeshvault::CreateFilters()
{
    // The filters of the object types come with the filter subsystem; the list is what is
    // required here.
    return FObjectTypeList ? 1 : MeshvaultNoObjectTypeList;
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
        ADataset->Close();
        ADataset->SetConnection(FConnection->GetADOConnection());
        ADataset->Command().setCommandType(cmdStoredProc);
        ADataset->Command().setCommandText(QStringLiteral("dbo.LKMV_RLT"));
        ADataset->SetCommandTimeout(180);
        ADataset->ClearParameters();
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
