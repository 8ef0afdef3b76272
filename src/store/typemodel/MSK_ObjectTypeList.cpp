#include "MSK_ObjectTypeList.h"

#include "MSK_DefinitionChangeLog.h"
#include "MSK_DefinitionQueries.h"
#include "MSK_TuneIRFilterSQLObjectAction.h"

#include "MSK_MeshvaultConnection.h"

namespace {

bool KeysEqual(const TskObjectTypeKey& A, const TskObjectTypeKey& B)
{
    return A.Typ == B.Typ && A.Birthbase == B.Birthbase && A.Identifier == B.Identifier;
}

bool IsSharedKey(const TskObjectKey& AKey)
{
    return AKey.Birthbase == 0 && AKey.Identifier == 0;
}

// The highest birthbase of the shared definitions: types above it that another owner holds
// leave the model with their home organization.
constexpr int32_t SharedBirthbaseLimit = 999999;

// Restricts a definition data set to one key pair, with filtering on.
void FilterByKey(kvp::db::Dataset& ADataSet, const QString& APrefix, int32_t ABirthbase, int32_t AIdentifier)
{
    ADataSet.setFilter(KeyFilter(APrefix + QStringLiteral("_BB"), ABirthbase, APrefix + QStringLiteral("_ID"), AIdentifier));
    ADataSet.setFiltered(true);
}

}  // namespace

TskObjectTypeList::TskObjectTypeList(TskMeshvaultConnection* AMeshvaultConnection, TskMeshvaultCache* ACache)
    : TdbBaseList(AMeshvaultConnection),
      FOTPDependencyTreeHandler(std::make_unique<TskOTPDependencyTreeHandler>(AMeshvaultConnection, this)),
      FChangeHandler(std::make_unique<TskObjectTypeListChangeHandler>(AMeshvaultConnection, this)),
      FVersion(std::make_unique<TskObjectTypeListVersion>(AMeshvaultConnection)),
      FCache(ACache)
{
}

TskObjectTypeList::~TskObjectTypeList()
{
    FOTPDependencyTreeHandler.reset();
    FChangeHandler.reset();
    FVersion.reset();
    FObjectTypeDataSets.reset();
    TskObjectTypeList::Clear();
}

void TskObjectTypeList::Clear()
{
    std::lock_guard lock(FModelLock);
    TdbBaseList::Clear();
    FAllDefinitionsLoaded = false;
}

std::unique_ptr<TskObjectTypeProperty> TskObjectTypeList::CreateObjectTypeProperty(const QUuid& AParentObjectTypeGuid)
{
    return std::make_unique<TskObjectTypeProperty>(MeshvaultConnection(), this, AParentObjectTypeGuid);
}

std::unique_ptr<TskObjectType> TskObjectTypeList::CreateNewObjectType()
{
    return std::make_unique<TskObjectType>(MeshvaultConnection(), this);
}

std::unique_ptr<TskObjectType> TskObjectTypeList::CreateObjectTypeFromKey(const TskObjectTypeKey& AKey)
{
    return std::make_unique<TskObjectType>(MeshvaultConnection(), this, AKey);
}

bool TskObjectTypeList::InstantiatesOnDemand() const
{
    return FCache && FCache->InstantiateDefinitionsOnDemand();
}

void TskObjectTypeList::AppendMessagesOf(const TKernObject& AObject)
{
    QStringList messages;
    AObject.GetMessageList(messages);
    FInternalMessageList.append(messages);
}

int32_t TskObjectTypeList::ForEachType(const std::function<int32_t(TskObjectType&)>& AStep)
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        if (TskObjectType* type = ItemsByIndex(i))
            result = AStep(*type);
    return result;
}

// ---------------------------------------------------------------------------------------
// Lookups

TskObjectType* TskObjectTypeList::ItemsByIndex(int32_t Index) const
{
    auto* type = static_cast<TskObjectType*>(Items(Index));
    return type->HasCopies() ? type->LastCopy() : type;
}

TskObjectType* TskObjectTypeList::FindByKey(const TskObjectTypeKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (KeysEqual(ItemsByIndex(i)->Key(), AKey))
            return ItemsByIndex(i);
    return nullptr;
}

TskObjectType* TskObjectTypeList::ItemsByGuid(const QUuid& AGuid) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->Guid() == AGuid)
            return ItemsByIndex(i);
    return nullptr;
}

TskObjectType* TskObjectTypeList::GetOriginalObjectType(const QUuid& AObjectTypeGuid) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        auto* type = static_cast<TskObjectType*>(Items(i));
        if (type->Guid() == AObjectTypeGuid)
            return type;
    }
    return nullptr;
}

TskObjectType* TskObjectTypeList::ItemsByKey(const TskObjectTypeKey& AKey)
{
    std::lock_guard lock(FModelLock);
    TskObjectType* found = FindByKey(AKey);
    if (!InstantiatesOnDemand() || !FObjectTypeDataSets)
        return found;
    if (!found)
        return AKey.IsUndefinedKey() ? nullptr : InstantiateOnDemand(AKey);
    // A type first read before home-organization data was there is read again once it is.
    const bool homeData = FObjectTypeDataSets->FHODataRead;
    const bool personLike = found->Class() == 1 || KeysEqual(found->Key(), TskObjectTypeKey::Create(0, 0, 1));
    if (homeData && !found->HOPropertiesSynced() && personLike &&
        !IsSharedKey(MeshvaultConnection()->HomeOrganizationKey)) {
        FilterByKey(FObjectTypeDataSets->ObjectTypes.Dataset(), QStringLiteral("OT"), found->BB, found->ID);
        if (ReadTypeOnDemand(*found) != 1)
            found->SetHOPropertiesSynced(false);
    }
    return found;
}

TskObjectType* TskObjectTypeList::InstantiateOnDemand(const TskObjectTypeKey& AKey)
{
    kvp::db::Dataset& types = FObjectTypeDataSets->ObjectTypes.Dataset();
    if (!FObjectTypeDataSets->ObjectTypes.Active())
        return nullptr;
    FilterByKey(types, QStringLiteral("OT"), AKey.Birthbase, AKey.Identifier);
    if (types.recordCount() == 0)
        return nullptr;
    std::unique_ptr<TskObjectType> type = CreateNewObjectType();
    type->SetKey(TskObjectTypeKey::Create(ObjectTypeKindNormal, AKey.Birthbase, AKey.Identifier));
    // A type whose read fails is not handed out half read: the next lookup tries again.
    if (ReadTypeOnDemand(*type) != 1) {
        AppendMessagesOf(*type);
        return nullptr;
    }
    TskObjectType* added = type.release();
    Add(added);
    return added;
}

int32_t TskObjectTypeList::ReadTypeOnDemand(TskObjectType& AType)
{
    TdbObjectTypeDataSets& sets = *FObjectTypeDataSets;
    AType.SetHOPropertiesSynced(sets.FHODataRead);
    TskObjectTypePropertyList* properties = AType.Properties();
    const std::function<int32_t()> steps[] = {
        [&] { return AType.ReadFromDataSets(sets); },
        // A virtual type shows its normal type's properties, which that type reads.
        [&] { return AType.IsVirtual() ? 1 : properties->ReadFromDataSets(sets); },
        [&] { AType.UpdateIncludedProperties(); return 1; },
        [&] { return properties->ReadResourceConnectorsFromDataSets(sets); },
        [&] { return properties->ReadRuleGroupsFromDataSets(sets); },
        [&] { return AType.IRFilterList()->ReadFromDataSets(sets); },
        [&] { return AType.GeneratedValueSetList()->ReadFromDataSets(sets); },
        [&] { return AType.Options()->ReadFromDataSets(sets); },
        [&] { return AType.Positions()->ReadFromDataSets(sets); },
        [&] { return properties->ReadObjectTypePropertyTypeGeneratedValuesFromDataSets(sets); },
        [&] { return AType.ConditionList()->ReadFromDataSets(sets); },
        [&] { return AType.ExportModels()->ReadFromDataSets(sets); },
        [&] { return AType.ReadObjectMatchingRulesFromDataSets(sets); },
    };
    int32_t result = 1;
    try {
        for (const auto& step : steps) {
            result = step();
            if (result != 1)
                break;
        }
    } catch (const std::exception& E) {
        result = AType.HandleException(E, QStringLiteral("RFD1"));
    }
    return result;
}

TskObjectTypeKey TskObjectTypeList::GetObjectTypeKey(const TskObjectTypePropertyKey& AOTPKey)
{
    std::lock_guard lock(FModelLock);
    if (!FObjectTypeDataSets || !FObjectTypeDataSets->ObjectTypeProperties.Active())
        return UndefinedObjectTypeKey;
    TskObjectTypeKey key = UndefinedObjectTypeKey;
    WithFilteredDataSet(FObjectTypeDataSets->ObjectTypeProperties,
                        KeyFilter(QStringLiteral("OTP_BB"), AOTPKey.Birthbase, QStringLiteral("OTP_ID"), AOTPKey.Identifier),
                        [&](bool AHasRow) {
                            if (AHasRow) {
                                const TdbRowReader R(FObjectTypeDataSets->ObjectTypeProperties.Dataset());
                                key = TskObjectTypeKey::Create(ObjectTypeKindNormal, R.Integer(QStringLiteral("OTP_OTBB")),
                                                               R.Integer(QStringLiteral("OTP_OTID")));
                            }
                            return 1;
                        });
    return key;
}

// ---------------------------------------------------------------------------------------
// Loading

void TskObjectTypeList::DiscardUnsavedTypes()
{
    for (int32_t i = Count() - 1; i >= 0; --i) {
        auto* type = static_cast<TskObjectType*>(Items(i));
        if (TskObjectTypePropertyList* properties = type->IsVirtual() ? nullptr : type->Properties())
            properties->RemoveNewProperties();
        if (type->RecordState() == drsNew)
            TdbBaseList::Delete(type, true);
    }
}

int32_t TskObjectTypeList::Read()
{
    std::lock_guard lock(FModelLock);
    try {
        DiscardUnsavedTypes();
        FObjectTypeDataSets = std::make_unique<TdbObjectTypeDataSets>(MeshvaultConnection());
        int32_t result = FVersion->Read();
        if (result == 1)
            result = FCache ? FCache->ReadObjectTypeDataSets(*FObjectTypeDataSets)
                            : FObjectTypeDataSets->Open(AllObjectTypeDataSetKinds);
        if (result == 1 && InstantiatesOnDemand()) {
            for (int32_t i = 0; i < Count(); ++i)
                ItemsByKey(ItemsByIndex(i)->Key());
            return result;
        }
        if (result == 1)
            result = ReadAll();
        if (result != 1)
            AppendMessagesOf(*FObjectTypeDataSets);
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R"));
    }
}

int32_t TskObjectTypeList::ReadAll()
{
    TdbObjectTypeDataSets& sets = *FObjectTypeDataSets;
    const auto properties = [](TskObjectType& T) { return T.Properties(); };
    const std::function<int32_t()> steps[] = {
        [&] { return ReadObjectTypes(false); },
        [&] {
            return ForEachType([&](TskObjectType& T) { return T.IsVirtual() ? 1 : properties(T)->ReadFromDataSets(sets); });
        },
        [&] { return ForEachType([&](TskObjectType& T) { T.UpdateIncludedProperties(); return 1; }); },
        [&] {
            return ForEachType([&](TskObjectType& T) {
                const int32_t result = properties(T)->ReadRuleGroupsFromDataSets(sets);
                return result == 1 ? properties(T)->ReadResourceConnectorsFromDataSets(sets) : result;
            });
        },
        [&] { return ForEachType([&](TskObjectType& T) { return T.IRFilterList()->ReadFromDataSets(sets); }); },
        [&] { return ForEachType([&](TskObjectType& T) { return T.GeneratedValueSetList()->ReadFromDataSets(sets); }); },
        [&] { return ForEachType([&](TskObjectType& T) { return T.Options()->ReadFromDataSets(sets); }); },
        [&] { return ForEachType([&](TskObjectType& T) { return T.Positions()->ReadFromDataSets(sets); }); },
        [&] {
            return ForEachType(
                [&](TskObjectType& T) { return properties(T)->ReadObjectTypePropertyTypeGeneratedValuesFromDataSets(sets); });
        },
        [&] { return ForEachType([&](TskObjectType& T) { return T.ConditionList()->ReadFromDataSets(sets); }); },
        [&] { return ForEachType([&](TskObjectType& T) { return T.ExportModels()->ReadFromDataSets(sets); }); },
        [&] { return ReadObjectMatchingRulesFromDataSets(sets); },
        [&] { return ReadObjectTypes(true); },
        [&] { return ReadFixedValues(); },
    };
    int32_t result = 1;
    for (const auto& step : steps) {
        result = step();
        if (result != 1)
            break;
    }
    return result;
}

int32_t TskObjectTypeList::ReadObjectType(const TskObjectTypeKey& AKey, const TskObjectTypeKey& ANormalKey)
{
    if (TskObjectType* existing = FindByKey(AKey)) {
        const int32_t result = existing->ReadFromDataSets(*FObjectTypeDataSets);
        if (result != 1)
            AppendMessagesOf(*existing);
        return result;
    }
    std::unique_ptr<TskObjectType> type =
        AKey.Typ == ObjectTypeKindVirtual ? CreateObjectTypeFromKey(ANormalKey) : CreateNewObjectType();
    const int32_t result = type->ReadFromDataSets(*FObjectTypeDataSets);
    if (result != 1) {
        AppendMessagesOf(*type);
        return result;
    }
    Add(type.release());
    return 1;
}

int32_t TskObjectTypeList::ReadObjectTypes(bool AVirtual)
{
    TskMeshvaultADOStoredProc& source = AVirtual ? FObjectTypeDataSets->VirtualObjectTypes : FObjectTypeDataSets->ObjectTypes;
    if (!source.Active())
        return 1;
    try {
        kvp::db::Dataset& rows = source.Dataset();
        rows.setFiltered(false);
        int32_t result = 1;
        for (rows.first(); result == 1 && rows.hasCurrentRecord() && !rows.eof(); rows.next()) {
            const TdbRowReader R(rows);
            const QString prefix = AVirtual ? QStringLiteral("VOT_") : QStringLiteral("OT_");
            const TskObjectTypeKey key = TskObjectTypeKey::Create(AVirtual ? ObjectTypeKindVirtual : ObjectTypeKindNormal,
                                                                  R.Integer(prefix + QStringLiteral("BB")), R.Integer(prefix + QStringLiteral("ID")));
            const TskObjectTypeKey normal =
                AVirtual ? TskObjectTypeKey::Create(ObjectTypeKindNormal, R.Integer(QStringLiteral("VOT_OTBB")),
                                                    R.Integer(QStringLiteral("VOT_OTID")))
                         : key;
            result = ReadObjectType(key, normal);
        }
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("AOTFDS"));
    }
}

int32_t TskObjectTypeList::ReadFixedValues()
{
    TskMeshvaultADOStoredProc& source = FObjectTypeDataSets->VirtualObjectTypePropertyValues;
    if (!source.Active())
        return 1;
    kvp::db::Dataset& rows = source.Dataset();
    int32_t result = 1;
    for (rows.first(); result == 1 && rows.hasCurrentRecord() && !rows.eof(); rows.next()) {
        const TdbRowReader R(rows);
        TskObjectType* type = FindByKey(TskObjectTypeKey::Create(
            ObjectTypeKindVirtual, R.Integer(QStringLiteral("VOTPV_VOTBB")), R.Integer(QStringLiteral("VOTPV_VOTID"))));
        if (type && type->PropertyValues())
            result = type->PropertyValues()->ReadValueFromDataSets(*FObjectTypeDataSets);
    }
    return result;
}

void TskObjectTypeList::CheckAllDefinitionsLoaded(const TskProgressProcedure& AProgressProcedure)
{
    std::lock_guard lock(FModelLock);
    if (FAllDefinitionsLoaded || !FObjectTypeDataSets || !FObjectTypeDataSets->ObjectTypes.Active())
        return;
    // Every row: the empty filter lets all of them through.
    TskObjectTypeKeys keys;
    WithFilteredDataSet(FObjectTypeDataSets->ObjectTypes, QString(), [&](bool) {
        kvp::db::Dataset& rows = FObjectTypeDataSets->ObjectTypes.Dataset();
        keys.reserve(rows.recordCount());
        for (; !rows.eof(); rows.next()) {
            const TdbRowReader R(rows);
            keys.append(TskObjectTypeKey::Create(ObjectTypeKindNormal, R.Integer(QStringLiteral("OT_BB")),
                                                 R.Integer(QStringLiteral("OT_ID"))));
        }
        return 1;
    });
    CheckDefinitionsLoaded(keys, AProgressProcedure);
    FAllDefinitionsLoaded = FObjectTypeDataSets->FHODataRead;
}

void TskObjectTypeList::CheckDefinitionsLoaded(const TskObjectTypeKeys& AObjectTypeKeys,
                                               const TskProgressProcedure& AProgressProcedure)
{
    std::lock_guard lock(FModelLock);
    const TskProgressProcedure& progress = AProgressProcedure ? AProgressProcedure : OnLoadProgress;
    const int64_t total = AObjectTypeKeys.size();
    for (int64_t i = 0; i < total; ++i) {
        if (progress)
            progress(i, total);
        ItemsByKey(AObjectTypeKeys[i]);
    }
    if (progress)
        progress(total, total);
}

void TskObjectTypeList::ClearHomeOrganizationTypes()
{
    std::lock_guard lock(FModelLock);
    for (int32_t i = Count() - 1; i >= 0; --i) {
        auto* type = static_cast<TskObjectType*>(Items(i));
        if (IsSharedKey(type->OwnerKey()) || type->BB <= SharedBirthbaseLimit) {
            if (!type->IsVirtual())
                type->Properties()->ClearHomeOrganizationTypeProperties();
            type->SetHOPropertiesSynced(false);
        } else {
            AppendMessagesOf(*type);
            TdbBaseList::Delete(type, true);
        }
    }
    FAllDefinitionsLoaded = false;
    FOTPDependencyTreeHandler->ClearItems();
}

int32_t TskObjectTypeList::UpdateLanguage()
{
    std::lock_guard lock(FModelLock);
    try {
        TdbObjectTypeDataSets texts(MeshvaultConnection());
        const int32_t opened = texts.Open(ObjectTypeDataSetTexts);
        if (opened != 1) {
            AppendMessagesOf(texts);
            return opened;
        }
        return ForEachType([&](TskObjectType& T) { return T.UpdateLanguage(texts); });
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("UL"));
    }
}

// ---------------------------------------------------------------------------------------
// Checks

int32_t TskObjectTypeList::IsValid(const QList<int32_t>& ALanguageCodes)
{
    return ForEachType([&](TskObjectType& T) { return T.IsValid(ALanguageCodes); });
}

int32_t TskObjectTypeList::CheckFallbackLanguages(const QList<int32_t>& ALanguageCodes)
{
    return ForEachType([&](TskObjectType& T) { return T.CheckFallbackLanguages(ALanguageCodes, true); });
}

void TskObjectTypeList::AllPropertiesOptionCheck()
{
    ForEachType([](TskObjectType& T) {
        if (!T.IsVirtual())
            T.Properties()->OptionCheck();
        return 1;
    });
}

void TskObjectTypeList::AllPropertiesPositionCheck()
{
    ForEachType([](TskObjectType& T) {
        if (!T.IsVirtual())
            T.Properties()->OrderSort();
        return 1;
    });
}

bool TskObjectTypeList::CanMatchWithKeys() const
{
    return MeshvaultConnection() && MeshvaultConnection()->GetApplicationID() != 3;
}

int32_t TskObjectTypeList::CanUseToWriteInformation()
{
    bool current = false;
    const int32_t result = FVersion->IsCurrent(current);
    if (result != 1)
        return result;
    return current ? 1 : ObjectTypeVersionMismatch;
}

IskCaptionObjectType* TskObjectTypeList::_GetItemsByKey(const TskObjectTypeKey& AKey)
{
    TskObjectType* type = ItemsByKey(AKey);
    if (type && type->IsVirtual())
        type = ItemsByKey(type->NormalKey());
    return type ? &type->CaptionType() : nullptr;
}

// ---------------------------------------------------------------------------------------
// New types, deletion and edit copies

TskObjectType* TskObjectTypeList::NewNormal()
{
    std::unique_ptr<TskObjectType> type = CreateNewObjectType();
    type->SetCategory(0);
    TskObjectType* added = type.release();
    Add(added);
    return added;
}

TskObjectType* TskObjectTypeList::NewVirtual(const TskObjectTypeKey& AObjectTypeKey)
{
    TskObjectType* added = CreateObjectTypeFromKey(AObjectTypeKey).release();
    Add(added);
    return added;
}

TskObjectType* TskObjectTypeList::NewVirtual(TskObjectType* ANormal)
{
    TskObjectType* added = NewVirtual(UndefinedObjectTypeKey);
    added->SetNormalObjectType(ANormal);
    return added;
}

int32_t TskObjectTypeList::Delete(const TskObjectTypeKey& AObjectTypeKey)
{
    return Delete(ItemsByKey(AObjectTypeKey));
}

int32_t TskObjectTypeList::Delete(TskObjectType* AObjectType)
{
    if (!AObjectType) {
        AddMessage(QStringLiteral("ObjectType not found"), QStringLiteral("D1"));
        return ObjectTypeDeleteRefused;
    }
    if (AObjectType->Class() != ObjectTypeClassCustom) {
        AddMessage(QStringLiteral("Only Custom ObjectTypes can be deleted"), QStringLiteral("D2"));
        return ObjectTypeDeleteRefused;
    }
    bool inUse = false;
    if (const int32_t result = AObjectType->IsInUse(inUse); result != 1)
        return result;
    if (inUse) {
        AddMessage(QStringLiteral("ObjectType is in use"), QStringLiteral("D3"));
        return ObjectTypeInUse;
    }
    return TdbBaseList::Delete(AObjectType, false);
}

namespace {

// A copy of ASource made by ACreate, taken into the copy list of its original.
TskObjectType* TakeCopy(TskObjectTypeList& AList, TskObjectType* ASource, std::unique_ptr<TskObjectType> ACopy)
{
    ACopy->Assign(*ASource);
    TskObjectType* original = AList.GetOriginalObjectType(ASource->Guid());
    if (!original)
        return nullptr;
    TskObjectType* copy = ACopy.get();
    original->AddCopy(std::move(ACopy));
    return copy;
}

}  // namespace

TskObjectType* TskObjectTypeList::CopyNormal(TskObjectType* AObjectType)
{
    return AObjectType ? TakeCopy(*this, AObjectType, CreateNewObjectType()) : nullptr;
}

TskObjectType* TskObjectTypeList::CopyVirtual(TskObjectType* AObjectType)
{
    return AObjectType ? TakeCopy(*this, AObjectType, CreateObjectTypeFromKey(AObjectType->NormalKey())) : nullptr;
}

int32_t TskObjectTypeList::DestroyCopy(TskObjectType*& AObjectType)
{
    const auto refuse = [this](const char* AText, const char* ASite) {
        AddMessage(QString::fromLatin1(AText), QString::fromLatin1(ASite));
        return ObjectTypeDestroyCopyRefused;
    };
    if (!AObjectType)
        return refuse("ObjectType not found", "DC1");
    if (!AObjectType->IsCopy())
        return refuse("Only Copy ObjectTypes can be destroyed", "DC2");
    TskObjectType* original = GetOriginalObjectType(AObjectType->Guid());
    if (!original)
        return refuse("Original ObjectType not found", "DC3");
    if (!original->RemoveCopy(AObjectType))
        return refuse("Copy ObjectType not removed", "DC4");
    AObjectType = nullptr;
    return 1;
}

// ---------------------------------------------------------------------------------------
// The model write

int32_t TskObjectTypeList::Write(const QList<int32_t>& ALanguageCodes, const TskProgressProcedure& AProgress,
                                 const TskWriteControlProcedure& AControl, int32_t)
{
    return TskObjectTypeListWriter(*this).Write(ALanguageCodes, AProgress, AControl);
}

void TskObjectTypeList::WriteSucceeded()
{
    TskTuneIRFilterSQLObjectAction tune(MeshvaultConnection(), this);
    tune.FTuneOnlyModifiedFilters = true;
    if (const int32_t result = tune.Execute(); result != 1)
        AddMessage(QStringLiteral("Error occured while tuning IR filter with hints. Return code : %1").arg(result),
                   QStringLiteral("TMIRFLT"));
    for (int32_t i = Count() - 1; i >= 0; --i)
        static_cast<TskObjectType*>(Items(i))->WriteSucceeded();
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Items(i)->RecordState() == drsDeleted)
            FreeItem(i);
    FVersion->WriteSucceeded();
}

bool TskObjectTypeList::IsGeneratedValueChanged() const
{
    // A generated value lives in the list of its target action's generated-value set; until
    // the generated-value model builds those sets, no action has one, so no write changes a
    // generated value.
    for (int32_t i = 0; i < Count(); ++i) {
        TskObjectType* type = ItemsByIndex(i);
        TskObjectTypePropertyList* properties = type->IsVirtual() || type->RecordState() == drsNew ? nullptr : type->Properties();
        for (int32_t j = 0; properties && j < properties->Count(); ++j) {
            TskGeneratorTargetActionList& actions =
                static_cast<TskGeneratorTargetActionList&>(properties->ItemsByIndex(j)->GetGeneratorTargetActionList());
            for (int32_t k = 0; k < actions.Count(); ++k)
                if (actions.ItemsByIndex(k)->GetGeneratedValueSet())
                    return true;
        }
    }
    return false;
}

int32_t TskObjectTypeList::ExecuteScriptList(const TskMeshvaultScript& AScript)
{
    return ExecuteScriptLines(*this, AScript, 60, QStringLiteral("CMIRSP"));
}

int32_t TskObjectTypeList::CreateAllIRStoredProcedures()
{
    // The information references add their procedures to the list once they are built.
    TskMeshvaultScript procedures;
    return ExecuteScriptList(procedures);
}

int32_t TskObjectTypeList::CreateMissingIRStoredProcedures(const TskIRStoredProcedureInfos&)
{
    TskMeshvaultScript procedures;
    return ExecuteScriptList(procedures);
}

int32_t TskObjectTypeList::ReadDefinitionChangeLog(const QString& ADateTime, const QString& AOTKeys,
                                                   const QString& AOTOTPKeys, TskMeshvaultADOStoredProc& ADataSet)
{
    return TskDefinitionChangeLog(*this).Read(ADateTime, AOTKeys, AOTOTPKeys, ADataSet);
}

int32_t TskObjectTypeList::ReadDefinitionChangeLogAdvanced(const QString& ADateTime, const QString& AOTKeys,
                                                           const QString& AOTOTPKeys, TskMeshvaultADOStoredProc& ADataSet)
{
    return TskDefinitionChangeLog(*this).ReadAdvanced(ADateTime, AOTKeys, AOTOTPKeys, ADataSet);
}

int32_t TskObjectTypeList::ReadDefinitionChangeLogDates(double ABegin, double AEnd, const TskObjectTypeKey& AObjectTypeKey,
                                                        const TskObjectTypePropertyKey& AObjectTypePropertyKey,
                                                        TskMeshvaultADOStoredProc& ADataSet)
{
    return TskDefinitionChangeLog(*this).ReadDates(ABegin, AEnd, AObjectTypeKey, AObjectTypePropertyKey, ADataSet);
}

int32_t TskObjectTypeList::ReadDefinitionChangeLogStub(const QString& ADateTime, TskMeshvaultADOStoredProc& ADataSet)
{
    return TskDefinitionChangeLog(*this).ReadStub(ADateTime, ADataSet);
}
