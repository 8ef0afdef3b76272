#include "MSK_ObjectTypeParts.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_ObjectTypeList.h"

TskObjectTypePartList::TskObjectTypePartList(TskMeshvaultConnection* AMeshvaultConnection,
                                             TskObjectTypeList* AObjectTypeList, const QUuid& AParentGuid)
    : TdbBaseList(AMeshvaultConnection), FObjectTypeList(AObjectTypeList), FParentGuid(AParentGuid)
{
}

int32_t TskObjectTypePartList::ReadFromDataSets(TdbObjectTypeDataSets&)
{
    return 1;
}

void TskObjectTypePartList::Assign(const TskObjectTypePartList&)
{
    Clear();
}


// ---------------------------------------------------------------------------------------
// TskObjectTypeExportModels

TskObjectType* TskObjectTypeExportModels::ParentObjectType() const
{
    return ObjectTypeList() ? ObjectTypeList()->ItemsByGuid(ParentGuid()) : nullptr;
}

TskFullQualifiedObjectTypePropertySet* TskObjectTypeExportModels::_GetItemsByIndex(int32_t AIndex) const
{
    return static_cast<TskFullQualifiedObjectTypePropertySet*>(Items(AIndex));
}

TskFullQualifiedObjectTypePropertySet* TskObjectTypeExportModels::_GetItemsByKey(const TskObjectTypeExportModelKey& AKey) const
{
    const TskObjectType* parent = ParentObjectType();
    if (!parent)
        return nullptr;
    const TskObjectTypeKey owner = parent->Key();
    if (owner.Typ != AKey.ObjectTypeKey.Typ || !MatchKeys(owner, AKey.ObjectTypeKey))
        return nullptr;
    for (int32_t i = 0; i < Count(); ++i)
        if (MatchKeys(_GetItemsByIndex(i)->SetKey(), AKey.ExportModelKey))
            return _GetItemsByIndex(i);
    return nullptr;
}

int32_t TskObjectTypeExportModels::ReadFromDataSets(TdbObjectTypeDataSets& ADataSets)
{
    const TskObjectType* parent = ParentObjectType();
    if (!parent || !ADataSets.ObjectTypeExportModels.Active())
        return 1;
    const TskObjectTypeKey owner = parent->Key();
    try {
        return WithFilteredDataSet(
            ADataSets.ObjectTypeExportModels,
            KeyFilter(QStringLiteral("OTEM_OTBB"), owner.Birthbase, QStringLiteral("OTEM_OTID"), owner.Identifier), [&](bool) {
                kvp::db::Dataset& rows = ADataSets.ObjectTypeExportModels.Dataset();
                int32_t result = 1;
                for (; result == 1 && !rows.eof(); rows.next())
                    result = ReadModel(ADataSets, owner);
                return result;
            });
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("RFDS"));
        return ObjectTypeExportModelsReadFailed;
    }
}

int32_t TskObjectTypeExportModels::ReadModel(TdbObjectTypeDataSets& ADataSets, const TskObjectTypeKey& AOwnerKey)
{
    const TdbRowReader R(ADataSets.ObjectTypeExportModels.Dataset());
    TskObjectTypeExportModelKey key;
    key.ObjectTypeKey = AOwnerKey;
    key.ExportModelKey = {R.Integer(QStringLiteral("OTEM_MFQOTPSSBB")), R.Integer(QStringLiteral("OTEM_MFQOTPSSID"))};
    return WithFilteredDataSet(ADataSets.FullQualifiedObjectTypePropertySet,
                               KeyFilter(QStringLiteral("FQOTPS_SBB"), key.ExportModelKey.SBB, QStringLiteral("FQOTPS_SID"),
                                         key.ExportModelKey.SID),
                               [&](bool AHasRow) {
                                   if (!AHasRow || _GetItemsByKey(key))
                                       return 1;
                                   auto model = std::make_unique<TskFullQualifiedObjectTypePropertySet>(
                                       MeshvaultConnection(), ObjectTypeList(), ParentGuid(), 0);
                                   const int32_t result =
                                       model->ReadFromDataSet(ADataSets.FullQualifiedObjectTypePropertySet.Dataset());
                                   if (result == 1)
                                       Add(model.release());
                                   else
                                       model->GetMessageList(FInternalMessageList);
                                   return result;
                               });
}

void TskObjectTypeExportModels::Assign(const TskObjectTypePartList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        auto* model = new TskFullQualifiedObjectTypePropertySet(MeshvaultConnection(), ObjectTypeList(), ParentGuid(), 0);
        model->Assign(*static_cast<const TskFullQualifiedObjectTypePropertySet*>(Source.Items(i)));
        Add(model);
    }
}
