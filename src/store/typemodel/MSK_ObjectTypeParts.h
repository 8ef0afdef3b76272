#pragma once
// The lists that hang on an object type besides its texts and properties (the options and
// positions of properties and the fixed values of a virtual type have units of their own):
// its export models. Each is read from the definition data sets and written in one of the
// type's write steps.

#include "MSK_ObjectTypeIDs.h"

#include "MSK_BaseClasses.h"
#include "MSK_PropertyPaths.h"

#include <QList>
#include <QUuid>

class TdbObjectTypeDataSets;
class TskObjectType;
class TskObjectTypeList;

inline constexpr int32_t ObjectTypeExportModelsReadFailed = 53086;

// A list of definitions that belong to one object type.
class TskObjectTypePartList : public TdbBaseList {
public:
    TskObjectTypePartList(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
                          const QUuid& AParentGuid);

    // The rows of the owning type from the definition data sets.
    virtual int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets);
    virtual void Assign(const TskObjectTypePartList& Source);
    virtual void CountNewIDs(TskObjectTypeIDs& ACounts) const {}
    virtual void SetNewIDs(TskObjectTypeIDs& ANextIDs) {}
    virtual void ClearNewIDs() {}
    virtual void AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const {}
    // The list write of all items: new and changed ones written, those marked delete deleted.
    int32_t WriteAll(TskMeshvaultScript* AScript) { return Write(DbListWriteAll, AScript); }

    TskObjectTypeList* ObjectTypeList() const { return FObjectTypeList; }
    QUuid ParentGuid() const { return FParentGuid; }
    // The owning type took another GUID (a copy takes its original's); call it while the list
    // is empty, since what the list owns is told by the parent GUID.
    void SetParentGuid(const QUuid& AGuid) { FParentGuid = AGuid; }

private:
    TskObjectTypeList* FObjectTypeList;
    QUuid FParentGuid;
};

// The export models of a type: property sets naming what an export of its objects takes. The
// client only reads them.
class TskObjectTypeExportModels : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_FQOTPSL"); }

    TskFullQualifiedObjectTypePropertySet* _GetItemsByIndex(int32_t AIndex) const;
    // The model whose key (the owning type's current key, the set key) is AKey; nullptr when none.
    TskFullQualifiedObjectTypePropertySet* _GetItemsByKey(const TskObjectTypeExportModelKey& AKey) const;
    // The owning type's model rows, one model per set key that has step rows; models already
    // in the list stay as they are. 53086 for an exception.
    int32_t ReadFromDataSets(TdbObjectTypeDataSets& ADataSets) override;
    void Assign(const TskObjectTypePartList& Source) override;

private:
    TskObjectType* ParentObjectType() const;
    int32_t ReadModel(TdbObjectTypeDataSets& ADataSets, const TskObjectTypeKey& AOwnerKey);
};
