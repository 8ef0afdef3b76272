#include "MSK_ObjectTypeParts.h"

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

void TskObjectTypePropertyList::RemoveNewProperties()
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Items(i)->RecordState() == drsNew)
            TdbBaseList::Delete(Items(i), true);
}

bool TskVirtualObjectTypePropertyValueList::IsMatch(const TskVirtualObjectTypePropertyValueList& AOther) const
{
    return GetActiveCount() == AOther.GetActiveCount();
}
