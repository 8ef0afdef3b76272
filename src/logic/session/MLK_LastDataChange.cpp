#include "MLK_LastDataChange.h"

bool TlkOOTPKeyComparer::Equals(const TskObjectObjectTypePropertyKey& A, const TskObjectObjectTypePropertyKey& B) const
{
    return MatchKeys(A.ObjectKey, B.ObjectKey) && MatchKeys(A.ObjectTypePropertyKey, B.ObjectTypePropertyKey);
}

uint32_t TlkOOTPKeyComparer::GetHashCode(const TskObjectObjectTypePropertyKey& AKey) const
{
    uint32_t hash = 2166136261u;
    for (uint32_t part : {uint32_t(AKey.ObjectKey.Birthbase), uint32_t(uint64_t(AKey.ObjectKey.Identifier)),
                          uint32_t(AKey.ObjectTypePropertyKey.Birthbase),
                          uint32_t(AKey.ObjectTypePropertyKey.Identifier)})
        hash = (hash ^ part) * 16777619u;
    return hash;
}

TlkLastDataChange::TlkLastDataChange(std::shared_ptr<const TlkOOTPKeyComparer> AComparer)
    : FComparer(std::move(AComparer))
    , FItems(0, Hash{FComparer.get()}, Equal{FComparer.get()})
{
}

void TlkLastDataChange::Initialize()
{
    FCriticalSection = std::make_unique<kvp::CriticalSection>();
}

void TlkLastDataChange::Lock()
{
    FCriticalSection->enter();
}

void TlkLastDataChange::Unlock()
{
    FCriticalSection->leave();
}

void TlkLastDataChange::SetChange(const TskObjectObjectTypePropertyKey& AKey, const TlkLastChangeValue& AValue)
{
    kvp::CriticalSectionLocker lock(*FCriticalSection);
    FItems.insert_or_assign(AKey, AValue);
}

bool TlkLastDataChange::Contains(const TskObjectTypeKey& AObjectTypeKey)
{
    kvp::CriticalSectionLocker lock(*FCriticalSection);
    for (const auto& [key, value] : FItems)
        if (value.OTKey.Typ == AObjectTypeKey.Typ && value.OTKey.Birthbase == AObjectTypeKey.Birthbase &&
            value.OTKey.Identifier == AObjectTypeKey.Identifier)
            return true;
    return false;
}

bool TlkLastDataChange::Contains(const TskObjectKey& AObjectKey)
{
    kvp::CriticalSectionLocker lock(*FCriticalSection);
    return FItems.contains(TskObjectObjectTypePropertyKey{AObjectKey, TskObjectTypePropertyKey{-1, -1}});
}

void TlkLastDataChange::GetKeys(TskObjectKeys& AKeys)
{
    kvp::CriticalSectionLocker lock(*FCriticalSection);
    AKeys.clear();
    for (const auto& [key, value] : FItems)
        AKeys.append(key.ObjectKey);
    EliminateDuplicateKeys(AKeys);
}

int32_t TlkLastDataChange::Count()
{
    kvp::CriticalSectionLocker lock(*FCriticalSection);
    return int32_t(FItems.size());
}

TLoadingEvent::TLoadingEvent()
    : FEvent(kvp::Event::Mode::ManualReset, false)
{
}
