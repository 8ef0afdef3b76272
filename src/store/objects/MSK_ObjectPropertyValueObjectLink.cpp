#include "MSK_ObjectPropertyValueObjectLink.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypes.h"

void TskObjectPropertyValueObjectLink::TakeValueKey()
{
    if (!FParentObjectPropertyValue)
        return;
    OPVOPBB = FParentObjectPropertyValue->OPBB;
    OPVOPID = FParentObjectPropertyValue->OPID;
    OPVDAT = FParentObjectPropertyValue->DAT;
    OPVTIM = FParentObjectPropertyValue->TIM;
}

TskObjectPropertyValueObjectLinkKey TskObjectPropertyValueObjectLink::GetKey() const
{
    return {{TskObjectPropertyKey{OPVOPBB, OPVOPID}, TskObjectPropertyValueDateTime{OPVDAT, OPVTIM}},
            TskObjectKey::Create(OBB, OID), LANG};
}

void TskObjectPropertyValueObjectLink::SetRecordChanged(bool Forced)
{
    const TskObjectProperty* property = FParentObjectPropertyValue ? FParentObjectPropertyValue->ParentObjectProperty() : nullptr;
    // A link of a property that has no row yet is a new link.
    if (!Forced && RecordState() == drsSync && property && property->Key().IsUndefinedKey()) {
        FRecordState = drsNew;
        return;
    }
    TdbObjectPropertyValueObjectLink::SetRecordChanged(Forced);
}

bool TskObjectPropertyValueObjectLink::IsAppend() const
{
    const TskObject* object = FParentObjectPropertyValue ? FParentObjectPropertyValue->ParentObject() : nullptr;
    const TskObjectProperty* property = FParentObjectPropertyValue ? FParentObjectPropertyValue->ParentObjectProperty() : nullptr;
    return object && property && object->IsAppendProperty(property->ObjectTypePropertyKey());
}

int32_t TskObjectPropertyValueObjectLink::Write(TskMeshvaultScript* AScript)
{
    TakeValueKey();
    const TskObjectKey linked = GetLinkedObjectKey();
    OBB = linked.Birthbase;
    OID = linked.Identifier;
    const bool writes = RecordState() == drsNew || RecordState() == drsChanged;
    int32_t result = TdbObjectPropertyValueObjectLink::Write(AScript);
    if (result == 1 && writes)
        result = WriteStagedLink(AScript);
    return result;
}

void TskObjectPropertyValueObjectLink::WriteFailed()
{
    TdbObjectPropertyValueObjectLink::WriteFailed();
    TakeValueKey();
    if (FLinkedObject && FLinkedObject->TdbBaseObject::RecordState() == drsNew) {
        OBB = -1;
        OID = -1;
    } else {
        const TskObjectKey linked = GetLinkedObjectKey();
        OBB = linked.Birthbase;
        OID = linked.Identifier;
    }
}

int32_t TskObjectPropertyValueObjectLink::Delete(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const TskObjectKey linked = GetLinkedObjectKey();
    TdbParameterList p;
    p.Integer(QStringLiteral("OPBB"), FParentObjectPropertyValue->OPBB)
        .Largeint(QStringLiteral("OPID"), FParentObjectPropertyValue->OPID)
        .Integer(QStringLiteral("OPVDAT"), FParentObjectPropertyValue->DAT)
        .Integer(QStringLiteral("OPVTIM"), FParentObjectPropertyValue->TIM)
        .Integer(QStringLiteral("OBB"), linked.Birthbase)
        .Largeint(QStringLiteral("OID"), linked.Identifier)
        .Integer(QStringLiteral("LANG"), LANG);
    try {
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOPVOL_D"), p, AScript);
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
    int32_t result = DeleteSubObject(AScript);
    if (result == 1)
        result = WriteStagedLink(AScript);
    return result;
}

int32_t TskObjectPropertyValueObjectLink::DeleteSubObject(TskMeshvaultScript* AScript)
{
    const TskObjectKey linked = GetLinkedObjectKey();
    if (linked.IsUndefinedKey() || MatchKeys(linked, NoActingAssociateObjectKey)) {
        AddMessage(QStringLiteral("Linked object key cannot be undefined or novalue!"), QStringLiteral("D"));
        return ObjectLinkSubObjectKeyInvalid;
    }
    TskObjectType* type = FLinkedObject ? FLinkedObject->ObjectType() : nullptr;
    if (!type) {
        const TskObjectTypeProperty* definition = FParentObjectPropertyValue->ObjectTypeProperty();
        if (definition && definition->PropertyType() && definition->ParentObjectType())
            type = definition->ParentObjectType()->ObjectTypeList()->ItemsByKey(definition->PropertyType()->LinkObjectTypeKey());
    }
    if (!type || type->Category() != 1 || type->Class() == 0)
        return 1;
    const TskMeshvaultConnection& c = *FMeshvaultConnection;
    TdbParameterList p;
    p.Integer(QStringLiteral("OBB"), linked.Birthbase)
        .Largeint(QStringLiteral("OID"), linked.Identifier)
        .Integer(QStringLiteral("OPVOBB"), c.CurrentAssociateKey.Birthbase)
        .Largeint(QStringLiteral("OPVOID"), c.CurrentAssociateKey.Identifier)
        .Integer(QStringLiteral("HOBB"), c.HomeOrganizationKey.Birthbase)
        .Largeint(QStringLiteral("HOID"), c.HomeOrganizationKey.Identifier)
        .Integer(QStringLiteral("DAT"), FParentObjectPropertyValue->DAT)
        .Integer(QStringLiteral("TIM"), FParentObjectPropertyValue->TIM);
    try {
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.LKMV_O_D"), p, AScript);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

int32_t TskObjectPropertyValueObjectLink::WriteStagedLink(TskMeshvaultScript* AScript)
{
    const TskObject* object = FParentObjectPropertyValue->ParentObject();
    const TskObjectTypeProperty* definition = FParentObjectPropertyValue->ObjectTypeProperty();
    if (!object || object->IsInCalculationMode() || !definition || definition->CLSS == 0 || definition->CLSS == 2)
        return 1;
    const TskMeshvaultConnection& c = *FMeshvaultConnection;
    const bool removed = RecordState() == drsDelete || RecordState() == drsDeleted;
    const TskObjectKey user = c.ApplicationID() == 3 || removed ? NoActingAssociateObjectKey : c.CurrentAssociateKey;
    const TskObjectKey linked = GetLinkedObjectKey();
    const TskObjectTypePropertyKey property = FParentObjectPropertyValue->ParentObjectProperty()->ObjectTypePropertyKey();
    TdbParameterList p;
    p.Integer(QStringLiteral("HOBB"), c.HomeOrganizationKey.Birthbase)
        .Largeint(QStringLiteral("HOID"), c.HomeOrganizationKey.Identifier)
        .Integer(QStringLiteral("UBB"), user.Birthbase)
        .Largeint(QStringLiteral("UID"), user.Identifier)
        .Integer(QStringLiteral("OBB"), object->BB)
        .Largeint(QStringLiteral("OID"), object->ID)
        .Integer(QStringLiteral("OTPBB"), property.Birthbase)
        .Largeint(QStringLiteral("OTPID"), property.Identifier)
        .Integer(QStringLiteral("LOBB"), linked.Birthbase)
        .Largeint(QStringLiteral("LOID"), linked.Identifier)
        .Integer(QStringLiteral("DAT"), FParentObjectPropertyValue->DAT)
        .Integer(QStringLiteral("TIM"), FParentObjectPropertyValue->TIM)
        .Smallint(QStringLiteral("ACT"), RecordState() == drsDelete ? 0 : 1);
    try {
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.LKMV_WSSTGLNK"), p, AScript);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("WSSTGLNK"));
    }
}
