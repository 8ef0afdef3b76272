#pragma once
// Where a property stands within one object type for one home organization: its order and
// the parent property it is grouped under. Unlike options, a shared row does replace the
// values of the type owner's default position.

#include "MSK_PropertyParts.h"
#include "MSK_PropertyRecords.h"

// Codes of positions.
inline constexpr int32_t PropertyPositionsReadFailed = 53063;
inline constexpr int32_t PropertyPositionPropertyNotAssigned = 53064;

class TskObjectTypePropertyPosition : public TdbObjectTypePropertyPositions, public TskPropertyPart {
public:
    // Raises (after the message, site "C") when the parent type is a virtual one.
    TskObjectTypePropertyPosition(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                                  const QUuid& AParentObjectTypeGuid, const QUuid& AObjectTypePropertyGuid);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPP"); }
    // The record (state included) and the three GUIDs.
    void Assign(const TskObjectTypePropertyPosition& Source);

    TskObjectKey OwnerKey() const override { return TskObjectKey::Create(HOBB, HOID); }
    TdbBaseObject& Record() override { return *this; }
    void SetHomeBase(int32_t AHomeBase) override { HB = AHomeBase; }

    int16_t GetOrder() const { return ORDR; }
    // Marks the record changed when the order differs.
    void SetOrder(int16_t AValue);
    QUuid ParentGuid() const { return FParentGuid; }
    void SetParentGuid(const QUuid& AGuid);
    // The parent type's property the position is grouped under; nullptr for none.
    TskObjectTypeProperty* GetParent() const { return PropertyByGuid(FParentGuid); }

    // The current position row; the property (own or included) and the parent (own) by key.
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets);
    // Keys from the parent type, the property and the parent property, then the record.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.SKOTPP_D; 12 when not logged in.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const;

private:
    QUuid FParentGuid;
};

class TskObjectTypePropertyPositionList : public TskPropertyPartListOf<TskObjectTypePropertyPosition> {
public:
    using TskPropertyPartListOf::TskPropertyPartListOf;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTPPL"); }

    // The first position of the property owned by the session's home organization, by the
    // parent type's owner; nullptr when none.
    TskObjectTypePropertyPosition* GetHomeOrganizationPosition(const TskObjectTypeProperty* AProperty) const
    {
        return static_cast<TskObjectTypePropertyPosition*>(HomeOrganizationPart(AProperty));
    }
    TskObjectTypePropertyPosition* GetDefaultPosition(const TskObjectTypeProperty* AProperty) const
    {
        return static_cast<TskObjectTypePropertyPosition*>(DefaultPart(AProperty));
    }

    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets) override;
};
