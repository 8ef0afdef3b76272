#include "MSK_ObjectType.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_DeletedLogEntries.h"
#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectTypeList.h"

#include "Exception.h"

#include <algorithm>

namespace {

bool IsWritableClass(int8_t AClass)
{
    return AClass == ObjectTypeClassPredefined || AClass == ObjectTypeClassCustom;
}

// Classes whose types the validity and language checks look at.
bool IsCheckedClass(int8_t AClass)
{
    return AClass == 1 || AClass == 3 || IsWritableClass(AClass);
}

bool IsActiveState(TdbRecordState AState)
{
    return AState == drsNew || AState == drsSync || AState == drsChanged;
}

bool KeysEqual(const TskObjectTypeKey& A, const TskObjectTypeKey& B)
{
    return A.Typ == B.Typ && A.Birthbase == B.Birthbase && A.Identifier == B.Identifier;
}

// A text's state as part of the type: new or changed count as changed.
TdbRecordState AsPartState(TdbRecordState AState)
{
    return AState == drsNew || AState == drsChanged ? drsChanged : AState;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Creation

TskObjectType::TskObjectType(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList)
    : TdbObjectType(AMeshvaultConnection, ObjectTypeKindNormal), FObjectTypeList(AObjectTypeList),
      FGuid(QUuid::createUuid())
{
    CreateParts(false);
}

TskObjectType::TskObjectType(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                             const TskObjectTypeKey& AObjectTypeKey)
    : TdbObjectType(AMeshvaultConnection, ObjectTypeKindVirtual), FObjectTypeList(AObjectTypeList),
      FGuid(QUuid::createUuid())
{
    CreateParts(true);
    if (AObjectTypeKey.Typ == ObjectTypeKindVirtual) {
        const QString text = QStringLiteral("ObjectTypeKey is a key of a VirtualObjectType!");
        AddMessage(text, QStringLiteral("C2"));
        throw kvp::Exception(text);
    }
    OTBB = AObjectTypeKey.Birthbase;
    OTID = AObjectTypeKey.Identifier;
    TskObjectType* normal = AObjectTypeKey.IsUndefinedKey() || !AObjectTypeList ? nullptr : AObjectTypeList->ItemsByKey(AObjectTypeKey);
    if (!AObjectTypeKey.IsUndefinedKey() && !normal) {
        const QString text = QStringLiteral("ObjectType is not available in ObjectTypeList!");
        AddMessage(text, QStringLiteral("C1"));
        throw kvp::Exception(text);
    }
    if (normal)
        FNormalGuid = normal->Guid();
}

TskObjectType::~TskObjectType()
{
    // Properties first, the texts last, then the copies.
    FProperties.reset();
    FPropertyValues.reset();
    FIRFilterList.reset();
    FConditionList.reset();
    FGeneratedValueSetList.reset();
    FExportModels.reset();
    FPositions.reset();
    FOptions.reset();
    FDescription.reset();
    FName.reset();
    FCopies.clear();
}

void TskObjectType::CreateParts(bool AVirtual)
{
    TskMeshvaultConnection* c = MeshvaultConnection();
    FName = std::make_unique<TskText>(c, OwnerKey());
    FDescription = std::make_unique<TskText>(c, OwnerKey());
    FOptions = std::make_unique<TskObjectTypePropertyOptionList>(c, FObjectTypeList, FGuid);
    FPositions = std::make_unique<TskObjectTypePropertyPositionList>(c, FObjectTypeList, FGuid);
    FIRFilterList = std::make_unique<TskIRFilterList>(c, FObjectTypeList, FGuid);
    FConditionList = std::make_unique<TskConditionList>(c, FObjectTypeList, FGuid);
    FGeneratedValueSetList = std::make_unique<TskGeneratedValueSetList>(c, FObjectTypeList, FGuid);
    FExportModels = std::make_unique<TskObjectTypeExportModels>(c, FObjectTypeList, FGuid);
    if (AVirtual) {
        FPropertyValues = std::make_unique<TskVirtualObjectTypePropertyValueList>(c, FObjectTypeList, FGuid);
        FPropertyValues->SetParentObjectType(this);
    } else {
        FProperties = std::make_unique<TskObjectTypePropertyList>(c, FObjectTypeList, FGuid);
        FProperties->SetParentObjectType(this);
    }
}

std::vector<TskObjectTypePartList*> TskObjectType::Parts() const
{
    std::vector<TskObjectTypePartList*> parts = {FOptions.get(), FPositions.get(), FExportModels.get(),
                                                 FIRFilterList.get(), FConditionList.get(), FGeneratedValueSetList.get()};
    if (FProperties)
        parts.push_back(FProperties.get());
    if (FPropertyValues)
        parts.push_back(FPropertyValues.get());
    return parts;
}

void TskObjectType::GetMessageList(QStringList& AList) const
{
    TdbObjectType::GetMessageList(AList);
    FName->GetMessageList(AList);
    FDescription->GetMessageList(AList);
    FOptions->GetMessageList(AList);
    FPositions->GetMessageList(AList);
    FExportModels->GetMessageList(AList);
    if (FProperties)
        FProperties->GetMessageList(AList);
    if (FPropertyValues)
        FPropertyValues->GetMessageList(AList);
}

void TskObjectType::ClearMessages()
{
    TdbObjectType::ClearMessages();
    FName->ClearMessages();
    FDescription->ClearMessages();
    for (TskObjectTypePartList* part : Parts())
        part->ClearMessages();
}

void TskObjectType::Assign(const TskObjectType& Source)
{
    TdbObjectType::Assign(Source);
    FGuid = Source.FGuid;
    FNormalGuid = Source.FNormalGuid;
    FName->Assign(*Source.FName);
    FDescription->Assign(*Source.FDescription);
    FIRFilterList->Assign(*Source.FIRFilterList);
    FConditionList->Assign(*Source.FConditionList);
    FGeneratedValueSetList->Assign(*Source.FGeneratedValueSetList);
    if (FProperties && Source.FProperties) {
        // The properties copied are this type's own under the GUID it took over, so that the
        // list frees them and writes them as its own.
        FProperties->Clear();
        FProperties->SetParentGuid(FGuid);
        FProperties->Assign(*Source.FProperties);
    }
    if (FPropertyValues && Source.FPropertyValues)
        FPropertyValues->Assign(*Source.FPropertyValues);
    FOptions->Assign(*Source.FOptions);
    FPositions->Assign(*Source.FPositions);
    FExportModels->Assign(*Source.FExportModels);
    FCaptionProperiesChanged = Source.FCaptionProperiesChanged;
}

// ---------------------------------------------------------------------------------------
// Keys and parts

TskObjectTypeKey TskObjectType::Key() const
{
    return TskObjectTypeKey::Create(FType, BB, ID);
}

TskObjectTypeKey TskObjectType::GetKey()
{
    return Key();
}

void TskObjectType::SetKey(const TskObjectTypeKey& AKey)
{
    FType = AKey.Typ;
    BB = AKey.Birthbase;
    ID = AKey.Identifier;
    SetRecordUndefined();
}

TskObjectTypeKey TskObjectType::NormalKey() const
{
    if (FType == ObjectTypeKindNormal)
        return Key();
    if (FType != ObjectTypeKindVirtual)
        return UndefinedObjectTypeKey;
    const TskObjectType* normal = FObjectTypeList && !FNormalGuid.isNull() ? FObjectTypeList->ItemsByGuid(FNormalGuid) : nullptr;
    return normal ? normal->Key() : TskObjectTypeKey::Create(ObjectTypeKindNormal, OTBB, OTID);
}

TskObjectType* TskObjectType::NormalObjectType() const
{
    if (FType == ObjectTypeKindNormal)
        return const_cast<TskObjectType*>(this);
    if (FType != ObjectTypeKindVirtual || !FObjectTypeList)
        return nullptr;
    if (TskObjectType* normal = FNormalGuid.isNull() ? nullptr : FObjectTypeList->ItemsByGuid(FNormalGuid))
        return normal;
    return FObjectTypeList->ItemsByKey(NormalKey());
}

void TskObjectType::SetNormalObjectType(TskObjectType* ANormal)
{
    if (!IsVirtual() || !ANormal || ANormal->IsVirtual())
        return;
    FNormalGuid = ANormal->Guid();
    OTBB = ANormal->Key().Birthbase;
    OTID = ANormal->Key().Identifier;
}

void TskObjectType::SetNameKey(const TskTextKey& AKey)
{
    if (TBB == AKey.Birthbase && TID == AKey.Identifier)
        return;
    TBB = AKey.Birthbase;
    TID = AKey.Identifier;
    SetRecordChanged();
}

void TskObjectType::SetDescriptionKey(const TskTextKey& AKey)
{
    if (DTBB == AKey.Birthbase && DTID == AKey.Identifier)
        return;
    DTBB = AKey.Birthbase;
    DTID = AKey.Identifier;
    SetRecordChanged();
}

TskObjectTypePropertyList* TskObjectType::Properties()
{
    if (FType == ObjectTypeKindNormal)
        return FProperties.get();
    if (FType != ObjectTypeKindVirtual)
        return nullptr;
    TskObjectType* normal = NormalObjectType();
    if (!normal) {
        const QString text = QStringLiteral("ObjectType is not available in ObjectTypeList!");
        AddMessage(text, QStringLiteral("GP"));
        throw kvp::Exception(text);
    }
    return normal->Properties();
}

TskObjectTypeProperty* TskObjectType::IncludeProperty()
{
    TskObjectTypePropertyList* properties = Properties();
    for (int32_t i = 0; properties && i < properties->Count(); ++i) {
        TskObjectTypeProperty* property = properties->ItemsByIndex(i);
        if (property->IsInclude())
            return property->IsActive() ? property : nullptr;
    }
    return nullptr;
}

TskObjectType* TskObjectType::IncludedObjectType()
{
    const TskObjectTypeProperty* include = IncludeProperty();
    return include ? include->PropertyType()->LinkObjectType() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Icons

int32_t TskObjectType::HasIcons()
{
    if (FName->HasIcons())
        return 1;
    TskMeshvaultErrorLog::LogErrorDetails(ObjectTypeNoIcon, *this);
    return ObjectTypeNoIcon;
}

bool TskObjectType::ResetToOriginalIconsPossible()
{
    return FName->ResetToOriginalIconsPossible(OwnerKey());
}

int32_t TskObjectType::ResetToOriginalIcons()
{
    return FName->ResetToOriginalIcons(OwnerKey());
}

// ---------------------------------------------------------------------------------------
// Checks

bool TskObjectType::UseOnlyLinkBasedGenerators() const
{
    return FType == ObjectTypeKindNormal && BB == 0 && (ID == 92 || ID == 93 || ID == 94);
}

bool TskObjectType::DescriptionIsMandatory() const
{
    return CLSS != ObjectTypeClassCustom && !(DTBB == -1 && DTID == -1);
}

int32_t TskObjectType::CheckFallbackLanguages(const QList<int32_t>& ALanguageCodes, bool AIncludeProperties)
{
    if (!IsActiveState(RecordState()) || !IsCheckedClass(CLSS))
        return 1;
    if (!FName->HasLanguages(ALanguageCodes))
        return ObjectTypeFallbackLanguageMissing;
    if (FDescription->TextTranslations()->GetActiveCount() > 0 && !FDescription->HasLanguages(ALanguageCodes))
        return ObjectTypeFallbackLanguageMissing;
    if (AIncludeProperties && Properties())
        return Properties()->CheckFallbackLanguages(Key(), ALanguageCodes);
    return 1;
}

int32_t TskObjectType::IsValid(const QList<int32_t>& ALanguageCodes)
{
    if (!IsActiveState(RecordState()) || !IsCheckedClass(CLSS))
        return 1;
    int32_t result = CheckFallbackLanguages(ALanguageCodes, false);
    if (result == 1)
        result = HasIcons();
    if (result == 1)
        result = HasVisibleMandatoryIconDetailProperty();
    if (result == 1 && Properties())
        result = Properties()->IsValid(Key(), ALanguageCodes);
    return result;
}

int32_t TskObjectType::HasVisibleMandatoryIconDetailProperty()
{
    // The icon view needs a visible, mandatory property for its icon (list state 1 or 3) and
    // one for its detail line (list state 2 or 3); one property may serve both.
    // A virtual type shows its normal type's properties as that type places them: options
    // belong to normal types only.
    TskObjectType* placing = NormalObjectType();
    TskObjectTypePropertyList* properties = placing ? Properties() : nullptr;
    bool icon = false, detail = false;
    for (int32_t i = 0; properties && i < properties->Count() && !(icon && detail); ++i) {
        TskObjectTypeProperty* property = properties->ItemsByIndex(i);
        if (property->_GetMandatoryState(placing) != 1 || property->_GetVisibleState(placing) != 1)
            continue;
        const uint8_t list = property->_GetListState(placing);
        icon = icon || list == 1 || list == 3;
        detail = detail || list == 2 || list == 3;
    }
    return icon && detail ? 1 : ObjectTypeNoVisibleMandatoryIconDetail;
}

int32_t TskObjectType::IsInUse(bool& AInUse)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("BB"), BB).Integer(QStringLiteral("ID"), ID);
        AInUse = StoredInUse(MeshvaultConnection(), QStringLiteral("dbo.SKOT_IIU"), p);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("IIU"));
    }
}

bool TskObjectType::VirtualObjectTypeExists()
{
    if (!IsVirtual() || !FObjectTypeList)
        return false;
    const TskObjectTypeKey normal = NormalKey();
    for (int32_t i = 0; i < FObjectTypeList->Count(); ++i) {
        TskObjectType* other = FObjectTypeList->ItemsByIndex(i);
        if (other == this || other->FGuid == FGuid || !other->IsVirtual() || !KeysEqual(other->NormalKey(), normal))
            continue;
        if (other->FPropertyValues && FPropertyValues->IsMatch(*other->FPropertyValues))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Fixed values

namespace {

const TskVirtualObjectTypePropertyValue* LiveValue(const TskVirtualObjectTypePropertyValueList* AValues,
                                                  const TskObjectTypePropertyKey& AKey)
{
    const TskVirtualObjectTypePropertyValue* value = AValues ? AValues->ItemsByObjectTypeProperty(AKey) : nullptr;
    return value && value->IsActive() ? value : nullptr;
}

}  // namespace

int32_t TskObjectType::GetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double& AValue) const
{
    const TskVirtualObjectTypePropertyValue* value = LiveValue(FPropertyValues.get(), AKey);
    if (!value)
        return ObjectTypePropertyNotAvailable;
    AValue = value->ValueNumber();
    return 1;
}

int32_t TskObjectType::GetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int64_t& AValue) const
{
    double number = 0;
    const int32_t result = GetValueNumberFloat(AKey, number);
    if (result == 1)
        AValue = int64_t(number);
    return result;
}

int32_t TskObjectType::SetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double AValue)
{
    TskObjectTypePropertyList* properties = FPropertyValues ? Properties() : nullptr;
    return SetValueNumberFloat(properties ? properties->ItemsByKey(AKey) : nullptr, AValue);
}

int32_t TskObjectType::SetValueNumberFloat(const TskObjectTypeProperty* AProperty, double AValue)
{
    TskObjectTypePropertyList* properties = FPropertyValues ? Properties() : nullptr;
    if (!properties || !AProperty || properties->IndexOf(AProperty) < 0)
        return ObjectTypePropertyNotAvailable;
    TskVirtualObjectTypePropertyValue* value = FPropertyValues->ItemsByObjectTypeProperty(AProperty);
    if (!value)
        value = FPropertyValues->New(AProperty->Key());
    value->SetObjectTypeProperty(AProperty);
    const TdbRecordState state = value->RecordState();
    if (state == drsDelete || state == drsDeleted)
        value->SetRecordChanged(true);
    value->SetValueNumber(AValue);
    return 1;
}

bool TskObjectType::IsNoValue(const TskObjectTypePropertyKey& AKey) const
{
    return !LiveValue(FPropertyValues.get(), AKey);
}

int32_t TskObjectType::SetNoValue(const TskObjectTypePropertyKey& AKey)
{
    TskVirtualObjectTypePropertyValue* value = FPropertyValues ? FPropertyValues->ItemsByObjectTypeProperty(AKey) : nullptr;
    if (!value || !value->IsActive())
        return 1;
    return FPropertyValues->TdbBaseList::Delete(value, false);
}

// ---------------------------------------------------------------------------------------
// Setters

int32_t TskObjectType::RefuseChange(bool ANormalOnly, const QString& AWhat, const QString& ASite)
{
    if (ANormalOnly && IsVirtual()) {
        AddMessage(AWhat + QStringLiteral(" change only allowed for normal ObjectTypes"), ASite);
        return 0;
    }
    if (!IsWritableClass(CLSS)) {
        AddMessage(AWhat + QStringLiteral(" change only allowed for Predefined and Custom ObjectTypes"), ASite);
        return 0;
    }
    return 1;
}

int32_t TskObjectType::SetCategory(int8_t ACategory)
{
    if (RefuseChange(true, QStringLiteral("Category"), QStringLiteral("SC")) != 1)
        return 0;
    CAT = ACategory;
    SetRecordChanged();
    return 1;
}

int32_t TskObjectType::SetHistory(int8_t AHistory)
{
    if (RefuseChange(true, QStringLiteral("History"), QStringLiteral("SH")) != 1)
        return 0;
    HIST = AHistory;
    SetRecordChanged();
    return 1;
}

int32_t TskObjectType::SetState(int8_t AState)
{
    if (RefuseChange(false, QStringLiteral("State"), QStringLiteral("SS")) != 1)
        return 0;
    STAT = AState;
    SetRecordChanged();
    return 1;
}

// ---------------------------------------------------------------------------------------
// Copies

void TskObjectType::AddCopy(std::unique_ptr<TskObjectType> ACopy)
{
    ACopy->FIsCopy = true;
    FCopies.push_back(std::move(ACopy));
}

bool TskObjectType::RemoveCopy(const TskObjectType* ACopy)
{
    const auto copy = std::find_if(FCopies.begin(), FCopies.end(), [&](const auto& C) { return C.get() == ACopy; });
    if (copy == FCopies.end())
        return false;
    FCopies.erase(copy);
    return true;
}

TskObjectType* TskObjectType::OriginalObjectType() const
{
    return FObjectTypeList ? FObjectTypeList->GetOriginalObjectType(FGuid) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Reading

int32_t TskObjectType::WithTextRows(TdbObjectTypeDataSets& ADataSets, const TskTextKey& AKey,
                                    const std::function<int32_t(bool)>& AStep)
{
    return WithFilteredDataSet(
        ADataSets.Texts, KeyFilter(QStringLiteral("T_BB"), AKey.Birthbase, QStringLiteral("T_ID"), AKey.Identifier), AStep);
}

int32_t TskObjectType::ReadText(TdbObjectTypeDataSets& ADataSets, TskText& AText, const TskTextKey& AKey,
                                bool ARequired)
{
    return WithTextRows(ADataSets, AKey, [&](bool AFound) {
        if (AFound)
            return AText.ReadFromObjectTypeDataSets(ADataSets, OwnerKey());
        AText.Reset();
        if (!ARequired)
            return 1;
        AddMessage(QStringLiteral("Text not found"), QStringLiteral("RFD2"));
        return ObjectTypeTextNotFound;
    });
}

int32_t TskObjectType::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    try {
        TskMeshvaultADOStoredProc& rows = IsVirtual() ? ADataSets.VirtualObjectTypes : ADataSets.ObjectTypes;
        int32_t result = ReadFromDataSet(rows.Dataset());
        if (result == 1)
            result = ReadText(ADataSets, *FName, NameKey(), true);
        if (result == 1)
            result = ReadText(ADataSets, *FDescription, DescriptionKey(), false);
        return result;
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("RFD1"));
        return ObjectTypeReadFromDataSetsFailed;
    }
}

int32_t TskObjectType::UpdateLanguage(TdbObjectTypeDataSets& ADataSets)
{
    const auto update = [&](TskText& AText, const TskTextKey& AKey, bool ARequired) {
        return WithTextRows(ADataSets, AKey, [&](bool AFound) {
            if (AFound)
                return AText.UpdateLanguageFromObjectTypeDataSets(ADataSets, OwnerKey());
            if (!ARequired)
                return 1;
            AddMessage(QStringLiteral("Text not found"), QStringLiteral("UL"));
            return ObjectTypeTextNotFound;
        });
    };
    int32_t result = update(*FName, NameKey(), true);
    if (result == 1)
        result = update(*FDescription, DescriptionKey(), false);
    if (result == 1 && FProperties)
        result = FProperties->UpdateLanguage(ADataSets);
    return result;
}

// ---------------------------------------------------------------------------------------
// Writing

TdbRecordState TskObjectType::RecordState() const
{
    const TdbRecordState own = TdbObjectType::RecordState();
    if (own != drsSync)
        return own;
    for (const TskText* text : {FName.get(), FDescription.get()})
        if (text->RecordState() != drsSync)
            return AsPartState(text->RecordState());
    for (const TskObjectTypePartList* part : {static_cast<const TskObjectTypePartList*>(FOptions.get()),
                                              static_cast<const TskObjectTypePartList*>(FPositions.get()),
                                              static_cast<const TskObjectTypePartList*>(FExportModels.get()),
                                              static_cast<const TskObjectTypePartList*>(FIRFilterList.get()),
                                              static_cast<const TskObjectTypePartList*>(FConditionList.get()),
                                              static_cast<const TskObjectTypePartList*>(FGeneratedValueSetList.get())})
        if (part->RecordState() != drsSync)
            return part->RecordState();
    if (FPropertyValues && FPropertyValues->RecordState() != drsSync)
        return FPropertyValues->RecordState();
    return FProperties ? AsPartState(FProperties->RecordState()) : drsSync;
}

void TskObjectType::Reset()
{
    if (FName) {
        FName->Reset();
        FDescription->Reset();
        for (TskObjectTypePartList* part : Parts())
            part->Clear();
    }
    TdbObjectType::Reset();
}

void TskObjectType::WriteSucceeded()
{
    TdbObjectType::WriteSucceeded();
    FName->WriteSucceeded();
    FDescription->WriteSucceeded();
    for (TskObjectTypePartList* part : Parts())
        part->WriteSucceeded();
    FCaptionProperiesChanged = false;
}

int32_t TskObjectType::Delete(TskMeshvaultScript* AScript)
{
    QString procedure;
    TdbParameterList p;
    if (FType == ObjectTypeKindNormal) {
        procedure = QStringLiteral("dbo.SKOT_D");
        p.Integer(QStringLiteral("OTBB"), BB).Integer(QStringLiteral("OTID"), ID);
    } else if (FType == ObjectTypeKindVirtual) {
        procedure = QStringLiteral("dbo.SKVOT_D");
        p.Integer(QStringLiteral("VOTBB"), BB).Integer(QStringLiteral("VOTID"), ID);
    } else {
        return ObjectTypeDeleteUnknownKind;
    }
    TskMeshvaultADOConnection* connection = MeshvaultConnection()->GetADOConnection();
    const bool ownTransaction = !AScript && connection && !connection->inTransaction();
    try {
        if (ownTransaction)
            connection->beginTrans();
        RunOrAppendProcedure(MeshvaultConnection(), procedure, p, AScript);
        SetRecordDelete();
        if (ownTransaction) {
            connection->commitTrans();
            WriteSucceeded();
        }
        return 1;
    } catch (const std::exception& E) {
        const int32_t result = HandleException(E, QStringLiteral("D"));
        if (ownTransaction && result != MeshvaultNotConnected && connection->inTransaction())
            connection->RollbackTrans();
        return result;
    }
}

int32_t TskObjectType::WriteNameAndDescription(TskMeshvaultScript* AScript)
{
    int32_t result = FName->Write(AScript);
    if (result != 1)
        return result;
    SetNameKey(FName->Key());
    const bool hasDescription = FDescription->TextTranslations()->GetActiveCount() > 0;
    if (!hasDescription) {
        SetDescriptionKey({-1, -1});
    } else {
        result = FDescription->Write(AScript);
        if (result != 1)
            return result;
        SetDescriptionKey(FDescription->Key());
    }
    if (IsVirtual()) {
        // The normal type may have taken its identifiers in this very write.
        const TskObjectTypeKey normal = NormalKey();
        OTBB = normal.Birthbase;
        OTID = normal.Identifier;
    }
    result = TdbObjectType::Write(AScript);
    // A virtual type's fixed values go with its row: new and changed ones written, removed
    // ones deleted.
    if (result == 1 && FPropertyValues)
        result = FPropertyValues->WriteAll(AScript);
    if (result != 1)
        return result;
    // A description whose translations were all removed leaves the store.
    const TdbRecordState description = FDescription->RecordState();
    if (!hasDescription && (description == drsChanged || description == drsDelete))
        result = FDescription->Delete(AScript);
    return result;
}

int32_t TskObjectType::WriteStepPart(TskMeshvaultScript* AScript, int32_t AWriteStep)
{
    switch (AWriteStep) {
    case 0: return WriteNameAndDescription(AScript);
    case 1:
    case 5: return FProperties ? FProperties->WriteStep(AWriteStep, AScript) : 1;
    case 2: {
        if (!FProperties)
            return 1;
        const int32_t result = FProperties->WriteRuleGroups(AScript);
        return result == 1 ? FProperties->WriteResourceConnectors(AScript) : result;
    }
    case 3: {
        const int32_t result = FOptions->WriteAll(AScript);
        return result == 1 ? FPositions->WriteAll(AScript) : result;
    }
    case 4: return FExportModels->WriteAll(AScript);
    case 6: return FIRFilterList->WriteAll(AScript);
    case 7: return FConditionList->WriteAll(AScript);
    case 8: return FGeneratedValueSetList->WriteAll(AScript);
    default: return 1;
    }
}

int32_t TskObjectType::Write(TskMeshvaultScript* AScript, int32_t AWriteStep)
{
    static const char* const comments[] = {
        "/* Object Type (%1 OBB=%2 OID=%3) */",
        "/* Properties of Object Type (%1 OBB=%2 OID=%3) */",
        "/* Rule Groups of Object Type (%1 OBB=%2 OID=%3) */",
        "/* Options and Positions of Object Type (%1 OBB=%2 OID=%3) */",
        "/* Export Models of Object Type (%1 OBB=%2 OID=%3) */",
        "/* Generated values : Properties of Object Type (%1 OBB=%2 OID=%3) */",
        "/* IR Filters of Object Type (%1 OBB=%2 OID=%3) */",
        "/* Conditions of Object Type (%1 OBB=%2 OID=%3) */",
        "/* Generated Value Set of Object Type (%1 OBB=%2 OID=%3) */"};
    if (FIsCopy)
        return 1;
    const TdbRecordState state = RecordState();
    if (state == drsSync || state == drsDeleted)
        return 1;
    if (state == drsDelete)
        return Delete(AScript);
    if (state != drsNew && state != drsChanged) {
        AddMessage(QStringLiteral("ObjectType is in an undefined Record State"), QStringLiteral("W1"));
        return ObjectTypeUndefinedRecordState;
    }
    if (VirtualObjectTypeExists()) {
        AddMessage(QStringLiteral("Virtual ObjectType with same values already exists"), QStringLiteral("W2"));
        return VirtualObjectTypeAlreadyExists;
    }
    if (AScript && AWriteStep >= 0 && AWriteStep <= 8 &&
        MeshvaultConnection()->Properties().DebugModes.Contains(dmMeshvaultKern))
        AScript->append(QStringLiteral("\r\n") +
                        QString::fromLatin1(comments[AWriteStep]).arg(FName->Text()).arg(BB).arg(ID));
    return WriteStepPart(AScript, AWriteStep);
}

// ---------------------------------------------------------------------------------------
// Identifiers and the deleted-item log

void TskObjectType::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    if (FIsCopy)
        return;
    if (RecordState() == drsNew)
        ++ACounts[idcObjectTypes];
    FName->CountNewIDs(ACounts);
    FDescription->CountNewIDs(ACounts);
    for (TskObjectTypePartList* part : Parts())
        part->CountNewIDs(ACounts);
}

void TskObjectType::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    if (FIsCopy)
        return;
    if (RecordState() == drsNew) {
        BB = MeshvaultConnection()->MeshvaultID();
        HB = MeshvaultConnection()->MeshvaultID();
        ID = ANextIDs[idcObjectTypes]++;
    }
    FName->SetNewIDs(ANextIDs);
    FDescription->SetNewIDs(ANextIDs);
    for (TskObjectTypePartList* part : Parts())
        part->SetNewIDs(ANextIDs);
}

void TskObjectType::ClearNewIDs()
{
    if (RecordState() == drsNew) {
        BB = -1;
        ID = -1;
        HB = -1;
    }
    FName->ClearNewIDs();
    FDescription->ClearNewIDs();
    for (TskObjectTypePartList* part : Parts())
        part->ClearNewIDs();
}

void TskObjectType::AddDeletedLogEntries() const
{
    TskObjectTypeObjectTypePropertyKey key;
    key.ObjectTypeKey = Key();
    key.ObjectTypePropertyKey = {-1, -1};
    const TdbRecordState own = TdbObjectType::RecordState();
    if (own == drsDelete || own == drsDeleted)
        TskDeletedLogEntries::Instance().Add(key, QStringLiteral("OT"), QStringLiteral("BB=%1|ID=%2").arg(BB).arg(ID));
    FName->AddDeletedLogEntries(key);
    FDescription->AddDeletedLogEntries(key);
    for (TskObjectTypePartList* part : Parts())
        part->AddDeletedLogEntries(key);
}
