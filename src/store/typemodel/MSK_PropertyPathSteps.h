#pragma once
// The steps of a property path: each names an object type, one of its properties and the
// direction the step is walked in (0 along the link, 1 against it, -1 not set). A step keeps
// the GUIDs of its type and property beside their keys, so that it survives the renumbering
// of new definitions in a model write; the GUIDs are completed from the keys on first use.

#include "MSK_CaptionModel.h"
#include "MSK_PathRecords.h"

#include <QUuid>

class TskFullQualifiedObjectTypeProperty;
class TskObjectType;
class TskFullQualifiedObjectTypePropertySet;
class TskObjectTypeList;
class TskObjectTypeProperty;

// Codes of paths.
inline constexpr int32_t FullQualifiedPropertyItemKeyNotFound = 6500;
inline constexpr int32_t FullQualifiedPropertyListEmpty = 6502;

class TskFullQualifiedObjectTypePropertyItem : public TdbFullQualifiedObjectTypePropertyItem,
                                               public IskFullQualifiedObjectTypePropertyItem {
public:
    TskFullQualifiedObjectTypePropertyItem(TskMeshvaultConnection* AMeshvaultConnection,
                                           TskObjectTypeList* AObjectTypeList, TskFullQualifiedObjectTypeProperty* APath);

    // All eleven columns, the record state and both GUIDs.
    void Assign(const TskFullQualifiedObjectTypePropertyItem& Source);
    TskFullQualifiedObjectTypeProperty* Path() const { return FPath; }
    TskObjectTypeList* ObjectTypeList() const { return FObjectTypeList; }

    // --- columns; each setter marks the record changed only on a difference, except SetKey
    TskFullQualifiedObjectTypePropertySetKey Key() const { return {SBB, SID}; }
    void SetKey(const TskFullQualifiedObjectTypePropertySetKey& AKey);
    int32_t Identifier() const { return ID; }
    void SetIdentifier(int32_t AValue);
    int16_t Order() const { return ORDR; }
    void SetOrder(int16_t AValue);
    // Type byte 255 while either half is -1, else 0: a step names a normal type.
    TskObjectTypeKey ObjectTypeKey() const;
    void SetObjectTypeKey(const TskObjectTypeKey& AKey);
    TskObjectTypePropertyKey ObjectTypePropertyKey() const { return TskObjectTypePropertyKey::Create(OTPBB, OTPID); }
    void SetObjectTypePropertyKey(const TskObjectTypePropertyKey& AKey);
    TskFullQualifiedObjectTypePropertySetKey SubSetKey() const { return {SUBSBB, SUBSID}; }
    void SetSubSetKey(const TskFullQualifiedObjectTypePropertySetKey& AKey);
    int8_t _GetDirection() const { return DIR; }
    // 255 stands for "not set" (-1).
    void _SetDirection(uint8_t ADirection) override;

    // --- what the step names, GUIDs completed from the keys first
    QUuid ObjectTypeGuid();
    QUuid ObjectTypePropertyGuid();
    void SetObjectTypeGuid(const QUuid& AGuid);
    void SetObjectTypePropertyGuid(const QUuid& AGuid);
    QUuid StoredObjectTypeGuid() const { return FObjectTypeGuid; }
    QUuid StoredObjectTypePropertyGuid() const { return FObjectTypePropertyGuid; }
    TskObjectType* ObjectType();
    TskObjectTypeProperty* ObjectTypeProperty();
    // The export model of the linked type that the step names as its sub-set; nullptr when
    // none, or when the property is no link.
    TskFullQualifiedObjectTypePropertySet* SubSet();
    bool UseSecondaryNameForReverseLinks = true;

    // --- questions
    // 1 with both keys defined or both objects found; else 6500.
    int32_t IsValid();
    // Same direction, property key and object-type key (type byte included).
    bool IsSamePath(const TskFullQualifiedObjectTypePropertyItem& AItem) const;
    // The property's multiplicity, except a unique link walked against its direction.
    bool IsMultiValued();
    // The stored GUID equals the argument's (the GUIDs are not completed first).
    bool IsObjectTypeUsed(const TskObjectType* AObjectType) const;
    bool IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const;
    // The property's name in the session language; against a link its secondary name, else
    // the name and "‹". Empty when the property does not resolve.
    QString CaptionText();

    // --- store
    // New or changed: the set key and path identifier from the owners, the keys of what
    // resolves, then dbo.FQOTPS_W. Marked delete: Delete. Otherwise 1.
    int32_t Write(TskMeshvaultScript* AScript) override;
    // dbo.SKFQOTPS_D (SBB, SID, ID, ORDR), then marked delete; 12 when not logged in.
    int32_t Delete(TskMeshvaultScript* AScript) override;
    // A step marked for deletion adds "FQOTPS" with its row key under AOTOTPKey.
    void AddDeletedLogEntry(const TskObjectTypeObjectTypePropertyKey& AOTOTPKey) const;

private:
    void CompleteGuids();

    TskObjectTypeList* FObjectTypeList;
    TskFullQualifiedObjectTypeProperty* FPath;
    QUuid FObjectTypeGuid;
    QUuid FObjectTypePropertyGuid;
};

// The ordered steps of one path.
class TskFullQualifiedObjectTypePropertyItems : public TdbBaseList {
public:
    TskFullQualifiedObjectTypePropertyItems(TskMeshvaultConnection* AMeshvaultConnection,
                                            TskObjectTypeList* AObjectTypeList, TskFullQualifiedObjectTypeProperty* APath);
    QString GetMessageClassCode() const override { return QStringLiteral("SK_FQOTPSIL"); }

    TskFullQualifiedObjectTypePropertyItem* ItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskFullQualifiedObjectTypePropertyItem*>(Items(AIndex));
    }
    // A step for the property of the type, after the last one; direction and sub-set unset.
    TskFullQualifiedObjectTypePropertyItem* Add(TskObjectTypeProperty* AObjectTypeProperty, TskObjectType* AObjectType);
    void Assign(const TskFullQualifiedObjectTypePropertyItems& Source);
    // One step per row of ADataSet whose path number is APathID, in order of their step
    // numbers; the data set's position comes back afterwards.
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet, int32_t APathID);
    void Reset();
    // Marked delete last, the others by order; then renumbered 0, 1, 2 …
    void SortByOrder();
    // -1 for an empty list.
    int16_t MaxOrder() const;
    bool IsObjectTypeUsed(const TskObjectType* AObjectType) const;
    bool IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const;

private:
    TskObjectTypeList* FObjectTypeList;
    TskFullQualifiedObjectTypeProperty* FPath;
};
