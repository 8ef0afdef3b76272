#include "MSK_ObjectTypeProperty.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_DeletedLogEntries.h"
#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyLinks.h"
#include "MSK_PropertySettings.h"

namespace {

// Name texts of the system properties the model recognises.
constexpr TskTextKey CreationStateNameTextKey{0, 1346};
constexpr TskTextKey EventNameTextKey{0, 313};
constexpr TskTextKey MailAddressUserAuthenticationNameTextKey{0, 1381};
constexpr TskTextKey NoTextKey{-1, -1};

}  // namespace

TskObjectTypeProperty::TskObjectTypeProperty(TskMeshvaultConnection* AMeshvaultConnection,
                                             TskObjectTypeList* AObjectTypeList, const QUuid& AParentObjectTypeGuid)
    : TdbObjectTypeProperty(AMeshvaultConnection),
      FObjectTypeList(AObjectTypeList),
      FParentObjectTypeGuid(AParentObjectTypeGuid),
      FGuid(QUuid::createUuid()),
      FName(std::make_unique<TskText>(AMeshvaultConnection, OwnerKey())),
      FSecondaryName(std::make_unique<TskText>(AMeshvaultConnection, OwnerKey())),
      FDescription(std::make_unique<TskText>(AMeshvaultConnection, OwnerKey())),
      FPropertyType(std::make_unique<TskObjectTypePropertyType>(AMeshvaultConnection, AObjectTypeList, AParentObjectTypeGuid)),
      FRuleGroups(std::make_unique<TskObjectTypePropertyRuleGroupList>(AMeshvaultConnection, AObjectTypeList,
                                                                       AParentObjectTypeGuid, FGuid)),
      FResourceConnectorList(
          std::make_unique<TskResourceConnectorList>(AMeshvaultConnection, AObjectTypeList, AParentObjectTypeGuid))
{
}

TskObjectTypeProperty::~TskObjectTypeProperty()
{
    // The parts go in the order rule groups, type, texts, connectors.
    FRuleGroups.reset();
    FPropertyType.reset();
    FDescription.reset();
    FSecondaryName.reset();
    FName.reset();
    FResourceConnectorList.reset();
}

void TskObjectTypeProperty::GetMessageList(QStringList& AList) const
{
    TdbObjectTypeProperty::GetMessageList(AList);
    FName->GetMessageList(AList);
    FSecondaryName->GetMessageList(AList);
    FDescription->GetMessageList(AList);
    FPropertyType->GetMessageList(AList);
    FRuleGroups->GetMessageList(AList);
}

void TskObjectTypeProperty::ClearMessages()
{
    TdbObjectTypeProperty::ClearMessages();
    FName->ClearMessages();
    FSecondaryName->ClearMessages();
    FDescription->ClearMessages();
    FPropertyType->ClearMessages();
    FRuleGroups->ClearMessages();
    FResourceConnectorList->ClearMessages();
}

void TskObjectTypeProperty::Assign(const TskObjectTypeProperty& Source)
{
    TdbObjectTypeProperty::Assign(Source);
    FGuid = Source.FGuid;
    FRuleGroups->SetParentObjectTypePropertyGuid(FGuid);
    FParentObjectTypeGuid = Source.FParentObjectTypeGuid;
    FName->Assign(*Source.FName);
    FSecondaryName->Assign(*Source.FSecondaryName);
    FDescription->Assign(*Source.FDescription);
    FPropertyType->Assign(*Source.FPropertyType);
    FResourceConnectorList->Assign(*Source.FResourceConnectorList);
    FAutoCreateChanged = Source.FAutoCreateChanged;
}

void TskObjectTypeProperty::AssignRuleGroups(const TskObjectTypeProperty& Source)
{
    FRuleGroups->Assign(*Source.FRuleGroups);
}

void TskObjectTypeProperty::SetKey(const TskObjectTypePropertyKey& AKey)
{
    Reset();
    BB = AKey.Birthbase;
    ID = AKey.Identifier;
    SetRecordUndefined();
}

namespace {

template <typename TKey>
void SetKeyPair(TdbBaseObject& ARecord, int32_t& ABB, int32_t& AID, const TKey& AKey)
{
    if (ABB == AKey.Birthbase && AID == AKey.Identifier)
        return;
    ABB = AKey.Birthbase;
    AID = AKey.Identifier;
    ARecord.SetRecordChanged();
}

}  // namespace

void TskObjectTypeProperty::SetNameKey(const TskTextKey& AKey)
{
    SetKeyPair(*this, TBB, TID, AKey);
}

void TskObjectTypeProperty::SetSecondaryNameKey(const TskTextKey& AKey)
{
    SetKeyPair(*this, STBB, STID, AKey);
}

void TskObjectTypeProperty::SetDescriptionKey(const TskTextKey& AKey)
{
    SetKeyPair(*this, DTBB, DTID, AKey);
}

void TskObjectTypeProperty::SetPropertyTypeKey(const TskObjectTypePropertyTypeKey& AKey)
{
    SetKeyPair(*this, OTPTBB, OTPTID, AKey);
}

TskObjectType* TskObjectTypeProperty::ParentObjectType() const
{
    if (!FObjectTypeList)
        return nullptr;
    if (TskObjectType* type = FObjectTypeList->ItemsByGuid(FParentObjectTypeGuid))
        return type;
    return FObjectTypeList->ItemsByKey(ObjectTypeKey());
}

IskObjectType* TskObjectTypeProperty::GetParentObjectType()
{
    return ParentObjectType();
}

bool TskObjectTypeProperty::IsCreationState() const
{
    return MatchKeys(NameKey(), CreationStateNameTextKey);
}

bool TskObjectTypeProperty::IsEvent() const
{
    return MatchKeys(NameKey(), EventNameTextKey);
}

bool TskObjectTypeProperty::IsInclude() const
{
    return MatchKeys(NameKey(), IncludeNameTextKey);
}

bool TskObjectTypeProperty::IsMailAddressUserAuthentication() const
{
    return MatchKeys(NameKey(), MailAddressUserAuthenticationNameTextKey);
}

int32_t TskObjectTypeProperty::IsType(uint8_t AType) const
{
    return FPropertyType->_GetType() == AType ? 1 : ObjectTypePropertyKindMismatch;
}

int32_t TskObjectTypeProperty::IsTextType()
{
    const uint8_t kind = FPropertyType->_GetType();
    if (kind == PropertyKindText || kind == PropertyKindLongText)
        return 1;
    TskMeshvaultErrorLog::LogErrorDetails(ObjectTypePropertyKindMismatch, *this);
    return ObjectTypePropertyKindMismatch;
}

bool TskObjectTypeProperty::CanEditChoiceList() const
{
    const uint8_t kind = FPropertyType->_GetType();
    return (CLSS == 4 || CLSS == 5) && (kind == PropertyKindChoice || kind == PropertyKindMultiChoice);
}

bool TskObjectTypeProperty::DescriptionIsMandatory() const
{
    return CLSS != 5 && !MatchKeys(DescriptionKey(), NoTextKey);
}

bool TskObjectTypeProperty::SecondaryNameIsMandatory() const
{
    return CLSS != 5 && !MatchKeys(SecondaryNameKey(), NoTextKey);
}

// ---------------------------------------------------------------------------------------
// Reading

int32_t TskObjectTypeProperty::ReadText(TdbObjectTypeDataSets& ADataSets, TskText& AText, const TskTextKey& AKey,
                                        bool ARequired, bool AUpdate)
{
    return WithFilteredDataSet(
        ADataSets.Texts, KeyFilter(QStringLiteral("T_BB"), AKey.Birthbase, QStringLiteral("T_ID"), AKey.Identifier),
        [&](bool AHasRow) {
            if (AHasRow)
                return AUpdate ? AText.UpdateLanguageFromObjectTypeDataSets(ADataSets, OwnerKey())
                               : AText.ReadFromObjectTypeDataSets(ADataSets, OwnerKey());
            if (!AUpdate)
                AText.Reset();
            if (!ARequired)
                return 1;
            AddMessage(QStringLiteral("Name not found"), AUpdate ? QStringLiteral("UL") : QStringLiteral("RFD2"));
            return ObjectTypePropertyNameNotFound;
        });
}

int32_t TskObjectTypeProperty::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    int32_t result = ReadFromDataSet(ADataSets.ObjectTypeProperties.Dataset());
    if (result != 1)
        return result;
    try {
        result = ReadText(ADataSets, *FName, NameKey(), true, false);
        if (result == 1)
            result = ReadText(ADataSets, *FSecondaryName, SecondaryNameKey(), false, false);
        if (result == 1)
            result = ReadText(ADataSets, *FDescription, DescriptionKey(), false, false);
        if (result == 1)
            result = FPropertyType->ReadFromObjectTypeDataSets(ADataSets);
        return result;
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("RFD1"));
        return ObjectTypePropertyReadFromDataSetsFailed;
    }
}

int32_t TskObjectTypeProperty::UpdateLanguage(TdbObjectTypeDataSets& ADataSets)
{
    int32_t result = ReadText(ADataSets, *FName, NameKey(), true, true);
    if (result == 1)
        result = ReadText(ADataSets, *FSecondaryName, SecondaryNameKey(), false, true);
    if (result == 1)
        result = ReadText(ADataSets, *FDescription, DescriptionKey(), false, true);
    if (result == 1)
        result = FPropertyType->UpdateLanguageFromDataSets(ADataSets);
    return result;
}

// ---------------------------------------------------------------------------------------
// Identifiers

void TskObjectTypeProperty::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    if (RecordState() == drsNew)
        ++ACounts[idcProperties];
    FName->CountNewIDs(ACounts);
    FPropertyType->CountNewIDs(ACounts);
    FSecondaryName->CountNewIDs(ACounts);
    FDescription->CountNewIDs(ACounts);
    FRuleGroups->CountNewIDs(ACounts);
}

void TskObjectTypeProperty::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    if (RecordState() == drsNew) {
        BB = MeshvaultConnection()->MeshvaultID();
        HB = MeshvaultConnection()->MeshvaultID();
        ID = ANextIDs[idcProperties]++;
    }
    FName->SetNewIDs(ANextIDs);
    FPropertyType->SetNewIDs(ANextIDs);
    FSecondaryName->SetNewIDs(ANextIDs);
    FDescription->SetNewIDs(ANextIDs);
    FRuleGroups->SetNewIDs(ANextIDs);
}

void TskObjectTypeProperty::ClearNewIDs()
{
    if (RecordState() == drsNew)
        BB = ID = HB = -1;
    FName->ClearNewIDs();
    FPropertyType->ClearNewIDs();
    FSecondaryName->ClearNewIDs();
    FDescription->ClearNewIDs();
    FRuleGroups->ClearNewIDs();
}

// ---------------------------------------------------------------------------------------
// Writing

int32_t TskObjectTypeProperty::WriteOptionalText(TskMeshvaultScript* AScript, TskText& AText,
                                                 void (TskObjectTypeProperty::*ASetKey)(const TskTextKey&))
{
    if (AText.TranslationCount() == 0) {
        (this->*ASetKey)(NoTextKey);
        return 1;
    }
    const int32_t result = AText.Write(AScript);
    if (result == 1)
        (this->*ASetKey)(AText.Key());
    return result;
}

int32_t TskObjectTypeProperty::Write(TskMeshvaultScript* AScript, int32_t AWriteStep)
{
    if (TdbObjectTypeProperty::RecordState() == drsDelete)
        return Delete(AScript);
    if (AScript && MeshvaultConnection()->DebugMessagesOn())
        AScript->append(QStringLiteral("\r\n/* Object Type Property (%1 BB=%2 ID=%3) */").arg(FName->Text()).arg(BB).arg(ID));
    if (TskObjectType* parent = ParentObjectType()) {
        OTBB = parent->BB;
        OTID = parent->ID;
    }
    int32_t result = FName->Write(AScript);
    if (result == 1)
        SetNameKey(FName->Key());
    if (result == 1 && FPropertyType->CanWrite())
        result = FPropertyType->Write(AScript, AWriteStep);
    if (result == 1)
        SetPropertyTypeKey(FPropertyType->Key());
    if (result == 1)
        result = WriteOptionalText(AScript, *FSecondaryName, &TskObjectTypeProperty::SetSecondaryNameKey);
    if (result == 1)
        result = WriteOptionalText(AScript, *FDescription, &TskObjectTypeProperty::SetDescriptionKey);
    if (result == 1)
        result = TdbObjectTypeProperty::Write(AScript);
    // A text whose translations were all removed leaves the store.
    for (TskText* text : {FSecondaryName.get(), FDescription.get()}) {
        const TdbRecordState state = text->RecordState();
        if (result == 1 && (state == drsChanged || state == drsDelete) && text->TranslationCount() == 0)
            result = text->Delete(AScript);
    }
    return result;
}

int32_t TskObjectTypeProperty::WriteRuleGroups(TskMeshvaultScript* AScript)
{
    return TdbObjectTypeProperty::RecordState() == drsDelete ? 1 : FRuleGroups->WriteAll(AScript);
}

int32_t TskObjectTypeProperty::WriteResourceConnectors(TskMeshvaultScript* AScript)
{
    return TdbObjectTypeProperty::RecordState() == drsDelete ? 1 : FResourceConnectorList->WriteAll(AScript);
}

void TskObjectTypeProperty::WriteSucceeded()
{
    TdbObjectTypeProperty::WriteSucceeded();
    FName->WriteSucceeded();
    FSecondaryName->WriteSucceeded();
    FDescription->WriteSucceeded();
    FPropertyType->WriteSucceeded();
    FRuleGroups->WriteSucceeded();
    FResourceConnectorList->WriteSucceeded();
    FAutoCreateChanged = false;
}

int32_t TskObjectTypeProperty::Delete(TskMeshvaultScript* AScript)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("BB"), BB).Integer(QStringLiteral("ID"), ID);
        RunOrAppendProcedure(MeshvaultConnection(), QStringLiteral("dbo.SKOTP_D"), p, AScript);
        SetRecordDelete();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

void TskObjectTypeProperty::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    TskObjectTypeObjectTypePropertyKey key = AKey;
    key.ObjectTypePropertyKey = Key();
    const TdbRecordState state = RecordState();
    if (state == drsDelete || state == drsDeleted)
        TskDeletedLogEntries::Instance().Add(key, QStringLiteral("OTP"), QStringLiteral("BB=%1|ID=%2").arg(BB).arg(ID));
    FName->AddDeletedLogEntries(key);
    FDescription->AddDeletedLogEntries(key);
    FRuleGroups->AddDeletedLogEntries(key);
    FPropertyType->AddDeletedLogEntries(key);
}

TdbRecordState TskObjectTypeProperty::RecordState() const
{
    const TdbRecordState own = TdbObjectTypeProperty::RecordState();
    if (own != drsSync)
        return own;
    for (const TskText* text : {FName.get(), FSecondaryName.get(), FDescription.get()}) {
        const TdbRecordState state = text->RecordState();
        if (state == drsNew || state == drsChanged)
            return drsChanged;
        if (state != drsSync)
            return state;
    }
    if (const TdbRecordState state = FPropertyType->RecordState(); state != drsSync)
        return state;
    if (const TdbRecordState state = FRuleGroups->RecordState(); state != drsSync)
        return state;
    return FResourceConnectorList->RecordState();
}

bool TskObjectTypeProperty::IsChanged(TskObjectType* AObjectType) const
{
    if (RecordState() == drsChanged)
        return true;
    if (!AObjectType)
        return false;
    // What the property is in that type counts too: its option, else its position.
    const TskObjectTypePropertyOption* option = AObjectType->Options()->ItemsByObjectTypeProperty(this);
    if (option && option->RecordState() == drsChanged)
        return true;
    const TskObjectTypePropertyPosition* position = AObjectType->Positions()->ItemsByObjectTypeProperty(this);
    return position && position->RecordState() == drsChanged;
}

// ---------------------------------------------------------------------------------------
// Checks and store queries

bool TskObjectTypeProperty::IsChecked() const
{
    const TdbRecordState state = RecordState();
    return (state == drsNew || state == drsSync || state == drsChanged) &&
           (CLSS == 1 || CLSS == 3 || CLSS == 4 || CLSS == 5);
}

int32_t TskObjectTypeProperty::CheckFallbackLanguages(const TskObjectTypeKey&, const QList<int32_t>& ALanguageCodes,
                                                      bool AIncludePropertyType)
{
    if (!IsChecked())
        return 1;
    int32_t result = FName->HasLanguages(ALanguageCodes) ? 1 : ObjectTypePropertyLanguageMissing;
    for (TskText* text : {FSecondaryName.get(), FDescription.get()})
        if (result == 1 && text->TranslationCount() > 0 && !text->HasLanguages(ALanguageCodes))
            result = ObjectTypePropertyLanguageMissing;
    if (result == 1 && AIncludePropertyType)
        result = FPropertyType->CheckFallbackLanguages(ALanguageCodes);
    if (result != 1)
        TskMeshvaultErrorLog::LogErrorDetails(result, *this);
    return result;
}

int32_t TskObjectTypeProperty::IsValid(const TskObjectTypeKey& AObjectTypeKey, const QList<int32_t>& ALanguageCodes)
{
    if (!IsChecked())
        return 1;
    const int32_t result = CheckFallbackLanguages(AObjectTypeKey, ALanguageCodes, false);
    return result == 1 ? FPropertyType->IsValid(ALanguageCodes) : result;
}

int32_t TskObjectTypeProperty::IsInUse(bool& AInUse)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("BB"), BB).Integer(QStringLiteral("ID"), ID);
        AInUse = StoredInUse(MeshvaultConnection(), QStringLiteral("dbo.SKOTP_IIU"), p);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("IIU"));
    }
}

int32_t TskObjectTypeProperty::GetReferences(TskMeshvaultADOStoredProc& ADataSet, uint8_t)
{
    try {
        ADataSet.Close();
        ADataSet.SetConnection(MeshvaultConnection()->GetADOConnection());
        ADataSet.SetCommandTimeout(180);
        ADataSet.SetProcedureName(QStringLiteral("dbo.SKOTP_GREF"));
        const TskObjectKey home = MeshvaultConnection()->HomeOrganizationKey;
        TdbParameterList p;
        p.Integer(QStringLiteral("OTPBB"), BB)
            .Integer(QStringLiteral("OTPID"), ID)
            .Integer(QStringLiteral("HOBB"), home.Birthbase)
            .Largeint(QStringLiteral("HOID"), home.Identifier)
            .Integer(QStringLiteral("LANG"), MeshvaultConnection()->GetLanguage());
        p.ApplyTo(ADataSet);
        ADataSet.Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("TskObjectTypeProperty.GetReferences"));
    }
}

// ---------------------------------------------------------------------------------------
// Behaviour per object type

namespace {

// Kinds whose values can stand in the caption (list states 1 and 3), and those that may
// further show in lists (list state 2).
bool KindAllowsListState(uint8_t AKind, uint8_t AState)
{
    static const QList<uint8_t> caption = {0, 1, 2, 3, 4, 10, 11};
    static const QList<uint8_t> listed = {0, 1, 2, 3, 4, 9, 10, 11};
    switch (AState) {
    case 0: return true;
    case 1:
    case 3: return caption.contains(AKind);
    case 2: return listed.contains(AKind);
    default: return false;
    }
}

bool IsCaptionListState(uint8_t AState)
{
    return AState == 1 || AState == 3;
}

// The home-organization item of AList for the property, else a new one: a copy of the
// default item owned by the home organization when there is one, a fresh item otherwise.
template <class TList, class TItem>
TItem* ProvideHomeOrganizationItem(TList& AList, const TskObjectTypeProperty& AProperty, TItem* AHome, TItem* ADefault)
{
    if (AHome)
        return AHome;
    TItem* item = AList.New(&AProperty);
    if (ADefault) {
        item->Assign(*ADefault);
        item->SetRecordNew();
        CopyHomeOrganizationKey(*item, item->HOBB, item->HOID);
    }
    return item;
}

}  // namespace

bool TskObjectTypeProperty::IsOwnObjectType(const TskObjectType* T) const
{
    const TskObjectType* parent = ParentObjectType();
    if (!T || !parent)
        return false;
    return T == parent || (!parent->Key().IsUndefinedKey() && MatchKeys(parent->Key(), T->Key()));
}

TskObjectTypePropertyOption* TskObjectTypeProperty::GetDefaultOption(TskObjectType* T) const
{
    return T ? T->Options()->GetDefaultOption(this) : nullptr;
}

TskObjectTypePropertyOption* TskObjectTypeProperty::ProvideHomeOrganizationOption(TskObjectType* T) const
{
    if (!T || (IsSystemClass() && !IsCaption() && !IsMailAddressUserAuthentication()))
        return nullptr;
    TskObjectTypePropertyOptionList& options = *T->Options();
    return ProvideHomeOrganizationItem(options, *this, options.GetHomeOrganizationOption(this), options.GetDefaultOption(this));
}

TskObjectTypePropertyOption* TskObjectTypeProperty::GetOption(TskObjectType* T) const
{
    return IsSystemClass() ? GetDefaultOption(T) : ProvideHomeOrganizationOption(T);
}

TskObjectTypePropertyPosition* TskObjectTypeProperty::GetDefaultPosition(TskObjectType* T) const
{
    return T ? T->Positions()->GetDefaultPosition(this) : nullptr;
}

TskObjectTypePropertyPosition* TskObjectTypeProperty::ProvideHomeOrganizationPosition(TskObjectType* T) const
{
    if (!T || (IsSystemClass() && !IsCaption() && !IsMailAddressUserAuthentication()))
        return nullptr;
    TskObjectTypePropertyPositionList& positions = *T->Positions();
    return ProvideHomeOrganizationItem(positions, *this, positions.GetHomeOrganizationPosition(this),
                                       positions.GetDefaultPosition(this));
}

TskObjectTypePropertyPosition* TskObjectTypeProperty::_GetPosition(TskObjectType* T) const
{
    return IsSystemClass() ? nullptr : ProvideHomeOrganizationPosition(T);
}

uint8_t TskObjectTypeProperty::OptionState(TskObjectType* T, int8_t (TskObjectTypePropertyOption::*AColumn)() const,
                                           uint8_t ANoOption) const
{
    if (!T)
        return 255;
    const TskObjectTypePropertyOption* option = GetOption(T);
    return option ? uint8_t((option->*AColumn)()) : ANoOption;
}

uint8_t TskObjectTypeProperty::_GetState(TskObjectType* T) const
{
    return OptionState(T, &TskObjectTypePropertyOption::_GetState, IsSystemClass() ? 1 : 255);
}

uint8_t TskObjectTypeProperty::_GetVisibleState(TskObjectType* T) const
{
    return OptionState(T, &TskObjectTypePropertyOption::_GetVisibleState, 1);
}

uint8_t TskObjectTypeProperty::_GetMandatoryState(TskObjectType* T) const
{
    return OptionState(T, &TskObjectTypePropertyOption::_GetMandatoryState, 0);
}

uint8_t TskObjectTypeProperty::_GetLockState(TskObjectType* T) const
{
    return OptionState(T, &TskObjectTypePropertyOption::_GetLockState, 0);
}

uint8_t TskObjectTypeProperty::_GetListState(TskObjectType* T) const
{
    return OptionState(T, &TskObjectTypePropertyOption::_GetListState, 0);
}

int32_t TskObjectTypeProperty::_GetSourceLanguage(TskObjectType* T) const
{
    const TskObjectTypePropertyOption* option = T ? GetOption(T) : nullptr;
    return option ? option->GetSourceLanguage() : -1;
}

uint8_t TskObjectTypeProperty::_GetValueType(TskObjectType* T) const
{
    const TskObjectTypePropertyOption* option = T ? GetOption(T) : nullptr;
    return option ? uint8_t(option->_GetValueType()) : 255;
}

uint8_t TskObjectTypeProperty::_GetHistoryState(TskObjectType* T) const
{
    if (FPropertyType->_GetType() == PropertyKindChoiceAlternative)
        return 1;
    if (!T)
        return 255;
    const TskObjectTypePropertyOption* option = GetOption(T);
    const uint8_t state = option ? uint8_t(option->_GetHistoryState()) : 255;
    const TskObjectType* parent = ParentObjectType();
    return state == 255 && parent ? uint8_t(parent->History()) : state;
}

bool TskObjectTypeProperty::IsPartOfCaption(TskObjectType* T) const
{
    return IsCaptionListState(_GetListState(T));
}

bool TskObjectTypeProperty::CanChangeValueType(TskObjectType* T) const
{
    return T && T->Properties() && T->Properties()->IsOwnProperty(this);
}

TskObjectTypePropertyOption* TskObjectTypeProperty::ChangeableOption(TskObjectType* T) const
{
    return IsSystemClass() ? nullptr : ProvideHomeOrganizationOption(T);
}

void TskObjectTypeProperty::SetListState(uint8_t AValue, TskObjectType* T)
{
    if (IsSystemClass() || !KindAllowsListState(FPropertyType->_GetType(), AValue))
        return;
    TskObjectTypePropertyOption* option = ChangeableOption(T);
    if (!option)
        return;
    if (IsCaptionListState(uint8_t(option->_GetListState())) || IsCaptionListState(AValue))
        T->SetCaptionChanged(true);
    option->_SetListState(int8_t(AValue));
}

void TskObjectTypeProperty::SetState(uint8_t AValue, TskObjectType* T)
{
    TskObjectTypePropertyOption* option = ChangeableOption(T);
    if (!option)
        return;
    option->_SetState(int8_t(AValue));
    if (IsPartOfCaption(T))
        T->SetCaptionChanged(true);
}

void TskObjectTypeProperty::SetHistoryState(uint8_t AValue, TskObjectType* T)
{
    if (TskObjectTypePropertyOption* option = ChangeableOption(T))
        option->_SetHistoryState(int8_t(AValue));
}

void TskObjectTypeProperty::SetSourceLanguage(int32_t AValue, TskObjectType* T)
{
    if (TskObjectTypePropertyOption* option = ChangeableOption(T))
        option->SetSourceLanguage(AValue);
}

int32_t TskObjectTypeProperty::SetValueType(uint8_t AValue, TskObjectType*)
{
    TskObjectTypePropertyOption* option = ProvideHomeOrganizationOption(ParentObjectType());
    if (!option) {
        AddMessage(QStringLiteral("Value type home organization option is undefined"), QStringLiteral("SVT"));
        return ObjectTypePropertyNoHomeOrganizationOption;
    }
    option->_SetValueType(int8_t(AValue));
    return 1;
}

int16_t TskObjectTypeProperty::_GetOrder(TskObjectType* T) const
{
    const TskObjectTypePropertyPosition* position = T ? T->Positions()->ItemsByObjectTypeProperty(this) : nullptr;
    return position ? position->GetOrder() : int16_t(-1);
}

void TskObjectTypeProperty::_SetOrder(TskObjectType* T, int16_t AValue)
{
    TskObjectTypePropertyPosition* position = _GetPosition(T);
    if (!position || position->GetOrder() == AValue)
        return;
    position->SetOrder(AValue);
    if (IsPartOfCaption(T))
        T->SetCaptionChanged(true);
}

void TskObjectTypeProperty::ChangeOrderTo(int16_t AOrder, TskObjectType* T)
{
    const int16_t old = _GetOrder(T);
    if (!T || AOrder == old)
        return;
    TskObjectTypePropertyList* list = T->Properties();
    for (int32_t i = 0; i < list->Count(); ++i) {
        TskObjectTypeProperty* other = list->ItemsByIndex(i);
        if (other == this)
            continue;
        const int16_t x = other->_GetOrder(T);
        if (old > AOrder && x >= AOrder && x < old)
            other->_SetOrder(T, int16_t(x + 1));
        else if (old < AOrder && x > old && x <= AOrder)
            other->_SetOrder(T, int16_t(x - 1));
    }
    _SetOrder(T, AOrder);
    list->OrderSort(T);
}

bool TskObjectTypeProperty::OrderAllowed(int16_t AOrder, TskObjectType* T) const
{
    if (IsSystemClass() || !T || !T->Properties())
        return false;
    const int16_t old = _GetOrder(T);
    if (AOrder == old)
        return true;
    const TskObjectTypePropertyList& list = *T->Properties();
    if (AOrder < list._GetMinOrder(T) || AOrder > list._GetMaxOrder(T))
        return false;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TskObjectTypeProperty* other = list.ItemsByIndex(i);
        if (other == this)
            continue;
        const int16_t x = other->_GetOrder(T);
        const bool passed = old < AOrder ? (x > old && x <= AOrder) : (x >= AOrder && x < old);
        if (passed && (FRuleGroups->IsObjectTypePropertyUsed(other) || other->RuleGroups()->IsObjectTypePropertyUsed(this)))
            return false;
    }
    return true;
}

TskObjectTypeProperty* TskObjectTypeProperty::_GetParent(TskObjectType* T) const
{
    const TskObjectTypePropertyPosition* position = T ? T->Positions()->ItemsByObjectTypeProperty(this) : nullptr;
    return position ? position->GetParent() : nullptr;
}

int16_t TskObjectTypeProperty::OrderUnder(const TskObjectTypeProperty& AParent, TskObjectType* T) const
{
    const int16_t parent = AParent._GetOrder(T);
    return parent < _GetOrder(T) ? int16_t(parent + 1) : parent;
}

bool TskObjectTypeProperty::ParentAllowed(TskObjectTypeProperty* AParent, TskObjectType* T) const
{
    if (!AParent || AParent == this || AParent->IsSystemClass() || AParent->CLSS < 1 || AParent->CLSS > 5)
        return false;
    const TdbRecordState state = AParent->RecordState();
    if (state != drsNew && state != drsSync && state != drsChanged)
        return false;
    return OrderAllowed(OrderUnder(*AParent, T), T);
}

void TskObjectTypeProperty::_SetParent(TskObjectType* T, TskObjectTypeProperty* AParent)
{
    TskObjectTypePropertyPosition* position = AParent ? _GetPosition(T) : nullptr;
    if (!position)
        return;
    position->SetParentGuid(AParent->Guid());
    if (position->GetParent())
        ChangeOrderTo(OrderUnder(*AParent, T), T);
}

int32_t TskObjectTypeProperty::DeleteOption(TskObjectType* T, bool AForce)
{
    TskObjectTypePropertyOption* option = T ? T->Options()->GetHomeOrganizationOption(this) : nullptr;
    return option ? T->Options()->Delete(option, AForce) : 1;
}

int32_t TskObjectTypeProperty::DeletePosition(TskObjectType* T, bool AForce)
{
    TskObjectTypePropertyPosition* position = T ? T->Positions()->GetHomeOrganizationPosition(this) : nullptr;
    return position ? T->Positions()->Delete(position, AForce) : 1;
}

int32_t TskObjectTypeProperty::SetOptionState(TskObjectType* T, void (TskObjectTypePropertyOption::*ASetter)(int8_t),
                                              uint8_t AValue, const TskStateChange& AChange)
{
    if (IsSystemClass())
        return 1;
    TskObjectTypePropertyOption* option = ProvideHomeOrganizationOption(T);
    if (!option) {
        AddMessage(AChange.Message, AChange.Site);
        return ObjectTypePropertyNoHomeOrganizationOption;
    }
    (option->*ASetter)(int8_t(AValue));
    // Only the own type's rule group and actions follow the state; a type that includes the
    // property keeps its own.
    if (!IsOwnObjectType(T))
        return 1;
    int32_t result = 1;
    if (AChange.RuleGroupClass != -1 && !AChange.KeepsRuleGroup.contains(AValue))
        if (TskObjectTypePropertyRuleGroup* root = FRuleGroups->_GetRootRuleGroup(AChange.RuleGroupClass))
            result = FRuleGroups->Delete(root);
    if (result != 1 || AChange.KeepsActions.contains(AValue))
        return result;
    return option->GeneratorTargetActionList()->DeleteByType(AChange.TargetAction);
}

int32_t TskObjectTypeProperty::SetVisibleState(uint8_t AValue, TskObjectType* T)
{
    return SetOptionState(T, &TskObjectTypePropertyOption::_SetVisibleState, AValue,
                          {QStringLiteral("Changing visible state failed because not options found"), QStringLiteral("SVS2"),
                           GeneratorTargetActionVisible, {3, 4}, RuleGroupClassVisibility, {2, 3}});
}

int32_t TskObjectTypeProperty::SetMandatoryState(uint8_t AValue, TskObjectType* T)
{
    return SetOptionState(T, &TskObjectTypePropertyOption::_SetMandatoryState, AValue,
                          {QStringLiteral("Changing mandatory state failed because option not found"), QStringLiteral("SMS2"),
                           GeneratorTargetActionMandatory, {4, 5}, RuleGroupClassMandatory, {2, 4}});
}

int32_t TskObjectTypeProperty::SetLockState(uint8_t AValue, TskObjectType* T)
{
    return SetOptionState(T, &TskObjectTypePropertyOption::_SetLockState, AValue,
                          {QStringLiteral("Changing lock state failed because option not found"), QStringLiteral("SMS2"),
                           GeneratorTargetActionLock, {1, 2}, -1, {}});
}

// ---------------------------------------------------------------------------------------
// Named settings per object type

TskObjectTypePropertyTypeProp* TskObjectTypeProperty::GetHomeOrganizationSettings(TskObjectType* T) const
{
    TskObjectTypePropertyOption* option = ProvideHomeOrganizationOption(T);
    return option ? option->PropertyTypeProp() : nullptr;
}

TskObjectTypePropertyTypeProp* TskObjectTypeProperty::GetDefaultSettings(TskObjectType* T) const
{
    TskObjectTypePropertyOption* option = GetDefaultOption(T);
    return option ? option->PropertyTypeProp() : nullptr;
}

TskObjectTypePropertyTypeProp* TskObjectTypeProperty::FindSettings(const QString& AName, TskObjectType* T) const
{
    TskObjectTypePropertyTypeProp* fixed = &FPropertyType->PropertyTypeProp();
    if (IsSystemClass() || fixed->PropNameAvailable(AName))
        return fixed;
    for (TskObjectType* type = T; type;) {
        TskObjectTypePropertyTypeProp* home = GetHomeOrganizationSettings(type);
        if (home && home->PropNameAvailable(AName))
            return home;
        TskObjectTypePropertyTypeProp* shared = GetDefaultSettings(type);
        if (shared && shared->PropNameAvailable(AName))
            return shared;
        // An included property keeps its settings with its own type too.
        TskObjectType* parent = ParentObjectType();
        type = type->Properties() && !type->Properties()->IsOwnProperty(this) && parent != type ? parent : nullptr;
    }
    return T ? GetHomeOrganizationSettings(T) : nullptr;
}

namespace {

template <class V>
int32_t ReadSetting(const TskObjectTypePropertyTypeProp* ASettings, const QString& AName, V& AValue,
                    int32_t (TskObjectTypePropertyTypeProp::*AGetter)(const QString&, V&) const)
{
    return ASettings ? (ASettings->*AGetter)(AName, AValue) : ObjectTypePropertyNoSettingsToRead;
}

}  // namespace

int32_t TskObjectTypeProperty::GetPropInteger(const QString& AName, int64_t& AValue, TskObjectType* T) const
{
    return ReadSetting(FindSettings(AName, T), AName, AValue, &TskObjectTypePropertyTypeProp::GetPropInteger);
}

int32_t TskObjectTypeProperty::GetPropFloat(const QString& AName, double& AValue, TskObjectType* T) const
{
    return ReadSetting(FindSettings(AName, T), AName, AValue, &TskObjectTypePropertyTypeProp::GetPropFloat);
}

int32_t TskObjectTypeProperty::GetPropBoolean(const QString& AName, bool& AValue, TskObjectType* T) const
{
    return ReadSetting(FindSettings(AName, T), AName, AValue, &TskObjectTypePropertyTypeProp::GetPropBoolean);
}

int32_t TskObjectTypeProperty::GetPropString(const QString& AName, QString& AValue, TskObjectType* T) const
{
    return ReadSetting(FindSettings(AName, T), AName, AValue, &TskObjectTypePropertyTypeProp::GetPropString);
}

TskObjectTypePropertyTypeProp* TskObjectTypeProperty::SettingsToChange(TskObjectType* T, int32_t& AResult) const
{
    TskObjectTypePropertyTypeProp* settings = T ? GetHomeOrganizationSettings(T) : nullptr;
    AResult = !T ? ObjectTypePropertyNoObjectType : settings ? 1 : ObjectTypePropertyNoSettingsToChange;
    return settings;
}

int32_t TskObjectTypeProperty::SetPropInteger(const QString& AName, int64_t AValue, TskObjectType* T)
{
    int32_t result = 1;
    TskObjectTypePropertyTypeProp* settings = SettingsToChange(T, result);
    return settings ? settings->SetPropInteger(AName, AValue) : result;
}

int32_t TskObjectTypeProperty::SetPropFloat(const QString& AName, double AValue, TskObjectType* T)
{
    int32_t result = 1;
    TskObjectTypePropertyTypeProp* settings = SettingsToChange(T, result);
    return settings ? settings->SetPropFloat(AName, AValue) : result;
}

int32_t TskObjectTypeProperty::SetPropBoolean(const QString& AName, bool AValue, TskObjectType* T)
{
    int32_t result = 1;
    TskObjectTypePropertyTypeProp* settings = SettingsToChange(T, result);
    return settings ? settings->SetPropBoolean(AName, AValue) : result;
}

int32_t TskObjectTypeProperty::SetPropString(const QString& AName, const QString& AValue, TskObjectType* T)
{
    int32_t result = 1;
    TskObjectTypePropertyTypeProp* settings = SettingsToChange(T, result);
    return settings ? settings->SetPropString(AName, AValue) : result;
}

int32_t TskObjectTypeProperty::ClearProp(const QString& AName, TskObjectType* T)
{
    int32_t result = 1;
    TskObjectTypePropertyTypeProp* settings = SettingsToChange(T, result);
    return settings ? settings->ClearProp(AName) : result;
}

bool TskObjectTypeProperty::CanChangeProp(const QString& AName, TskObjectType* T) const
{
    if (!T)
        return false;
    if (IsSystemClass())
        return !FPropertyType->PropertyTypeProp().PropNameAvailable(AName);
    return GetHomeOrganizationSettings(T) != nullptr;
}

int32_t TskObjectTypeProperty::IsPropValueChanged(const QString& AName, bool& AChanged, TskObjectType* T) const
{
    const TskObjectTypePropertyTypeProp* settings = FindSettings(AName, T);
    if (!settings)
        return ObjectTypePropertyNoSettingsToRead;
    AChanged = settings->PropValueChanged(AName);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Typed settings

namespace {


// A declared setting read in its form (the declarations say how). Reads change the property
// no more than the other getters do: a first read may make the home organization's option.
template <class V>
int32_t ReadDeclared(const TskObjectTypeProperty& AProperty, TskPropertySettingId AId, V& AValue, TskObjectType* T)
{
    TskObjectTypePropertySettings settings(const_cast<TskObjectTypeProperty&>(AProperty));
    if constexpr (std::is_same_v<V, bool>)
        return settings.GetBoolean(AId, AValue, T);
    else if constexpr (std::is_same_v<V, uint8_t>)
        return settings.GetByte(AId, AValue, T);
    else if constexpr (std::is_same_v<V, double>)
        return settings.GetFloat(AId, AValue, T);
    else {
        int64_t value = 0;
        const int32_t result = settings.GetInteger(AId, value, T);
        if (result == 1)
            AValue = V(value);
        return result;
    }
}

// A setting read as an integer; a bound that is not set (133) counts as 0 with 1.
int32_t BoundOrZero(int32_t AResult, int64_t& AValue)
{
    if (AResult == ObjectTypePropertyPropNameNotAvailable) {
        AValue = 0;
        return 1;
    }
    return AResult;
}

}  // namespace

int32_t TskObjectTypeProperty::GetLines(int32_t& AValue, TskObjectType* T) const
{
    return ReadDeclared(*this, psLines, AValue, T);
}

int32_t TskObjectTypeProperty::SetLines(int32_t AValue, TskObjectType* T)
{
    const int32_t result = IsTextType();
    return result == 1 ? SetPropInteger(QStringLiteral("Lines"), std::clamp(AValue, 1, TextPropertyMaxLines), T) : result;
}

int32_t TskObjectTypeProperty::GetMaxLength(int32_t& AValue, TskObjectType* T) const
{
    return ReadDeclared(*this, psMaxLength, AValue, T);
}

int32_t TskObjectTypeProperty::GetMinLength(int32_t& AValue, TskObjectType* T) const
{
    return ReadDeclared(*this, psMinLength, AValue, T);
}

int32_t TskObjectTypeProperty::SetLength(const QString& AName, int32_t AValue, TskObjectType* T)
{
    int32_t result = IsTextType();
    if (result != 1)
        return result;
    if (AValue < 1)
        return ClearProp(AName, T);
    const bool max = AName == QLatin1String("Max");
    int64_t other = 0;
    result = BoundOrZero(GetPropInteger(max ? QStringLiteral("Min") : QStringLiteral("Max"), other, T), other);
    if (result != 1)
        return result;
    if (max && AValue < other) {
        AddMessage(QStringLiteral("ObjectTypePropertyText Max cannot be smaller than Min"), QStringLiteral("SMNOL"));
        return ObjectTypePropertyPropValueError;
    }
    if (!max && other != 0 && std::min<int64_t>(other, TextPropertyMaxLength) < AValue) {
        AddMessage(QStringLiteral("ObjectTypePropertyText Min cannot be larger than Max"), QStringLiteral("SMNOL"));
        return ObjectTypePropertyPropValueError;
    }
    return SetPropInteger(AName, max ? std::min(AValue, TextPropertyMaxLength) : AValue, T);
}

int32_t TskObjectTypeProperty::SetMaxLength(int32_t AValue, TskObjectType* T)
{
    return SetLength(QStringLiteral("Max"), AValue, T);
}

int32_t TskObjectTypeProperty::SetMinLength(int32_t AValue, TskObjectType* T)
{
    return SetLength(QStringLiteral("Min"), AValue, T);
}

int32_t TskObjectTypeProperty::GetUnique(uint8_t& AValue, TskObjectType* T) const
{
    return ReadDeclared(*this, psUnique, AValue, T);
}

int32_t TskObjectTypeProperty::GetUseInBasedOn(bool& AValue, TskObjectType* T) const
{
    return ReadDeclared(*this, psUseInBasedOn, AValue, T);
}

int32_t TskObjectTypeProperty::SetUseInBasedOn(bool AValue, TskObjectType* T)
{
    if (AValue) {
        uint8_t unique = 0;
        const int32_t read = GetUnique(unique, T);
        if (read != ObjectTypePropertyPropNameNotAvailable && !(read == 1 && unique == 0)) {
            AddMessage(QStringLiteral("The UseInBasedOn and Unique cannot be set at the same time"), QStringLiteral("SUIBO"));
            return ObjectTypePropertyUseInBasedOnWithUnique;
        }
    }
    return SetPropBoolean(QStringLiteral("UseInBasedOn"), AValue, T);
}

int32_t TskObjectTypeProperty::SetUnique(uint8_t AValue, TskObjectType* T)
{
    int32_t result = 1;
    if (AValue == 0) {
        result = ClearProp(QStringLiteral("Unique"), T);
    } else {
        bool basedOn = false;
        const int32_t read = GetUseInBasedOn(basedOn, T);
        if (read != ObjectTypePropertyPropNameNotAvailable && !(read == 1 && !basedOn)) {
            AddMessage(QStringLiteral("The Unique and UseInBasedOn cannot be set at the same time"), QStringLiteral("SU1"));
            return ObjectTypePropertyUniqueWithUseInBasedOn;
        }
        result = SetPropInteger(QStringLiteral("Unique"), AValue, T);
    }
    if (result != 1)
        return result;
    return TskObjectTypePropertyLinks(*this).MatchPartnerLimit(AValue != 0, T);
}

IskGeneratorTargetActionList& TskObjectTypeProperty::GetGeneratorTargetActionList()
{
    if (TskObjectTypePropertyOption* option = GetOption(ParentObjectType()))
        return *option->GeneratorTargetActionList();
    if (!FNoActions)
        FNoActions = std::make_unique<TskGeneratorTargetActionList>(MeshvaultConnection(), FObjectTypeList, FParentObjectTypeGuid);
    return *FNoActions;
}

int32_t TskObjectTypeProperty::GetMax(double& AValue, TskObjectType* T) const
{
    return ReadDeclared(*this, psMax, AValue, T);
}

int32_t TskObjectTypeProperty::GetMin(double& AValue, TskObjectType* T) const
{
    return ReadDeclared(*this, psMin, AValue, T);
}

int32_t TskObjectTypeProperty::SetNumberBound(const QString& AName, const QString& AOther, double AValue, TskObjectType* T)
{
    int32_t result = IsType(PropertyKindNumber);
    if (result != 1)
        return result;
    double other = 0;
    result = GetPropFloat(AOther, other, T);
    const bool max = AName == QLatin1String("Max");
    if (result == 1 && (max ? AValue < other : AValue > other)) {
        AddMessage(max ? QStringLiteral("ObjectTypePropertyNumber Max cannot be smaller than Min")
                       : QStringLiteral("ObjectTypePropertyNumber Min cannot be larger than Max"),
                   QStringLiteral("SMNOL"));
        return ObjectTypePropertyPropValueError;
    }
    if (result != 1 && result != ObjectTypePropertyPropNameNotAvailable)
        return result;
    return SetPropFloat(AName, AValue, T);
}

int32_t TskObjectTypeProperty::SetMax(double AValue, TskObjectType* T)
{
    return SetNumberBound(QStringLiteral("Max"), QStringLiteral("Min"), AValue, T);
}

int32_t TskObjectTypeProperty::SetMin(double AValue, TskObjectType* T)
{
    return SetNumberBound(QStringLiteral("Min"), QStringLiteral("Max"), AValue, T);
}

int32_t TskObjectTypeProperty::ClearMax(TskObjectType* T)
{
    const int32_t result = IsType(PropertyKindNumber);
    return result == 1 ? ClearProp(QStringLiteral("Max"), T) : result;
}

int32_t TskObjectTypeProperty::ClearMin(TskObjectType* T)
{
    const int32_t result = IsType(PropertyKindNumber);
    return result == 1 ? ClearProp(QStringLiteral("Min"), T) : result;
}

int32_t TskObjectTypeProperty::GetDefaultSelection(int64_t& AValue, TskObjectType* T) const
{
    return ReadDeclared(*this, psDefaultSelection, AValue, T);
}

int32_t TskObjectTypeProperty::SetDefaultSelection(int64_t AValue, TskObjectType* T)
{
    const int32_t result = IsType(PropertyKindChoice);
    if (result != 1)
        return result;
    const TskObjectTypePropertyTypeChoiceList* choices = FPropertyType->Choices();
    if (choices && choices->ItemsByID(int32_t(AValue)))
        return SetPropInteger(QStringLiteral("Default"), AValue, T);
    return ClearProp(QStringLiteral("Default"), T);
}
