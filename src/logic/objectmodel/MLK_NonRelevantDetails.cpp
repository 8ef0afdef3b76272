#include "MLK_NonRelevantDetails.h"

#include "MLK_Meshvault.h"

#include "MSK_DefinitionLinkRows.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueTextTranslationList.h"
#include "MSK_ObjectTypePropertyLinkValue.h"
#include "MSK_PropertyValue.h"

TlkNonRelevantDetail::TlkNonRelevantDetail(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey)
    : TlkMeshvaultObject(AMeshvault, NonRelevantDetailObjectTypeKey, nullptr, AAppKey)
{
}

QString TlkNonRelevantDetail::GetUniqueID() const
{
    TskObjectProperty* property = TskObject::PropertyByTypeKey(NonRelevantDetailUniqueIDKey);
    TskObjectPropertyValueTextTranslationList* texts = property ? property->PropertyValue()->TextTranslations() : nullptr;
    return texts ? texts->GetText() : QString();
}

TskObjectPropertyValueObjectTypePropertyLinkList* TlkNonRelevantDetail::GetOTPKeys() const
{
    TskObjectProperty* property = TskObject::PropertyByTypeKey(NonRelevantDetailPropertiesKey);
    return property ? property->PropertyValue()->ObjectTypePropertyLinks() : nullptr;
}

int32_t TlkNonRelevantDetail::GetOTPKeys(TskObjectTypePropertyKeys& AKeys) const
{
    TskObjectPropertyValueObjectTypePropertyLinkList* links = GetOTPKeys();
    for (int32_t i = 0; links && i < links->Count(); ++i) {
        const TskObjectPropertyValueObjectTypePropertyLink* link = links->_GetItemsByIndex(i);
        const TdbRecordState state = link->RecordState();
        if (state == drsNew || state == drsSync || state == drsChanged)
            AKeys.append(UnpackObjectTypePropertyKey(link->GetObjectTypePropertyKey()));
    }
    return 1;
}

TlkNonRelevantDetails::TlkNonRelevantDetails(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObjectList(AMeshvault->Connection()), FMeshvault(AMeshvault)
{
}

TlkNonRelevantDetail* TlkNonRelevantDetails::Add()
{
    auto* detail = new TlkNonRelevantDetail(FMeshvault);
    TlkMeshvaultObjectList::Add(detail);
    return detail;
}

void TlkNonRelevantDetails::Assign(const TlkNonRelevantDetails& ASource)
{
    Clear();
    for (int32_t i = 0; i < ASource.Count(); ++i)
        Add()->TskObject::Assign(*ASource._GetItemsByIndex(i));
}

void TlkNonRelevantDetails::Remove(TlkNonRelevantDetail* ADetail)
{
    TdbBaseList::Delete(ADetail);
}

TlkNonRelevantDetail* TlkNonRelevantDetails::_GetItemsByUniqueID(const QString& AUniqueID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (_GetItemsByIndex(i)->GetUniqueID() == AUniqueID)
            return _GetItemsByIndex(i);
    return nullptr;
}
