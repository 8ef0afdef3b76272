#include "MLK_SecurityDescriptor.h"

#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityDomain.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_PropertyValue.h"

namespace {

constexpr int32_t NeutralLinkLanguage = 0;
constexpr TskObjectPropertyValueDateTime LinkDateTimeOfWrite{-1, -1};

}  // namespace

TlkSecurityDescriptor::TlkSecurityDescriptor(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObject(AMeshvault, SecurityDescriptorObjectTypeKey)
{
}

TlkSecurityDescriptor::~TlkSecurityDescriptor() = default;

TskObjectKey TlkSecurityDescriptor::FirstLink(const TskObjectTypePropertyKey& AProperty) const
{
    TskObjectKeys keys;
    return GetValueLinks(AProperty, keys) == 1 && !keys.isEmpty() ? keys.first() : UndefinedObjectKey;
}

TskObjectKey TlkSecurityDescriptor::DomainKey() const
{
    if (FDomain && !FDomain->Key().IsUndefinedKey())
        return FDomain->Key();
    return FirstLink(DescriptorDomainKey);
}

void TlkSecurityDescriptor::SetDomainKey(const TskObjectKey& AKey)
{
    if (FDomain && MatchKeys(FDomain->Key(), AKey))
        return;
    SetValueLinks(DescriptorDomainKey, {AKey});
}

int32_t TlkSecurityDescriptor::SetDomain(TlkSecurityDomain* ADomain)
{
    FDomain = ADomain;
    return 1;
}

int32_t TlkSecurityDescriptor::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    int32_t result = 1;
    if (FDomain) {
        result = FDomain->AddToObjectWriteQueue(AQueue);
        TskObjectProperty* property = PropertyByTypeKey(DescriptorDomainKey);
        TskObjectPropertyValueObjectLinks* links =
            property && property->PropertyValue() ? property->PropertyValue()->ObjectLinks() : nullptr;
        const TdbRecordState state = FDomain->RecordState();
        if (result == 1 && !links)
            result = 20;  // no link value
        else if (result == 1 && (state == drsNew || state == drsSync || state == drsChanged)) {
            result = links->ParentObjectPropertyValue()->DeleteAllLinks();
            if (result == 1)
                result = links->AddLink(FDomain, NeutralLinkLanguage, LinkDateTimeOfWrite);
        } else if (result == 1 && state == drsDelete)
            result = links->DeleteLink(FDomain->Key(), NeutralLinkLanguage);
    }
    if (result == 1)
        AQueue.Add(this);
    return result;
}

void TlkSecurityDescriptor::WriteSucceeded()
{
    if (FDomain)
        FDomain->WriteSucceeded();
    TlkMeshvaultObject::WriteSucceeded();
}
