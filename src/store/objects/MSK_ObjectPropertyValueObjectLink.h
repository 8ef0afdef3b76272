#pragma once
// One link of a link value: from the object that owns the value to a linked object, in one
// language, with an order and a date-time. Writing a link also records a staged link for the
// security synchronisation; deleting a link to an owned sub-object deletes that object.
#include "MSK_LinkRecords.h"
#include "MSK_ObjectLinkItem.h"

inline constexpr int32_t ObjectLinkSubObjectKeyInvalid = 53013;

class TskObjectPropertyValueObjectLink : public TskObjectLinkItem<TdbObjectPropertyValueObjectLink> {
public:
    using TskObjectLinkItem::TskObjectLinkItem;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVOL"); }
    // The row, then the staged link.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.SKOPVOL_D, then the owned sub-object, then the staged link.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    // The value's key again; a link to an object still new waits for the object's new key.
    void WriteFailed() override;
    void SetRecordChanged(bool Forced = false) override;
    bool IsAppend() const override;
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet) { return ReadLinkFromDataSet(ADataSet); }

    TskObjectPropertyValueObjectLinkKey GetKey() const;
    // dbo.LKMV_O_D for a linked object whose type is an owned sub-object type (category 1,
    // class other than 0).
    int32_t DeleteSubObject(TskMeshvaultScript* AScript);
    // dbo.LKMV_WSSTGLNK, except in calculation mode and for properties of classes 0 and 2.
    int32_t WriteStagedLink(TskMeshvaultScript* AScript);

private:
    void TakeValueKey();
};
