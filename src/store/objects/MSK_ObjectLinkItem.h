#pragma once
// What a link and a reverse link have in common beyond their store row: the value they belong
// to, the object at the other end when it is loaded (possibly not stored yet), and the state of
// that object as the store reported it. A link to an object that is not stored yet is found by
// the object itself; once the object is freed the link keeps its key.
#include "MSK_Object.h"
#include "MSK_PropertyValue.h"
#include "MSK_RecordMachinery.h"

// FLinkedObjectState: the state of the object at the other end as the store reported it.
inline constexpr uint8_t LinkedObjectActive = 1;
inline constexpr uint8_t LinkedObjectDeleted = 2;
inline constexpr uint8_t LinkedObjectNotReported = 255;

template <class TRecord>
class TskObjectLinkItem : public TRecord {
public:
    TskObjectLinkItem(TskMeshvaultConnection* AMeshvaultConnection, TskObjectPropertyValue* AParentObjectPropertyValue)
        : TRecord(AMeshvaultConnection), FParentObjectPropertyValue(AParentObjectPropertyValue)
    {
    }
    ~TskObjectLinkItem() override { ReleaseObject(); }

    void ObjectFreeNotification(TKernObject* AObject) override
    {
        if (!FLinkedObject || AObject != static_cast<TKernObject*>(FLinkedObject))
            return;
        const TskObjectKey key = FLinkedObject->Key();
        if (!key.IsUndefinedKey()) {
            this->OBB = key.Birthbase;
            this->OID = key.Identifier;
        }
        FLinkedObject = nullptr;
    }

    TskObjectPropertyValue* ParentObjectPropertyValue() const { return FParentObjectPropertyValue; }
    TskObjectKey GetLinkedObjectKey() const
    {
        return FLinkedObject ? FLinkedObject->Key() : TskObjectKey::Create(this->OBB, this->OID);
    }
    void SetLinkedObjectKey(const TskObjectKey& AKey)
    {
        if (AKey.Birthbase == this->OBB && AKey.Identifier == this->OID)
            return;
        this->OBB = AKey.Birthbase;
        this->OID = AKey.Identifier;
        ReleaseObject();
        this->SetRecordChanged(false);
    }
    TskObject* LinkedObject() const { return FLinkedObject; }
    void SetLinkedObject(TskObject* AObject)
    {
        if (AObject == FLinkedObject)
            return;
        TakeObject(AObject);
        this->OBB = -1;
        this->OID = -1;
        this->SetRecordChanged(false);
    }
    int32_t GetLanguage() const { return this->LANG; }
    void SetLanguage(int32_t ALanguage)
    {
        if (ALanguage == this->LANG)
            return;
        this->LANG = ALanguage;
        this->SetRecordChanged(false);
    }
    int16_t GetOrder() const { return this->ORDR; }
    void SetOrder(int16_t AOrder)
    {
        if (AOrder == this->ORDR)
            return;
        this->ORDR = AOrder;
        this->SetRecordChanged(false);
    }
    TskObjectPropertyValueDateTime GetDateTime() const { return {this->DAT, this->TIM}; }
    void SetDateTime(const TskObjectPropertyValueDateTime& ADateTime)
    {
        if (ADateTime.Date == this->DAT && ADateTime.Time == this->TIM)
            return;
        this->DAT = ADateTime.Date;
        this->TIM = ADateTime.Time;
        this->SetRecordChanged(false);
    }
    double GetDateTimeUTC() const { return ObjectPropertyValueDateTimeToDateTime(GetDateTime()); }

    // The row and its state, then the object: the one the own object owns with the same GUID,
    // else the source's. A source without an object leaves the own one.
    void AssignLink(const TskObjectLinkItem& Source)
    {
        TRecord::Assign(Source);
        FLinkedObjectState = Source.FLinkedObjectState;
        if (!Source.FLinkedObject)
            return;
        TskObject* parent = FParentObjectPropertyValue ? FParentObjectPropertyValue->ParentObject() : nullptr;
        TskObject* owned = parent ? parent->GetOwnedObjectByGuid(Source.FLinkedObject->GetGuid()) : nullptr;
        TakeObject(owned ? owned : Source.FLinkedObject);
    }
    // The link's own columns and object, not its record state.
    void Copy(const TskObjectLinkItem& Source)
    {
        this->OBB = Source.OBB;
        this->OID = Source.OID;
        this->LANG = Source.LANG;
        this->ORDR = Source.ORDR;
        this->DAT = Source.DAT;
        this->TIM = Source.TIM;
        FLinkedObjectState = Source.FLinkedObjectState;
        TakeObject(Source.FLinkedObject);
    }
    // The row ("OPVOL_" columns), then the linked object's state ("O_STAT").
    int32_t ReadLinkFromDataSet(const kvp::db::Dataset& ADataSet)
    {
        ReleaseObject();
        const int32_t result = TRecord::ReadFromDataSet(ADataSet);
        if (result == 1)
            FLinkedObjectState = uint8_t(TdbRowReader(ADataSet).Integer(QStringLiteral("O_STAT"), LinkedObjectNotReported));
        return result;
    }

    uint8_t FLinkedObjectState = LinkedObjectNotReported;

protected:
    void TakeObject(TskObject* AObject)
    {
        ReleaseObject();
        FLinkedObject = AObject;
        if (FLinkedObject)
            FLinkedObject->AddFreeNotification(this);
    }
    void ReleaseObject()
    {
        if (FLinkedObject)
            FLinkedObject->RemoveFreeNotification(this);
        FLinkedObject = nullptr;
    }

    TskObjectPropertyValue* FParentObjectPropertyValue = nullptr;
    TskObject* FLinkedObject = nullptr;
};
