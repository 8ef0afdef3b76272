#include "MSK_ObjectTypePropertyList.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_SortOrders.h"

#include <algorithm>

namespace {

// Counters are numbered from here, apart from the other properties.
constexpr int16_t CounterOrderBase = 10000;

bool MarkedForDeletion(const TdbBaseObject& AItem)
{
    const TdbRecordState state = AItem.RecordState();
    return state == drsDelete || state == drsDeleted;
}

}  // namespace

int32_t TskObjectTypePropertyList::ForEach(const std::function<int32_t(TskObjectTypeProperty&)>& AStep) const
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        result = AStep(*ItemsByIndex(i));
    return result;
}

TskObjectTypeProperty* TskObjectTypePropertyList::ItemsByKey(const TskObjectTypePropertyKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (MatchKeys(ItemsByIndex(i)->Key(), AKey))
            return ItemsByIndex(i);
    return nullptr;
}

TskObjectTypeProperty* TskObjectTypePropertyList::ItemsByGuid(const QUuid& AGuid) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->Guid() == AGuid)
            return ItemsByIndex(i);
    return nullptr;
}

TskObjectTypeProperty* TskObjectTypePropertyList::Append()
{
    TskObjectTypeProperty* property =
        ObjectTypeList() ? ObjectTypeList()->CreateObjectTypeProperty(ParentGuid()).release()
                         : new TskObjectTypeProperty(MeshvaultConnection(), ObjectTypeList(), ParentGuid());
    Add(property);
    return property;
}

TskObjectTypeProperty* TskObjectTypePropertyList::New()
{
    const int16_t last = _GetMaxOrder(FParentObjectType);
    TskObjectTypeProperty* property = Append();
    property->_SetOrder(FParentObjectType, int16_t(last + 1));
    OrderSort();
    return property;
}

TskObjectTypeProperty* TskObjectTypePropertyList::NewCounterProperty()
{
    const int16_t last = std::max<int16_t>(_GetMaxOrder(FParentObjectType), CounterOrderBase);
    TskObjectTypeProperty* property = Append();
    property->PropertyType()->SetType(PropertyKindCounter, -1);
    property->_SetOrder(FParentObjectType, int16_t(last + 1));
    OrderSort();
    return property;
}

TskObjectTypeProperty* TskObjectTypePropertyList::NewSystemProperty(const TskObjectKey& AOwnerKey)
{
    TskObjectTypeProperty* property = Append();
    property->CLSS = 0;
    property->HOBB = AOwnerKey.Birthbase;
    property->HOID = AOwnerKey.Identifier;
    return property;
}

bool TskObjectTypePropertyList::IsOwnProperty(const TskObjectTypeProperty* AProperty) const
{
    return AProperty && AProperty->ParentObjectTypeGuid() == ParentGuid();
}

TskObjectTypeProperty* TskObjectTypePropertyList::ItemsByName(const QString& AName) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->Name() && ItemsByIndex(i)->Name()->Text() == AName)
            return ItemsByIndex(i);
    return nullptr;
}

TskObjectTypeProperty* TskObjectTypePropertyList::ItemsByNameKey(const TskTextKey& ANameKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (MatchKeys(ItemsByIndex(i)->NameKey(), ANameKey))
            return ItemsByIndex(i);
    return nullptr;
}

std::vector<TskObjectTypeProperty*> TskObjectTypePropertyList::SortedByOrder(TskObjectType* AObjectType) const
{
    std::vector<std::pair<TskObjectTypeProperty*, int32_t>> items;
    for (int32_t i = 0; i < Count(); ++i)
        items.emplace_back(ItemsByIndex(i), ItemsByIndex(i)->_GetOrder(AObjectType));
    std::stable_sort(items.begin(), items.end(), [](const auto& A, const auto& B) {
        return ComparePropertyOrder(*A.first, A.second, *B.first, B.second) < 0;
    });
    std::vector<TskObjectTypeProperty*> result;
    for (const auto& item : items)
        result.push_back(item.first);
    return result;
}

void TskObjectTypePropertyList::OrderSort(TskObjectType* AObjectType)
{
    TskObjectType* type = AObjectType ? AObjectType : FParentObjectType;
    int16_t next = 0;
    int16_t nextCounter = CounterOrderBase;
    for (TskObjectTypeProperty* property : SortedByOrder(type)) {
        if (property->CLSS == 0 || property->CLSS == 2 || MarkedForDeletion(*property))
            property->_SetOrder(type, -1);
        else if (property->PropertyType()->_GetType() == PropertyKindCounter)
            property->_SetOrder(type, nextCounter++);
        else
            property->_SetOrder(type, next++);
    }
}

int16_t TskObjectTypePropertyList::_GetMaxOrder(TskObjectType* AObjectType) const
{
    const std::vector<TskObjectTypeProperty*> sorted = SortedByOrder(AObjectType);
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        if ((*it)->CLSS != 0 && (*it)->CLSS != 2 && !MarkedForDeletion(**it))
            return (*it)->_GetOrder(AObjectType);
    return -1;
}

int16_t TskObjectTypePropertyList::_GetMinOrder(TskObjectType* AObjectType) const
{
    for (TskObjectTypeProperty* property : SortedByOrder(AObjectType))
        if (property->CLSS != 0 && property->CLSS != 2)
            return property->_GetOrder(AObjectType);
    return -1;
}

void TskObjectTypePropertyList::GetCaptionOTPKeysByOrder(TskObjectTypePropertyKeys& AOTPKeys, QSet<QUuid>* AVisited) const
{
    if (!FParentObjectType)
        return;
    QSet<QUuid> visited;
    QSet<QUuid>& seen = AVisited ? *AVisited : visited;
    if (seen.contains(FParentObjectType->Guid()))
        return;
    seen.insert(FParentObjectType->Guid());
    for (TskObjectTypeProperty* property : SortedByOrder(FParentObjectType)) {
        if (!property->IsPartOfCaption(FParentObjectType))
            continue;
        const uint8_t state = property->_GetState(FParentObjectType);
        if (state != 1 && state != 2)
            continue;
        const uint8_t kind = property->PropertyType()->_GetType();
        if (kind == PropertyKindObjectLink || kind == PropertyKindReverseLink) {
            TskObjectType* target = ObjectTypeList() ? ObjectTypeList()->ItemsByKey(property->PropertyType()->LinkObjectTypeKey())
                                                     : nullptr;
            if (target && target->Properties())
                target->Properties()->GetCaptionOTPKeysByOrder(AOTPKeys, &seen);
        } else {
            AOTPKeys.append(property->Key());
        }
    }
}

int32_t TskObjectTypePropertyList::Delete(TskObjectType* AObjectType, TskObjectTypeProperty* AProperty)
{
    if (!AProperty) {
        AddMessage(QStringLiteral("ObjectTypeProperty not found"), QStringLiteral("D1"));
        return ObjectTypePropertyNotFound;
    }
    int32_t result = AProperty->DeleteOption(AObjectType, false);
    if (result != 1) {
        AddMessage(QStringLiteral("ObjectTypeProperty Option delete failed"), QStringLiteral("D2"));
        return result;
    }
    result = AProperty->DeletePosition(AObjectType, false);
    if (result != 1) {
        AddMessage(QStringLiteral("ObjectTypeProperty Position delete failed"), QStringLiteral("D3"));
        return result;
    }
    result = TdbBaseList::Delete(AProperty, false);
    if (result == 1)
        OrderSort(AObjectType);
    return result;
}

void TskObjectTypePropertyList::Release(TskObjectTypeProperty* AProperty)
{
    const bool own = IsOwnProperty(AProperty);
    TKernList::Delete(IndexOf(AProperty));
    if (own)
        delete AProperty;
}

void TskObjectTypePropertyList::Clear()
{
    RemoveIncludedProperties();
    TskObjectTypePartList::Clear();
}

int32_t TskObjectTypePropertyList::DeleteIncludePropertiesOptions()
{
    return ForEach([&](TskObjectTypeProperty& P) { return IsOwnProperty(&P) ? 1 : P.DeleteOption(FParentObjectType, false); });
}

int32_t TskObjectTypePropertyList::DeleteIncludePropertiesPositions()
{
    return ForEach([&](TskObjectTypeProperty& P) { return IsOwnProperty(&P) ? 1 : P.DeletePosition(FParentObjectType, false); });
}

void TskObjectTypePropertyList::RemoveIncludedProperties()
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (!IsOwnProperty(ItemsByIndex(i)))
            TKernList::Delete(i);
}

// Definitions of a home organization carry birthbases above this; shared ones do not.
static bool IsHomeOrganizationDefinition(const TskObjectTypeProperty& AProperty)
{
    return !MatchKeys(AProperty.OwnerKey(), TskObjectKey::Create(0, 0)) && AProperty.BB > 999999;
}

void TskObjectTypePropertyList::ClearHomeOrganizationTypeProperties()
{
    for (int32_t i = Count() - 1; i >= 0; --i) {
        TskObjectTypeProperty* property = ItemsByIndex(i);
        if (!IsHomeOrganizationDefinition(*property))
            continue;
        property->GetMessageList(FInternalMessageList);
        property->DeleteOption(FParentObjectType, true);
        property->DeletePosition(FParentObjectType, true);
        Release(property);
    }
}

void TskObjectTypePropertyList::ClearHomeOrganizationIncludeProperties()
{
    for (int32_t i = Count() - 1; i >= 0; --i) {
        TskObjectTypeProperty* property = ItemsByIndex(i);
        if (IsOwnProperty(property) || !IsHomeOrganizationDefinition(*property))
            continue;
        property->DeleteOption(FParentObjectType, true);
        property->DeletePosition(FParentObjectType, true);
        TKernList::Delete(i);
    }
}

void TskObjectTypePropertyList::OptionCheck()
{
    ForEach([&](TskObjectTypeProperty& P) { P.GetOption(FParentObjectType); return 1; });
}

void TskObjectTypePropertyList::WriteSucceeded()
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        ItemsByIndex(i)->WriteSucceeded();
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (ItemsByIndex(i)->RecordState() == drsDeleted)
            Release(ItemsByIndex(i));
}

int32_t TskObjectTypePropertyList::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    if (!FParentObjectType || !ADataSets.ObjectTypeProperties.Active())
        return 1;
    const TskObjectTypeKey key = FParentObjectType->Key();
    try {
        return WithFilteredDataSet(
            ADataSets.ObjectTypeProperties,
            KeyFilter(QStringLiteral("OTP_OTBB"), key.Birthbase, QStringLiteral("OTP_OTID"), key.Identifier), [&](bool) {
                kvp::db::Dataset& rows = ADataSets.ObjectTypeProperties.Dataset();
                int32_t result = 1;
                for (; !rows.eof() && result == 1; rows.next())
                    result = ReadRow(ADataSets);
                return result;
            });
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("RFDS"));
    }
}

int32_t TskObjectTypePropertyList::ReadRow(TdbObjectTypeDataSets& ADataSets)
{
    // A property read before reads itself again, so that whoever refers to it keeps it.
    kvp::db::Dataset& rows = ADataSets.ObjectTypeProperties.Dataset();
    const TskObjectTypePropertyKey key = TskObjectTypePropertyKey::Create(
        rows.fieldByName(QStringLiteral("OTP_BB")).asInteger(), rows.fieldByName(QStringLiteral("OTP_ID")).asInteger());
    TskObjectTypeProperty* known = ItemsByKey(key);
    TskObjectTypeProperty* property = known ? known : Append();
    const int32_t result = property->ReadFromDataSets(ADataSets);
    if (result != 1) {
        QStringList messages;
        property->GetMessageList(messages);
        FInternalMessageList.append(messages);
        if (!known)
            Release(property);
    }
    return result;
}

void TskObjectTypePropertyList::Assign(const TskObjectTypePartList& Source)
{
    Clear();
    const auto* source = dynamic_cast<const TskObjectTypePropertyList*>(&Source);
    if (!source)
        return;
    for (int32_t i = 0; i < source->Count(); ++i) {
        TskObjectTypeProperty* item = source->ItemsByIndex(i);
        if (source->IsOwnProperty(item))
            Append()->Assign(*item);
        else
            Add(item);
    }
    // Rule groups refer to properties of the copy, so they come once all properties exist.
    for (int32_t i = 0; i < source->Count(); ++i)
        if (IsOwnProperty(ItemsByIndex(i)))
            ItemsByIndex(i)->AssignRuleGroups(*source->ItemsByIndex(i));
}

void TskObjectTypePropertyList::RemoveNewProperties()
{
    TskObjectType* type = FParentObjectType;
    const TskObjectTypeProperty* include = type ? type->IncludeProperty() : nullptr;
    if (include && include->RecordState() == drsNew) {
        DeleteIncludePropertiesOptions();
        DeleteIncludePropertiesPositions();
        RemoveIncludedProperties();
    }
    bool removed = false;
    for (int32_t i = Count() - 1; i >= 0; --i) {
        TskObjectTypeProperty* property = ItemsByIndex(i);
        if (property->RecordState() != drsNew)
            continue;
        if (type) {
            // Unwritten options and positions go with the unwritten property.
            for (int32_t j = 0; j < Count(); ++j) {
                TskObjectTypePropertyOption* option = type->Options()->ItemsByObjectTypeProperty(ItemsByIndex(j));
                if (option && option->RecordState() == drsNew)
                    type->Options()->Delete(option, false);
                TskObjectTypePropertyPosition* position = type->Positions()->ItemsByObjectTypeProperty(ItemsByIndex(j));
                if (position && position->RecordState() == drsNew)
                    type->Positions()->Delete(position, false);
            }
        }
        Release(property);
        removed = true;
    }
    if (removed)
        OrderSort();
}

int32_t TskObjectTypePropertyList::ReadObjectTypePropertyTypeGeneratedValuesFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    return ForEach([&](TskObjectTypeProperty& P) { return P.PropertyType()->ReadGeneratedValuesFromDataSets(ADataSets); });
}

int32_t TskObjectTypePropertyList::UpdateLanguage(TdbObjectTypeDataSets& ADataSets)
{
    return ForEach([&](TskObjectTypeProperty& P) { return P.UpdateLanguage(ADataSets); });
}

int32_t TskObjectTypePropertyList::CheckFallbackLanguages(const TskObjectTypeKey& AObjectTypeKey,
                                                          const QList<int32_t>& ALanguageCodes)
{
    return ForEach([&](TskObjectTypeProperty& P) { return P.CheckFallbackLanguages(AObjectTypeKey, ALanguageCodes, true); });
}

int32_t TskObjectTypePropertyList::IsValid(const TskObjectTypeKey& AObjectTypeKey, const QList<int32_t>& ALanguageCodes)
{
    return ForEach([&](TskObjectTypeProperty& P) { return P.IsValid(AObjectTypeKey, ALanguageCodes); });
}

void TskObjectTypePropertyList::CountNewIDs(TskObjectTypeIDs& ACounts) const
{
    ForEach([&](TskObjectTypeProperty& P) { P.CountNewIDs(ACounts); return 1; });
}

void TskObjectTypePropertyList::SetNewIDs(TskObjectTypeIDs& ANextIDs)
{
    ForEach([&](TskObjectTypeProperty& P) { P.SetNewIDs(ANextIDs); return 1; });
}

void TskObjectTypePropertyList::ClearNewIDs()
{
    ForEach([](TskObjectTypeProperty& P) { P.ClearNewIDs(); return 1; });
}

void TskObjectTypePropertyList::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    ForEach([&](TskObjectTypeProperty& P) { P.AddDeletedLogEntries(AKey); return 1; });
}

int32_t TskObjectTypePropertyList::Write(int32_t AMode, TskMeshvaultScript* AScript, int32_t AWriteStep)
{
    return ForEach([&](TskObjectTypeProperty& P) {
        const TdbRecordState state = P.RecordState();
        if (!IsOwnProperty(&P))
            return 1;
        if (AMode != DbListDeleteOnly && (state == drsNew || state == drsChanged))
            return P.Write(AScript, AWriteStep);
        if (AMode != DbListWriteOnly && state == drsDelete)
            return P.Delete(AScript);
        return 1;
    });
}

int32_t TskObjectTypePropertyList::ReadRuleGroupsFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    return ForEach([&](TskObjectTypeProperty& P) {
        if (!IsOwnProperty(&P))
            return 1;
        const int32_t result = P.RuleGroups()->ReadFromDataSets(ADataSets, -1);
        if (result != 1)
            P.RuleGroups()->GetMessageList(FInternalMessageList);
        return result;
    });
}

int32_t TskObjectTypePropertyList::WriteRuleGroups(TskMeshvaultScript* AScript)
{
    return ForEach([&](TskObjectTypeProperty& P) { return P.WriteRuleGroups(AScript); });
}

int32_t TskObjectTypePropertyList::WriteResourceConnectors(TskMeshvaultScript* AScript)
{
    return ForEach([&](TskObjectTypeProperty& P) { return P.WriteResourceConnectors(AScript); });
}
