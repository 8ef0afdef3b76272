#pragma once
// The link steps of paths: one step leads from objects along an object-link property to the
// linked objects (direction 0 from the link's source to its target, 1 the other way). The
// object model's link step implements IlkLink; TlkLinks owns the steps of one path in order.
#include "MSK_BaseClasses.h"
#include "MSK_Globals.h"

#include <QString>

#include <memory>
#include <vector>

// One link step as paths use it.
class IlkLink {
public:
    virtual ~IlkLink() = default;
    virtual std::unique_ptr<IlkLink> Clone() const = 0;
    virtual TskObjectKey Key() const = 0;
    virtual TdbRecordState RecordState() const = 0;
    // The link property.
    virtual TskObjectTypePropertyKey PropertyKey() const = 0;
    // 0 from the link's source to its target, 1 the other way, 255 unset.
    virtual uint8_t Direction() const = 0;
    virtual int32_t Level() const = 0;
    virtual TskObjectTypeKey ObjectTypeKey() const = 0;
    virtual bool IsBasedOnReverseLink() const = 0;
    // The object type where the step starts.
    virtual TskObjectTypeKey FromObjectTypeKey() const = 0;
    virtual QString AliasName(int32_t AId) const = 0;
    // A SELECT of SRC_BB, SRC_ID, TGT_BB, TGT_ID, SEQ_ID, TGT_DAT, TGT_TIM and TGT_ORDR; empty when none.
    virtual QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC,
                        int32_t APathSequenceID) const = 0;
    virtual bool IsSameLink(const IlkLink& AStep) const = 0;
    virtual void SetIgnoreSecurity(bool AIgnore) = 0;
    virtual int32_t HasRightToView(const TskObjectKey& AAppKey) const = 0;
};

class TlkLinks {
public:
    TlkLinks() = default;
    TlkLinks(const TlkLinks& ASource) { Assign(ASource); }
    TlkLinks& operator=(const TlkLinks& ASource)
    {
        Assign(ASource);
        return *this;
    }

    void Add(std::unique_ptr<IlkLink> ALink) { FItems.push_back(std::move(ALink)); }
    int32_t Count() const { return int32_t(FItems.size()); }
    IlkLink* Items(int32_t AIndex) const { return FItems.at(size_t(AIndex)).get(); }
    void Clear() { FItems.clear(); }
    // Deep copies of ASource's steps.
    void Assign(const TlkLinks& ASource);
    // drsSync when every step is, else drsChanged.
    TdbRecordState RecordState() const;

private:
    std::vector<std::unique_ptr<IlkLink>> FItems;
};
