#include "MSK_PropertyTypes.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_DeletedLogEntries.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"

namespace {

// The key of the property type that stays unmarked when its link changes.
constexpr TskObjectTypePropertyTypeKey UnmarkedLinkTypeKey{0, 216};

template <typename TSource>
void CopyMessages(const TSource& AFrom, QStringList& ATo)
{
    QStringList messages;
    AFrom.GetMessageList(messages);
    ATo.append(messages);
}

// The refusal message of a kind and sub-kind pair (with its site), or an empty text when the
// kind table accepts the pair.
std::pair<QString, QString> TypeRefusal(uint8_t AType, int16_t ASubType)
{
    const auto outside = [&](int16_t AFirst, int16_t ALast, const char* AMessage) {
        return ASubType >= AFirst && ASubType <= ALast ? std::pair<QString, QString>()
                                                       : std::pair(QString::fromLatin1(AMessage), QString());
    };
    switch (AType) {
    case PropertyKindText: return outside(0, 3, "Illegal Text subtype");
    case PropertyKindLongText: return outside(10, 13, "Illegal Long Text subtype");
    case PropertyKindDateTime: return outside(20, 22, "Illegal DateTime subtype");
    case PropertyKindChoice: return outside(30, 31, "Illegal Choice subtype");
    case PropertyKindMultiChoice: return outside(90, 91, "Illegal MultiChoice subtype");
    case PropertyKindObjectLink: return outside(40, 40, "Illegal ObjectLinks subtype");
    case PropertyKindNumber:
    case PropertyKindChoiceAlternative:
    case PropertyKindReverseLink:
    case PropertyKindCounter: return {};
    default: return {QStringLiteral("Illegal Type"), QStringLiteral("ST")};
    }
}

// 0 for language-neutral choice texts, 1 for translated ones, -1 for any other sub-kind.
int ChoiceTextForm(int16_t ASubType)
{
    if (ASubType == 30 || ASubType == 90)
        return 0;
    if (ASubType == 31 || ASubType == 91)
        return 1;
    return -1;
}

}  // namespace

bool PropertyKindHasChoices(uint8_t AType)
{
    return AType == PropertyKindChoice || AType == PropertyKindChoiceAlternative || AType == PropertyKindMultiChoice;
}

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyType

TskObjectTypePropertyType::TskObjectTypePropertyType(TskMeshvaultConnection* AMeshvaultConnection,
                                                     TskObjectTypeList* AObjectTypeList,
                                                     const QUuid& AParentObjectTypeGuid)
    : TdbObjectTypePropertyType(AMeshvaultConnection),
      FPropertyTypeProp([this] { SettingsChanged(); }),
      FObjectTypeList(AObjectTypeList),
      FParentObjectTypeGuid(AParentObjectTypeGuid),
      FGeneratedValueList(
          std::make_unique<TskGeneratedValueList>(AMeshvaultConnection, AObjectTypeList, AParentObjectTypeGuid))
{
}

TskObjectTypePropertyType::~TskObjectTypePropertyType() = default;

void TskObjectTypePropertyType::GetMessageList(QStringList& AList) const
{
    TdbObjectTypePropertyType::GetMessageList(AList);
    if (FChoices)
        FChoices->GetMessageList(AList);
    if (FName)
        FName->GetMessageList(AList);
    FGeneratedValueList->GetMessageList(AList);
}

void TskObjectTypePropertyType::ClearMessages()
{
    TdbObjectTypePropertyType::ClearMessages();
    if (FName)
        FName->ClearMessages();
    if (FChoices)
        FChoices->ClearMessages();
    FGeneratedValueList->ClearMessages();
}

void TskObjectTypePropertyType::Assign(const TskObjectTypePropertyType& Source)
{
    TdbObjectTypePropertyType::Assign(Source);
    FParentObjectTypeGuid = Source.FParentObjectTypeGuid;
    if (Source.FName)
        ProvideName().Assign(*Source.FName);
    else
        FName.reset();
    if (Source.FChoices) {
        if (!FChoices)
            FChoices = std::make_unique<TskObjectTypePropertyTypeChoiceList>(MeshvaultConnection(), this);
        FChoices->Assign(*Source.FChoices);
    } else {
        FChoices.reset();
    }
    FLinkObjectTypeGuid = Source.FLinkObjectTypeGuid;
    FLinkObjectTypePropertyGuid = Source.FLinkObjectTypePropertyGuid;
    FPropertyTypeProp.Assign(Source.FPropertyTypeProp);
    FVTYPChanged = Source.FVTYPChanged;
}

void TskObjectTypePropertyType::SetKey(const TskObjectTypePropertyTypeKey& AKey)
{
    BB = AKey.Birthbase;
    ID = AKey.Identifier;
    SetRecordUndefined();
}

void TskObjectTypePropertyType::_SetClass(int8_t AClass)
{
    if (CLSS == AClass)
        return;
    CLSS = AClass;
    SetRecordChanged();
}

void TskObjectTypePropertyType::SetGeneratedValueKey(int32_t AGVBB, int32_t AGVID)
{
    if (GVBB == AGVBB && GVID == AGVID)
        return;
    GVBB = AGVBB;
    GVID = AGVID;
    SetRecordChanged();
}

void TskObjectTypePropertyType::SettingsChanged()
{
    const QString text = FPropertyTypeProp.GetText();
    if (text == PROP)
        return;
    PROP = text;
    SetRecordChanged();
}

bool TskObjectTypePropertyType::SetType(uint8_t AType, int16_t ASubType)
{
    const int16_t previousSubType = STYP;
    if (AType == _GetType() && ASubType == previousSubType)
        return true;
    const auto [message, site] = TypeRefusal(AType, ASubType);
    if (!message.isEmpty()) {
        AddMessage(message, site);
        SetRecordUndefined();
        return false;
    }
    TYP = int8_t(AType);
    STYP = ASubType;
    // The settings belong to the kind they were made for.
    PROP.clear();
    FPropertyTypeProp.SetText(QString());
    VTYP = -1;
    GVBB = GVID = OTBB = OTID = VOTBB = VOTID = OTPBB = OTPID = -1;
    SetRecordChanged();
    if (!PropertyKindHasChoices(AType)) {
        FChoices.reset();
        return true;
    }
    if (!FChoices)
        FChoices = std::make_unique<TskObjectTypePropertyTypeChoiceList>(MeshvaultConnection(), this);
    // Choice texts change form only between language-neutral and translated sub-kinds.
    const int before = ChoiceTextForm(previousSubType);
    const int after = ChoiceTextForm(ASubType);
    if (before >= 0 && after >= 0 && before != after)
        return FChoices->UpdateAfterSubTypeChange() == 1;
    return true;
}

TskText& TskObjectTypePropertyType::ProvideName()
{
    if (!FName)
        FName = std::make_unique<TskText>(MeshvaultConnection(), OwnerKey());
    return *FName;
}

void TskObjectTypePropertyType::SetName(const QString& AText, int32_t ALanguage)
{
    ProvideName().SetTranslation(ALanguage, AText, false);
}

void TskObjectTypePropertyType::SetNameKey(const TskTextKey& AKey)
{
    ProvideName().SetKey(AKey);
}

void TskObjectTypePropertyType::ClearName()
{
    FName.reset();
    TBB = -1;
    TID = -1;
    SetRecordChanged();
}

bool TskObjectTypePropertyType::IsCaptionPropertyType() const
{
    return FName && MatchKeys(FName->Key(), CaptionNameTextKey);
}

bool TskObjectTypePropertyType::CanWrite() const
{
    return !FName || MatchKeys(FName->Key(), IncludeNameTextKey) || IsCaptionPropertyType();
}

// --- links

TskObjectType* TskObjectTypePropertyType::LinkObjectType() const
{
    if (!FObjectTypeList)
        return nullptr;
    if (!FLinkObjectTypeGuid.isNull())
        if (TskObjectType* type = FObjectTypeList->ItemsByGuid(FLinkObjectTypeGuid))
            return type;
    const TskObjectTypeKey key = LinkObjectTypeKey();
    return key.Typ == 0 ? FObjectTypeList->ItemsByKey(key) : nullptr;
}

TskObjectTypeKey TskObjectTypePropertyType::LinkObjectTypeKey() const
{
    const bool undefined = OTBB == -1 || OTID == -1;
    return TskObjectTypeKey::Create(undefined ? int8_t(-1) : int8_t(0), OTBB, OTID);
}

IskCaptionObjectType* TskObjectTypePropertyType::GetLinkObjectType()
{
    return dynamic_cast<IskCaptionObjectType*>(LinkObjectType());
}

TskObjectTypeProperty* TskObjectTypePropertyType::LinkObjectTypeProperty() const
{
    TskObjectType* type = LinkObjectType();
    TskObjectTypePropertyList* properties = type ? type->Properties() : nullptr;
    if (!properties)
        return nullptr;
    return FLinkObjectTypePropertyGuid.isNull() ? properties->ItemsByKey(LinkObjectTypePropertyKey())
                                                : properties->ItemsByGuid(FLinkObjectTypePropertyGuid);
}

bool TskObjectTypePropertyType::SetObjectLinkType(TskObjectType* AObjectType)
{
    if (AObjectType == LinkObjectType())
        return true;
    bool result = false;
    if (AObjectType) {
        FLinkObjectTypeGuid = AObjectType->Guid();
        const TskObjectTypeKey key = AObjectType->Key();
        if (key.Typ != 0) {
            const QString text = QStringLiteral("ObjectTypeKey is not a key of a normal ObjectType!");
            AddMessage(text, QStringLiteral("C2"));
            throw kvp::Exception(text);
        }
        result = SetType(PropertyKindObjectLink, 40);
        OTBB = key.Birthbase;
        OTID = key.Identifier;
    } else {
        FLinkObjectTypeGuid = QUuid();
        OTBB = -1;
        OTID = -1;
    }
    if (!MatchKeys(Key(), UnmarkedLinkTypeKey))
        SetRecordChanged();
    return result;
}

int32_t TskObjectTypePropertyType::SetReverseObjectLinkType(TskObjectType* AOwningObjectType,
                                                            TskObjectType* ALinkedObjectType,
                                                            TskObjectTypeProperty* ALinkedProperty)
{
    if (ALinkedObjectType == LinkObjectType() && ALinkedProperty == LinkObjectTypeProperty())
        return 1;
    int32_t result = 1;
    const auto refuse = [&](const char* AMessage, const char* ASite) {
        AddMessage(QString::fromLatin1(AMessage), QString::fromLatin1(ASite));
        return PropertyTypeReverseLinkRefused;
    };
    if (!ALinkedObjectType || !ALinkedProperty) {
        FLinkObjectTypeGuid = FLinkObjectTypePropertyGuid = QUuid();
        OTBB = OTID = OTPBB = OTPID = -1;
    } else if (!AOwningObjectType) {
        result = refuse("ObjectType is not assinged!", "SROLT1");
    } else if (ALinkedObjectType->Key().Typ != 0) {
        result = refuse("ObjectTypeKey is not a key of a normal ObjectType!", "SROLT2");
    } else if (ALinkedProperty->IsType(PropertyKindObjectLink) != 1) {
        result = refuse("LinkObjectTypeProperty type is not ObjectLinks!", "SROLT3");
    } else {
        TskObjectTypePropertyType* linkedType = ALinkedProperty->PropertyType();
        TskObjectType* target = linkedType->LinkObjectType();
        const TskObjectTypeKey targetKey = linkedType->LinkObjectTypeKey();
        const bool pointsBack = (target && target->Guid() == AOwningObjectType->Guid()) ||
                                (!targetKey.IsUndefinedKey() && MatchKeys(targetKey, AOwningObjectType->Key()));
        if (!pointsBack) {
            result = refuse("LinkObjectTypeProperty type is not ObjectLinks!", "SROLT4");
        } else {
            FLinkObjectTypeGuid = ALinkedObjectType->Guid();
            FLinkObjectTypePropertyGuid = ALinkedProperty->Guid();
            if (SetType(PropertyKindReverseLink, -1)) {
                OTBB = ALinkedObjectType->Key().Birthbase;
                OTID = ALinkedObjectType->Key().Identifier;
                OTPBB = ALinkedProperty->Key().Birthbase;
                OTPID = ALinkedProperty->Key().Identifier;
            } else {
                result = PropertyTypeReverseLinkRefused;
            }
        }
    }
    SetRecordChanged();
    return result;
}

QString TskObjectTypePropertyType::IndexedViewName(const TskObjectKey& AHomeOrganizationKey) const
{
    const char* format = nullptr;
    switch (_GetType()) {
    case PropertyKindText: format = "[IX_VIEW_ST_%1_%2]"; break;
    case PropertyKindLongText: format = "[IX_VIEW_LT_%1_%2]"; break;
    case PropertyKindNumber:
    case PropertyKindDateTime:
    case PropertyKindChoice:
    case PropertyKindChoiceAlternative:
    case PropertyKindMultiChoice:
    case PropertyKindCounter: format = "[IX_VIEW_NDCME_%1_%2]"; break;
    case PropertyKindObjectLink:
    case PropertyKindReverseLink: format = "[IX_VIEW_OL_%1_%2]"; break;
    case PropertyKindFile: format = "[IX_VIEW_PF_%1_%2]"; break;
    case PropertyKindObjectTypeLink: format = "[IX_VIEW_OTL_%1_%2]"; break;
    default: return QString();
    }
    return QString::fromLatin1(format).arg(AHomeOrganizationKey.Birthbase).arg(AHomeOrganizationKey.Identifier);
}

bool TskObjectTypePropertyType::ClearIconsPossible() const
{
    if (!FName || FName->TextIcons()->CountAvailable() == 0 || FName->TextIcons()->Count() == 0)
        return false;
    return !MatchKeys(FName->TextIcons()->ItemsByIndex(0)->OwnerKey(), OwnerKey());
}

void TskObjectTypePropertyType::ClearIcons()
{
    if (ClearIconsPossible())
        FName->ClearIcons();
}

// --- languages

bool TskObjectTypePropertyType::HasLanguages(const QList<int32_t>& ALanguageCodes) const
{
    if (FName && !FName->HasLanguages(ALanguageCodes))
        return false;
    if (!FChoices)
        return true;
    return FChoices->HasLanguages(STYP == 30 ? QList<int32_t>{0} : ALanguageCodes);
}

int32_t TskObjectTypePropertyType::CheckFallbackLanguages(const QList<int32_t>& ALanguageCodes)
{
    return FChoices ? FChoices->CheckFallbackLanguages(ALanguageCodes) : 1;
}

int32_t TskObjectTypePropertyType::IsValid(const QList<int32_t>& ALanguageCodes)
{
    return FChoices ? FChoices->IsValid(ALanguageCodes) : 1;
}

// --- identifiers

void TskObjectTypePropertyType::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    if (RecordState() == drsNew)
        ++ACounts[idcPropertyTypes];
    if (FChoices)
        FChoices->CountNewIDs(ACounts);
    FGeneratedValueList->CountNewIDs(ACounts);
}

void TskObjectTypePropertyType::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    if (RecordState() == drsNew) {
        BB = MeshvaultConnection()->MeshvaultID();
        HB = MeshvaultConnection()->MeshvaultID();
        ID = ANextIDs[idcPropertyTypes]++;
    }
    if (FChoices)
        FChoices->SetNewIDs(ANextIDs);
    FGeneratedValueList->SetNewIDs(ANextIDs);
}

void TskObjectTypePropertyType::ClearNewIDs()
{
    if (RecordState() == drsNew)
        BB = ID = HB = -1;
    if (FChoices)
        FChoices->ClearNewIDs();
    FGeneratedValueList->ClearNewIDs();
}

// --- reading

int32_t TskObjectTypePropertyType::ReadFromDataSets(TdbDefinitionDataSets& ADataSets, TskMeshvaultADOStoredProc& ARows,
                                                    bool AFromPropertyTypeDataSets)
{
    FName.reset();
    FChoices.reset();
    int32_t result = ReadFromDataSet(ARows.Dataset());
    if (result != 1)
        return result;
    if (TBB != -1 && TID != -1) {
        try {
            result = WithFilteredDataSet(
                ADataSets.Texts, KeyFilter(QStringLiteral("T_BB"), TBB, QStringLiteral("T_ID"), TID), [&](bool AHasRow) {
                    if (!AHasRow)
                        return 1;
                    const int32_t read = ProvideName().ReadFromObjectTypeDataSets(ADataSets, OwnerKey());
                    if (read != 1) {
                        CopyMessages(*FName, FInternalMessageList);
                        FName.reset();
                    }
                    return read;
                });
        } catch (const std::exception& E) {
            AddExceptionMessage(E, QStringLiteral("RFD"));
            return AFromPropertyTypeDataSets ? PropertyTypeReadFromPropertyTypeDataSetsFailed
                                             : PropertyTypeReadFromObjectTypeDataSetsFailed;
        }
    }
    if (result == 1 && PropertyKindHasChoices(_GetType())) {
        FChoices = std::make_unique<TskObjectTypePropertyTypeChoiceList>(MeshvaultConnection(), this);
        result = FChoices->ReadFromDataSets(ADataSets, AFromPropertyTypeDataSets);
        if (result != 1) {
            CopyMessages(*FChoices, FInternalMessageList);
            FChoices.reset();
        }
    }
    if (result == 1)
        _LoadPropertyTypeProp();
    return result;
}

int32_t TskObjectTypePropertyType::ReadFromObjectTypeDataSets(TdbObjectTypeDataSets& ADataSets)
{
    return ReadFromDataSets(ADataSets, ADataSets.ObjectTypeProperties, false);
}

int32_t TskObjectTypePropertyType::ReadFromObjectTypePropertyTypeDataSets(TdbObjectTypePropertyTypeDataSets& ADataSets)
{
    return ReadFromDataSets(ADataSets, ADataSets.ObjectTypePropertyTypes, true);
}

int32_t TskObjectTypePropertyType::ReadGeneratedValuesFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    if (GVBB == -1 || GVID == -1)
        return 1;
    return WithFilteredDataSet(ADataSets.GeneratedValues,
                               KeyFilter(QStringLiteral("GV_BB"), GVBB, QStringLiteral("GV_ID"), GVID), [&](bool) {
                                   const int32_t result = FGeneratedValueList->ReadFromDataSets(ADataSets);
                                   if (result != 1) {
                                       CopyMessages(*FGeneratedValueList, FInternalMessageList);
                                       FGeneratedValueList->Clear();
                                   }
                                   return result;
                               });
}

int32_t TskObjectTypePropertyType::UpdateLanguageFromDataSets(TdbDefinitionDataSets& ADataSets)
{
    int32_t result = 1;
    if (FName && TBB != -1 && TID != -1)
        result = WithFilteredDataSet(ADataSets.Texts, KeyFilter(QStringLiteral("T_BB"), TBB, QStringLiteral("T_ID"), TID),
                                     [&](bool AHasRow) {
                                         return AHasRow ? FName->UpdateLanguageFromObjectTypeDataSets(ADataSets, OwnerKey())
                                                        : 1;
                                     });
    if (result == 1 && FChoices)
        result = FChoices->UpdateLanguageFromDataSets(ADataSets);
    return result;
}

// --- writing

int32_t TskObjectTypePropertyType::Write(TskMeshvaultScript* AScript, int32_t AWriteStep)
{
    if (_GetType() == PropertyKindNone) {
        AddMessage(QStringLiteral("No type defined"), QStringLiteral("W"));
        return PropertyTypeNotDefined;
    }
    int32_t result = 1;
    if (FName) {
        result = FName->Write(AScript);
        TBB = FName->Key().Birthbase;
        TID = FName->Key().Identifier;
    } else {
        TBB = TID = -1;
    }
    if (TskObjectType* linked = LinkObjectType()) {
        OTBB = linked->Key().Birthbase;
        OTID = linked->Key().Identifier;
    }
    if (TskObjectTypeProperty* linked = LinkObjectTypeProperty()) {
        OTPBB = linked->Key().Birthbase;
        OTPID = linked->Key().Identifier;
    }
    if (AWriteStep == 5 && result == 1) {
        if (FGeneratedValueList->Count() > 0) {
            result = FGeneratedValueList->WriteAll(AScript);
            // The first item's key comes with the generated-value model; until then none.
            if (result == 1 && FGeneratedValueList->GetActiveCount() == 0)
                SetGeneratedValueKey(-1, -1);
        } else {
            SetGeneratedValueKey(-1, -1);
        }
    }
    if (result == 1)
        result = TdbObjectTypePropertyType::Write(AScript);
    if (result == 1 && FChoices) {
        result = FChoices->Write(DbListDeleteOnly, AScript, AWriteStep);
        if (result == 1)
            result = FChoices->Write(DbListWriteOnly, AScript, AWriteStep);
    }
    return result;
}

int32_t TskObjectTypePropertyType::Delete(TskMeshvaultScript*)
{
    return PropertyTypeDeleteNotSupported;
}

void TskObjectTypePropertyType::WriteSucceeded()
{
    TdbObjectTypePropertyType::WriteSucceeded();
    if (FName)
        FName->WriteSucceeded();
    if (FChoices)
        FChoices->WriteSucceeded();
    FGeneratedValueList->WriteSucceeded();
    FVTYPChanged = false;
}

TdbRecordState TskObjectTypePropertyType::RecordState() const
{
    const TdbRecordState own = TdbObjectTypePropertyType::RecordState();
    if (own != drsSync)
        return own;
    if (FChoices && FChoices->RecordState() != drsSync)
        return FChoices->RecordState();
    if (FName && FName->RecordState() != drsSync)
        return FName->RecordState();
    return FGeneratedValueList->RecordState();
}

void TskObjectTypePropertyType::Reset()
{
    TdbObjectTypePropertyType::Reset();
    FName.reset();
    FChoices.reset();
    if (FGeneratedValueList)
        FGeneratedValueList->Clear();
}

void TskObjectTypePropertyType::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    const TdbRecordState state = RecordState();
    if (state == drsDelete || state == drsDeleted)
        TskDeletedLogEntries::Instance().Add(AKey, QStringLiteral("OTPT"), QStringLiteral("BB=%1|ID=%2").arg(BB).arg(ID));
    if (FChoices)
        FChoices->AddDeletedLogEntries(AKey);
}

// ---------------------------------------------------------------------------------------
// TskObjectTypePropertyTypeList

TskObjectTypePropertyTypeList::TskObjectTypePropertyTypeList(TskMeshvaultConnection* AMeshvaultConnection,
                                                             TskObjectTypeList* AObjectTypeList, TskMeshvaultCache* ACache)
    : TdbBaseList(AMeshvaultConnection), FObjectTypeList(AObjectTypeList), FCache(ACache)
{
}

TskObjectTypePropertyTypeList::~TskObjectTypePropertyTypeList()
{
    Clear();
}

int32_t TskObjectTypePropertyTypeList::Read()
{
    std::lock_guard lock(FLock);
    try {
        DiscardNewPropertyTypes();
        FObjectTypePropertyTypeDataSets = std::make_unique<TdbObjectTypePropertyTypeDataSets>(MeshvaultConnection());
        TdbObjectTypePropertyTypeDataSets& sets = *FObjectTypePropertyTypeDataSets;
        int32_t result = FCache ? FCache->ReadObjectTypePropertyTypeDataSets(sets) : sets.Open();
        if (result != 1) {
            CopyMessages(sets, FInternalMessageList);
            return result;
        }
        // On demand, types come through lookups by key.
        if (FCache && FCache->InstantiateDefinitionsOnDemand())
            return result;
        kvp::db::Dataset& rows = sets.ObjectTypePropertyTypes.Dataset();
        for (rows.first(); !rows.eof() && result == 1; rows.next())
            result = AddFromDataSet(sets);
        return result;
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("R"));
        return PropertyTypeListReadFailed;
    }
}

TskObjectTypePropertyType* TskObjectTypePropertyTypeList::AddRead(TdbObjectTypePropertyTypeDataSets& ADataSets)
{
    auto type = std::make_unique<TskObjectTypePropertyType>(MeshvaultConnection(), FObjectTypeList, QUuid());
    if (type->ReadFromObjectTypePropertyTypeDataSets(ADataSets) != 1) {
        CopyMessages(*type, FInternalMessageList);
        return nullptr;
    }
    TskObjectTypePropertyType* added = type.release();
    Add(added);
    return added;
}

int32_t TskObjectTypePropertyTypeList::AddFromDataSet(TdbObjectTypePropertyTypeDataSets& ADataSets)
{
    std::lock_guard lock(FLock);
    try {
        const kvp::db::Dataset& rows = ADataSets.ObjectTypePropertyTypes.Dataset();
        const TskObjectTypePropertyTypeKey key{rows.fieldByName(QStringLiteral("OTPT_BB")).asInteger(),
                                               rows.fieldByName(QStringLiteral("OTPT_ID")).asInteger()};
        if (TskObjectTypePropertyType* listed = FindByKey(key))
            return listed->ReadFromObjectTypePropertyTypeDataSets(ADataSets);
        if (AddRead(ADataSets))
            return 1;
        return PropertyTypeListReadFailed;
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("AOTPTFD"));
        return PropertyTypeListReadFailed;
    }
}

TskObjectTypePropertyType* TskObjectTypePropertyTypeList::FindByKey(const TskObjectTypePropertyTypeKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (MatchKeys(ItemsByIndex(i)->Key(), AKey))
            return ItemsByIndex(i);
    return nullptr;
}

TskObjectTypePropertyType* TskObjectTypePropertyTypeList::ItemsByKey(const TskObjectTypePropertyTypeKey& AKey)
{
    std::lock_guard lock(FLock);
    if (TskObjectTypePropertyType* listed = FindByKey(AKey))
        return listed;
    if (!FObjectTypePropertyTypeDataSets)
        return nullptr;
    TdbObjectTypePropertyTypeDataSets& sets = *FObjectTypePropertyTypeDataSets;
    TskObjectTypePropertyType* added = nullptr;
    WithFilteredDataSet(sets.ObjectTypePropertyTypes,
                        KeyFilter(QStringLiteral("OTPT_BB"), AKey.Birthbase, QStringLiteral("OTPT_ID"), AKey.Identifier),
                        [&](bool AHasRow) {
                            if (AHasRow)
                                added = AddRead(sets);
                            return 1;
                        });
    return added;
}

TskObjectTypePropertyType* TskObjectTypePropertyTypeList::ItemsByName(const TskTextKey& ANameKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->Name() && MatchKeys(ItemsByIndex(i)->Name()->Key(), ANameKey))
            return ItemsByIndex(i);
    return nullptr;
}

TskObjectTypePropertyType* TskObjectTypePropertyTypeList::New()
{
    auto* type = new TskObjectTypePropertyType(MeshvaultConnection(), nullptr, QUuid());
    Add(type);
    return type;
}

int32_t TskObjectTypePropertyTypeList::Delete(const TskObjectTypePropertyTypeKey& AKey)
{
    TskObjectTypePropertyType* type = FindByKey(AKey);
    const auto refuse = [&](const char* AMessage, const char* ASite) {
        AddMessage(QString::fromLatin1(AMessage), QString::fromLatin1(ASite));
        return PropertyTypeListDeleteRefused;
    };
    if (!type)
        return refuse("ObjectTypePropertyType not found", "D1");
    if (type->_GetClass() != PropertyTypeClassCustom)
        return refuse("Only Custom ObjectTypePropertyTypes can be deleted", "D2");
    if (type->IsInUse())
        return refuse("ObjectTypePropertyType is in use", "D3");
    return TdbBaseList::Delete(type, false);
}

int32_t TskObjectTypePropertyTypeList::Write()
{
    TskMeshvaultADOConnection* connection = MeshvaultConnection()->GetADOConnection();
    const bool ownTransaction = connection && !connection->inTransaction();
    try {
        if (ownTransaction)
            connection->beginTrans();
        const int32_t result = TdbBaseList::Write(DbListWriteAll, nullptr);
        if (result != 1) {
            if (ownTransaction && connection->inTransaction())
                connection->RollbackTrans();
            return result;
        }
        if (ownTransaction)
            connection->commitTrans();
        WriteSucceeded();
        return 1;
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("W"));
        if (ownTransaction && connection->inTransaction())
            connection->RollbackTrans();
        return PropertyTypeListWriteFailed;
    }
}

int32_t TskObjectTypePropertyTypeList::UpdateLanguage()
{
    TdbObjectTypePropertyTypeDataSets sets(MeshvaultConnection());
    try {
        int32_t result = sets.Open(0x1);
        if (result != 1) {
            CopyMessages(sets, FInternalMessageList);
            return result;
        }
        for (int32_t i = 0; i < Count() && result == 1; ++i)
            result = ItemsByIndex(i)->UpdateLanguageFromDataSets(sets);
        return result;
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("UL"));
        return PropertyTypeListUpdateLanguageFailed;
    }
}

void TskObjectTypePropertyTypeList::RemoveWhere(const std::function<bool(TskObjectTypePropertyType&)>& ACondition)
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (ACondition(*ItemsByIndex(i)))
            FreeItem(i);
}

void TskObjectTypePropertyTypeList::ClearHomeOrganizationTypePropertyTypes()
{
    const TskObjectKey home = MeshvaultConnection()->HomeOrganizationKey;
    if (MatchKeys(home, TskObjectKey::Create(0, 0)) || home.IsUndefinedKey())
        return;
    RemoveWhere([&](TskObjectTypePropertyType& T) { return MatchKeys(T.OwnerKey(), home); });
}

void TskObjectTypePropertyTypeList::DiscardNewPropertyTypes()
{
    RemoveWhere([](TskObjectTypePropertyType& T) { return T.RecordState() == drsNew; });
}
