#include "MSK_ObjectTypePropertyList.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_ObjectType.h"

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

TskObjectTypeProperty* TskObjectTypePropertyList::New()
{
    auto* property = new TskObjectTypeProperty(MeshvaultConnection(), ObjectTypeList(), ParentGuid());
    Add(property);
    return property;
}

int32_t TskObjectTypePropertyList::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    Clear();
    if (!FParentObjectType || !ADataSets.ObjectTypeProperties.Active())
        return 1;
    const TskObjectTypeKey key = FParentObjectType->Key();
    return WithFilteredDataSet(
        ADataSets.ObjectTypeProperties,
        KeyFilter(QStringLiteral("OTP_OTBB"), key.Birthbase, QStringLiteral("OTP_OTID"), key.Identifier), [&](bool) {
            kvp::db::Dataset& rows = ADataSets.ObjectTypeProperties.Dataset();
            int32_t result = 1;
            for (; !rows.eof() && result == 1; rows.next()) {
                auto property = std::make_unique<TskObjectTypeProperty>(MeshvaultConnection(), ObjectTypeList(), ParentGuid());
                result = property->ReadFromDataSets(ADataSets);
                if (result == 1) {
                    Add(property.release());
                } else {
                    QStringList messages;
                    property->GetMessageList(messages);
                    FInternalMessageList.append(messages);
                }
            }
            return result;
        });
}

void TskObjectTypePropertyList::Assign(const TskObjectTypePartList& Source)
{
    Clear();
    const auto* source = dynamic_cast<const TskObjectTypePropertyList*>(&Source);
    if (!source)
        return;
    for (int32_t i = 0; i < source->Count(); ++i) {
        TskObjectTypeProperty* copy = New();
        copy->Assign(*source->ItemsByIndex(i));
    }
    // Rule groups refer to properties of the copy, so they come once all properties exist.
    for (int32_t i = 0; i < source->Count(); ++i)
        ItemsByIndex(i)->AssignRuleGroups(*source->ItemsByIndex(i));
}

void TskObjectTypePropertyList::RemoveNewProperties()
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Items(i)->RecordState() == drsNew)
            TdbBaseList::Delete(Items(i), true);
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
        if (AMode != DbListDeleteOnly && (state == drsNew || state == drsChanged))
            return P.Write(AScript, AWriteStep);
        if (AMode != DbListWriteOnly && state == drsDelete)
            return P.Delete(AScript);
        return 1;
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
