#include "MLK_ObjectTypeProperty.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_PropertyRuleEvaluator.h"
#include "MLK_PropertyRuleInterfaces.h"
#include "MLK_QueryHandler.h"
#include "MLK_SessionLists.h"

#include "MLK_Globals.h"

#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyValue.h"
#include "MSK_PropertyValueValidation.h"

using namespace kvp::db;

namespace {

// Stored procedures answer within this many seconds.
constexpr int32_t ProcedureTimeout = 180;
// The filter query a value selection runs under: the objects the user may see.
constexpr char16_t ValueSelectionFilterQuery[] =
    u"SELECT O_BB, O_ID, N_BB, N_ID, O_STAT \r\nFROM DBO.FUNC_LKMV_GKUA(%1,%2,%3,%4,%5,%6)  \r\n";
// The names and property types of the system properties.
constexpr TskTextKey EventPropertyNameKey{0, 313};
constexpr TskTextKey CreationStatePropertyNameKey{0, 1346};
constexpr TskTextKey LoginPropertyNameKey{0, 374};
constexpr TskObjectTypePropertyTypeKey EventPropertyTypeKey{0, 215};
constexpr TskObjectTypePropertyTypeKey CreationStatePropertyTypeKey{0, 571};
constexpr TskObjectTypePropertyTypeKey LoginPropertyTypeKey{0, 239};
// Missing input (the session's property type of a system property).
constexpr int32_t MissingInput = 53202;

TlkMeshvaultObject* LogicObjectOf(TskObjectProperty* AObjectProperty)
{
    return AObjectProperty ? dynamic_cast<TlkMeshvaultObject*>(AObjectProperty->Parent()) : nullptr;
}

bool IsSystemTypeClass(const TskObjectType* AType)
{
    return AType && (AType->Class() == 0 || AType->Class() == 2);
}

TdbRecordState ValueRecordState(TskObjectProperty& AObjectProperty)
{
    return AObjectProperty.PropertyValue() ? AObjectProperty.PropertyValue()->RecordState() : drsUndefined;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Per object

int32_t TlkObjectTypeProperty::GetIsVisible(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject, bool& AFlag)
{
    if (!AMeshvault || !AObject)
        return PropertyEvaluationArgumentMissing;
    return TlkPropertyRuleEvaluator(*this, AMeshvault, *AObject).IsVisible(AFlag);
}

int32_t TlkObjectTypeProperty::GetIsMandatory(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject, bool& AFlag)
{
    if (!AMeshvault || !AObject)
        return PropertyEvaluationArgumentMissing;
    return TlkPropertyRuleEvaluator(*this, AMeshvault, *AObject).IsMandatory(AFlag);
}

int32_t TlkObjectTypeProperty::GetIsLocked(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject, bool& AFlag)
{
    if (!AMeshvault || !AObject)
        return PropertyEvaluationArgumentMissing;
    return TlkPropertyRuleEvaluator(*this, AMeshvault, *AObject).IsLocked(AFlag);
}

int32_t TlkObjectTypeProperty::GetRulesResult(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject, int8_t AClass,
                                              bool& AFlag)
{
    if (!AMeshvault || !AObject || AClass == RuleGroupClassNone)
        return PropertyEvaluationArgumentMissing;
    return TlkPropertyRuleEvaluator(*this, AMeshvault, *AObject).EvaluateRootRuleGroup(AClass, AFlag);
}

// ---------------------------------------------------------------------------------------
// Guarding a value

int32_t TlkObjectTypeProperty::CanWriteValue(TlkMeshvault* AMeshvault, TskObjectType* AObjectType,
                                             TskObjectProperty* AObjectProperty)
{
    TlkMeshvaultObject* object = LogicObjectOf(AObjectProperty);
    if (!AMeshvault || !object)
        return PropertyEvaluationArgumentMissing;
    // The exemptions need no store read, the right may: they are asked first.
    if (object->CanSkipRightsCheckForChange(this, false) || object->HasRightToChangeValue(AObjectType, this, true))
        return ValidateValue(AMeshvault, AObjectType, AObjectProperty, true);
    const TdbRecordState valueState = ValueRecordState(*AObjectProperty);
    if (object->CanSkipRightsCheckForChange(this, true) && valueState != drsSync)
        return ValidateValue(AMeshvault, AObjectType, AObjectProperty, true);
    if (IsSystemTypeClass(object->ObjectType()))
        return 1;
    // A new object may leave a value it may not set empty.
    if (object->IsNew())
        return AObjectProperty->HasValue() ? PropertyValueEditDenied : 1;
    if (valueState == drsSync)
        return 1;
    bool visible = false;
    const int32_t result = GetIsVisible(AMeshvault, object, visible);
    if (result != 1)
        return result;
    return visible ? PropertyValueEditDenied : 1;
}

int32_t TlkObjectTypeProperty::ValidateValue(TlkMeshvault* AMeshvault, TskObjectType* AObjectType,
                                             TskObjectProperty* AObjectProperty, bool AWithMessages)
{
    if (_GetState(AObjectType) != 1)
        return 1;
    TlkMeshvaultObject* object = LogicObjectOf(AObjectProperty);
    bool visible = false;
    int32_t result = GetIsVisible(AMeshvault, object, visible);
    if (result != 1 || !visible)
        return result;
    result = IsValueValid(*this, AObjectType, AObjectProperty);
    if (result != 1)
        return result;
    bool mandatory = false;
    result = GetIsMandatory(AMeshvault, object, mandatory);
    if (result != 1 || !mandatory || AObjectProperty->HasValue())
        return result;
    if (AWithMessages) {
        AddMessage(QStringLiteral("Mandatory property has novalue. Property : %1. Object Type : %2")
                       .arg(Name()->Text(), AObjectType ? AObjectType->Name()->Text() : QString()),
                   QStringLiteral("IVV"));
        TskMeshvaultErrorLog::LogErrorDetails(PropertyValueMandatoryMissing, *this);
    }
    return PropertyValueMandatoryMissing;
}

// ---------------------------------------------------------------------------------------
// Definition changes

bool TlkObjectTypeProperty::AnyOtherLiveProperty(const std::function<bool(TskObjectTypeProperty&)>& AStep)
{
    TskObjectType* parent = ParentObjectType();
    TskObjectTypeList* types = parent ? parent->ObjectTypeList() : nullptr;
    for (int32_t i = 0; types && i < types->Count(); ++i) {
        TskObjectType* type = types->ItemsByIndex(i);
        if (type->State() != 1)
            continue;
        TskObjectTypePropertyList* properties = type->Properties();
        for (int32_t p = 0; p < properties->Count(); ++p) {
            TskObjectTypeProperty& other = *properties->ItemsByIndex(p);
            const TdbRecordState state = other.RecordState();
            const bool live = state == drsNew || state == drsSync || state == drsChanged;
            if (&other != this && live && other._GetState(other.ParentObjectType()) == 1 && AStep(other))
                return true;
        }
    }
    return false;
}

bool TlkObjectTypeProperty::CanChangeState(uint8_t ANewState, QList<TskObjectTypeProperty*>* AList)
{
    if (!AList || !(CLSS == 1 || CLSS == 3 || CLSS == 4 || CLSS == 5))
        return false;
    if (_GetState(ParentObjectType()) != 1 || ANewState == 1)
        return true;
    AnyOtherLiveProperty([&](TskObjectTypeProperty& AOther) {
        if (AOther.RuleGroups()->IsObjectTypePropertyUsed(this) && !AList->contains(&AOther))
            AList->append(&AOther);
        return false;
    });
    return AList->isEmpty();
}

int32_t TlkObjectTypeProperty::IsInUse(bool& AInUse)
{
    const bool link = PropertyType()->_GetType() == PropertyKindObjectLink;
    AInUse = AnyOtherLiveProperty([&](TskObjectTypeProperty& AOther) {
        if (AOther.RuleGroups()->IsObjectTypePropertyUsed(this))
            return true;
        if (!link || AOther.PropertyType()->_GetType() != PropertyKindReverseLink)
            return false;
        const TskObjectTypeProperty* shown = AOther.PropertyType()->LinkObjectTypeProperty();
        return shown ? shown->Guid() == Guid() : MatchKeys(AOther.PropertyType()->LinkObjectTypePropertyKey(), Key());
    });
    return AInUse ? 1 : TskObjectTypeProperty::IsInUse(AInUse);
}

// ---------------------------------------------------------------------------------------
// Value selection

TskObjectTypePropertyRuleGroup* TlkObjectTypeProperty::GetValueSelectionRuleGroup() const
{
    TskObjectTypePropertyRuleGroupList* groups = RuleGroups();
    if (!groups)
        return nullptr;
    for (int32_t i = 0; i < groups->Count(); ++i)
        if (groups->_GetItemsByIndex(i)->_GetClass() == RuleGroupClassValueSelection)
            return groups->_GetItemsByIndex(i);
    return nullptr;
}

int32_t TlkObjectTypeProperty::GetValueSelectionDataSet(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject,
                                                        TskMeshvaultADODataset* ADataSet, const QString& AColumnMetadata,
                                                        const TskObjectPropertyValueDateTime& ADateTime,
                                                        uint8_t AExecuteMode, TskObjectTypePropertyRuleGroup* ARuleGroup)
{
    IlkRuleQueryGenerator* generator = RuleQueryGenerator();
    if (!AMeshvault || !AObject)
        return PropertyEvaluationArgumentMissing;
    if (!generator)
        return RuleQueryGeneratorMissing;
    QString sql;
    int32_t result = generator->GetValueSelectionSQL(AMeshvault, ARuleGroup, AObject, ADateTime, AColumnMetadata, sql);
    if (result != 1)
        return result;
    TlkQueryHandler handler(MeshvaultConnection());
    handler.Hints = TlkQueryHints({qhForceOrder, qhKeepPlan});
    const TskObjectKey app = AObject->GetAppKey();
    const TskObjectKey user = AMeshvault->CurrentAssociateKey();
    const TskObjectTypeKey type = ObjectTypeKey();
    handler.FilterQueryWithSecurity = QString::fromUtf16(ValueSelectionFilterQuery)
                                          .arg(app.Birthbase)
                                          .arg(qint64(app.Identifier))
                                          .arg(user.Birthbase)
                                          .arg(qint64(user.Identifier))
                                          .arg(type.Birthbase)
                                          .arg(type.Identifier);
    handler.SetCommandText(sql);
    return handler.ExecuteResults(ADataSet, AExecuteMode == 1, false, ADateTime, app);
}

int32_t TlkObjectTypeProperty::GetValueSelectionKeysDataSet(TlkMeshvault* AMeshvault, TlkMeshvaultObject* AObject,
                                                            TskMeshvaultADODataset* ADataSet, bool AFlag)
{
    IlkRuleQueryGenerator* generator = RuleQueryGenerator();
    if (!AMeshvault || !AObject)
        return PropertyEvaluationArgumentMissing;
    if (!generator)
        return RuleQueryGeneratorMissing;
    const TskObjectPropertyValueDateTime now{-2, -2};
    QString sql;
    int32_t result = generator->GetValueSelectionSQLKeys(AMeshvault, GetValueSelectionRuleGroup(), AObject, now, AFlag,
                                                         true, sql);
    if (result != 1)
        return result;
    TlkQueryHandler handler(MeshvaultConnection());
    handler.Hints = TlkQueryHints({qhForceOrder, qhKeepPlan});
    handler.SetCommandText(sql);
    return handler.ExecuteResults(ADataSet, false, true, now, AObject->GetAppKey());
}

int32_t TlkObjectTypeProperty::GetValueSelectionRulesSQL(TlkMeshvault* AMeshvault,
                                                         TskObjectTypePropertyRuleGroup* ARuleGroup,
                                                         TlkMeshvaultObject* AObject,
                                                         const TskObjectPropertyValueDateTime& ADateTime,
                                                         QString& AIDsSQL)
{
    IlkRuleQueryGenerator* generator = RuleQueryGenerator();
    return generator ? generator->GetRuleGroupSQL(AMeshvault, ARuleGroup, AObject, ADateTime, AIDsSQL)
                     : RuleQueryGeneratorMissing;
}

// ---------------------------------------------------------------------------------------
// Store questions

void TlkObjectTypeProperty::PrepareProcedure(TskMeshvaultADOStoredProc& ADataSet, const QString& AName,
                                             uint8_t /*AExecuteMode*/) const
{
    // An asynchronous run is asked for with mode 1; this store answers at once either way.
    if (ADataSet.Active())
        ADataSet.Close();
    ADataSet.SetConnection(MeshvaultConnection()->GetADOConnection());
    ADataSet.SetProcedureName(AName);
    ADataSet.SetCommandTimeout(ProcedureTimeout);
    ADataSet.ClearParameters();
}

int32_t TlkObjectTypeProperty::GetLinkedObjectsInfo(TlkMeshvault* /*AMeshvault*/, const TskObjectKey& AObjectKey,
                                                    TskObjectLinkInfos& AInfos)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc procedure(MeshvaultConnection()->GetADOConnection());
        PrepareProcedure(procedure, QStringLiteral("dbo.LKMV_GCLO"), 0);
        procedure.CreateParameter(QStringLiteral("OBB"), ftInteger, pdInput, 0, AObjectKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("OID"), ftLargeint, pdInput, 0, qint64(AObjectKey.Identifier));
        procedure.CreateParameter(QStringLiteral("OTPBB"), ftInteger, pdInput, 0, BB);
        procedure.CreateParameter(QStringLiteral("OTPID"), ftInteger, pdInput, 0, ID);
        procedure.Open();
        AInfos.clear();
        Dataset& rows = procedure.Dataset();
        // The rows come in link order; a store that names the order in ORDR is taken at its word.
        const bool ordered = rows.findField(QStringLiteral("ORDR")).has_value();
        int16_t position = 0;
        for (rows.first(); !rows.eof(); rows.next(), ++position) {
            const TskObjectKey key = TskObjectKey::Create(rows.fieldByName(QStringLiteral("BB")).asInteger(),
                                                          rows.fieldByName(QStringLiteral("ID")).asLargeInt());
            const int16_t order = ordered ? int16_t(rows.fieldByName(QStringLiteral("ORDR")).asInteger()) : position;
            AInfos[QString(OKeyToMeshvaultOKey(key))] = TskObjectLinkInfo{order, drsSync};
        }
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GCLO"));
    }
}

QString TlkObjectTypeProperty::PrepareSearchText(const QString& AText)
{
    QString text = AText;
    text.remove(u'"');
    return text.isEmpty() ? text : QStringLiteral("\"%1*\"").arg(text);
}

int32_t TlkObjectTypeProperty::GetSearchObjectList(TlkMeshvault* AMeshvault, const QString& ASearchText,
                                                   uint8_t AExecuteMode, TskObjectProperty* AValue, int32_t ATopCount,
                                                   const TskObjectKey& AAppKey, TskMeshvaultADOStoredProc* ADataSet)
{
    const int32_t connected = MeshvaultConnection()->IsConnected();
    if (connected != 1)
        return connected;
    if (!ADataSet) {
        AddMessage(QStringLiteral("No DataSet supplied"), QStringLiteral("GSOL"));
        return connected;
    }
    if (!AMeshvault)
        return PropertyEvaluationArgumentMissing;
    try {
        // The keys the value-selection rules allow; no rules (or no generator) allow every object.
        QString selection;
        if (IlkRuleQueryGenerator* generator = RuleQueryGenerator(); generator && ValueSelectionRulesExist()) {
            const int32_t result = generator->GetValueSelectionSQLKeys(
                AMeshvault, GetValueSelectionRuleGroup(), AValue ? AValue->Parent() : nullptr,
                TskObjectPropertyValueDateTime{-2, -2}, false, false, selection);
            if (result != 1)
                return result;
        }
        const QString text = PrepareSearchText(ASearchText);
        TskMeshvaultConnection* c = MeshvaultConnection();
        const TskObjectKey organization = AMeshvault->CurrentHomeOrganizationKey();
        const TskObjectKey user = AMeshvault->CurrentAssociateKey();
        const TskObjectTypeKey type = ObjectTypeKey();
        PrepareProcedure(*ADataSet, QStringLiteral("dbo.LKMV_GSOL"), AExecuteMode);
        ADataSet->CreateParameter(QStringLiteral("HOBB"), ftInteger, pdInput, 0, organization.Birthbase);
        ADataSet->CreateParameter(QStringLiteral("HOID"), ftLargeint, pdInput, 0, qint64(organization.Identifier));
        ADataSet->CreateParameter(QStringLiteral("LANG"), ftInteger, pdInput, 0, c->Language());
        ADataSet->CreateParameter(QStringLiteral("FBLANG"), ftInteger, pdInput, 0, c->FallbackLanguage());
        ADataSet->CreateParameter(QStringLiteral("ABB"), ftInteger, pdInput, 0, AAppKey.Birthbase);
        ADataSet->CreateParameter(QStringLiteral("AID"), ftLargeint, pdInput, 0, qint64(AAppKey.Identifier));
        ADataSet->CreateParameter(QStringLiteral("UBB"), ftInteger, pdInput, 0, user.Birthbase);
        ADataSet->CreateParameter(QStringLiteral("UID"), ftLargeint, pdInput, 0, qint64(user.Identifier));
        ADataSet->CreateParameter(QStringLiteral("OTBB"), ftInteger, pdInput, 0, type.Birthbase);
        ADataSet->CreateParameter(QStringLiteral("OTID"), ftInteger, pdInput, 0, type.Identifier);
        ADataSet->CreateParameter(QStringLiteral("OTPBB"), ftInteger, pdInput, 0, BB);
        ADataSet->CreateParameter(QStringLiteral("OTPID"), ftInteger, pdInput, 0, ID);
        ADataSet->CreateParameter(QStringLiteral("VSSQL"), ftWideString, pdInput, int32_t(selection.size()) + 1, selection);
        ADataSet->CreateParameter(QStringLiteral("TXT"), ftWideString, pdInput, int32_t(text.size()) + 1, text);
        ADataSet->CreateParameter(QStringLiteral("TOPCOUNT"), ftInteger, pdInput, 0, ATopCount);
        ADataSet->Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GSOL"));
    }
}

int32_t TlkObjectTypeProperty::GetSecurityRoles(TlkMeshvault* AMeshvault, uint8_t AExecuteMode,
                                                TskMeshvaultADOStoredProc& ADataSet)
{
    const int32_t connected = MeshvaultConnection()->IsConnected();
    if (connected != 1)
        return connected;
    try {
        const TskObjectKey organization = AMeshvault ? AMeshvault->CurrentHomeOrganizationKey() : UndefinedObjectKey;
        PrepareProcedure(ADataSet, QStringLiteral("dbo.LKMV_GOTPUR"), AExecuteMode);
        ADataSet.CreateParameter(QStringLiteral("OTPBB"), ftInteger, pdInput, 0, BB);
        ADataSet.CreateParameter(QStringLiteral("OTPID"), ftInteger, pdInput, 0, ID);
        ADataSet.CreateParameter(QStringLiteral("HOBB"), ftInteger, pdInput, 0, organization.Birthbase);
        ADataSet.CreateParameter(QStringLiteral("HOID"), ftLargeint, pdInput, 0, qint64(organization.Identifier));
        ADataSet.CreateParameter(QStringLiteral("LANG"), ftInteger, pdInput, 0, MeshvaultConnection()->Language());
        ADataSet.CreateParameter(QStringLiteral("FBLANG"), ftInteger, pdInput, 0, MeshvaultConnection()->FallbackLanguage());
        ADataSet.Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GOTPUR"));
    }
}

int32_t TlkObjectTypeProperty::GetSecurityRolePaths(TlkMeshvault* /*AMeshvault*/, const TskObjectKey& ARoleKey,
                                                    uint8_t AExecuteMode, TskMeshvaultADOStoredProc& ADataSet)
{
    const int32_t connected = MeshvaultConnection()->IsConnected();
    if (connected != 1)
        return connected;
    try {
        PrepareProcedure(ADataSet, QStringLiteral("dbo.LKMV_GOTPPIR"), AExecuteMode);
        ADataSet.CreateParameter(QStringLiteral("OTPBB"), ftInteger, pdInput, 0, BB);
        ADataSet.CreateParameter(QStringLiteral("OTPID"), ftInteger, pdInput, 0, ID);
        ADataSet.CreateParameter(QStringLiteral("RBB"), ftInteger, pdInput, 0, ARoleKey.Birthbase);
        ADataSet.CreateParameter(QStringLiteral("RID"), ftLargeint, pdInput, 0, qint64(ARoleKey.Identifier));
        ADataSet.Open();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GOTPUR"));
    }
}

TlkObjectTypeProperty* TlkObjectTypeProperty::GetObjectTypeProperty(TlkMeshvault* AMeshvault,
                                                                    const TskObjectTypePropertyKey& AOTPKey)
{
    TlkObjectTypeList* types = AMeshvault ? AMeshvault->ObjectTypeList() : nullptr;
    if (!types)
        return nullptr;
    const TskObjectTypeKey typeKey = types->GetObjectTypeKey(AOTPKey);
    TskObjectType* type = typeKey.IsUndefinedKey() ? nullptr : types->ItemsByKey(typeKey);
    return type ? dynamic_cast<TlkObjectTypeProperty*>(type->Properties()->ItemsByKey(AOTPKey)) : nullptr;
}

// ---------------------------------------------------------------------------------------
// System properties

int32_t TlkObjectTypeProperty::ReadSystemName(const TskTextKey& ANameKey)
{
    SetNameKey(ANameKey);
    Name()->SetKey(ANameKey);
    const int32_t result = Name()->Read();
    // A system text the store does not hold could never be written with the property.
    return result == 1 && !Name()->Available() ? ObjectTypePropertyNameNotFound : result;
}

int32_t TlkObjectTypeProperty::SetAsSystemProperty(TlkMeshvault* AMeshvault, const TskTextKey& ANameKey,
                                                   const TskObjectTypePropertyTypeKey& APropertyTypeKey,
                                                   const QString& AFailure, const QString& ASite)
{
    const int32_t result = ReadSystemName(ANameKey);
    if (result != 1) {
        AddMessage(AFailure, ASite);
        return result;
    }
    TlkObjectTypePropertyTypeList* types = AMeshvault ? AMeshvault->ObjectTypePropertyTypeList() : nullptr;
    TskObjectTypePropertyType* source = types ? types->ItemsByKey(APropertyTypeKey) : nullptr;
    if (!source) {
        AddMessage(QStringLiteral("ObjectTypePropertyType %1;%2 not available")
                       .arg(APropertyTypeKey.Birthbase)
                       .arg(APropertyTypeKey.Identifier),
                   ASite);
        return MissingInput;
    }
    PropertyType()->Assign(*source);
    SetPropertyTypeKey(source->Key());
    return 1;
}

int32_t TlkObjectTypeProperty::SetAsEvent(TlkMeshvault* AMeshvault)
{
    return SetAsSystemProperty(AMeshvault, EventPropertyNameKey, EventPropertyTypeKey,
                               QStringLiteral("ObjectTypeProperty Name (Event) read error"), QStringLiteral("SAE"));
}

int32_t TlkObjectTypeProperty::SetAsObjectIsInCreationState(TlkMeshvault* AMeshvault)
{
    return SetAsSystemProperty(AMeshvault, CreationStatePropertyNameKey, CreationStatePropertyTypeKey,
                               QStringLiteral("ObjectTypeProperty Name (ObjectIsInCreationState) read error"),
                               QStringLiteral("SACS"));
}

int32_t TlkObjectTypeProperty::SetAsLogin(TlkMeshvault* AMeshvault)
{
    return SetAsSystemProperty(AMeshvault, LoginPropertyNameKey, LoginPropertyTypeKey,
                               QStringLiteral("ObjectTypeProperty Name (Login) read error"), QStringLiteral("SAL"));
}

int32_t TlkObjectTypeProperty::SetAsCaption(TlkMeshvault* /*AMeshvault*/)
{
    int32_t result = ReadSystemName(CaptionNameTextKey);
    if (result != 1) {
        AddMessage(QStringLiteral("ObjectTypeProperty Name (Caption) read error"), QStringLiteral("SAE"));
        return result;
    }
    TskObjectTypePropertyType* type = PropertyType();
    type->_SetClass(0);
    type->SetType(PropertyKindText, 3);
    type->SetNameKey(CaptionNameTextKey);
    type->Name()->SetKey(CaptionNameTextKey);
    result = type->Name()->Read();
    if (result != 1)
        return result;
    // The caption's value is generated: its option in the parent type holds the generator's
    // action, so the option must be there before the value type and the action are set.
    TskObjectType* parent = ParentObjectType();
    if (!ProvideHomeOrganizationOption(parent)) {
        AddMessage(QStringLiteral("ObjectTypeProperty option (Caption) not available"), QStringLiteral("SAE"));
        return ObjectTypePropertyNoHomeOrganizationOption;
    }
    return SetValueType(1, parent);
}
