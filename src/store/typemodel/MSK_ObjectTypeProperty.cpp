#include "MSK_ObjectTypeProperty.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_DeletedLogEntries.h"
#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"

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
                                                                       AParentObjectTypeGuid)),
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

bool TskObjectTypeProperty::IsChanged(TskObjectType*) const
{
    // Options and positions per object type join the answer with the behaviour model.
    return RecordState() == drsChanged;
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
