#pragma once
// What the options and the positions of properties share. Each belongs to one object type
// (found by GUID in the model) and to one property of it, its own or one it includes, and is
// owned by a home organization: the type's owner gives the default, the session's home
// organization its own refinement. A list reads the type's rows and merges rows of the same
// property and owner into one item.

#include "MSK_DeletedLogEntries.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectTypeParts.h"
#include "MSK_RecordMachinery.h"

#include <QUuid>
#include <functional>
#include <memory>

class TskObjectType;
class TskObjectTypeProperty;
class TskMeshvaultADOStoredProc;
class TdbObjectTypeDataSets;

// Code of a part whose property is not in its type.
inline constexpr int32_t PropertyPartPropertyNotAvailable = 131;

class TskPropertyPart {
public:
    TskPropertyPart(TskObjectTypeList* AObjectTypeList, const QUuid& AParentObjectTypeGuid,
                    const QUuid& AObjectTypePropertyGuid);
    virtual ~TskPropertyPart() = default;

    TskObjectType* ParentObjectType() const;
    // The parent type's property with the part's GUID; nullptr without parent type.
    TskObjectTypeProperty* ObjectTypeProperty() const { return PropertyByGuid(FObjectTypePropertyGuid); }
    QUuid ObjectTypePropertyGuid() const { return FObjectTypePropertyGuid; }
    virtual TskObjectKey OwnerKey() const = 0;
    virtual TdbBaseObject& Record() = 0;
    virtual void SetHomeBase(int32_t AHomeBase) = 0;

protected:
    // Raises, after the message (site "C"), when the parent type is a virtual one.
    void RefuseVirtualParent(TKernObject& ARecord) const;
    // The parent type's key into AOTBB, AOTID (unchanged without parent type).
    void TakeParentKey(int32_t& AOTBB, int32_t& AOTID) const;
    // The keys of a write: the parent type's and the property's; false, with the message
    // (site "W"), when the property is missing.
    bool TakeWriteKeys(TKernObject& ARecord, int32_t& AOTBB, int32_t& AOTID, int32_t& AOTPBB, int32_t& AOTPID) const;
    // The parent type's own or included property; nullptr when neither holds it.
    TskObjectTypeProperty* PropertyByGuid(const QUuid& AGuid) const;
    TskObjectTypeProperty* PropertyByKey(int32_t ABB, int32_t AID, bool AIncluded) const;
    // The property found by key becomes the part's; 131 with the message otherwise.
    int32_t TakePropertyByKey(TKernObject& ARecord, int32_t ABB, int32_t AID);

    TskObjectTypeList* FObjectTypeList;
    QUuid FParentObjectTypeGuid;
    QUuid FObjectTypePropertyGuid;
};

// The row key of an option or position: OTBB, OTID, OTPBB, OTPID, HOBB, HOID.
template <class TRecord>
QString PartKeyText(const TRecord& ARecord)
{
    return QStringLiteral("OTBB=%1|OTID=%2|OTPBB=%3|OTPID=%4|HOBB=%5|HOID=%6")
        .arg(ARecord.OTBB).arg(ARecord.OTID).arg(ARecord.OTPBB).arg(ARecord.OTPID).arg(ARecord.HOBB).arg(ARecord.HOID);
}

// The delete of an option or position by its row key through AProcedure, run or appended to
// the script; the record becomes delete. 12 when not logged in.
template <class TRecord>
int32_t DeletePartRow(TRecord& ARecord, const QString& AProcedure, TskMeshvaultScript* AScript)
{
    if (!ARecord.MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("OTBB"), ARecord.OTBB)
            .Integer(QStringLiteral("OTID"), ARecord.OTID)
            .Integer(QStringLiteral("OTPBB"), ARecord.OTPBB)
            .Integer(QStringLiteral("OTPID"), ARecord.OTPID)
            .Integer(QStringLiteral("HOBB"), ARecord.HOBB)
            .Largeint(QStringLiteral("HOID"), ARecord.HOID);
        RunOrAppendProcedure(ARecord.MeshvaultConnection(), AProcedure, p, AScript);
        ARecord.SetRecordDelete();
        return 1;
    } catch (const std::exception& E) {
        return ARecord.HandleException(E, QStringLiteral("D"));
    }
}

// The deleted-log entry of an option or position marked for deletion (table ATable) under
// AKey with the part's property; the key given back for the entries of what hangs on it.
template <class TRecord>
TskObjectTypeObjectTypePropertyKey AddPartDeletedLogEntry(const TRecord& ARecord, const QString& ATable,
                                                          TdbRecordState AState,
                                                          const TskObjectTypeObjectTypePropertyKey& AKey)
{
    TskObjectTypeObjectTypePropertyKey key = AKey;
    key.ObjectTypePropertyKey = TskObjectTypePropertyKey::Create(ARecord.OTPBB, ARecord.OTPID);
    if (AState == drsDelete || AState == drsDeleted)
        TskDeletedLogEntries::Instance().Add(key, ATable, PartKeyText(ARecord));
    return key;
}

class TskPropertyPartList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;

    TskObjectType* ParentObjectType() const;
    // New items take the store id as home base, then the list write.
    int32_t Write(int32_t AMode, TskMeshvaultScript* AScript) override;
    using TskObjectTypePartList::Write;

protected:
    static QUuid GuidOf(const TskObjectTypeProperty* AProperty);
    // The item at AIndex as a part (the list of one kind knows its items' class: no cross cast,
    // which the option lookups of every written value would pay for each item).
    virtual TskPropertyPart* Part(int32_t AIndex) const = 0;
    // The first item of the property owned by AOwner; nullptr for a null property.
    TskPropertyPart* FirstOwnedBy(const TskObjectTypeProperty* AProperty, const TskObjectKey& AOwner) const;
    TskPropertyPart* HomeOrganizationPart(const TskObjectTypeProperty* AProperty) const;
    TskPropertyPart* DefaultPart(const TskObjectTypeProperty* AProperty) const;
    // The parent type's rows of ADataSet (columns APrefix_OTBB, APrefix_OTID), each read by
    // AReadRow into a new item. A row of the shared owner merges into the default item of its
    // property, one of the session's home organization into that one's item; the earlier item
    // takes the later row's values, a shared row's only when AWorldRowsReplace. AFailCode for
    // an exception.
    int32_t ReadMerged(TskMeshvaultADOStoredProc& ADataSet, const QString& APrefix, bool AWorldRowsReplace,
                       int32_t AFailCode, const std::function<int32_t(TskPropertyPart&)>& AReadRow);
    virtual std::unique_ptr<TskPropertyPart> NewPart(const QUuid& AObjectTypePropertyGuid) const = 0;
    virtual void AssignPart(TskPropertyPart& ATarget, const TskPropertyPart& ASource) const = 0;
    // Copies of every source item.
    void AssignParts(const TskObjectTypePartList& Source);
};

// The list of one kind of part: TItem derives from a record class and TskPropertyPart, is
// built from (connection, model, parent type GUID, property GUID), reads its row with
// ReadFromDataSets and copies with Assign.
template <class TItem>
class TskPropertyPartListOf : public TskPropertyPartList {
public:
    using TskPropertyPartList::TskPropertyPartList;

    TItem* ItemsByIndex(int32_t AIndex) const { return static_cast<TItem*>(Items(AIndex)); }
    // The home organization's item of the property, else the default one.
    TItem* ItemsByObjectTypeProperty(const TskObjectTypeProperty* AProperty) const
    {
        TskPropertyPart* home = HomeOrganizationPart(AProperty);
        return static_cast<TItem*>(home ? home : DefaultPart(AProperty));
    }
    // A new item of the property, appended.
    TItem* New(const TskObjectTypeProperty* AProperty)
    {
        auto* item = new TItem(MeshvaultConnection(), ObjectTypeList(), ParentGuid(), GuidOf(AProperty));
        Add(item);
        return item;
    }
    void Assign(const TskObjectTypePartList& Source) override { AssignParts(Source); }
    void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const override
    {
        for (int32_t i = 0; i < Count(); ++i)
            ItemsByIndex(i)->AddDeletedLogEntries(AKey);
    }

protected:
    int32_t ReadItems(TdbObjectTypeDataSets& ADataSets, TskMeshvaultADOStoredProc& ADataSet, const QString& APrefix,
                      bool AWorldRowsReplace, int32_t AFailCode)
    {
        return ReadMerged(ADataSet, APrefix, AWorldRowsReplace, AFailCode,
                          [&](TskPropertyPart& P) { return static_cast<TItem&>(P).ReadFromDataSets(ADataSets); });
    }
    std::unique_ptr<TskPropertyPart> NewPart(const QUuid& AObjectTypePropertyGuid) const override
    {
        return std::make_unique<TItem>(MeshvaultConnection(), ObjectTypeList(), ParentGuid(), AObjectTypePropertyGuid);
    }
    TskPropertyPart* Part(int32_t AIndex) const override { return ItemsByIndex(AIndex); }
    void AssignPart(TskPropertyPart& ATarget, const TskPropertyPart& ASource) const override
    {
        static_cast<TItem&>(ATarget).Assign(static_cast<const TItem&>(ASource));
    }
};
