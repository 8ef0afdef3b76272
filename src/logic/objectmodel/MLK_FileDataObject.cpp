#include "MLK_FileDataObject.h"

#include "MLK_Meshvault.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

#include <atomic>

namespace {

const QString FileTypePropertyName = QStringLiteral("__FILE_TYPE");
std::atomic<IlkFileActionRules*> RegisteredRules{nullptr};

}  // namespace

uint8_t FileActionRuleGroupKind(int32_t AAction)
{
    switch (AAction) {
    case faView: return 4;
    case faPrint: return 5;
    case faMail: return 6;
    default: return 255;
    }
}

void RegisterFileActionRules(IlkFileActionRules* ARules)
{
    RegisteredRules = ARules;
}

// ---- the file object type

QString TlkFileObjectType::RepresentationsName(int32_t AFileTypeID)
{
    return QStringLiteral("__FILE_TYPE_%1_REPRESENTATIONS").arg(AFileTypeID);
}

QString TlkFileObjectType::RepresentationName(int32_t ARepresentationID)
{
    return QStringLiteral("__FILE_TYPE_REPRESENTATION_%1").arg(ARepresentationID);
}

TskObjectTypeProperty* TlkFileObjectType::GetFileTypeProperty() const
{
    return FObjectType && FObjectType->Properties() ? FObjectType->Properties()->ItemsByName(FileTypePropertyName) : nullptr;
}

TskObjectTypePropertyTypeChoiceList* TlkFileObjectType::GetFileTypes() const
{
    TskObjectTypeProperty* property = GetFileTypeProperty();
    return property && property->PropertyType() ? property->PropertyType()->Choices() : nullptr;
}

TskObjectTypePropertyTypeChoice* TlkFileObjectType::_GetFileType(int32_t AFileTypeID) const
{
    TskObjectTypePropertyTypeChoiceList* types = GetFileTypes();
    return types ? types->ItemsByID(AFileTypeID) : nullptr;
}

TskObjectTypePropertyTypeChoiceList* TlkFileObjectType::_GetRepresentations(int32_t AFileTypeID) const
{
    TskObjectTypeProperty* property =
        FObjectType && FObjectType->Properties() ? FObjectType->Properties()->ItemsByName(RepresentationsName(AFileTypeID))
                                                 : nullptr;
    return property && property->PropertyType() ? property->PropertyType()->Choices() : nullptr;
}

TskObjectTypePropertyTypeChoice* TlkFileObjectType::_GetRepresentation(int32_t AFileTypeID,
                                                                        int32_t ARepresentationID) const
{
    TskObjectTypePropertyTypeChoiceList* representations = _GetRepresentations(AFileTypeID);
    return representations ? representations->ItemsByID(ARepresentationID) : nullptr;
}

TskObjectTypeProperty* TlkFileObjectType::RepresentationProperty(int32_t ARepresentationID) const
{
    if (!FObjectType || !FObjectType->Properties())
        return nullptr;
    return ARepresentationID == 0 ? FObjectType->Properties()->ItemsByKey(FileSourcePropertyKey)
                                  : FObjectType->Properties()->ItemsByName(RepresentationName(ARepresentationID));
}

bool TlkFileObjectType::IsFileAction(const TskObject& AFile, const TskObjectTypePropertyKey& AKey, int32_t AAction) const
{
    const uint8_t kind = FileActionRuleGroupKind(AAction);
    IlkFileActionRules* rules = RegisteredRules.load();
    if (kind == 255 || !rules || !FObjectType || !FObjectType->Properties() ||
        !FObjectType->Properties()->ItemsByKey(AKey))
        return false;
    return rules->RulesHold(AFile, AKey, kind);
}

int32_t TlkFileObjectType::Failed(const QString& AText, const QString& ASite)
{
    FMessages << QStringLiteral(" [LK_FOT.%1] \t%2").arg(ASite, AText);
    return FileStructureNotAvailable;
}

TskObjectTypeProperty* TlkFileObjectType::NewNamedSystemProperty(const TskObjectKey& AOwnerKey, const QString& AName,
                                                                 uint8_t AKind, int16_t ASubKind)
{
    TskObjectTypeProperty* property = FObjectType->Properties()->NewSystemProperty(AOwnerKey);
    property->Name()->SetTranslation(0, AName, false);
    TskObjectTypePropertyType* type = property->PropertyType();
    if (!type->SetType(AKind, ASubKind)) {
        // The kind table of property types does not list file properties yet; the kind is
        // taken as it is then.
        type->ClearMessages();
        type->TYP = int8_t(AKind);
        type->STYP = ASubKind;
        type->SetRecordChanged();
    }
    return property;
}

int32_t TlkFileObjectType::NewFileType(TskText*& AFileTypeName, int32_t& AFileTypeID, TskText*& ARepresentationName,
                                       bool AFlag)
{
    if (!FObjectType || !FObjectType->Properties())
        return Failed(QStringLiteral("ObjectTypeProperty FileType not available"), QStringLiteral("ANFT1"));
    const TskObjectKey home = FObjectType->MeshvaultConnection()->HomeOrganizationKey;
    TskObjectTypeProperty* property = GetFileTypeProperty();
    if (!property || property->CLSS != 0)
        property = NewNamedSystemProperty(home, FileTypePropertyName, 3, 31);
    if (!property)
        return Failed(QStringLiteral("ObjectTypeProperty FileType not available"), QStringLiteral("ANFT1"));
    TskObjectTypePropertyTypeChoiceList* types = property->PropertyType() ? property->PropertyType()->Choices() : nullptr;
    if (!types)
        return Failed(QStringLiteral("Choices not available"), QStringLiteral("ANFT2"));
    TskObjectTypePropertyTypeChoice* type = nullptr;
    if (types->New(type) != 1)
        return Failed(QStringLiteral("Choices not available"), QStringLiteral("ANFT2"));
    AFileTypeName = type->Text();
    AFileTypeID = type->Identifier();
    TskObjectTypeProperty* representations =
        NewNamedSystemProperty(home, RepresentationsName(AFileTypeID), 3, AFlag ? 31 : 30);
    TskObjectTypePropertyTypeChoiceList* firsts = representations->PropertyType()->Choices();
    TskObjectTypePropertyTypeChoice* first = nullptr;
    if (!firsts || firsts->New(first) != 1)
        return Failed(QStringLiteral("Choices not available"), QStringLiteral("ANFT2"));
    ARepresentationName = first->Text();
    return 1;
}

int32_t TlkFileObjectType::NewRepresentation(int32_t AFileTypeID, TskText*& ARepresentationName,
                                             int32_t& ARepresentationID)
{
    const QString name = RepresentationsName(AFileTypeID);
    TskObjectTypeProperty* property =
        FObjectType && FObjectType->Properties() ? FObjectType->Properties()->ItemsByName(name) : nullptr;
    if (!property)
        return Failed(QStringLiteral("ObjectTypeProperty '%1' not available").arg(name), QStringLiteral("ANFTR1"));
    TskObjectTypePropertyTypeChoiceList* choices = property->PropertyType() ? property->PropertyType()->Choices() : nullptr;
    TskObjectTypePropertyTypeChoice* choice = nullptr;
    if (!choices || choices->New(choice) != 1)
        return Failed(QStringLiteral("Choices not available"), QStringLiteral("ANFTR2"));
    ARepresentationName = choice->Text();
    ARepresentationID = choice->Identifier();
    if (FObjectType->Properties()->ItemsByName(RepresentationName(ARepresentationID)))
        return FileStructureNotAvailable;
    NewNamedSystemProperty(TskObjectKey::Create(0, 0), RepresentationName(ARepresentationID), 5, -1);
    return 1;
}

// ---- action files

TskObjectTypePropertyRuleGroupRule* TlkFileObjectType::ActionRule(const TskObjectTypePropertyRuleGroup& AGroup,
                                                                  int32_t AFileTypeID) const
{
    TskObjectTypeProperty* fileType = GetFileTypeProperty();
    TskObjectTypePropertyRuleGroupRuleList& rules = *AGroup.Rules();
    for (int32_t i = 0; fileType && i < rules.Count(); ++i) {
        TskObjectTypePropertyRuleGroupRule* rule = rules._GetItemsByIndex(i);
        // A stored rule that was cleared stays in the list, marked for deletion, until written.
        const TdbRecordState state = rule->RecordState();
        if (state == drsDelete || state == drsDeleted)
            continue;
        if (rule->GetObjectTypeProperty() == fileType && rule->_GetOperator() == 8 &&
            rule->GetValueNumber() == double(AFileTypeID))
            return rule;
    }
    return nullptr;
}

int32_t TlkFileObjectType::GetActionFileRepresentation(int32_t AAction, int32_t AFileTypeID)
{
    TskObjectTypePropertyTypeChoiceList* representations = _GetRepresentations(AFileTypeID);
    const uint8_t kind = FileActionRuleGroupKind(AAction);
    for (int32_t i = 0; representations && i < representations->Count(); ++i) {
        TskObjectTypePropertyTypeChoice* representation = representations->ItemsByIndex(i);
        TskObjectTypeProperty* property =
            representation->Enabled() ? RepresentationProperty(representation->Identifier()) : nullptr;
        if (!property)
            continue;
        TskObjectTypePropertyRuleGroup* group = kind == 255 ? nullptr : property->RuleGroups()->_GetRootRuleGroup(int8_t(kind));
        if (!group) {
            FMessages << QStringLiteral(" [LK_FOT.GAR1] \tDefault Rule Group Cannot be nil");
            continue;
        }
        if (ActionRule(*group, AFileTypeID))
            return representation->Identifier();
    }
    return -1;
}

int32_t TlkFileObjectType::SetActionFile(int32_t AAction, int32_t AFileTypeID, int32_t ARepresentationID)
{
    const int32_t current = GetActionFileRepresentation(AAction, AFileTypeID);
    if (current != -1 && current == ARepresentationID)
        return 1;
    if (current != -1)
        ClearActionFile(AAction, AFileTypeID, current);
    TskObjectTypeProperty* property = RepresentationProperty(ARepresentationID);
    if (!property)
        return Failed(QStringLiteral("ObjectTypeProperty '%1' not available").arg(RepresentationName(ARepresentationID)),
                      QStringLiteral("SAF1"));
    // Without the file type property or a group kind the rule could name nothing sound.
    TskObjectTypeProperty* fileType = GetFileTypeProperty();
    const uint8_t kind = FileActionRuleGroupKind(AAction);
    if (!fileType || kind == 255)
        return Failed(QStringLiteral("ObjectTypeProperty FileType or file action not available"), QStringLiteral("SAF2"));
    TskObjectTypePropertyRuleGroup* group = property->RuleGroups()->_GetRootRuleGroup(int8_t(kind));
    if (!group) {
        group = property->RuleGroups()->New(nullptr, int8_t(kind));
        group->_SetOperator(RuleGroupOperatorOr);
    }
    TskObjectTypePropertyRuleGroupRule* rule = group->Rules()->New();
    rule->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(fileType, FObjectType);
    rule->_SetOperator(8);
    rule->SetValueNumber(AFileTypeID);
    return 1;
}

int32_t TlkFileObjectType::ClearActionFile(int32_t AAction, int32_t AFileTypeID, int32_t ARepresentationID)
{
    TskObjectTypeProperty* property = RepresentationProperty(ARepresentationID);
    if (!property)
        return Failed(QStringLiteral("ObjectTypeProperty '%1' not available").arg(RepresentationName(ARepresentationID)),
                      QStringLiteral("CAF1"));
    const uint8_t kind = FileActionRuleGroupKind(AAction);
    TskObjectTypePropertyRuleGroup* group = kind == 255 ? nullptr : property->RuleGroups()->_GetRootRuleGroup(int8_t(kind));
    // The rule itself, not its identifier: a rule not yet written has none of its own.
    TskObjectTypePropertyRuleGroupRule* rule = group ? ActionRule(*group, AFileTypeID) : nullptr;
    if (rule)
        group->Rules()->Delete(rule);
    return 1;
}

// ---- the file object

TlkFileDataObject::TlkFileDataObject(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey)
    : TlkDataObject(AMeshvault, FileObjectTypeKey, nullptr, AAppKey)
{
}

int32_t TlkFileDataObject::Read(const TskObjectPropertyValueDateTime& ADateTime)
{
    const int32_t result = TlkDataObject::Read(ADateTime);
    FKeepRepresentationIDs.clear();
    return result;
}

int32_t TlkFileDataObject::GetFileTypeID()
{
    TskObjectTypeProperty* property = FileObjectType().GetFileTypeProperty();
    int32_t value = -1;
    return property && GetValueChoice(property->Key(), value) == 1 ? value : -1;
}

int32_t TlkFileDataObject::SetFileTypeID(int32_t AFileTypeID)
{
    TskObjectTypeProperty* property = FileObjectType().GetFileTypeProperty();
    if (!property) {
        if (AFileTypeID == -1)
            return 1;
        AddMessage(QStringLiteral("ObjectTypeProperty FileType not available"), QStringLiteral("SFTI"));
        return FileStructureNotAvailable;
    }
    return AFileTypeID == -1 ? SetNoValue(property->Key()) : SetValueChoice(property->Key(), AFileTypeID);
}

TskText* TlkFileDataObject::GetFileTypeName()
{
    TskObjectTypePropertyTypeChoice* type = FileObjectType()._GetFileType(GetFileTypeID());
    return type ? type->Text() : nullptr;
}

TskObjectTypePropertyKey TlkFileDataObject::_GetRepresentationKey(int32_t ARepresentationID) const
{
    TskObjectTypeProperty* property = FileObjectType().RepresentationProperty(ARepresentationID);
    return property ? property->Key() : UndefinedObjectTypePropertyKey;
}

TskObjectTypePropertyKey TlkFileDataObject::_GetActionFileKey(int32_t AAction)
{
    const int32_t fileType = GetFileTypeID();
    const TlkFileObjectType type = FileObjectType();
    if (fileType == -1 || type.IsFileAction(*this, FileSourcePropertyKey, AAction))
        return FileSourcePropertyKey;
    TskObjectTypePropertyTypeChoiceList* representations = type._GetRepresentations(fileType);
    for (int32_t i = 1; representations && i < representations->Count(); ++i) {
        TskObjectTypePropertyTypeChoice* representation = representations->ItemsByIndex(i);
        if (!representation->Enabled())
            continue;
        const TskObjectTypePropertyKey key = _GetRepresentationKey(representation->Identifier());
        if (!key.IsUndefinedKey() && type.IsFileAction(*this, key, AAction))
            return key;
    }
    // No representation serves the action: the source does.
    return FileSourcePropertyKey;
}

void TlkFileDataObject::SetKeepRepresentation(int32_t ARepresentationID)
{
    if (!FKeepRepresentationIDs.contains(ARepresentationID))
        FKeepRepresentationIDs.append(ARepresentationID);
}

void TlkFileDataObject::ClearUnkeptRepresentations(int32_t AFileTypeID)
{
    TskObjectTypePropertyTypeChoiceList* representations = FileObjectType()._GetRepresentations(AFileTypeID);
    if (!FObjectType->Properties()->ItemsByName(TlkFileObjectType::RepresentationsName(AFileTypeID))) {
        AddMessage(QStringLiteral("Representations not available"), QStringLiteral("W3"));
        return;
    }
    if (!representations || representations->Count() == 0) {
        AddMessage(QStringLiteral("Representation Choices not available"), QStringLiteral("W4"));
        return;
    }
    for (int32_t i = 1; i < representations->Count(); ++i) {
        const int32_t id = representations->ItemsByIndex(i)->Identifier();
        if (IsKeepRepresentation(id))
            continue;
        TskObjectProperty* property = PropertyByTypeKey(_GetRepresentationKey(id));
        if (property && property->PropertyValue()->RecordState() == drsSync && property->HasValue())
            property->SetNoValue();
    }
}

int32_t TlkFileDataObject::WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime,
                                           const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript, int32_t AMode)
{
    if (!IsInCalculationMode()) {
        TskObjectProperty* source = GetSource();
        if (!source) {
            AddMessage(QStringLiteral("Source file property is not avaiable"), QStringLiteral("W1"));
            return FileStructureNotAvailable;
        }
        if (!source->HasValue()) {
            AddMessage(QStringLiteral("Source file has no value"), QStringLiteral("W2"));
            return FileStructureNotAvailable;
        }
        const TdbRecordState sourceState = source->PropertyValue()->RecordState();
        const int32_t fileType = GetFileTypeID();
        if (fileType != -1 && (sourceState == drsNew || sourceState == drsChanged))
            ClearUnkeptRepresentations(fileType);
    }
    return TlkDataObject::WriteWithScript(ADateTime, AWriterKey, AScript, AMode);
}

int32_t TlkFileDataObject::SetStateAndWrite(int32_t AState, TlkMeshvaultObjectEvent AEvent)
{
    const int32_t result = SetFileState(AState);
    if (result != 1)
        return result;
    GenerateEvent(AEvent);
    return WriteComplete(FMeshvault->CurrentAssociateKey());
}

int32_t TlkFileDataObject::CheckOut()
{
    return SetStateAndWrite(FileStateCheckedOut, mvoeFileCheckOut);
}

int32_t TlkFileDataObject::CheckIn()
{
    return SetStateAndWrite(FileStateCheckedIn, mvoeFileCheckIn);
}

int32_t TlkFileDataObject::UndoCheckOut()
{
    return SetStateAndWrite(FileStateCheckedIn, mvoeFileCheckOutUndo);
}
