#pragma once
// What the two definition-link lists (object types, object-type properties) share: taking the
// rows of one value from a data set that holds the link rows of many values, grouped by value,
// and the delete of one link row.
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_PropertyValue.h"
#include "MSK_RecordMachinery.h"

#include <functional>
#include <memory>

// True when the current row's value key (APrefix + "OPVOPBB", "OPVOPID", "OPVDAT", "OPVTIM")
// is that of AValue's row.
bool DefinitionLinkRowBelongsTo(const kvp::db::Dataset& ARows, const QString& APrefix, const TskObjectPropertyValue& AValue);

// Takes AValue's rows from the current row on: each row becomes a link (AMake, then the link's
// ReadFromDataSet), appended unless AHas already finds its target (the first row wins). The first
// row of another value ends the loop; when rows were taken, the result is 1 and the data set is
// not at its end, the cursor steps back one row so that the caller's own step lands on that
// row. A failed row read hands its messages to the list and ends with its code.
template <typename TLink, typename TList, typename TMake, typename THas>
int32_t TakeDefinitionLinkRows(TList& AList, kvp::db::Dataset& ARows, const QString& APrefix,
                               const TskObjectPropertyValue& AValue, TMake AMake, THas AHas)
{
    int32_t result = 1;
    bool taken = false;
    while (ARows.hasCurrentRecord() && !ARows.eof() && result == 1) {
        if (!DefinitionLinkRowBelongsTo(ARows, APrefix, AValue))
            break;
        std::unique_ptr<TLink> link = AMake();
        result = link->ReadFromDataSet(ARows);
        if (result != 1) {
            QStringList messages;
            link->GetMessageList(messages);
            for (const QString& message : messages)
                AList.AddMessage(message, QString());
            break;
        }
        taken = true;
        if (!AHas(*link))
            AList.Add(link.release());
        ARows.next();
    }
    if (taken && result == 1 && !ARows.eof())
        ARows.prior();
    return result;
}

// Opens AProcedure (OPVOPBB, OPVOPID, OPVDAT, OPVTIM of AValue's row) and hands its first row
// to ATake; raises what the store raises.
int32_t ReadDefinitionLinkRows(TskMeshvaultConnection* AConnection, const QString& AProcedure,
                               const TskObjectPropertyValue& AValue, const std::function<int32_t(kvp::db::Dataset&)>& ATake);

// Deletes the link row of AValue's row with the target's two key columns through AProcedure,
// at once or as a line of AScript.
void DeleteDefinitionLinkRow(TskMeshvaultConnection* AConnection, const QString& AProcedure, const TskObjectPropertyValue& AValue,
                             const QString& ABBName, int32_t ABB, const QString& AIDName, int32_t AID, TskMeshvaultScript* AScript);

// True when the value's property has no row yet: a changed sub-value of it is a new one.
bool IsValueOfPropertyWithoutKey(const TskObjectPropertyValue* AValue);

// What both definition links do alike: they belong to a property value, take its key when they
// are written (and again after a failed write), count as new while its property has no row,
// and delete their row through the store's delete of their kind.
template <typename TRecord>
class TskDefinitionLink : public TRecord {
public:
    TskDefinitionLink(TskMeshvaultConnection* AMeshvaultConnection, TskObjectPropertyValue* AParentObjectPropertyValue)
        : TRecord(AMeshvaultConnection), FParentObjectPropertyValue(AParentObjectPropertyValue)
    {
    }
    int32_t Write(TskMeshvaultScript* AScript) override
    {
        TakeValueKey();
        return TRecord::Write(AScript);
    }
    void WriteFailed() override
    {
        TRecord::WriteFailed();
        TakeValueKey();
    }
    void SetRecordChanged(bool Forced = false) override
    {
        if (!Forced && this->FRecordState == drsSync && IsValueOfPropertyWithoutKey(FParentObjectPropertyValue)) {
            this->FRecordState = drsNew;
            return;
        }
        TRecord::SetRecordChanged(Forced);
    }

protected:
    void TakeValueKey()
    {
        this->OPVOPBB = FParentObjectPropertyValue->OPBB;
        this->OPVOPID = FParentObjectPropertyValue->OPID;
        this->OPVDAT = FParentObjectPropertyValue->DAT;
        this->OPVTIM = FParentObjectPropertyValue->TIM;
    }
    // AProcedure with the parent value's key and the target's two key columns; 12 when not
    // logged in, exceptions with ASite.
    int32_t DeleteRow(const QString& AProcedure, const QString& ABBName, int32_t ABB, const QString& AIDName, int32_t AID,
                      TskMeshvaultScript* AScript, const QString& ASite)
    {
        if (!this->FMeshvaultConnection->LoggedIn())
            return MeshvaultNotConnected;
        try {
            DeleteDefinitionLinkRow(this->FMeshvaultConnection, AProcedure, *FParentObjectPropertyValue, ABBName, ABB, AIDName, AID,
                                    AScript);
            return 1;
        } catch (const std::exception& E) {
            return this->HandleException(E, ASite);
        }
    }

    TskObjectPropertyValue* FParentObjectPropertyValue;
};

// What both definition-link lists do alike: they belong to a property value, mark every link for
// deletion with it, and give it the state 1 while they hold links.
class TskDefinitionLinkList : public TdbBaseList {
public:
    TskDefinitionLinkList(TskMeshvaultConnection* AMeshvaultConnection, TskObjectPropertyValue* AParentObjectPropertyValue)
        : TdbBaseList(AMeshvaultConnection), FParentObjectPropertyValue(AParentObjectPropertyValue)
    {
    }
    void SetRecordDelete() override
    {
        for (int32_t i = 0; i < Count(); ++i)
            Items(i)->SetRecordDelete();
    }
    void UpdateValueState() { FParentObjectPropertyValue->_SetState(Count() > 0 ? 1 : 0); }

protected:
    TskObjectPropertyValue* FParentObjectPropertyValue;
};

// A packed object-type-property key: Birthbase in the low half, Identifier in the high half.
inline int64_t PackObjectTypePropertyKey(const TskObjectTypePropertyKey& AKey)
{
    return int64_t((uint64_t(uint32_t(AKey.Identifier)) << 32) | uint32_t(AKey.Birthbase));
}
inline TskObjectTypePropertyKey UnpackObjectTypePropertyKey(int64_t AKey)
{
    return TskObjectTypePropertyKey::Create(int32_t(uint32_t(uint64_t(AKey) & 0xFFFFFFFFu)), int32_t(uint64_t(AKey) >> 32));
}
