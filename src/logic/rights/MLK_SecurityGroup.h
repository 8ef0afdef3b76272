#pragma once
// A security group: a named set of users (associates); a personal group (type 0) holds one.
#include "MLK_SecurityItems.h"

inline constexpr TskObjectTypeKey SecurityGroupObjectTypeKey{0, 0, 40};
inline const TskObjectTypePropertyKey GroupNameKey{0, 287};
inline const TskObjectTypePropertyKey GroupDescriptionKey{0, 288};
inline const TskObjectTypePropertyKey GroupUsersKey{0, 289};
inline const TskObjectTypePropertyKey GroupTypeKey{0, 305};

inline constexpr int32_t PersonalGroupType = 0;
inline constexpr int32_t UnreadGroupType = 255;

class TlkSecurityGroup : public TlkMeshvaultObject {
public:
    explicit TlkSecurityGroup(TlkMeshvault* AMeshvault);
    ~TlkSecurityGroup() override;

    // The same message class as a domain.
    QString GetMessageClassCode() const override { return QStringLiteral("LK_SD"); }
    bool IsSystemClassObject() const { return true; }
    TlkGroupSecurityItems* SecurityItems() const { return FSecurityItems.get(); }

    using TlkMeshvaultObject::Read;
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                 const TlkMadeUptoDateNotification& ANotification) override;
    // 255 when the choice cannot be read.
    int32_t GetGroupType();
    int32_t SetGroupType(int32_t AValue) { return SetValueChoice(GroupTypeKey, AValue); }
    // A personal group's first user; the undefined key otherwise.
    TskObjectKey GetPersonalUserKey();
    // Opens the data set on dbo.LKMV_GGA with the group and its personal user (site "GA").
    int32_t GetAssignments(TskMeshvaultADODataset* ADataSet, int32_t AMode);
    // The items' descriptors, then the group itself.
    int32_t AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue);
    // The domain of each item that serves this group alone (by the session's items map) is
    // deleted with it (140 for a domain not found); then the group.
    int32_t Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript) override;
    using TskObject::Delete;
    void WriteSucceeded() override;

private:
    std::unique_ptr<TlkGroupSecurityItems> FSecurityItems;
};
