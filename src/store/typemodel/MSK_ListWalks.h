#pragma once
// Walks over the members of a definition list that many lists share: whether a live member
// answers yes, each member in turn, and the first failing check of the live members. AItem
// gives the typed member at an index.

#include "MSK_BaseClasses.h"

#include <cstdint>

// True as soon as a live (new, sync or changed) member answers yes.
template <class TList, class TItem, class TQuestion>
bool AnyLiveMember(const TList& AList, TItem AItem, TQuestion AQuestion)
{
    for (int32_t i = 0; i < AList.Count(); ++i)
        if ((AList.*AItem)(i)->IsActive() && AQuestion(*(AList.*AItem)(i)))
            return true;
    return false;
}

template <class TList, class TItem, class TStep>
void ForEachMember(const TList& AList, TItem AItem, TStep AStep)
{
    for (int32_t i = 0; i < AList.Count(); ++i)
        AStep(*(AList.*AItem)(i));
}

// AEmptyCode (after AOnEmpty) without a live member; else the first live member's check that
// does not give 1; else 1.
template <class TList, class TItem, class TCheck, class TOnEmpty>
int32_t FirstFailingLiveMember(const TList& AList, TItem AItem, int32_t AEmptyCode, TOnEmpty AOnEmpty, TCheck ACheck)
{
    if (AList.GetActiveCount() == 0) {
        AOnEmpty();
        return AEmptyCode;
    }
    for (int32_t i = 0; i < AList.Count(); ++i)
        if ((AList.*AItem)(i)->IsActive())
            if (const int32_t result = ACheck(*(AList.*AItem)(i)); result != 1)
                return result;
    return 1;
}
