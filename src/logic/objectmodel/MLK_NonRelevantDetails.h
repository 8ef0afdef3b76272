#pragma once
// The details a user marked as not relevant for a view: each a stored object of the built-in
// non-relevant-detail type naming a set of object-type properties (property 528) and carrying a
// unique ID text (property 527) by which the screens find it again. A view filter keeps their
// list and reads and writes it through one of its link properties.
#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectList.h"

inline constexpr TskObjectTypeKey NonRelevantDetailObjectTypeKey{0, 0, 79};
inline constexpr TskObjectTypePropertyKey NonRelevantDetailUniqueIDKey{0, 527};
inline constexpr TskObjectTypePropertyKey NonRelevantDetailPropertiesKey{0, 528};

class TskObjectPropertyValueObjectTypePropertyLinkList;

class TlkNonRelevantDetail : public TlkMeshvaultObject {
public:
    TlkNonRelevantDetail(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey = UndefinedObjectKey);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_RD"); }
    // The current text of property 527.
    QString GetUniqueID() const;
    TskObjectPropertyValueObjectTypePropertyLinkList* GetOTPKeys() const;
    // Appends the keys of the property links in state new, in sync or changed; 1.
    int32_t GetOTPKeys(TskObjectTypePropertyKeys& AKeys) const;
};

class TlkNonRelevantDetails : public TlkMeshvaultObjectList {
public:
    explicit TlkNonRelevantDetails(TlkMeshvault* AMeshvault);

    QString GetMessageClassCode() const override { return QStringLiteral("LK_RDL"); }
    TlkMeshvaultObject* CreateAndAddObject() override { return Add(); }
    TlkNonRelevantDetail* Add();
    // The list becomes copies of ASource's details, in order.
    void Assign(const TlkNonRelevantDetails& ASource);
    // Takes the detail out of the list and frees it.
    void Remove(TlkNonRelevantDetail* ADetail);
    TlkNonRelevantDetail* _GetItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TlkNonRelevantDetail*>(Items(AIndex));
    }
    // The first detail whose unique ID is exactly AUniqueID (case counts); none else.
    TlkNonRelevantDetail* _GetItemsByUniqueID(const QString& AUniqueID) const;

private:
    TlkMeshvault* FMeshvault;
};
