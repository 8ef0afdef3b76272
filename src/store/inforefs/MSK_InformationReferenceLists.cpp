#include "MSK_InformationReferenceLists.h"

TskGeneratedValueSet* TskGeneratedValueSetList::ItemsByGuid(const QUuid& AGuid) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (auto* set = dynamic_cast<TskGeneratedValueSet*>(Items(i)); set && set->Guid() == AGuid)
            return set;
    return nullptr;
}

TskGeneratedValueSet* TskGeneratedValueSetList::ItemsByKey(int32_t ABB, int32_t AID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (auto* set = dynamic_cast<TskGeneratedValueSet*>(Items(i)); set && set->BB == ABB && set->ID == AID)
            return set;
    return nullptr;
}
