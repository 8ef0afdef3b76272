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

bool TskVirtualObjectTypePropertyValueList::IsMatch(const TskVirtualObjectTypePropertyValueList& AOther) const
{
    return GetActiveCount() == AOther.GetActiveCount();
}
