#pragma once
// The captions of the objects an object links to through its single links, read for all of them
// in one store call and kept per object; a caption missing from the cache is read on demand.
// In the use mode, a cached caption of a type that other apps reach as well shows only when the
// user may view the linked object.

#include "MSK_Globals.h"

#include <QList>
#include <QString>
#include <cstdint>

class TlkMeshvaultObject;

struct TlkObjectLinkCaption {
    TskObjectTypePropertyKey ObjectTypePropertyKey;
    QString Caption;
    int32_t Language = 0;
    TskObjectKey ObjectKey;
};
using TlkObjectLinkCaptions = QList<TlkObjectLinkCaption>;

// The built-in link properties whose captions are read although they allow several links.
bool CanReadCaption(const TskObjectTypePropertyKey& AKey);

class TlkSingleLinkCaptions {
public:
    explicit TlkSingleLinkCaptions(TlkMeshvaultObject& AObject) : FObject(AObject) {}

    const TlkObjectLinkCaptions& Captions() const { return FSingleLinkCaptions; }
    TskObjectPropertyValueDateTime ReadDateTime() const { return FSingleLinkCaptionsReadDateTime; }
    void Add(const TlkObjectLinkCaption& ACaption) { FSingleLinkCaptions.append(ACaption); }
    void CopyFrom(const TlkSingleLinkCaptions& ASource);

    // One dbo.LKMV_GMOLC for the linked objects of every eligible own link property; 1 without
    // a call when no property or no link qualifies (site "GMOLC" for an exception).
    int32_t ReadOwnSingleLinkCaptions();
    // One dbo.LKMV_GOC for the linked object; 1 and nothing read when its type has no caption
    // property (site "GOLC" for an exception).
    int32_t ReadLinkCaption(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey);
    // The cached caption (read on demand with ARead); empty when there is none or the user may
    // not see it.
    QString GetLinkCaption(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey, bool ARead);

private:
    // The cached caption as the user may see it; empty without a cache entry.
    QString Cached(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey) const;

    TlkMeshvaultObject& FObject;
    TlkObjectLinkCaptions FSingleLinkCaptions;
    TskObjectPropertyValueDateTime FSingleLinkCaptionsReadDateTime = UndefinedObjectPropertyValueDateTime;
};
