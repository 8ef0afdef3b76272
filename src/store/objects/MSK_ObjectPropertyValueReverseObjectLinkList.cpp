#include "MSK_ObjectPropertyValueReverseObjectLinkList.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypes.h"

int32_t TskObjectPropertyValueReverseObjectLinkList::ReadFromDataSet(kvp::db::Dataset& ADataSet)
{
    int32_t result = 1;
    while (ADataSet.hasCurrentRecord() && !ADataSet.eof() && result == 1) {
        TskObjectPropertyValueReverseObjectLink* link = NewLink();
        result = link->ReadFromDataSet(ADataSet);
        if (result != 1) {
            QStringList messages;
            link->GetMessageList(messages);
            FInternalMessageList += messages;
            delete link;
            break;
        }
        if (TskObjectPropertyValueReverseObjectLink* earlier =
                ItemsByLinkedObjectKey(link->GetLinkedObjectKey(), link->GetLanguage()))
            FreeItem(IndexOf(earlier));
        Add(link);
        ADataSet.next();
    }
    return result;
}

int32_t TskObjectPropertyValueReverseObjectLinkList::Read(int32_t& ADateTimeCheckSum)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const TskObjectProperty* property = FParentObjectPropertyValue->ParentObjectProperty();
    const TskObjectTypeProperty* definition = FParentObjectPropertyValue->ObjectTypeProperty();
    const TskObject* object = FParentObjectPropertyValue->ParentObject();
    const TskObjectTypePropertyKey forward = definition && definition->PropertyType()
                                                 ? definition->PropertyType()->LinkObjectTypePropertyKey()
                                                 : TskObjectTypePropertyKey::Create(-1, -1);
    if (forward.IsUndefinedKey() || !property || !object || property->OBB == -1 || property->OID == -1)
        return 1;
    const TskMeshvaultConnection& c = *FMeshvaultConnection;
    const TskObjectPropertyValueDateTime at = object->DateTimeUTC();
    try {
        TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.SKOPVROLL_R"));
        TdbParameterList p;
        p.Integer(QStringLiteral("OBB"), object->BB)
            .Largeint(QStringLiteral("OID"), object->ID)
            .Integer(QStringLiteral("OTPBB"), forward.Birthbase)
            .Integer(QStringLiteral("OTPID"), forward.Identifier)
            .Integer(QStringLiteral("HOBB"), c.HomeOrganizationKey.Birthbase)
            .Largeint(QStringLiteral("HOID"), c.HomeOrganizationKey.Identifier)
            .Integer(QStringLiteral("DAT"), at.Date)
            .Largeint(QStringLiteral("TIM"), at.Time);
        p.ApplyTo(procedure);
        procedure.CreateParameter(QStringLiteral("DATTIME_CHECKSUM"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, 0);
        procedure.Open();
        procedure.Dataset().first();
        const int32_t result = ReadFromDataSet(procedure.Dataset());
        const kvp::db::Parameter& checksum = procedure.ParamByName(QStringLiteral("DATTIME_CHECKSUM"));
        ADateTimeCheckSum = checksum.isNull() ? 0 : checksum.value.toInt();
        procedure.Close();
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R"));
    }
}

int32_t TskObjectPropertyValueReverseObjectLinkList::AddLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                                                             const TskObjectPropertyValueDateTime& ADateTime)
{
    TskObjectPropertyValueReverseObjectLink* link = nullptr;
    if (!AObjectKey.IsUndefinedKey() || AObject) {
        link = AObjectKey.IsUndefinedKey() ? ItemsByLinkedObject(AObject, ALanguage)
                                           : ItemsByLinkedObjectKey(AObjectKey, ALanguage);
        if (!link) {
            link = NewLink();
            if (AObjectKey.IsUndefinedKey())
                link->SetLinkedObject(AObject);
            else
                link->SetLinkedObjectKey(AObjectKey);
            link->FLinkedObjectState = LinkedObjectActive;
            link->SetLanguage(ALanguage);
            Add(link);
        }
    } else {
        AddMessage(QStringLiteral("Object is nil"), QStringLiteral("AL"));
        return ReverseLinkObjectMissing;
    }
    link->SetDateTime(ADateTime);
    FParentObjectPropertyValue->RecordLinkChange(LinkActionAdded, link->GetLinkedObjectKey(), link->GetOrder());
    return 1;
}

int32_t TskObjectPropertyValueReverseObjectLinkList::DeleteLink(const TskObjectKey& AObjectKey, TskObject* AObject,
                                                                int32_t ALanguage)
{
    if (AObjectKey.IsUndefinedKey() && !AObject) {
        AddMessage(QStringLiteral("Object is nil"), QStringLiteral("DL"));
        return ReverseLinkObjectMissing;
    }
    TskObjectPropertyValueReverseObjectLink* link =
        AObjectKey.IsUndefinedKey() ? ItemsByLinkedObject(AObject, ALanguage) : ItemsByLinkedObjectKey(AObjectKey, ALanguage);
    if (!link)
        return 1;
    const int32_t result = Delete(link, false);
    if (result == 1)
        FParentObjectPropertyValue->RecordLinkChange(LinkActionDeleted, AObjectKey, -1);
    return result;
}
