#pragma once
// The value of a reverse-link property: the objects that link to the owning object through the
// forward link property. The store's links are read lazily and counted without being read;
// changes are kept in memory for the object writer, which applies them to the forward links
// of the linking objects; nothing is written to the store here. A reverse link of an object to
// itself keeps the forward link of the same object in step.
#include "MSK_ObjectLinkValueOf.h"
#include "MSK_ObjectPropertyValueReverseObjectLinkList.h"

namespace kvp::db {
class Dataset;
}

class TskObjectPropertyValueObjectLinks;

inline constexpr int32_t ReverseLinksCountMissing = 53021;
inline constexpr int32_t ReverseLinksReflexiveUndefined = 53022;
inline constexpr int32_t ReverseLinksReflexiveDeleted = 53023;

class TskObjectPropertyValueReverseObjectLinks : public TskObjectLinkValueOf<TskObjectPropertyValueReverseObjectLinkList> {
public:
    using TskObjectLinkValueOf::TskObjectLinkValueOf;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVROLS"); }
    void WriteSucceeded() override;
    void WriteFailed() override { WriteFailedLists(); }
    void Assign(const TskObjectPropertyValueReverseObjectLinks& Source);
    // Forgets everything read or changed.
    void Reset();
    // Reset: the links are read on demand.
    int32_t ReadFromDataSet(kvp::db::Dataset&)
    {
        Reset();
        return 1;
    }
    void Clear();
    // The links are read again on their next use: nothing read is kept.
    void MarkUnread();

    int32_t AddLink(const TskObjectKey& AObjectKey, int32_t ALanguage, const TskObjectPropertyValueDateTime& ADateTime);
    int32_t AddLink(TskObject* AObject, int32_t ALanguage, const TskObjectPropertyValueDateTime& ADateTime);
    int32_t DeleteLink(const TskObjectKey& AObjectKey, int32_t ALanguage);
    int32_t DeleteLink(TskObject* AObject, int32_t ALanguage);
    int32_t AddLinkTo(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                      const TskObjectPropertyValueDateTime& ADateTime) override;
    int32_t DeleteLinkFrom(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage) override;
    // Used by the link value of the same object, without mirroring back.
    int32_t InternalAddLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                            const TskObjectPropertyValueDateTime& ADateTime);
    int32_t InternalDeleteLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage);

    // dbo.SKOPVROLS_RNBC; 0 without a call for an object not stored yet.
    int32_t ReadMeshvaultCount() override;
    // Against the store list as loaded (language 0); reads nothing.
    int32_t LinksExistInMeshvault(const std::vector<TskObjectKey>& AObjectKeys, bool& AExists) const;
    int32_t GetMaxNumberOfLinks(int32_t& AMaximum) const;
    // Nothing reaches the store: the object writer applies the changes to the linking objects.
    int32_t Write(const TskObjectPropertyValueDateTime& APreviousDateTime, TskMeshvaultScript* AScript);

    TskObjectTypePropertyKey GetObjectTypePropertyKey() const;
    int32_t FLinksDateTimeCheckSum = 0;

protected:
    int32_t ReadStoreList() override;
    int32_t AskStoreLinkExists(const TskObjectKey& AObjectKey, int32_t ALanguage, bool& AExists) override;

private:
    TskObjectPropertyValueObjectLinks* GetReflexiveObjectLinks() const;
    bool IsParentObject(const TskObjectKey& AObjectKey, TskObject* AObject) const;
    int32_t AddReflexiveObjectLink(int32_t ALanguage);
    int32_t DeleteReflexiveObjectLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage);
    // The parent object's key, the forward link property, the home organisation.
    TdbParameterList ObjectParameters() const;
};
