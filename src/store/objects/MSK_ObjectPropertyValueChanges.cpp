#include "MSK_ObjectPropertyValueChanges.h"

#include "DateTimeUtils.h"

int32_t TskObjectPropertyValueChanges::Add()
{
    if (!FActivated)
        return 1;
    TskObjectPropertyValueChange change;
    change.FChangedBy = FChangedBy;
    change.FChangeTimeStamp = kvp::Now();
    // What the user or the system did needs no attention; what generators did does.
    change.FIsRead = FChangedBy == ChangedByUser || FChangedBy == ChangedBySystem;
    FItems.append(change);
    return 1;
}

int32_t TskObjectPropertyValueChanges::AddSystemChange()
{
    const TskChangedBy saved = FChangedBy;
    FChangedBy = ChangedBySystem;
    const int32_t result = Add();
    FChangedBy = saved;
    return result;
}

void TskObjectPropertyValueChanges::Assign(const TskObjectPropertyValueChanges* ASource)
{
    FItems.clear();
    if (ASource)
        FItems = ASource->FItems;
}

bool TskObjectPropertyValueChanges::Contains(TskChangedBy AChangedBy) const
{
    for (const TskObjectPropertyValueChange& change : FItems)
        if (change.FChangedBy == AChangedBy)
            return true;
    return false;
}

bool TskObjectPropertyValueChanges::HasUnReadChanges() const
{
    for (const TskObjectPropertyValueChange& change : FItems)
        if (!change.FIsRead)
            return true;
    return false;
}

void TskObjectPropertyValueChanges::MarkAsRead()
{
    for (TskObjectPropertyValueChange& change : FItems)
        change.FIsRead = true;
}

TskChangedBy TskObjectPropertyValueChanges::LastChangedBy() const
{
    return FItems.isEmpty() ? ChangedByNone : FItems.last().FChangedBy;
}

double TskObjectPropertyValueChanges::LatestChangeTimeStamp() const
{
    return FItems.isEmpty() ? 0.0 : FItems.last().FChangeTimeStamp;
}

void TskObjectPropertyValueChanges::ReadSucceeded()
{
    FItems.clear();
    FRequiresOutdation = false;
    FOutdationSuppressed = false;
}

void TskObjectPropertyValueChanges::WriteSucceeded()
{
    FRequiresOutdation = false;
    FOutdationSuppressed = false;
}
