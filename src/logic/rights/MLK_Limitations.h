#pragma once
// The limitations of one link value of their owner (a role's or node's available limitations,
// a domain's applied outer limitations, the applied limitations of an inner limitation or of an
// applied sub-role).
#include "MLK_Limitation.h"
#include "MLK_LinkedObjectList.h"

// Links left after all were removed.
inline constexpr int32_t ObjectLinksFound = 192;

class TlkLimitations : public TlkLinkedObjectListOf<TlkLimitation> {
public:
    TlkLimitations(TlkMeshvault* AMeshvault, TskObject* AOwner, const TskObjectTypePropertyKey& AProperty);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_LL"); }

    int32_t Add(const TskObjectKey& AKey) { return AddKey(AKey); }
    int32_t Add(TlkLimitation* ALimitation) { return AddObject(ALimitation); }
    // The link deleted; a loaded limitation of the key is dropped with it.
    int32_t Remove(const TskObjectKey& AKey);
    int32_t Remove(TlkLimitation* ALimitation) { return TdbBaseList::Delete(ALimitation, true); }
    // Every link deleted and every loaded item freed; 192 when links remain.
    int32_t RemoveAll();
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime) { return ReadLinked(ADateTime); }
    // Emptied, then one new limitation per source item taking its values.
    void Assign(const TlkLimitations& ASource);
};
