#pragma once
// The information-reference definitions an object type owns (filters, conditions,
// generated-value sets) and the dependency tree of generated values over the properties, as
// the object-type model holds them. Their definitions come with the information-reference
// model; until then the lists hold no items.

#include "MSK_CaptionModel.h"
#include "MSK_ObjectTypeParts.h"
#include "MSK_ReferenceRecords.h"

class TskIRFilterList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_IRFL"); }
};

class TskConditionList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_CNDL"); }
};

// A generated-value set as the actions that use it see it: its row and the GUID they name it
// by. Its name and values come with the generated-value model.
class TskGeneratedValueSet : public TdbGeneratedValueSet {
public:
    explicit TskGeneratedValueSet(TskMeshvaultConnection* AMeshvaultConnection)
        : TdbGeneratedValueSet(AMeshvaultConnection), FGuid(QUuid::createUuid())
    {
    }
    QUuid Guid() const { return FGuid; }

private:
    QUuid FGuid;
};

class TskGeneratedValueSetList : public TskObjectTypePartList, public IskGeneratedValueSetList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_GVSL"); }
    // Sets come with the generated-value model; until then there is none to add.
    IskGeneratedValueSet* AddItem() override { return nullptr; }
    // The set with that GUID (key), nullptr when the list has none.
    TskGeneratedValueSet* ItemsByGuid(const QUuid& AGuid) const;
    TskGeneratedValueSet* ItemsByKey(int32_t ABB, int32_t AID) const;
};

// The generated value that computes a property type's values (at most the first item counts).
class TskGeneratedValueList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_GVL"); }
};

// The resource connectors of a property.
class TskResourceConnectorList : public TskObjectTypePartList {
public:
    using TskObjectTypePartList::TskObjectTypePartList;
    QString GetMessageClassCode() const override { return QStringLiteral("SK_RCL"); }
};

// The dependency tree of generated values over the properties of the model.
class TskOTPDependencyTreeHandler {
public:
    TskOTPDependencyTreeHandler(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList)
        : FMeshvaultConnection(AMeshvaultConnection), FObjectTypeList(AObjectTypeList)
    {
    }
    // Drops the tree (built on demand by the generated-value model); nothing to drop yet.
    void ClearItems() {}

    TskMeshvaultConnection* MeshvaultConnection() const { return FMeshvaultConnection; }
    TskObjectTypeList* ObjectTypeList() const { return FObjectTypeList; }

private:
    TskMeshvaultConnection* FMeshvaultConnection;
    TskObjectTypeList* FObjectTypeList;
};
